#pragma once
// What an unlock costs: the reward-points line (the points the character
// has, or the price of the selected thing, paid with a free account unlock
// where one applies) and the summary of the free account unlocks still
// available, the one that would be used highlighted.

#include "client/ui/uiaccountfeaturehelpers.h"
#include "engine/frame/frame.h"

#include <cstdint>

// What is being priced: items 0 and 1, skills 2 and 3, or nothing.
enum VnUnlockKind : uint32_t {
    VN_UNLOCK_KIND_ITEM_0  = 0,
    VN_UNLOCK_KIND_ITEM_1  = 1,
    VN_UNLOCK_KIND_SKILL_0 = 2,
    VN_UNLOCK_KIND_SKILL_1 = 3,
    VN_UNLOCK_KIND_NONE    = 4,
};

// The character's reward points are its stat 11.
constexpr unsigned VN_STAT_REWARD_POINTS = 11;

// The account unlock type a kind spends; UI_ACCOUNT_UNLOCK_NONE for none.
unsigned VnUnlockKindAccountType (uint32_t kind);

enum : uint32_t {
    REWARD_POINTS_STYLE_WARN              = 0x1000,  // coloured as a warning when it cannot be paid
    REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL = 0x2000,  // the points the character has
};

// Messages 70 to 72 only without REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL.
enum : unsigned {
    VN_REWARD_POINTS_MSG_CAN_PAY  = FRAME_MSG_EX,      // reply: int, 1 when it can be paid
    VN_REWARD_POINTS_MSG_SET_COST = FRAME_MSG_EX + 1,  // value
    VN_REWARD_POINTS_MSG_SET_KIND = FRAME_MSG_EX + 2,  // value: VnUnlockKind
};

constexpr FrameChildCode VN_REWARD_POINTS_CHILD_TEXT = 0;

int VnRewardPointsProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The summary's frame must have this style.
enum : uint32_t {
    ACCOUNT_FEATURES_SUMMARY_STYLE_INCLUDE_UNLOCKS = 0x1000,
    ACCOUNT_FEATURES_SUMMARY_STYLE_INCLUDE_ALL     = 0x1000,
};

enum : unsigned {
    VN_FEATURES_SUMMARY_MSG_DEPLETED = FRAME_MSG_EX,      // reply: int, 1 when no unlock is left
    VN_FEATURES_SUMMARY_MSG_SET_KIND = FRAME_MSG_EX + 1,  // value: VnUnlockKind
};

constexpr FrameChildCode VN_FEATURES_SUMMARY_CHILD_TEXT = 0;

int VnAccountFeaturesSummaryProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// ---- The unlock pages' layout ---------------------------------------------------

// A piece between the list and the price line that a short page drops; the
// owner says whether it has something to show.
struct VnUnlockOptional {
    FrameChildCode code;
    float          gapAbove;
    bool           wanted;
};

// Top down: the introduction, half a text line, the points line at the
// right, 4, the row of buttons from the left 4 apart, belowButtons. Bottom
// up: Exit at the right with Unlock left of it (each at least 100 wide),
// the price line at the right, 5, then the optional pieces in order while
// the list keeps at least listMinimum; the list fills the rest.
struct VnUnlockPageLayout {
    FrameChildCode           intro, points, firstButton, lastButton, unlock, exit, price, list;
    float                    belowButtons;
    float                    listMinimum;
    const VnUnlockOptional * optional;
    unsigned                 optionalCount;
};

void VnUnlockLayOut (FrameId page, const MathVec2 & size, const VnUnlockPageLayout & layout);
