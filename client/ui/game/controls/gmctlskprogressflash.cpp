#include "client/ui/game/controls/gmctlskprogress.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <cmath>
#include <new>

namespace {

constexpr uint32_t SKFLASH_TIMER_FADE_OUT = 0;
constexpr uint32_t SKFLASH_FADE_IN_FLAGS  = FRAME_FADE_FROM_SOURCE;
constexpr uint32_t SKFLASH_FADE_OUT_FLAGS = FRAME_FADE_DESTROY;
constexpr uint32_t SKFLASH_LAYER_MASK     = 0x20;
constexpr unsigned SKFLASH_LAYER          = 5;

struct SkFlash {
    FrameId                       frameId;
    GmCtlSkillProgressFlashCreate record;  // the art path is the flash's own copy
};

void SkFlashCreate (const FrameMsgHdr & hdr, void * msg) {
    const auto * createParam = *(const GmCtlSkillProgressFlashCreate **) msg;
    UI_ASSERT_NAMED(createParam, "msg.createParam");
    UI_ASSERT_NAMED(createParam->artworkStaticFilename, "createParam.artworkStaticFilename");
    SkFlash * flash = new (MEM_ALLOC(sizeof(SkFlash))) SkFlash{ hdr.frameId, *createParam };
    flash->record.artworkStaticFilename = StrDup(createParam->artworkStaticFilename);
    *hdr.param = flash;
    FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
    FrameFadeOpacity(hdr.frameId, 0, createParam->targetOpacity, createParam->fadeInSeconds, SKFLASH_FADE_IN_FLAGS);
    if (!std::isinf(createParam->fadeOutSeconds))
        FrameSetTimer(hdr.frameId, SKFLASH_TIMER_FADE_OUT, createParam->fadeInSeconds);
}

void SkFlashPaint (const SkFlash & flash, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & SKFLASH_LAYER_MASK))
        return;
    const GmCtlSkillProgressFlashCreate & record = flash.record;
    FrameDrawArtRegion(flash.frameId, paint.frameRect, record.borders, record.artworkStaticFilename,
                       { record.artWidth, record.artHeight }, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, SKFLASH_LAYER,
                       nullptr);
}

} // namespace

int GmCtlSkillProgressFlashProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        SkFlashCreate(hdr, msg);
        return FrameDefProc(hdr, msg, reply);
    }
    SkFlash * flash = hdr.param ? (SkFlash *) *hdr.param : nullptr;
    if (!flash)
        return FrameDefProc(hdr, msg, reply);
    switch (hdr.msgId) {
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code == SKFLASH_TIMER_FADE_OUT)
                FrameFadeOpacity(hdr.frameId, FrameGetOpacity(hdr.frameId), 0, flash->record.fadeOutSeconds,
                                 SKFLASH_FADE_OUT_FLAGS);
            return 0;
        case FRAME_MSG_PAINT:
            SkFlashPaint(*flash, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_DESTROY:
            MemFree(const_cast<wchar_t *>(flash->record.artworkStaticFilename));
            MemFree(flash);
            *hdr.param = nullptr;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
