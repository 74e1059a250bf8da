#pragma once
// The skill stat cell: one number of a skill (energy cost, adrenaline,
// activation, recharge and the like) beside a small icon, with a tooltip
// naming the stat. Skill cards, skill list rows and the skill tooltip show
// up to four of them.

#include "engine/frame/frame.h"

#include <cstdint>

enum GmCtlSkStatKind : uint32_t {
    GM_CTL_SKSTAT_BLANK      = 0,
    GM_CTL_SKSTAT_ADRENALINE = 1,  // in strikes of 25 points, rounded up
    GM_CTL_SKSTAT_PERCENT    = 2,  // a fixed 5 percent
    GM_CTL_SKSTAT_ENERGY     = 3,
    GM_CTL_SKSTAT_SACRIFICE  = 4,  // health sacrifice, percent
    GM_CTL_SKSTAT_ACTIVATION = 5,
    GM_CTL_SKSTAT_RECHARGE   = 6,
    GM_CTL_SKSTAT_UPKEEP     = 7,  // energy upkeep
    GM_CTL_SKSTAT_BLANK_ALT  = 8,
    GM_CTL_SKSTAT_STAT9      = 9,
    GM_CTL_SKSTAT_KINDS      = 10,
};

// Required create param.
struct GmCtlSkStatCreate {
    uint32_t skillId;
    uint32_t kind;
};

// The cells a skill shows, in the order cost (energy or adrenaline),
// activation, recharge, and upkeep (energy upkeep, health sacrifice or the
// card statistic); GM_CTL_SKSTAT_BLANK where it has none.
constexpr unsigned GM_CTL_SKSTAT_CELLS = 4;
void GmCtlSkStatKinds (unsigned skillId, uint32_t kinds[GM_CTL_SKSTAT_CELLS]);

int GmCtlSkStatProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The cell's icon: child 0, an image-list image; its text: child 1.
constexpr unsigned GM_CTL_SKSTAT_CHILD_ICON = 0;
constexpr unsigned GM_CTL_SKSTAT_CHILD_TEXT = 1;
