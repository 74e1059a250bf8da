// The skill image's timed and requirement effects: the effect countdown
// bar, the recharge clock and the requirement marks (combo links given and
// needed, the weapon type needed, and the failure cover).

#include "client/ui/game/controls/gmctlskimagelocal.h"

#include "base/rtl/file.h"
#include "client/ui/controls/uictlprogress.h"
#include "client/ui/game/gmclock.h"
#include "engine/controls/ctlprogress.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t GM_SKMARK_BAR_MAX      = 10000;
constexpr float    GM_SKMARK_BAR_WIDTH    = 0.85f;
constexpr float    GM_SKMARK_BAR_TOP      = 0.04f;
constexpr uint32_t GM_SKMARK_BAR_STYLES   = 0x100;
constexpr float    GM_SKMARK_LINK_SIZE    = 0.5714286f;  // 4/7 of the picture
constexpr float    GM_SKMARK_WEAPON_WIDTH = 0.375f;
constexpr float    GM_SKMARK_WEAPON_HIGH  = 1.1428572f;  // 8/7: reaches above the top edge
constexpr unsigned GM_SKMARK_LINK_LAYER   = 5;

// ---------------------------------------------------------------------------
// Countdown bar
// ---------------------------------------------------------------------------

FrameId GmSkmarkBar (FrameId frameId) {
    return FrameGetChild(frameId, 0);
}

uint32_t GmSkmarkBarGet (FrameId bar, unsigned msgId) {
    uint32_t value = 0;
    FrameSendMsg(bar, msgId, nullptr, &value);
    return value;
}

void GmSkmarkBarCreate (FrameId frameId) {
    const FrameId bar = FrameCreate(frameId, GM_SKMARK_BAR_STYLES, 0, UiCtlProgressBarProc, nullptr, nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_MAX, FrameMsgFromValue(GM_SKMARK_BAR_MAX), nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_CURRENT, FrameMsgFromValue(0), nullptr);
}

void GmSkmarkBarLayOut (FrameId frameId, const MathVec2 & size) {
    const FrameId  bar      = GmSkmarkBar(frameId);
    const float    pixel    = FrameGetPixelSize();
    const float    width    = GM_SKMARK_BAR_WIDTH * size.x;
    const MathVec2 measured = FrameMeasure(bar, { 0, 0 });
    FrameSetRect(bar, { 0.5f * size.x - 0.5f * width, std::floor(GM_SKMARK_BAR_TOP * size.y / pixel) * pixel },
                 { width, measured.y });
}

// The bar runs down to empty over the remaining time.
void GmSkmarkBarSetTime (FrameId frameId, const GmCtlSkillImageTime & time) {
    const FrameId  bar     = GmSkmarkBar(frameId);
    const uint32_t current = GmSkmarkBarGet(bar, CTL_PROGRESS_MSG_GET_CURRENT);
    const float    max     = (float) GmSkmarkBarGet(bar, CTL_PROGRESS_MSG_GET_MAX);
    uint32_t       value   = 0;
    float          rate    = 0;
    if (std::isinf(time.remaining) && time.remaining > 0) {
        value = (uint32_t) max;
    }
    else if (time.total != 0) {
        value = (uint32_t) std::floor(std::clamp(max * time.remaining / time.total, 0.0f, max));
        rate  = -max / time.total;
    }
    if (value > current)
        FrameSendMsg(bar, UI_CTL_PROGRESS_BAR_MSG_FLASH, nullptr, nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_CURRENT, FrameMsgFromValue(value), nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_RATE, &rate, nullptr);
}

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

struct GmSkmarkClock {
    FrameId frameId;
    GmClock clock;
};

void GmSkmarkClockStart (GmSkmarkClock * fx, const GmCtlSkillImageTime & time) {
    const float elapsed = time.total - time.remaining;
    GmClockSet(&fx->clock, elapsed > 0 ? elapsed : 0, time.total);
    FrameRegisterMsg(fx->frameId, FRAME_MSG_TICK);
}

// The clock rebuilds its model in place: the layer shows it without a redraw.
void GmSkmarkClockTick (GmSkmarkClock * fx, float seconds) {
    if (GmClockAdvance(&fx->clock, seconds))
        return;
    FrameUnregisterMsg(fx->frameId, FRAME_MSG_TICK);
    FrameNotify(fx->frameId, GM_SKILL_EFFECT_NOTIFY_DONE, 0, nullptr);
}

void GmSkmarkClockPaint (const GmSkmarkClock & fx, const FrameMsgPaint & paint) {
    HGrModel model = fx.clock.model;
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformScaleXyz(GR_TRANSFORM_WORLD, { paint.width, paint.height, 1 });
    GrModelSetWorldTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    FrameAddModels(fx.frameId, 1, &model, 0);
}

// ---------------------------------------------------------------------------
// Requirements
// ---------------------------------------------------------------------------

HFrameImageList sm_providedComboLinkImageList;
HFrameImageList sm_requiredComboLinkImageList;
HFrameImageList sm_requiredWeaponTypeImageList;
HFrameImageList sm_requirementsFailedImageList;

struct GmSkmarkRequirements {
    FrameId             frameId;
    GmSkillRequirements marks;
};

struct GmSkmarkList {
    HFrameImageList * list;
    const char *      name;
    int               format;
    Coord2u           imageDims;
    Coord2u           artDims;
    uint32_t          fileId;
    unsigned          images;
};

const GmSkmarkList s_skmarkLists[] = {
    { &sm_providedComboLinkImageList, "sm_providedComboLinkImageList", 0, { 32, 32 }, { 128, 64 }, 164476, 6 },
    { &sm_requiredComboLinkImageList, "sm_requiredComboLinkImageList", 0, { 32, 32 }, { 128, 64 }, 164477, 6 },
    { &sm_requiredWeaponTypeImageList, "sm_requiredWeaponTypeImageList", 19, { 21, 64 }, { 128, 128 }, 158160, 9 },
    { &sm_requirementsFailedImageList, "sm_requirementsFailedImageList", 0, { 56, 56 }, { 64, 64 }, 158162, 1 },
};

void GmSkmarkRequirementsClassInit () {
    for (const GmSkmarkList & entry : s_skmarkLists) {
        CTL_ASSERT_NAMED(!*entry.list, entry.name);
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, entry.fileId);
        *entry.list = FrameImageListCreateFromArt(entry.format, 7, 0x19A, entry.imageDims, entry.artDims, path,
                                                  entry.images);
    }
}

void GmSkmarkRequirementsClassShutdown () {
    for (const GmSkmarkList & entry : s_skmarkLists) {
        CTL_ASSERT_NAMED(*entry.list, entry.name);
        HandleClose(*entry.list);
        *entry.list = nullptr;
    }
}

// The picture of a value; an out-of-range value is the caller's fault.
unsigned GmSkmarkPick (uint32_t value, const unsigned images[], uint32_t count) {
    CTL_ASSERT_NAMED(value < count, "No valid case for switch variable ''");
    return value < count ? images[value] : 0;
}

void GmSkmarkRequirementsPaint (const GmSkmarkRequirements & fx, const FrameMsgPaint & paint) {
    const MathRect & r = paint.frameRect;
    CTL_ASSERT_NAMED(MathRectIsValid(r), "MathRectIsValid(rect)");
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    const GmSkillRequirements & marks = fx.marks;
    if ((paint.layerMask & 1) && marks.requirementsFailed)
        FrameDrawImage(fx.frameId, r, sm_requirementsFailedImageList, 0, 0, nullptr);
    if (!(paint.layerMask & (1u << GM_SKMARK_LINK_LAYER)))
        return;
    static const unsigned provided[] = { 3, 0, 1, 2, 4, 5 };
    static const unsigned weapons[]  = { 3, 0, 4, 2, 5, 7, 8, 6, 1 };
    static const unsigned required[] = { 3, 0, 1, 2, 4 };
    if (marks.providedComboLink != GM_SKILL_COMBO_NONE) {
        FrameDrawImage(fx.frameId, { r.x1 - GM_SKMARK_LINK_SIZE * w, r.y1 - GM_SKMARK_LINK_SIZE * h, r.x1, r.y1 },
                       sm_providedComboLinkImageList, GmSkmarkPick(marks.providedComboLink, provided, 6),
                       GM_SKMARK_LINK_LAYER, nullptr);
    }
    if (marks.requiredWeaponType != GM_SKILL_WEAPON_NONE) {
        FrameDrawImage(fx.frameId, { 0, r.y1 - GM_SKMARK_WEAPON_HIGH * h, GM_SKMARK_WEAPON_WIDTH * w, r.y1 },
                       sm_requiredWeaponTypeImageList, GmSkmarkPick(marks.requiredWeaponType, weapons, 9),
                       GM_SKMARK_LINK_LAYER, nullptr);
    }
    else if (marks.requiredComboLink != GM_SKILL_COMBO_NONE) {
        FrameDrawImage(fx.frameId, { 0, r.y1 - GM_SKMARK_LINK_SIZE * h, GM_SKMARK_LINK_SIZE * w, r.y1 },
                       sm_requiredComboLinkImageList, GmSkmarkPick(marks.requiredComboLink, required, 5),
                       GM_SKMARK_LINK_LAYER, nullptr);
    }
}

int GmSkmarkRequirementsSet (GmSkmarkRequirements * fx, const GmSkillRequirements & marks) {
    CTL_ASSERT_NAMED(marks.requiredWeaponType <= GM_SKILL_WEAPON_NONE,
                     "msg.requiredWeaponType <= SKILL_STIPULATIONS_WEAPON_TYPES");
    if (!memcmp(&marks, &fx->marks, sizeof(marks)))
        return 0;
    fx->marks = marks;
    FrameInvalidate(fx->frameId);
    return 1;
}

} // namespace

int GmSkillEffectCountdownBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            GmSkmarkBarCreate(hdr.frameId);
            break;
        case FRAME_MSG_RECT_CHANGED:
            GmSkmarkBarLayOut(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case GM_SKILL_EFFECT_MSG_SET_COLOR:
            FrameSendMsg(GmSkmarkBar(hdr.frameId), UI_CTL_PROGRESS_BAR_MSG_SET_COLOR, msg, nullptr);
            break;
        case GM_SKILL_EFFECT_MSG_SET_TIME:
            CTL_ASSERT_NAMED(msg, "msg");
            GmSkmarkBarSetTime(hdr.frameId, *(const GmCtlSkillImageTime *) msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int GmSkillEffectClockProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * fx = hdr.param ? (GmSkmarkClock *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            fx = GmSkillEffectCreateRecord<GmSkmarkClock>(hdr);
            GmClockInit(&fx->clock, 0);
            GmClockDraw(&fx->clock, { 0, 0, 1, 1 });
            break;
        case FRAME_MSG_DESTROY:
            if (fx)
                GmClockFree(&fx->clock);
            GmSkillEffectDestroyRecord<GmSkmarkClock>(hdr);
            break;
        case GM_SKILL_EFFECT_MSG_START_CLOCK:
            CTL_ASSERT_NAMED(msg, "msg");
            GmSkmarkClockStart(fx, *(const GmCtlSkillImageTime *) msg);
            break;
        case FRAME_MSG_TICK:
            if (fx)
                GmSkmarkClockTick(fx, ((const FrameMsgUpdate *) msg)->smoothed);
            break;
        case FRAME_MSG_PAINT:
            if (fx && (((const FrameMsgPaint *) msg)->layerMask & 1))
                GmSkmarkClockPaint(*fx, *(const FrameMsgPaint *) msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int GmSkillEffectRequirementsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * fx = hdr.param ? (GmSkmarkRequirements *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            GmSkmarkRequirementsClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            GmSkmarkRequirementsClassShutdown();
            break;
        case FRAME_MSG_CREATE:
            GmSkillEffectCreateRecord<GmSkmarkRequirements>(hdr)->marks = { GM_SKILL_COMBO_NONE, GM_SKILL_COMBO_NONE,
                                                                       GM_SKILL_WEAPON_NONE, 1 };
            break;
        case FRAME_MSG_DESTROY:
            GmSkillEffectDestroyRecord<GmSkmarkRequirements>(hdr);
            break;
        case GM_SKILL_EFFECT_MSG_GET_FAILED:
            CTL_ASSERT_NAMED(reply, "requirementsFailed");
            *(int *) reply = fx ? (int) fx->marks.requirementsFailed : 0;
            break;
        case GM_SKILL_EFFECT_MSG_SET_MARKS: {
            CTL_ASSERT_NAMED(msg, "msg");
            const int changed = GmSkmarkRequirementsSet(fx, *(const GmSkillRequirements *) msg);
            if (reply)
                *(int *) reply = changed;
            break;
        }
        case FRAME_MSG_PAINT:
            if (fx)
                GmSkmarkRequirementsPaint(*fx, *(const FrameMsgPaint *) msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
