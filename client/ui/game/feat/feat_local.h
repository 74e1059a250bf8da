#pragma once
// The feat board's pages, rows and tooltip.

#include "client/ui/game/feat/feat.h"

#include "client/mission/mscliserver.h"

#include "base/rtl/math.h"

#include <cstdint>

constexpr unsigned FEAT_PAGES          = 3;
constexpr unsigned FEAT_MEMBERS        = MISSION_FEAT_TEXTS;
constexpr uint32_t FEAT_TEXT_NONE      = 100298;
constexpr uint32_t FEAT_RANK_TEXT      = 27505;
constexpr float    FEAT_MEDAL_COLUMN   = 40;

// A page's messages: one entry added (const MissionFeatEntry *), the list
// emptied.
enum : unsigned {
    FEAT_CATEGORY_MSG_ADD   = FRAME_MSG_EX,
    FEAT_CATEGORY_MSG_CLEAR = FRAME_MSG_EX + 1,
};

// The tooltip's create record, copied with the tooltip.
struct FeatDetailKey {
    uint32_t board;
    uint32_t page;
    uint32_t rank;
};
static_assert(sizeof(FeatDetailKey) == 12);

// Tab title and list heading of a page code; none for another code.
uint32_t FeatPageTabText (uint32_t page);
uint32_t FeatPageHeadingText (uint32_t page);

// Create param: the page code as a value.
int FeatCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const MissionFeatEntry *.
int FeatEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const FeatDetailKey *.
int FeatDetailProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Member names flow in lines: each name after the first goes 2 pixels on,
// behind a 7-pixel bullet and 2 more; a name that would pass the right edge
// starts a new line at the left without its bullet.
constexpr float FEAT_BULLET_SIZE = 7;
constexpr float FEAT_NAME_GAP    = 2;
struct FeatNamePlace {
    MathVec2 pos;        // the name's lower-left corner
    MathVec2 bulletPos;  // the bullet's, when shown
    bool     bulletShown;
};
// The lines taken; *height their total height. Positions from the rect's
// upper-left corner down.
unsigned FeatFlowNames (const MathVec2 sizes[], unsigned count, const MathRect & rect, FeatNamePlace places[],
                        float * height);
