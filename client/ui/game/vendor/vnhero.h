#pragma once
// The unlock-hero page of the vendor window, its hero list and entries, and
// the hero preview: a turning model of the hero with its name, profession
// and description.

#include "engine/frame/frame.h"

#include <cstdint>

// ---- Hero preview ---------------------------------------------------------------

// What the preview shows (VN_HERO_PREVIEW_MSG_SET); the hero id must be a
// row of the hero table.
struct VnHeroRecord {
    uint32_t heroId;
    uint32_t profession;
    uint32_t firstModelFileId;
    uint32_t secondModelFileId;
};

enum : FrameChildCode {
    VN_HERO_PREVIEW_CHILD_DOLL       = 0,
    VN_HERO_PREVIEW_CHILD_NAME       = 1,
    VN_HERO_PREVIEW_CHILD_PROFESSION = 2,
    VN_HERO_PREVIEW_CHILD_DESC       = 3,  // a view whose page is the text
};

enum : unsigned {
    VN_HERO_PREVIEW_MSG_CLEAR = FRAME_MSG_EX,      // hides everything; the doll keeps its model
    VN_HERO_PREVIEW_MSG_SET   = FRAME_MSG_EX + 1,  // const VnHeroRecord *
};

constexpr float VN_HERO_PREVIEW_MAX_HEIGHT = 150;

int VnHeroPreviewProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// ---- Unlock hero ----------------------------------------------------------------

// Hero offers from the server are read only below this id.
constexpr uint32_t VN_HEROES = 38;

// The words of an offer record that the page reads.
enum : unsigned {
    VN_HERO_OFFER_WORD_HERO         = 0,
    VN_HERO_OFFER_WORD_PROFESSION   = 3,
    VN_HERO_OFFER_WORD_SECOND_MODEL = 5,
    VN_HERO_OFFER_WORD_FIRST_MODEL  = 6,
    VN_HERO_OFFER_WORD_FLAGS        = 8,
};
constexpr uint32_t VN_HERO_OFFER_UNLOCKED = 0x2;

// An entry's hero: the preview's record, then the price and the flags.
struct VnHeroDef {
    VnHeroRecord record;
    uint32_t     price;
    uint32_t     flags;
};

enum : FrameChildCode {
    VN_UHERO_CHILD_DESC    = 0,
    VN_UHERO_CHILD_POINTS  = 1,
    VN_UHERO_CHILD_STATUS  = 2,
    VN_UHERO_CHILD_LIST    = 3,
    VN_UHERO_CHILD_UNLOCK  = 4,
    VN_UHERO_CHILD_EXIT    = 5,
    VN_UHERO_CHILD_MSG_BOX = 6,
};

enum : FrameChildCode {
    VN_HERO_LIST_CHILD_PREVIEW = 0,
    VN_HERO_LIST_CHILD_VIEW    = 1,  // its page: the entries, item code = hero id
};

enum : unsigned {
    VN_HERO_LIST_MSG_ADD          = FRAME_MSG_EX,      // const uint32_t * offer record
    VN_HERO_LIST_MSG_GET_DEF      = FRAME_MSG_EX + 1,  // value: hero id; reply: VnHeroDef (zero: none)
    VN_HERO_LIST_MSG_SET_UNLOCKED = FRAME_MSG_EX + 2,  // value: hero id
};

enum : unsigned {
    VN_HERO_LIST_NOTIFY_TAKE     = FRAME_NOTIFY_EX,      // an entry was double-clicked
    VN_HERO_LIST_NOTIFY_SELECTED = FRAME_NOTIFY_EX + 1,  // value: hero id, 0 none
};

enum : FrameChildCode {
    VN_HERO_ENTRY_CHILD_NAME      = 0,
    VN_HERO_ENTRY_CHILD_STATUS    = 2,
    VN_HERO_ENTRY_CHILD_HIGHLIGHT = 3,
};

int VnUnlockHeroListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
