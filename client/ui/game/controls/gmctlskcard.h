#pragma once
// The skill card: one skill in detail, its picture, name, an optional tag,
// up to four stat cells and its description at the ranks of a chosen
// character. Its children are placed by the form it binds: with or without
// room for the tag. Set from code, it notifies nothing; the picture can be
// dragged when the parent allows it.

#include "engine/frame/frame.h"

#include <cstdint>

enum : FrameChildCode {
    GM_CTL_SKILL_CARD_CHILD_ICON  = 0,  // "ImgIcon"
    GM_CTL_SKILL_CARD_CHILD_COST  = 1,  // "SkillStat2": energy or adrenaline
    GM_CTL_SKILL_CARD_CHILD_CAST  = 2,  // "SkillStat3": activation
    GM_CTL_SKILL_CARD_CHILD_RECH  = 3,  // "SkillStat4": recharge
    GM_CTL_SKILL_CARD_CHILD_UPKP  = 4,  // "SkillStat1": upkeep, sacrifice or the card statistic
    GM_CTL_SKILL_CARD_CHILD_DESC  = 5,  // "TxtDesc": a scroll view of the description
    GM_CTL_SKILL_CARD_CHILD_TAG   = 6,  // "TxtTag"
    GM_CTL_SKILL_CARD_CHILD_NAME  = 7,  // "TxtName"
};

// Entry flags the card reads.
enum : uint32_t {
    GM_CTL_SKILL_FLAG_DESATURATED = 0x1,
    GM_CTL_SKILL_FLAG_TAG_A       = 0x2,  // tagged with text 903
    GM_CTL_SKILL_FLAG_TAG_B       = 0x4,  // tagged with text 904
    GM_CTL_SKILL_CARD_FLAGS       = 0x7,
};

enum : unsigned {
    GM_CTL_SKILL_CARD_MSG_SET_AGENT = FRAME_MSG_EX,      // value: agent id, 0 none
    GM_CTL_SKILL_CARD_MSG_SET_FLAGS = FRAME_MSG_EX + 1,  // value: entry flags
    GM_CTL_SKILL_CARD_MSG_SET_SKILL = FRAME_MSG_EX + 2,  // value: skill id, 0 none
};

// Asked of the parent before a drag of the picture starts: set the word to
// allow it; then the drag picture's size may be changed.
enum : unsigned {
    GM_CTL_SKILL_CARD_NOTIFY_DRAG_SIZE  = FRAME_NOTIFY_EX,      // param: MathVec2 *, 56 x 56 at first
    GM_CTL_SKILL_CARD_NOTIFY_DRAG_QUERY = FRAME_NOTIFY_EX + 1,  // param: uint32_t *, 0 at first
};

// The drag data of a skill picture.
struct GmCtlSkillDragData {
    uint32_t skillId;
    uint32_t agent;
    uint32_t kind;  // GM_CTL_SKILL_DRAG_KIND
};
constexpr uint32_t GM_CTL_SKILL_DRAG_KIND = 8;

int GmCtlSkillCardProc (const FrameMsgHdr & hdr, void * msg, void * reply);
