#pragma once
// The skill image control: the square picture of one skill, its icon inside
// a cell of the shared frame atlas, greyed out on request, with small effect
// frames stacked over it (adrenaline charge, recharge clock, countdown bar,
// key hint, requirement marks, highlights). All skill images share one icon
// texture cache, which the game frame keeps alive as well.

#include "engine/frame/frame.h"
#include "engine/gr/grmodel.h"

#include <cstdint>

// Style bits above the frame toolkit's.
enum : uint32_t {
    // The frame cell and the countdown bar's colour follow the skill's type.
    GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME                  = 0x1000,
    // Requirement marks show only failed requirements; the control follows
    // the target, combo and equipment broadcasts that can change them.
    GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS = 0x2000,
};

// "flag" messages carry their value as the message pointer (FrameMsgValue).
enum : unsigned {
    GM_CTL_SKILL_IMAGE_MSG_SHOW_CAPTURE           = FRAME_MSG_EX,       // none
    GM_CTL_SKILL_IMAGE_MSG_GET_ICON_MODEL         = FRAME_MSG_EX + 1,   // reply: GmCtlSkillImageIconModel
    GM_CTL_SKILL_IMAGE_MSG_SET_AGENT              = FRAME_MSG_EX + 2,   // value: agent id
    GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE         = FRAME_MSG_EX + 3,   // const GmCtlSkillImageAdrenaline *, or null
    GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE_TIMER   = FRAME_MSG_EX + 4,   // const float * seconds
    GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_0          = FRAME_MSG_EX + 5,   // flag
    GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED        = FRAME_MSG_EX + 6,   // flag
    GM_CTL_SKILL_IMAGE_MSG_SET_DURATION           = FRAME_MSG_EX + 7,   // const GmCtlSkillImageTime *, or null
    GM_CTL_SKILL_IMAGE_MSG_SET_UNUSABLE           = FRAME_MSG_EX + 8,   // flag
    GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_5          = FRAME_MSG_EX + 9,   // flag
    GM_CTL_SKILL_IMAGE_MSG_SET_KEY                = FRAME_MSG_EX + 10,  // value: key index, GM_CTL_SKILL_IMAGE_KEYS none
    GM_CTL_SKILL_IMAGE_MSG_SET_HOVER              = FRAME_MSG_EX + 11,  // flag
    GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_9          = FRAME_MSG_EX + 12,  // flag
    GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_10         = FRAME_MSG_EX + 13,  // flag
    GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE           = FRAME_MSG_EX + 14,  // const GmCtlSkillImageTime *, or null
    GM_CTL_SKILL_IMAGE_MSG_SET_SELECTED           = FRAME_MSG_EX + 15,  // flag
    GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_EFFECT        = FRAME_MSG_EX + 16,  // flag
    GM_CTL_SKILL_IMAGE_MSG_SET_SKILL              = FRAME_MSG_EX + 17,  // value: skill id below SKILLS, 0 none
};

// Key indices 0 .. GM_CTL_SKILL_IMAGE_KEYS; the last is "no key".
constexpr uintptr_t GM_CTL_SKILL_IMAGE_KEYS = 117;

struct GmCtlSkillImageAdrenaline {
    uint32_t current;
    uint32_t needed;
};

// Seconds.
struct GmCtlSkillImageTime {
    float remaining;
    float total;
};

// GM_CTL_SKILL_IMAGE_MSG_GET_ICON_MODEL: a clone the caller closes, and the
// rect it fills in its own units.
struct GmCtlSkillImageIconModel {
    HGrModel model;
    MathRect rect;
};

int GmCtlSkillImageProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The shared icon cache lives while the class or the game frame holds it.
void SkillImageIconCacheAddRef ();
void SkillImageIconCacheRelease ();
// Gives up unused icons, least recently used first, down to keep.
void SkillImageIconCacheTrim (unsigned keep);
// Loads the icons ahead of use; the cache must exist.
void SkillImagePreloadIcons (unsigned count, const uint32_t fileIds[]);
// A quad model of part of a skill picture: rect in the caller's units, the
// texture rect from origin by size; render layer 6. The caller closes it.
HGrModel SkillImageDrawQuad (const MathRect & rect, HGrMaterial material, const MathVec2 & texOrigin,
                             const MathVec2 & texSize);
