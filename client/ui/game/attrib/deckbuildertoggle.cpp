// The look of the skill pane's toggle: one strip of four pictures (neither,
// hovered, checked, checked and hovered), drawn a little above its box so
// that it overlaps the skill bar's top edge.

#include "client/ui/game/attrib/deckbuilder_local.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frdraw.h"

namespace {

constexpr uint32_t TOGGLE_ART             = 277152;
constexpr int      TOGGLE_ART_FORMAT      = 0x13;
constexpr unsigned TOGGLE_ART_TEX_OP      = 7;
constexpr uint32_t TOGGLE_ART_LAYER_FLAGS = 0x1A;
constexpr unsigned TOGGLE_IMAGES          = 4;
constexpr MathVec2 TOGGLE_IMAGE           = { 64, 16 };
constexpr MathVec2 TOGGLE_BOX             = { 64, 12 };
constexpr float    TOGGLE_RAISE           = 5;
constexpr unsigned TOGGLE_LAYER           = 1;

HFrameImageList s_imageList;

unsigned ToggleImage (FrameId toggle) {
    const bool hot = FrameIsMouseOver(toggle) || FrameHasFocus(toggle);
    return (CtlBtnIsChecked(toggle) ? 2 : 0) + (hot ? 1 : 0);
}

void ToggleDraw (FrameId toggle, const FrameMsgDraw & draw) {
    const float x = (draw.rect.x0 + draw.rect.x1 - TOGGLE_IMAGE.x) / 2;
    const float y = (draw.rect.y0 + draw.rect.y1 - TOGGLE_IMAGE.y) / 2 + TOGGLE_RAISE;  // the y axis points up
    FrameDrawImage(toggle, { x, y, x + TOGGLE_IMAGE.x, y + TOGGLE_IMAGE.y }, s_imageList, ToggleImage(toggle),
                   TOGGLE_LAYER, draw.out);
}

} // namespace

int DeckBuilderToggleLookProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_imageList, "!s_imageList");
            s_imageList = FrameImageListCreateFromArt(TOGGLE_ART_FORMAT, TOGGLE_ART_TEX_OP, TOGGLE_ART_LAYER_FLAGS,
                                                      { 64, 16 }, { 64, 64 }, UiArtName(TOGGLE_ART), TOGGLE_IMAGES);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_imageList);
            s_imageList = nullptr;
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = TOGGLE_BOX;
            return 1;
        case FRAME_MSG_DRAW: {
            const auto & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_BTN_ELEMENT_BACKGROUND)
                ToggleDraw(hdr.frameId, draw);
            else if (draw.element != CTL_BTN_ELEMENT_CHECK)
                break;
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
