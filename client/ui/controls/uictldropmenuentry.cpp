#include "client/ui/controls/uictldropmenu.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    DROPENTRY_CHILD_ICON = 0,
    DROPENTRY_CHILD_TEXT = 1,
};

constexpr uint32_t DROPENTRY_ICON_STYLES  = 0x1300;
constexpr uint32_t DROPENTRY_TEXT_STYLES  = 0xa0200;
constexpr uintptr_t DROPENTRY_TEXT_EFFECT = 64;
constexpr unsigned DROPENTRY_ICON_MSG_HOVER = FRAME_MSG_EX;
constexpr float    DROPENTRY_SIDE_MARGIN  = 2;
constexpr float    DROPENTRY_ICON_GAP     = 4;
constexpr uint32_t DROPENTRY_PLACE_ICON   = FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_W;
constexpr uint32_t DROPENTRY_PLACE_TEXT   = FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V;

class CUiDropMenuEntry : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnNcDraw (void * msg) override;
    void OnEnable (void * msg) override;
    void OnMouseHover (void * msg) override;
    void OnMouseUp (void * msg) override;
    void OnQueryInsets (void * reply) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

private:
    void     Update ();
    MathRect Margins (float width, float height) const;

    bool m_hovered = false;
};

void CUiDropMenuEntry::OnCreate (void * msg) {
    const auto * create = *(const UiDropMenuEntryCreate **) msg;
    UI_ASSERT_NAMED(create, "msg.createParam");
    if (create->iconProc)
        FrameCreate(m_frameId, DROPENTRY_ICON_STYLES, DROPENTRY_CHILD_ICON, create->iconProc, create->iconParam,
                    nullptr);
    if (create->text) {
        const FrameId text = FrameCreate(m_frameId, DROPENTRY_TEXT_STYLES, DROPENTRY_CHILD_TEXT, CtlTextProc,
                                         (void *) create->text, nullptr);
        FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(DROPENTRY_TEXT_EFFECT), nullptr);
    }
    Update();
}

void CUiDropMenuEntry::OnNcDraw (void * msg) {
    const auto & paint = *(const FrameMsgPaint *) msg;
    if (paint.layerMask & 0x1)
        UiArtDrawHighlight(m_frameId, paint.frameRect, 0, false, m_hovered, nullptr);
}

void CUiDropMenuEntry::OnEnable (void *) {
    Update();
}

void CUiDropMenuEntry::OnMouseHover (void * msg) {
    m_hovered = FrameMsgValue(msg) != 0;
    Update();
}

void CUiDropMenuEntry::OnMouseUp (void * msg) {
    const auto & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button == 0 && mouse.value)
        FrameNotify(m_frameId, FRAME_NOTIFY_EX, 0, nullptr);
}

void CUiDropMenuEntry::OnQueryInsets (void * reply) {
    *(MathRect *) reply = { 0, 2, 0, 2 };
}

MathRect CUiDropMenuEntry::Margins (float width, float height) const {
    MathRect margins = { 0, 0, width, height };
    FrameMarginsShrink(DROPENTRY_SIDE_MARGIN, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT, &margins);
    return margins;
}

void CUiDropMenuEntry::OnResize (void * msg) {
    const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = Margins(size.x, size.y);
    if (const FrameId icon = FrameGetChild(m_frameId, DROPENTRY_CHILD_ICON))
        FramePlaceInMargins(icon, DROPENTRY_PLACE_ICON, &margins, nullptr);
    FrameMarginsShrink(DROPENTRY_ICON_GAP, FRAME_EDGE_LEFT, &margins);
    if (const FrameId text = FrameGetChild(m_frameId, DROPENTRY_CHILD_TEXT))
        FramePlaceInMargins(text, DROPENTRY_PLACE_TEXT, &margins, nullptr);
}

// The icon's and the text's wishes side by side, with the gaps of the layout.
void CUiDropMenuEntry::OnMeasure (void * msg) {
    const auto &   measure   = *(const FrameMsgMeasure *) msg;
    const MathVec2 available = { measure.availableWidth, measure.availableHeight };
    MathVec2       occupied  = { 2 * DROPENTRY_SIDE_MARGIN + DROPENTRY_ICON_GAP, 0 };
    for (FrameChildCode code : { DROPENTRY_CHILD_ICON, DROPENTRY_CHILD_TEXT }) {
        if (const FrameId child = FrameGetChild(m_frameId, code)) {
            const MathVec2 wish = FrameMeasure(child, available);
            occupied.x += wish.x;
            occupied.y = std::max(occupied.y, wish.y);
        }
    }
    *measure.answer = occupied;
}

void CUiDropMenuEntry::Update () {
    const bool enabled = FrameIsEnabled(m_frameId);
    if (const FrameId text = FrameGetChild(m_frameId, DROPENTRY_CHILD_TEXT))
        CtlTextSetColor(text, !enabled ? UI_TEXT_COLOR_DISABLED
                                       : m_hovered ? UI_TEXT_COLOR_SELECTED : UI_TEXT_COLOR_NORMAL);
    if (const FrameId icon = FrameGetChild(m_frameId, DROPENTRY_CHILD_ICON))
        FrameSendMsg(icon, DROPENTRY_ICON_MSG_HOVER, FrameMsgFromValue(m_hovered && enabled), nullptr);
    FrameInvalidate(m_frameId);
}

} // namespace

int UiCtlDropMenuEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CUiDropMenuEntry>(hdr, msg, reply);
}
