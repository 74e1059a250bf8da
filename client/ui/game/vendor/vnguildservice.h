#pragma once
// The guild service page: the services a vendor offers the guild for gold,
// those the guild owns marked and closed, the selected one described in a
// detail entry, one purchase at a time.

#include "base/rtl/array.h"
#include "engine/frame/frame.h"

#include <cstdint>

enum : FrameChildCode {
    VN_GUILD_SERVICE_CHILD_TEXT    = 0,
    VN_GUILD_SERVICE_CHILD_BUY     = 1,
    VN_GUILD_SERVICE_CHILD_EXIT    = 2,
    VN_GUILD_SERVICE_CHILD_LIST    = 3,
    VN_GUILD_SERVICE_CHILD_DETAIL  = 4,
    VN_GUILD_SERVICE_CHILD_MSG_BOX = 5,
};

// The entry: a list row, or the detail with the description.
enum : FrameChildCode {
    VN_GUILD_ENTRY_CHILD_ICON      = 0,
    VN_GUILD_ENTRY_CHILD_OWNED     = 1,
    VN_GUILD_ENTRY_CHILD_NAME      = 2,  // its user data: the service shown
    VN_GUILD_ENTRY_CHILD_DESC      = 3,  // detail only
    VN_GUILD_ENTRY_CHILD_GOLD      = 4,
    VN_GUILD_ENTRY_CHILD_SELECTION = 5,  // row only
};

constexpr uint32_t VN_GUILD_ENTRY_STYLE_DETAIL = 0x1000;

enum : unsigned {
    VN_GUILD_ENTRY_MSG_DESELECT    = FRAME_MSG_EX,
    VN_GUILD_ENTRY_MSG_SELECT      = FRAME_MSG_EX + 1,
    VN_GUILD_ENTRY_MSG_SET_OWNED   = FRAME_MSG_EX + 2,  // value 0/1
    VN_GUILD_ENTRY_MSG_SET_SERVICE = FRAME_MSG_EX + 3,  // value: the service
};

// A press of a row; VN_GUILD_ENTRY_NOTIFY_DOUBLE_CLICK for a double click.
enum : unsigned {
    VN_GUILD_ENTRY_NOTIFY_CLICK        = FRAME_NOTIFY_EX + 1,
    VN_GUILD_ENTRY_NOTIFY_DOUBLE_CLICK = FRAME_NOTIFY_EX + 2,
};

// A row's create parameter; the detail has none.
struct VnGuildServiceEntryCreate {
    uint32_t service;
    uint32_t owned;
};

// The guild's service table: name, description and icon cell; a number
// outside 1..14 has no text (VN_TEXT_LABEL_NONE) and no icon.
struct VnGuildServiceInfo {
    unsigned nameTextId;
    unsigned descTextId;
    unsigned icon;  // CTL_IMAGELIST_NONE: no icon
};
VnGuildServiceInfo VnGuildServiceGetInfo (uint32_t service);
// The service's price in gold; service < GUILD_SERVICES.
uint32_t VnGuildServicePrice (uint32_t service);

// Why the service cannot be bought, the buy button's tooltip: owned, or the
// gold carried short of its price; empty when it can be bought.
void VnGuildServiceBuyTip (uint32_t service, bool owned, uint32_t gold, TArray<wchar_t> * tip);

int VnGuildServiceEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
