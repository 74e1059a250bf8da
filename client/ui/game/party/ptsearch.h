#pragma once
// The party search window: the advertised parties of the district, the
// account's heroes and the henchmen for hire on three pages, with the own
// party's advertisement and the buttons that answer the selection. Floating
// dialog 29 of the game view.

#include "engine/frame/frame.h"

// The list pages, and the one the window reopens on (GmContext::partySearchTab).
enum : uint32_t {
    PT_SEARCH_LIST_PARTIES  = 0,
    PT_SEARCH_LIST_HEROES   = 1,
    PT_SEARCH_LIST_HENCHMEN = 2,
    PT_SEARCH_LISTS         = 3,
};

int PtSearchWindowProc (const FrameMsgHdr & hdr, void * msg, void * reply);
