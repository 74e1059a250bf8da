#include "client/ui/controls/uictlicontoggle.h"

#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

constexpr uint32_t UI_ICONTOGGLE_FLAG_HOVER   = 0x1;
constexpr uint32_t UI_ICONTOGGLE_FLAG_CHECKED = 0x2;
constexpr float    UI_ICONTOGGLE_MAX_SIDE     = 24;

class CUiIconToggle : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnNcDraw (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMouseHover (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    bool Checked () const { return (m_flags & UI_ICONTOGGLE_FLAG_CHECKED) != 0; }
    void SetFlag (uint32_t flag, bool on);

    uint32_t m_flags = 0;
    unsigned m_image = 0;
};

void CUiIconToggle::SetFlag (uint32_t flag, bool on) {
    const uint32_t flags = on ? (m_flags | flag) : (m_flags & ~flag);
    if (flags == m_flags)
        return;
    m_flags = flags;
    FrameInvalidate(m_frameId);
}

void CUiIconToggle::OnCreate (void * msg) {
    if (FrameTestStyles(m_frameId, UI_ICONTOGGLE_STYLE_PASSIVE))
        FrameSetMouseFlags(m_frameId, 0, (uint32_t) -1);
    m_image = (unsigned) (uintptr_t) *(void **) msg;
}

void CUiIconToggle::OnNcDraw (void * msg) {
    const auto & paint   = *(const FrameMsgPaint *) msg;
    const bool   checked = Checked();
    if ((paint.layerMask & 0x1) && !FrameTestStyles(m_frameId, UI_ICONTOGGLE_STYLE_PASSIVE))
        FrameDrawElement(m_frameId, checked ? UI_ICONTOGGLE_ELEMENT_CHECKED : UI_ICONTOGGLE_ELEMENT_UNCHECKED, 0,
                         paint.frameRect, 0, nullptr);
    if (paint.layerMask & 0x2)
        FrameDrawElement(m_frameId, checked ? UI_ICONTOGGLE_ELEMENT_ICON_ON : UI_ICONTOGGLE_ELEMENT_ICON_OFF, m_image,
                         paint.frameRect, 1, nullptr);
    const bool hovered = (m_flags & UI_ICONTOGGLE_FLAG_HOVER) || FrameIsMouseOver(m_frameId);
    if ((paint.layerMask & 0x4) && !checked && hovered)
        FrameDrawElement(m_frameId, UI_ICONTOGGLE_ELEMENT_HOVER, 0, paint.frameRect, 2, nullptr);
}

void CUiIconToggle::OnMouseDown (void * msg) {
    const auto & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button != 0 || !mouse.value)
        return;
    SetFlag(UI_ICONTOGGLE_FLAG_CHECKED, !Checked());
    FrameNotify(m_frameId, Checked() ? FRAME_NOTIFY_EX + 1 : FRAME_NOTIFY_EX, 0, nullptr);
}

void CUiIconToggle::OnMouseHover (void * msg) {
    SetFlag(UI_ICONTOGGLE_FLAG_HOVER, FrameMsgValue(msg) != 0);
}

void CUiIconToggle::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    float        side    = UI_ICONTOGGLE_MAX_SIDE;
    if (measure.availableWidth > 0)
        side = std::min(side, measure.availableWidth);
    if (measure.availableHeight > 0)
        side = std::min(side, measure.availableHeight);
    *measure.answer = { side, side };
}

bool CUiIconToggle::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case UI_ICONTOGGLE_MSG_SET_HOVER:
            SetFlag(UI_ICONTOGGLE_FLAG_HOVER, FrameMsgValue(msg) != 0);
            return true;
        case UI_ICONTOGGLE_MSG_SET_CHECKED:
            SetFlag(UI_ICONTOGGLE_FLAG_CHECKED, FrameMsgValue(msg) != 0);
            return true;
        case UI_ICONTOGGLE_MSG_SET_IMAGE:
            if (m_image != (unsigned) FrameMsgValue(msg)) {
                m_image = (unsigned) FrameMsgValue(msg);
                FrameInvalidate(m_frameId);
            }
            return true;
    }
    return false;
}

} // namespace

int UiCtlIconToggleProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CUiIconToggle>(hdr, msg, reply);
}
