// The title-bar buttons' look and the rating splash.

#include "client/ui/uiroot_local.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t BUTTON_ART           = 143762;  // 128 x 32: six 21 x 21 images
constexpr Coord2u  BUTTON_ART_DIMS      = { 128, 32 };
constexpr Coord2u  BUTTON_DIMS          = { 21, 21 };
constexpr unsigned BUTTON_IMAGES        = 6;
constexpr uint32_t BUTTON_STYLE_MIN     = 0x800000;
constexpr uint32_t BUTTON_STYLE_RESTORE = 0x1000000;
constexpr unsigned BUTTON_IMAGE_MIN     = 5;
constexpr unsigned BUTTON_IMAGE_RESTORE = 3;
constexpr unsigned BUTTON_IMAGE_EXIT    = 1;

constexpr uint32_t RATING_ART        = 106033;
constexpr Coord2u  RATING_ART_DIMS   = { 256, 128 };
constexpr uint32_t RATING_TIMER      = 0;
constexpr float    RATING_SHOWN_S    = 3.5f;
constexpr float    RATING_FADE_S     = 0.25f;
constexpr uint32_t RATING_FADE_FLAGS = 1;

HFrameImageList s_buttonImages;

unsigned ButtonImage (FrameId frameId, uint32_t styles) {
    unsigned image = BUTTON_IMAGE_EXIT;
    if (styles & BUTTON_STYLE_MIN)
        image = BUTTON_IMAGE_MIN;
    else if (styles & BUTTON_STYLE_RESTORE)
        image = BUTTON_IMAGE_RESTORE;
    return CtlBtnIsPushed(frameId) ? image - 1 : image;
}

} // namespace

int UiRootButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlBtnProc;
            break;
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_buttonImages);
            s_buttonImages = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, BUTTON_DIMS,
                                                         BUTTON_ART_DIMS, UiArtName(BUTTON_ART), BUTTON_IMAGES);
            return 1;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_buttonImages);
            s_buttonImages = nullptr;
            return 1;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element != CTL_BTN_ELEMENT_BACKGROUND)
                break;
            FrameDrawImage(hdr.frameId, draw.rect, s_buttonImages, ButtonImage(hdr.frameId, hdr.styles), draw.layer,
                           draw.out);
            return 1;
        }
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { (float) BUTTON_DIMS.x, (float) BUTTON_DIMS.y };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiRootRatingProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameSetTimer(hdr.frameId, RATING_TIMER, RATING_SHOWN_S);
            FrameSetMouseFlags(hdr.frameId, 0, FRAME_MOUSE_DEFAULT);
            break;
        case FRAME_MSG_PAINT:
            if (((const FrameMsgPaint *) msg)->layerMask & 1u)
                UiArtDrawImage(hdr.frameId, ((const FrameMsgPaint *) msg)->frameRect, RATING_ART, RATING_ART_DIMS, 0);
            break;
        case FRAME_MSG_TIMER:
            FrameKillTimer(hdr.frameId, RATING_TIMER);
            FrameFadeOpacity(hdr.frameId, 1.0f, 0.0f, RATING_FADE_S, RATING_FADE_FLAGS);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
