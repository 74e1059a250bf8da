#pragma once
// A category item of the credits window: a heading with the names under it.
// Stand-in until the credits window is built: it shows the heading.

#include <cstdint>

#include "base/rtl/error.h"
#include "engine/frame/frame.h"

// A row of the credits table.
struct CreditsRecord {
    uint32_t chapter;
    uint32_t headingTextId;
    uint32_t subheadingTextId;
    uint32_t namesATextId;
    uint32_t namesBTextId;
};
STATIC_ASSERT(sizeof(CreditsRecord) == 20);

enum : FrameChildCode {
    CREDITS_CATEGORY_CHILD_HEADING = 0,
};

// Create argument: a CreditsRecord, kept by pointer.
int CreditsCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
