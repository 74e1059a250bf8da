#pragma once
// The page tables of the account flows: which child shows in which state of
// the flow's page chain, made on first use, on its layer, with the game's
// panel around it where flagged; focused, and enabled only while the chain
// has a way back or forward, as flagged.

#include "client/ui/uiinterfacestate.h"
#include "engine/frame/frame.h"

enum : uint32_t {
    ACT_PAGE_FOCUS      = 1,
    ACT_PAGE_NEEDS_BACK = 2,  // shown only when the state has a back state
    ACT_PAGE_NEEDS_NEXT = 4,  // enabled only when the state has a next state
};

struct ActPageRow {
    FrameChildCode  code;
    const wchar_t * name;
    uint32_t        states;  // bit n: shown in state n
    int             layer;
    uint32_t        flags;   // ACT_PAGE_*
    bool            border;
    // Makes the row's child.
    FrameId (*create) (FrameId parent, FrameChildCode code, const wchar_t * name);
};

void ActPagesRefresh (FrameId frameId, const ActPageRow rows[], unsigned count, const UiInterfaceState & state);
// Disables every page made so far; enabling refreshes them.
void ActPagesDisable (FrameId frameId, const ActPageRow rows[], unsigned count);

// A game button of the account flows, with its label.
FrameId ActPagesCreateButton (FrameId parent, FrameChildCode code, const wchar_t * name, uint32_t styles,
                              unsigned textId);
