#pragma once
// The tabard designer page and its pickers. The page owns one GuildTabard
// and three pickers, each editing some of its words: the colour picker the
// three colours, the emblem picker the emblem, the pattern picker the base
// and the pattern (and the overlay, copied from the guild's own tabard).

#include "engine/frame/frame.h"

#include <cstdint>

// The guild tabard record: seven 32-bit words in this order, as the guild
// client holds it, the doll wears it and message 54 carries it.
struct GuildTabard {
    uint32_t backColor;     // guild colours packed: colour number in bits 4-7, brightness in 0-3
    uint32_t patternColor;
    uint32_t emblemColor;
    uint32_t base;          // 0..8
    uint32_t pattern;       // 0..31
    uint32_t emblem;
    uint32_t overlay;       // 0..13, never edited here
};
static_assert(sizeof(GuildTabard) == 28, "seven 32-bit words");

constexpr unsigned GUILD_TABARD_WORDS = 7;

// The record from a guild's seven words (null: a zero record).
GuildTabard GuildTabardFromWords (const uint32_t words[]);
void        GuildTabardToWords (const GuildTabard & tabard, uint32_t words[GUILD_TABARD_WORDS]);
bool        GuildTabardEquals (const GuildTabard & tabard, const uint32_t words[GUILD_TABARD_WORDS]);

// The pickers' protocol. Create param: const GuildTabard * or null.
enum : unsigned {
    VN_TABARD_PICKER_MSG_RANDOMIZE = FRAME_MSG_EX,      // no notification
    VN_TABARD_PICKER_MSG_WRITE     = FRAME_MSG_EX + 1,  // reply: GuildTabard *, receives the picker's words
    VN_TABARD_PICKER_MSG_LOAD      = FRAME_MSG_EX + 2,  // const GuildTabard *
};
// To the parent when the player changed the picker's part; value 0.
constexpr unsigned VN_TABARD_PICKER_NOTIFY_CHANGED = FRAME_NOTIFY_EX;

enum : FrameChildCode {
    VN_TABARD_CHILD_HELP    = 0,
    VN_TABARD_CHILD_DOLL    = 1,
    VN_TABARD_CHILD_COLOR   = 2,
    VN_TABARD_CHILD_EMBLEM  = 3,
    VN_TABARD_CHILD_PATTERN = 4,
    VN_TABARD_CHILD_ZOOM    = 5,
    VN_TABARD_CHILD_ACCEPT  = 6,
    VN_TABARD_CHILD_RANDOM  = 7,
    VN_TABARD_CHILD_CANCEL  = 8,
    VN_TABARD_CHILD_GOLD    = 9,
    VN_TABARD_CHILD_MSG_BOX = 10,
};

// The colour picker's slots are its buttons' child codes.
enum : FrameChildCode {
    VN_TABARD_COLOR_SLOT_BACKGROUND = 0,
    VN_TABARD_COLOR_SLOT_EMBLEM     = 1,
    VN_TABARD_COLOR_SLOT_PATTERN    = 2,
    VN_TABARD_COLOR_SLOTS           = 3,
    VN_TABARD_COLOR_CHILD_BRIGHTNESS = 3,
    VN_TABARD_COLOR_CHILD_PICK       = 4,
};

enum : FrameChildCode {
    VN_TABARD_EMBLEM_CHILD_VIEW = 0,
};
// To an emblem cell: value 0 or 1.
constexpr unsigned VN_TABARD_EMBLEM_ITEM_MSG_SET_SELECTED = FRAME_MSG_EX;
constexpr float    VN_TABARD_EMBLEM_SIDE                  = 64;

enum : FrameChildCode {
    VN_TABARD_PATTERN_CHILD_TEXT        = 1,
    VN_TABARD_PATTERN_CHILD_LEFT_LARGE  = 2,
    VN_TABARD_PATTERN_CHILD_LEFT        = 3,
    VN_TABARD_PATTERN_CHILD_RIGHT       = 4,
    VN_TABARD_PATTERN_CHILD_RIGHT_LARGE = 5,
};

// The arrow button's class params, pushed on a game button.
enum : uint32_t {
    VN_TABARD_ARROW_LEFT_LARGE  = 1,
    VN_TABARD_ARROW_RIGHT       = 2,
    VN_TABARD_ARROW_RIGHT_LARGE = 4,
    VN_TABARD_ARROW_ZOOM        = 8,
    VN_TABARD_ARROW_LEFT        = 0,
};

int VnGuildTabardProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnGuildTabardColorProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnGuildTabardEmblemProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnGuildTabardEmblemItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnGuildTabardPatternProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnTabardArrowBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);
