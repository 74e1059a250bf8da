#pragma once
// The account content page ("ActEdContent"): what the account owns, major
// content (campaigns and their extras) and minor content (unlocks with their
// counts), matched from the content catalogue against the account's access
// and feature bits, type and home territory as reported at login. Notifies
// its parent ACT_CONTENT_NOTIFY_STORE when the store text's anchor is used.

#include "engine/frame/frame.h"

#include <cstdint>

int ActEdContentProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    ACT_CONTENT_NOTIFY_STORE = 6,
};

enum : FrameChildCode {
    ACT_CONTENT_CHILD_TEXT_MAJOR   = 0,
    ACT_CONTENT_CHILD_LIST_MAJOR   = 1,
    ACT_CONTENT_CHILD_TEXT_MINOR   = 2,
    ACT_CONTENT_CHILD_LIST_MINOR   = 3,
    ACT_CONTENT_CHILD_TEXT_STORE   = 5,
    ACT_CONTENT_CHILD_TEXT_BILLING = 6,
};

// Catalogue kinds.
enum : unsigned {
    ACT_CONTENT_MINOR  = 0,
    ACT_CONTENT_MAJOR  = 1,
    ACT_CONTENT_ACCESS = 2,
    ACT_CONTENT_EXTRAS = 3,
    ACT_CONTENT_KINDS  = 4,
};

// Masks of 0 match any territory and account type; bit n stands for n.
struct ActContentRow {
    uint32_t territoryMask;
    uint32_t typeMask;
    uint64_t access;
    uint64_t features;
    uint64_t owned;
    uint32_t chapter;
    uint32_t textId;
    uint32_t altTextId;
};

// Calls proc for every row of the kind that matches the logged-in account,
// in table order; answers whether any call answered true.
using ActContentProc = bool (*) (const ActContentRow & row, void * param);
bool ActContentEnumerate (unsigned kind, ActContentProc proc, void * param);

// The unlock catalogue, kinds 1 to ACT_UNLOCK_KINDS: textId 0 for an
// unlock that is not listed.
constexpr unsigned ACT_UNLOCK_KINDS = 134;
struct ActUnlockText {
    uint32_t textId;
    bool     showCount;
};
ActUnlockText ActContentGetUnlockText (unsigned kind);
