#pragma once
// The NPC interaction window: what a character or a gadget says, the options
// it offers and the one choice the player sends back. Its create param is the
// UiMsgOpenNpcInteract record (client/char/charquestui.h) with a non-empty
// text; the options arrive afterwards as UiMsgNpcInteract broadcasts.

#include "engine/frame/frame.h"

#include <cstdint>

// UiMsgNpcInteract's payload: the character client's record. extra is the
// skill of a type-27 option and the web page id of a type-28 option.
struct UiMsgNpcInteract {
    uint32_t        type;
    const wchar_t * text;  // coded
    uint32_t        value;
    uint32_t        extra;
};

// Option types with a behaviour of their own.
enum : uint32_t {
    NPC_OPTION_ANCHOR       = 11,
    NPC_OPTION_BUTTON       = 12,  // a bottom button of the window
    NPC_OPTION_ANCHOR_CLOSE = 15,
    NPC_OPTION_ANCHOR_130   = 21,
    NPC_OPTION_ANCHOR_127   = 26,
    NPC_OPTION_SKILL        = 27,
    NPC_OPTION_URL          = 28,
};
constexpr uint32_t NPC_VALUE_CLOSE = 128;  // closes the window, nothing sent

int NpcInteractProc (const FrameMsgHdr & hdr, void * msg, void * reply);
