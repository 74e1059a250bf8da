#pragma once
// The gadget client's state and the entry points of its message handlers.

#include "base/rtl/array.h"
#include "client/gadget/gdcli.h"

#include <cstdint>

struct GdCliAgent {
    unsigned  agent;
    uint32_t  defFlags;  // the definition's flags when the agent appeared
    unsigned  defIndex;
    uint32_t  state;
    wchar_t * name;  // owned; null for none
};

struct GdCliContext {
    TArray<GdCliDef> defs { 16 };
    TArray<wchar_t>  text;  // dialogue text of messages 266, terminated when not empty
};

GdCliContext * GdCliContextGet ();

// Definitions; false for an index at or past GD_CLI_DEF_LIMIT.
bool GdCliSetDef (unsigned index, uint32_t model, uint32_t flags, uint32_t scale, const wchar_t name[]);
bool GdCliHideDef (unsigned index);

// Commands on gadget agents: an agent that is not a gadget is ignored.
void GdCliLaunch (unsigned agent);
void GdCliSetTint (unsigned agent, unsigned tint);
void GdCliSetAgentName (unsigned agent, const wchar_t name[]);
void GdCliSetTeam (unsigned agent, uint32_t teamToken);
void GdCliSetState (unsigned agent, uint32_t state);

// Interactive props of the current map, by key.
void GdCliPropPlaySequence (uint32_t prop, unsigned index, uint32_t flags);
void GdCliPropSetTeamColor (uint32_t prop, unsigned color);
void GdCliPropSetTeamCallback (uint32_t prop, uint32_t key);
void GdCliPropSetPaths (uint32_t prop, uint32_t values, uint32_t mask);

// Dialogue texts.
void GdCliAppendText (const wchar_t text[]);
void GdCliOpenText (uint32_t value);
