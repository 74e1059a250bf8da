#pragma once
// The gadget client: the gadget definitions the server sends, the views of
// gadget agents, the server's commands to gadgets and interactive map props,
// and the gadget dialogue texts. Its state lives in the context's gadget slot.

#include <cstdint>

#include "engine/gr/grtex.h"

constexpr unsigned QV_AGENTDEF_GADGET         = 2;
constexpr unsigned QV_AGENTDEF_GADGET_NO_VIEW = 3;

// Definition indexes come from the server: one at or past the limit is a
// protocol error.
constexpr unsigned GD_CLI_DEF_LIMIT = 4096;
// Units of dialogue text that messages 266 collect before 267 sends them: a
// chunk that does not fit is dropped with a log line.
constexpr unsigned GD_CLI_TEXT_LIMIT = 8192;

enum : uint32_t {
    GD_DEF_FLAG_NO_VIEW = 0x1,  // agents made after it is set get no view
};

enum : uint32_t {
    GD_STATE_ACTIVE   = 0x1,
    GD_STATE_DISABLED = 0x20,
};

struct GdCliDef {
    uint32_t  model;
    uint32_t  flags;
    uint32_t  scale;  // percent; 100 unscaled
    wchar_t * name;   // owned; null for none
};

// Asserts "index < m_count".
const GdCliDef & GdCliGetDef (unsigned index);
// The agent's own name, else its definition's; the agent must be a gadget.
const wchar_t *  GdCliGetName (unsigned agent);

// The map's callback for a prop's team texture (flag: the prop may carry a
// guild cape).
void GdCliPropTeamTexture (HGrTexture texture, uint32_t teamToken, uint32_t flag);

enum : unsigned {
    UI_MSG_GADGET_INTERACT = 0x100000A2,  // UiMsgGadgetInteract
};

struct UiMsgGadgetInteract {
    uint32_t        value;
    const wchar_t * text;
};
