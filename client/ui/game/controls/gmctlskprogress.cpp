// A tall control puts its bar on the side of the picture that faces the
// middle of the screen: above it in the lower half, below it in the upper.

#include "client/ui/game/controls/gmctlskprogress.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/const/constskill.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictlprogress.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/gmtipskill.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlprogress.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

constexpr uint32_t SKPROG_CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr float    SKPROG_WIDE_RATIO   = 1.2f;
constexpr unsigned SKPROG_BAR_SKIN_ENDED   = 2;
constexpr unsigned SKPROG_BAR_SKIN_TIMED   = 3;
constexpr unsigned SKPROG_BAR_SKIN_RUNNING = 0;
constexpr float    SKPROG_MS_PER_SECOND    = 1000.0f;

enum : int {
    SKPROG_LAYER_BAR          = 0,
    SKPROG_LAYER_ICON         = 1,
    SKPROG_LAYER_FLASH_START2 = 2,
    SKPROG_LAYER_FLASH_START1 = 3,
    SKPROG_LAYER_FLASH_DONE   = 4,
};

struct SkProgFlash {
    FrameChildCode code;
    int            layer;
    uint32_t       artId;
    float          fadeIn;
    float          opacity;
    float          fadeOut;
};

constexpr SkProgFlash SKPROG_FLASH_DONE   = { GM_CTL_SKILL_PROGRESS_CHILD_FLASH_DONE, SKPROG_LAYER_FLASH_DONE, 0x26117,
                                              0.2f, 0.8f, 1.1f };
constexpr SkProgFlash SKPROG_FLASH_START1 = { GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START1, SKPROG_LAYER_FLASH_START1,
                                              0x26119, 0.2f, 1.0f, 0.7f };
constexpr SkProgFlash SKPROG_FLASH_START2 = { GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START2, SKPROG_LAYER_FLASH_START2,
                                              0x2611B, 1.3f, 0.7f, 2.5f };

struct SkProgress {
    FrameId  frameId;
    uint32_t skill;
    // The centre lies in the lower half of the screen.
    bool     lowerHalf;
};

bool SkProgHasIcon (FrameId frameId) {
    return !FrameTestStyles(frameId, GM_CTL_SKILL_PROGRESS_STYLE_NO_ICON);
}

FrameId SkProgBar (FrameId frameId) {
    return FrameGetChild(frameId, GM_CTL_SKILL_PROGRESS_CHILD_BAR);
}

void SkProgToBar (FrameId frameId, unsigned msgId, uintptr_t value) {
    FrameSendMsg(SkProgBar(frameId), msgId, FrameMsgFromValue(value), nullptr);
}

void SkProgSetRate (FrameId frameId, float rate) {
    FrameSendMsg(SkProgBar(frameId), CTL_PROGRESS_MSG_SET_RATE, &rate, nullptr);
}

// A repeated flash starts over.
void SkProgFlashCreate (FrameId frameId, const SkProgFlash & flash) {
    if (!SkProgHasIcon(frameId))
        return;
    if (const FrameId old = FrameGetChild(frameId, flash.code))
        FrameDestroy(old);
    const UiArtName                     art(flash.artId);
    const GmCtlSkillProgressFlashCreate record = { art, 16, 16, { 8, 4, 8, 4 }, flash.fadeIn, flash.opacity,
                                                   flash.fadeOut };
    const FrameId child = FrameCreate(frameId, 0, flash.code, GmCtlSkillProgressFlashProc, (void *) &record, nullptr);
    if (FrameIsValid(child)) {
        FrameSetLayer(child, flash.layer);
        FrameInvalidateLayout(frameId);
    }
}

void SkProgCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    *hdr.param = new (MEM_ALLOC(sizeof(SkProgress))) SkProgress{ hdr.frameId, 0, false };
    FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
    if (SkProgHasIcon(hdr.frameId)) {
        const FrameId icon = FrameCreate(hdr.frameId, SKPROG_CHILD_STYLES, GM_CTL_SKILL_PROGRESS_CHILD_ICON,
                                         GmCtlSkillImageProc, nullptr, nullptr);
        FrameSetLayer(icon, SKPROG_LAYER_ICON);
    }
    const FrameId bar = FrameCreate(hdr.frameId, SKPROG_CHILD_STYLES, GM_CTL_SKILL_PROGRESS_CHILD_BAR,
                                    UiCtlProgressActionProc, nullptr, nullptr);
    FrameSetMouseFlags(bar, 0, (uint32_t) -1);
    FrameSetLayer(bar, SKPROG_LAYER_BAR);
    SkProgToBar(hdr.frameId, UI_CTL_PROGRESS_ACTION_MSG_SET_SKIN, SKPROG_BAR_SKIN_TIMED);
}

void SkProgEnd (FrameId frameId) {
    SkProgFlashCreate(frameId, SKPROG_FLASH_DONE);
    SkProgToBar(frameId, UI_CTL_PROGRESS_ACTION_MSG_SET_SKIN, SKPROG_BAR_SKIN_ENDED);
    SkProgToBar(frameId, UI_CTL_PROGRESS_ACTION_MSG_FLASH_ALT, 0);
}

void SkProgStart (FrameId frameId) {
    SkProgSetRate(frameId, 0);
    SkProgFlashCreate(frameId, SKPROG_FLASH_START1);
    SkProgFlashCreate(frameId, SKPROG_FLASH_START2);
    SkProgToBar(frameId, UI_CTL_PROGRESS_ACTION_MSG_SET_SKIN, SKPROG_BAR_SKIN_RUNNING);
    SkProgToBar(frameId, UI_CTL_PROGRESS_ACTION_MSG_FLASH, 0);
}

void SkProgSetSkill (SkProgress & progress, uint32_t skill) {
    if (skill == progress.skill)
        return;
    if (SkProgHasIcon(progress.frameId)) {
        const FrameId iconFrameId = FrameGetChild(progress.frameId, GM_CTL_SKILL_PROGRESS_CHILD_ICON);
        UI_ASSERT_NAMED(iconFrameId, "iconFrameId");
        FrameSendMsg(iconFrameId, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(skill), nullptr);
        const GmTipSkillParam tip = { skill, 0, 1, 0, 0 };
        FrameSetTooltip(iconFrameId, 0, GmTipSkillProc, &tip, sizeof(tip));
    }
    FrameSendMsg(SkProgBar(progress.frameId), CTL_PROGRESS_MSG_SET_CAPTION,
                 (void *) TextEncode(ConstSkillGetData(skill)->nameTextId), nullptr);
    progress.skill = skill;
}

// Milliseconds of the bar, however long or broken the time given.
uint32_t SkProgDurationMs (float seconds) {
    const double ms = std::ceil((double) seconds * SKPROG_MS_PER_SECOND);
    if (!(ms > 0))
        return 0;
    return ms >= (double) UINT32_MAX ? UINT32_MAX : (uint32_t) ms;
}

void SkProgSetDuration (FrameId frameId, float seconds) {
    SkProgToBar(frameId, CTL_PROGRESS_MSG_SET_MAX, SkProgDurationMs(seconds));
    SkProgToBar(frameId, CTL_PROGRESS_MSG_SET_CURRENT, 0);
    SkProgSetRate(frameId, SKPROG_MS_PER_SECOND);
    SkProgToBar(frameId, UI_CTL_PROGRESS_ACTION_MSG_SET_SKIN, SKPROG_BAR_SKIN_TIMED);
}

void SkProgMoved (SkProgress & progress, const FrameMsgMoved & moved) {
    const MathVec2 centre    = { moved.pos.x + moved.size.x / 2, moved.pos.y + moved.size.y / 2 };
    const MathVec2 atRoot    = FrameMapPoint(FrameGetParent(progress.frameId), centre, 0);
    const MathRect root      = FrameGetClientRect(0);
    const bool     lowerHalf = atRoot.y < (root.y1 - root.y0) / 2;
    if (lowerHalf == progress.lowerHalf)
        return;
    progress.lowerHalf = lowerHalf;
    FrameInvalidateLayout(progress.frameId);
}

void SkProgLayout (const SkProgress & progress, const MathVec2 & size) {
    const FrameId frameId = progress.frameId;
    const bool    hasIcon = SkProgHasIcon(frameId);
    const float   side    = hasIcon ? std::min(size.x, size.y) : 0;
    const MathRect picture = { 0, size.y - side, side, size.y };
    const FrameId  bar     = SkProgBar(frameId);
    const MathVec2 wanted  = FrameMeasure(bar, { 0, 0 });
    MathRect       barRect;
    if (size.y > 0 && size.x / size.y >= SKPROG_WIDE_RATIO) {
        const float height = std::min(wanted.y, size.y);
        const float y      = size.y / 2 - height / 2;
        barRect            = { side, y, size.x, y + height };
    } else {
        const float y = progress.lowerHalf ? size.y : size.y - side - wanted.y;
        barRect       = { 0, y, side, y + wanted.y };
    }
    FrameSetRect(bar, { barRect.x0, barRect.y0 }, { barRect.x1 - barRect.x0, barRect.y1 - barRect.y0 });
    if (!hasIcon)
        return;
    const MathVec2 picturePos  = { picture.x0, picture.y0 };
    const MathVec2 pictureSize = { side, side };
    for (FrameChildCode code : { GM_CTL_SKILL_PROGRESS_CHILD_ICON, GM_CTL_SKILL_PROGRESS_CHILD_FLASH_DONE,
                                 GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START1, GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START2 })
        if (const FrameId child = FrameGetChild(frameId, code))
            FrameSetRect(child, picturePos, pictureSize);
    const FrameId  icon   = FrameGetChild(frameId, GM_CTL_SKILL_PROGRESS_CHILD_ICON);
    const MathVec2 offset = { barRect.x0 - picture.x0, barRect.y0 - picture.y0 };
    if (progress.lowerHalf)
        FrameSetTooltipPlacement(icon, 3, 3, { offset.x, offset.y + (barRect.y1 - barRect.y0) });
    else
        FrameSetTooltipPlacement(icon, 3, 10, offset);
}

void SkProgChildNotify (FrameId frameId, const FrameNotifyMsg & note) {
    if (note.notifyId == FRAME_NOTIFY_CLICK)
        FrameNotify(frameId, FRAME_NOTIFY_EX + 1, note.value, note.param);
    else if (note.notifyId == CTL_PROGRESS_NOTIFY_DONE && note.childCode == GM_CTL_SKILL_PROGRESS_CHILD_BAR)
        FrameNotify(frameId, FRAME_NOTIFY_EX, 0, nullptr);
}

} // namespace

int GmCtlSkillProgressProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE)
        SkProgCreate(hdr);
    SkProgress * progress = hdr.param ? (SkProgress *) *hdr.param : nullptr;
    if (!progress)
        return FrameDefProc(hdr, msg, reply);
    const FrameId frameId = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            MemFree(progress);
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            SkProgChildNotify(frameId, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_MOVED:
            SkProgMoved(*progress, *(const FrameMsgMoved *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            SkProgLayout(*progress, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case GM_CTL_SKILL_PROGRESS_MSG_END:
            SkProgEnd(frameId);
            return 0;
        case GM_CTL_SKILL_PROGRESS_MSG_END_FULL:
            SkProgEnd(frameId);
            SkProgToBar(frameId, CTL_PROGRESS_MSG_SET_MAX, 1);
            SkProgToBar(frameId, CTL_PROGRESS_MSG_SET_CURRENT, 1);
            return 0;
        case GM_CTL_SKILL_PROGRESS_MSG_START:
            SkProgStart(frameId);
            return 0;
        case GM_CTL_SKILL_PROGRESS_MSG_GET_SKILL:
            UI_ASSERT_NAMED(reply, "reply");
            *(uint32_t *) reply = progress->skill;
            return 0;
        case GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL:
            SkProgSetSkill(*progress, (uint32_t) FrameMsgValue(msg));
            return 0;
        case GM_CTL_SKILL_PROGRESS_MSG_SET_DURATION:
            SkProgSetDuration(frameId, *(const float *) msg);
            return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}
