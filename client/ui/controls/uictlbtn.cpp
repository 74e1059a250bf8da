// The button looks: the game button, the flat toggle button, the
// expand/collapse button, the drop-down button and the check box class.

#include "client/ui/controls/uictllook.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr Coord2u  BTN_ART_DIMS            = { 32, 32 };
constexpr uint32_t BTN_STYLE_BACKGROUND    = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr uint32_t BTN_STYLE_DEFAULT_ART   = CTL_BTN_STYLE_DEFAULT | CTL_BTN_STYLE_ENTER;
constexpr uint32_t BTN_ART_CHECK_DISABLED  = 134707;
constexpr uint32_t BTN_ART_CHECK_DOWN      = 134708;
constexpr uint32_t BTN_ART_CHECK           = 134709;
constexpr uint32_t BTN_ART_DISABLED        = 134703;
constexpr uint32_t BTN_ART_DEFAULT_DOWN    = 195338;
constexpr uint32_t BTN_ART_DEFAULT         = 134702;
constexpr uint32_t BTN_ART_DOWN            = 134704;
constexpr uint32_t BTN_ART_UP              = 134705;
constexpr uint32_t BTN_ART_CHECK_MARKS     = 134699;  // 128 x 32: six 21 x 21 marks
constexpr uint32_t BTN_ART_TOGGLE_DOWN     = 134698;
constexpr uint32_t BTN_ART_TOGGLE_HOVER    = 134696;
constexpr uint32_t BTN_ART_TOGGLE_CHECK    = 157942;  // 64 x 64
constexpr uint32_t BTN_ART_EXPAND          = 193142;  // 32 x 32: four 16 x 16 arrows
constexpr Coord2u  BTN_DROP_DIMS           = { 32, 16 };
constexpr uint32_t BTN_ART_DROP            = 976000;  // the local world's own: four arts from here
constexpr unsigned BTN_TEXT_LAYER          = 6;
constexpr uint32_t BTN_TEXT_EFFECTS        = 0x40;
constexpr Argb     BTN_TEXT_COLOR          = 0xffffffff;
constexpr uint32_t BTN_EXPAND_STYLES       = CTL_BTN_STYLE_CHECKBOX | CTL_BTN_STYLE_CLICK_ON_DOWN;

HFrameImageList s_btnCheckImageList;
HFrameImageList s_imageList;

bool BtnIsDown (FrameId frameId) {
    return CtlBtnIsChecked(frameId) || CtlBtnIsPushed(frameId);
}

uint32_t BtnBackgroundArt (const FrameMsgHdr & hdr) {
    const bool enabled = FrameIsEnabled(hdr.frameId);
    const bool down    = BtnIsDown(hdr.frameId);
    if (hdr.classFlags & UI_CTL_BTN_CLASS_CHECK_LOOK)
        return !enabled ? BTN_ART_CHECK_DISABLED : down ? BTN_ART_CHECK_DOWN : BTN_ART_CHECK;
    if (!enabled)
        return BTN_ART_DISABLED;
    if (hdr.styles & BTN_STYLE_DEFAULT_ART)
        return down ? BTN_ART_DEFAULT_DOWN : BTN_ART_DEFAULT;
    return down ? BTN_ART_DOWN : BTN_ART_UP;
}

unsigned BtnCheckImage (FrameId frameId) {
    const bool checked = CtlBtnIsChecked(frameId);
    if (!FrameIsEnabled(frameId))
        return checked ? 4 : 5;
    return (checked ? 2 : 0) + (CtlBtnIsPushed(frameId) ? 1 : 0);
}

// The drop-down button's art, after BTN_ART_DROP: normal, hovered, pushed,
// disabled.
unsigned BtnDropState (FrameId frameId) {
    if (!FrameIsEnabled(frameId))
        return 3;
    if (BtnIsDown(frameId))
        return 2;
    return FrameIsMouseOver(frameId) ? 1 : 0;
}

MathRect BtnInsets (const FrameMsgHdr & hdr) {
    if (!(hdr.styles & BTN_STYLE_BACKGROUND))
        return {};
    const bool checkLook = (hdr.classFlags & UI_CTL_BTN_CLASS_CHECK_LOOK) != 0;
    MathRect   insets    = checkLook ? MathRect{ 6, 5, 8, 6 } : MathRect{ 10, 11, 10, 9 };
    if (BtnIsDown(hdr.frameId)) {
        const MathRect shift = checkLook ? MathRect{ 0, -1, 0, 1 } : MathRect{ 1, -1, -1, 1 };
        insets = { insets.x0 + shift.x0, insets.y0 + shift.y0, insets.x1 + shift.x1, insets.y1 + shift.y1 };
    }
    return insets;
}

// The hover glow over a button's background.
void BtnDrawHover (FrameId frameId, const MathRect & rect, unsigned layer) {
    if (FrameIsMouseOver(frameId))
        UiArtDrawImage(frameId, rect, UI_ART_HOVER_GLOW, BTN_ART_DIMS, layer, UI_ART_GLOW_TEX_OP,
                       UI_ART_GLOW_LAYER_FLAGS);
}

void BtnDrawCaption (const FrameMsgHdr & hdr, const FrameMsgText & text) {
    const Argb color = !FrameIsEnabled(hdr.frameId) || (text.wordB & 1) ? UI_TEXT_COLOR_DISABLED : BTN_TEXT_COLOR;
    FrameDrawText(hdr.frameId, text.text, text.maxChars, text.rect, text.flags, FRAME_TEXT_STYLE_DEFAULT,
                  text.wordA | BTN_TEXT_EFFECTS, color, text.params, (TArray<HGrModel> *) text.models, BTN_TEXT_LAYER);
}

void BtnListCreate (HFrameImageList * list, int format, uint32_t layerFlags, Coord2u imgDims, Coord2u artDims,
                    uint32_t artId, unsigned count) {
    *list = FrameImageListCreateFromArt(format, UI_ART_TEX_OP, layerFlags, imgDims, artDims, UiArtName(artId), count);
}

void BtnListRelease (HFrameImageList * list) {
    HandleCloseSafe(*list);
    *list = nullptr;
}

} // namespace

int UiCtlBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            // The create param is the engine button's label.
            auto & query           = *(FrameClassBaseQuery *) msg;
            query.baseProc         = CtlBtnProc;
            query.baseCreateParam  = query.createParam;
            break;
        }
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_btnCheckImageList);
            BtnListCreate(&s_btnCheckImageList, 17, 18, { 21, 21 }, { 128, 32 }, BTN_ART_CHECK_MARKS, 6);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            BtnListRelease(&s_btnCheckImageList);
            break;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_BTN_ELEMENT_BACKGROUND) {
                if (hdr.styles & BTN_STYLE_BACKGROUND) {
                    UiArtDrawFrame(hdr.frameId, draw.rect, BtnBackgroundArt(hdr), BTN_ART_DIMS, draw.layer, draw.out);
                    BtnDrawHover(hdr.frameId, draw.rect, draw.layer);
                }
                return 1;
            }
            if (draw.element == CTL_BTN_ELEMENT_CHECK) {
                FrameDrawImage(hdr.frameId, draw.rect, s_btnCheckImageList, BtnCheckImage(hdr.frameId), draw.layer,
                               draw.out);
                return 1;
            }
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = BtnInsets(hdr);
            return 1;
        case FRAME_MSG_MEASURE: {
            const int result = FrameDefProc(hdr, msg, reply);
            MathVec2 & size  = *((const FrameMsgMeasure *) msg)->answer;
            if (hdr.classFlags & UI_CTL_BTN_CLASS_WIDE)
                size.x = std::max(size.x, 100.0f);
            if (hdr.classFlags & UI_CTL_BTN_CLASS_WIDER)
                size.x = std::max(size.x, 120.0f);
            return result;
        }
        case CTL_BTN_MSG_DRAW_TEXT:
            BtnDrawCaption(hdr, *(const FrameMsgText *) msg);
            return 1;
        case CTL_BTN_MSG_QUERY_CHECK_METRICS:
            *(CtlBtnCheckMetrics *) reply = { 18, 18, 4 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlToggleBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiCtlBtnProc;
            break;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_BTN_ELEMENT_BACKGROUND) {
                if (CtlBtnIsPushed(hdr.frameId))
                    UiArtDrawFrame(hdr.frameId, draw.rect, BTN_ART_TOGGLE_DOWN, BTN_ART_DIMS, 0, draw.out);
                else if (FrameIsMouseOver(hdr.frameId))
                    UiArtDrawFrame(hdr.frameId, draw.rect, BTN_ART_TOGGLE_HOVER, BTN_ART_DIMS, 0, draw.out);
                return 1;
            }
            if (draw.element == CTL_BTN_ELEMENT_CHECK) {
                if (CtlBtnIsChecked(hdr.frameId))
                    FrameDrawArt(hdr.frameId, draw.rect, UiArtName(BTN_ART_TOGGLE_CHECK), { 64, 64 }, { 32, 0 },
                                 { 32, 32 }, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, 4, draw.out);
                return 1;
            }
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = CtlBtnIsPushed(hdr.frameId) ? MathRect{ 12, 8, 8, 12 } : MathRect{ 10, 10, 10, 10 };
            return 1;
        case CTL_BTN_MSG_QUERY_CHECK_METRICS:
            *(CtlBtnCheckMetrics *) reply = { 32, 32, 8 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlBtnExpandProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto & query    = *(FrameClassBaseQuery *) msg;
            query.baseProc  = UiCtlBtnProc;
            *query.styles  |= BTN_EXPAND_STYLES;
            break;
        }
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_imageList);
            BtnListCreate(&s_imageList, 17, 26, { 16, 16 }, { 32, 32 }, BTN_ART_EXPAND, 4);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            BtnListRelease(&s_imageList);
            break;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element != CTL_BTN_ELEMENT_BACKGROUND)
                break;
            const unsigned image = 3 - (FrameIsMouseOver(hdr.frameId) ? 0 : 1) - (CtlBtnIsChecked(hdr.frameId) ? 0 : 2);
            FrameDrawImage(hdr.frameId, draw.rect, s_imageList, image, draw.layer, draw.out);
            return 1;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = {};
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiDropButtonLookProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlBtnProc;
            break;
        case FRAME_MSG_DRAW: {
            // The picture is all there is: no check mark, no label.
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_BTN_ELEMENT_BACKGROUND)
                UiArtDrawImage(hdr.frameId, draw.rect, BTN_ART_DROP + BtnDropState(hdr.frameId), BTN_DROP_DIMS,
                               draw.layer, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, draw.out);
            return 1;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = {};
            return 1;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { (float) BTN_DROP_DIMS.x, (float) BTN_DROP_DIMS.y };
            return 1;
        case CTL_BTN_MSG_DRAW_TEXT:
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlCheckProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        auto & query   = *(FrameClassBaseQuery *) msg;
        query.baseProc = UiCtlBtnProc;
        *query.styles |= CTL_BTN_STYLE_CHECKBOX;
    }
    return FrameDefProc(hdr, msg, reply);
}
