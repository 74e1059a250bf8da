#pragma once
// The skill tooltip: the skill's name over its concise description, as text.

#include <cstdint>

#include "base/rtl/error.h"
#include "engine/frame/frame.h"

// The create record, copied by FrameSetTooltip.
struct GmTipSkillParam {
    uint32_t skillId;
    uint32_t reserved;  // 0
    uint32_t noAgent;   // 1 when the tip speaks of the skill alone; GM_TIP_SKILL_MODE_RANK
    uint32_t agent;     // only read when noAgent is 0
    uint32_t extra;     // the attribute rank in GM_TIP_SKILL_MODE_RANK
};
// The skill as it acts at a given attribute rank (a template's summary).
constexpr uint32_t GM_TIP_SKILL_MODE_RANK = 2;
STATIC_ASSERT(sizeof(GmTipSkillParam) == 20);

enum : FrameChildCode {
    GM_TIP_SKILL_CHILD_NAME        = 0,
    GM_TIP_SKILL_CHILD_DESCRIPTION = 1,
};

int GmTipSkillProc (const FrameMsgHdr & hdr, void * msg, void * reply);
