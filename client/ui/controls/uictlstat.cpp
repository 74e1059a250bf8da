// The stat row gives the value box its preferred width first and the name
// what is left, so a narrow row drops the name before the number.

#include "client/ui/controls/uictlstat.h"

#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

#include "base/rtl/error.h"

#include <algorithm>

namespace {

constexpr uint32_t UISTAT_NAME_STYLES        = 0x80300;
constexpr uint32_t UISTAT_VALUE_STYLES       = 0x300;
constexpr uint32_t UISTAT_VALUE_CLASS_STYLES = 0xa4000;
constexpr uintptr_t UISTAT_VALUE_EFFECT      = 64;
constexpr uint32_t UISTAT_PLACE_VALUE        = FRAME_PLACE_CONSUME_W | FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER;
constexpr uint32_t UISTAT_PLACE_NAME         = FRAME_PLACE_CONSUME_W | FRAME_PLACE_LEFT | FRAME_PLACE_CENTER;
constexpr float    UISTAT_GAP                = 5;
constexpr float    UISTAT_BORDER             = 2;
constexpr float    UISTAT_VALUE_TOP_TRIM     = 2;
constexpr unsigned UISTAT_TEXT_POSITIVE      = 4;
constexpr unsigned UISTAT_TEXT_NEGATIVE      = 5;

// The border look with a lower top edge, so the number sits centred.
int UiStatValueBorderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const int result = UiCtlPanelProc(hdr, msg, reply);
    if (hdr.msgId == FRAME_MSG_QUERY_INSETS)
        ((MathRect *) reply)->y1 -= UISTAT_VALUE_TOP_TRIM;
    return result;
}

int UiStatValueProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto & query    = *(FrameClassBaseQuery *) msg;
            query.baseProc  = CtlTextProc;
            *query.styles  |= UISTAT_VALUE_CLASS_STYLES;
            break;
        }
        case FRAME_MSG_CREATE:
            CtlTextSetColor(hdr.frameId, UI_TEXT_COLOR_NORMAL);
            FrameSendMsg(hdr.frameId, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(UISTAT_VALUE_EFFECT), nullptr);
            FrameSubclass(hdr.frameId, UiStatValueBorderProc, UI_CTL_PANEL_CLASS_INSET);
            break;
        case FRAME_MSG_MEASURE: {
            const int  result = FrameDefProc(hdr, msg, reply);
            MathVec2 & size   = *((const FrameMsgMeasure *) msg)->answer;
            size.x            = std::max(size.x, UI_CTL_STAT_VALUE_MIN_WIDTH);
            return result;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

void UiStatCreate (FrameId frameId) {
    const FrameId name = FrameCreate(frameId, UISTAT_NAME_STYLES, UI_CTL_STAT_CHILD_NAME, CtlTextProc, nullptr, nullptr);
    CtlTextSetColor(name, UI_TEXT_COLOR_SELECTED);
    FrameSetMouseFlags(name, 0, (uint32_t) -1);
    const FrameId value = FrameCreate(frameId, UISTAT_VALUE_STYLES, UI_CTL_STAT_CHILD_VALUE, UiStatValueProc, nullptr,
                                      nullptr);
    FrameSetMouseFlags(value, 0, (uint32_t) -1);
}

void UiStatPlace (FrameId frameId, const MathVec2 & size) {
    MathRect margins = { 0, 0, size.x, size.y };
    FramePlaceInMargins(FrameGetChild(frameId, UI_CTL_STAT_CHILD_VALUE), UISTAT_PLACE_VALUE, &margins, nullptr);
    // The name never spills over the value box: at most what is left, and
    // hidden when nothing is (a zero width would read as "any width").
    const FrameId      name  = FrameGetChild(frameId, UI_CTL_STAT_CHILD_NAME);
    const float        room  = margins.x1 - margins.x0;
    FrameMarginsParams limit = { FrameMarginsParams::WIDTH_MIN, room };
    FrameShow(name, room > 0);
    if (room > 0)
        FramePlaceInMargins(name, UISTAT_PLACE_NAME, &margins, &limit);
}

MathVec2 UiStatMeasure (FrameId frameId, float width, float height) {
    MathRect margins  = { 0, 0, width, height };
    MathVec2 occupied = {};
    FrameMeasureInMargins(FrameGetChild(frameId, UI_CTL_STAT_CHILD_VALUE), UISTAT_PLACE_VALUE, &margins, &occupied,
                          nullptr);
    FrameMarginsShrinkOccupied(UISTAT_GAP, FRAME_EDGE_RIGHT, &margins, &occupied);
    FrameMeasureInMargins(FrameGetChild(frameId, UI_CTL_STAT_CHILD_NAME), UISTAT_PLACE_NAME, &margins, &occupied,
                          nullptr);
    return occupied;
}

void UiStatSetNumber (FrameId frameId, int32_t value) {
    const unsigned textId    = value < 0 ? UISTAT_TEXT_NEGATIVE : UISTAT_TEXT_POSITIVE;
    const uint32_t magnitude = value < 0 ? 0u - (uint32_t) value : (uint32_t) value;
    CtlTextSetCodedText(FrameGetChild(frameId, UI_CTL_STAT_CHILD_VALUE),
                        TextEncodeParams(textId, { { TEXT_PARAM_NUMBER_FIRST, magnitude } }));
}

} // namespace

int UiCtlStatProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            UiStatCreate(hdr.frameId);
            break;
        case FRAME_MSG_QUERY_INSETS: {
            auto * clientBorder = (MathRect *) reply;
            ASSERT(clientBorder);
            *clientBorder = { 0, UISTAT_BORDER, 0, UISTAT_BORDER };
            return 1;
        }
        case FRAME_MSG_RECT_CHANGED:
            UiStatPlace(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer      = UiStatMeasure(hdr.frameId, measure.availableWidth, measure.availableHeight);
            return 1;
        }
        case UI_CTL_STAT_MSG_SET_NAME: {
            const auto * codedName = (const wchar_t *) msg;
            ASSERT(codedName);
            CtlTextSetCodedText(FrameGetChild(hdr.frameId, UI_CTL_STAT_CHILD_NAME), codedName);
            return 1;
        }
        case UI_CTL_STAT_MSG_SET_TEXT: {
            const auto * codedText = (const wchar_t *) msg;
            ASSERT(codedText);
            CtlTextSetCodedText(FrameGetChild(hdr.frameId, UI_CTL_STAT_CHILD_VALUE), codedText);
            return 1;
        }
        case UI_CTL_STAT_MSG_SET_NUMBER:
            UiStatSetNumber(hdr.frameId, (int32_t) FrameMsgValue(msg));
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
