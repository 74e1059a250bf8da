#pragma once
// The skill progress control: a skill's picture with a progress bar beside
// it (a wide control) or above or below it (a tall one, towards the middle
// of the screen), filling in real time while the skill is used, with short
// flashes of art as the use starts and ends, and the skill's tooltip.

#include "engine/frame/frame.h"
#include "base/rtl/math.h"

// A bar alone: no picture, no flashes and no tooltip.
constexpr uint32_t GM_CTL_SKILL_PROGRESS_STYLE_NO_ICON = 0x1000;

enum : FrameChildCode {
    GM_CTL_SKILL_PROGRESS_CHILD_ICON         = 0,
    GM_CTL_SKILL_PROGRESS_CHILD_FLASH_DONE   = 1,
    GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START1 = 2,
    GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START2 = 3,
    GM_CTL_SKILL_PROGRESS_CHILD_BAR          = 4,
};

enum : unsigned {
    GM_CTL_SKILL_PROGRESS_MSG_END          = FRAME_MSG_EX,      // the use ended
    GM_CTL_SKILL_PROGRESS_MSG_END_FULL     = FRAME_MSG_EX + 1,  // ended, the bar shown full
    GM_CTL_SKILL_PROGRESS_MSG_START        = FRAME_MSG_EX + 2,
    GM_CTL_SKILL_PROGRESS_MSG_GET_SKILL    = FRAME_MSG_EX + 3,  // reply: uint32_t (required)
    GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL    = FRAME_MSG_EX + 4,  // value: skill id
    GM_CTL_SKILL_PROGRESS_MSG_SET_DURATION = FRAME_MSG_EX + 5,  // const float *: seconds
};

// Create param of the flash frame (required): art drawn as a nine-part region
// that fades in to the target opacity and, unless fadeOutSeconds is
// infinite, fades out again when the fade-in ends.
struct GmCtlSkillProgressFlashCreate {
    const wchar_t * artworkStaticFilename;  // an archive path (required)
    unsigned        artWidth;
    unsigned        artHeight;
    MathRect        borders;  // art pixels: left, bottom, right, top
    float           fadeInSeconds;
    float           targetOpacity;
    float           fadeOutSeconds;
};

// A click on the picture reaches the parent as FRAME_NOTIFY_EX + 1 with the
// picture's value; the bar's FRAME_NOTIFY_EX as the control's own.
int GmCtlSkillProgressProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GmCtlSkillProgressFlashProc (const FrameMsgHdr & hdr, void * msg, void * reply);
