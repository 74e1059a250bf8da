// The vendor quantity edit. While the player types, the edit keeps the text
// as typed and the value follows it clamped; the text is rewritten to the
// value only when the edit loses the focus.

#include "client/ui/game/vendor/vnquantity.h"

#include "base/rtl/error.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <cwchar>

namespace {

constexpr uint32_t VN_QUANTITY_LABEL_STYLES   = 0x28000;
constexpr uint32_t VN_QUANTITY_EDIT_STYLES    = CTL_EDIT_STYLE_NUMERIC;
constexpr uint32_t VN_QUANTITY_SPINNER_STYLES = CTL_SCROLL_STYLE_ARROWS_ONLY;
constexpr unsigned VN_QUANTITY_TEXT_LABEL     = 1044;
constexpr int      VN_QUANTITY_EDIT_COLOR     = 10;
constexpr unsigned VN_QUANTITY_CHARS          = 10;
constexpr unsigned VN_QUANTITY_READ_CHARS     = 32;

enum : unsigned {
    VN_SPINNER_DOWN = CTL_SCROLL_NOTIFY_LINE_MAX,
    VN_SPINNER_UP   = CTL_SCROLL_NOTIFY_LINE_MIN,
};

// Decimal digits as a number; anything else, or a number past 32 bits,
// saturates or reads as 0 the way the clamp then treats it.
uint32_t VnQuantityParse (const wchar_t text[]) {
    uint64_t number = 0;
    for (const wchar_t * ch = text; *ch; ++ch) {
        if (*ch < L'0' || *ch > L'9')
            return 0;
        number = number * 10 + (unsigned) (*ch - L'0');
        if (number > UINT32_MAX)
            return UINT32_MAX;
    }
    return (uint32_t) number;
}

class VnQuantity : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    void     Show () const;
    uint32_t Clamp (uint32_t value) const { return VnQuantityClamp(value, m_step, m_maximum); }
    void     Change (uint32_t value, bool show);
    void     OnSpinner (unsigned notifyId);
    void     OnEdit (unsigned notifyId);

    uint32_t m_step    = 1;
    uint32_t m_maximum = 1;
    uint32_t m_value   = 1;
};

void VnQuantity::Create (const FrameMsgHdr & hdr, void * msg) {
    const FrameId label = FrameCreate(hdr.frameId, VN_QUANTITY_LABEL_STYLES, VN_QUANTITY_CHILD_LABEL, UiCtlTextProc,
                                      nullptr, L"TxtLabel");
    CtlTextSetCodedText(label, TextEncode(VN_QUANTITY_TEXT_LABEL));
    const FrameId edit = FrameCreate(hdr.frameId, VN_QUANTITY_EDIT_STYLES, VN_QUANTITY_CHILD_EDIT, UiCtlEditProc,
                                     nullptr, L"Edit");
    FrameSetTextStyle(edit, VN_QUANTITY_EDIT_COLOR);
    const FrameId spinner = FrameCreate(hdr.frameId, VN_QUANTITY_SPINNER_STYLES, VN_QUANTITY_CHILD_SPINNER,
                                        UiCtlScrollBarProc, nullptr, L"Spinner");
    const CtlScrollRange range = { 0, 1 };
    FrameSendMsg(spinner, CTL_SCROLL_MSG_SET_RANGE, (void *) &range, nullptr);
    FrameSetForm(hdr.frameId, L"VnQuantity");
    if (const auto * create = *(const VnQuantityCreate * const *) msg) {
        m_step    = create->step;
        m_maximum = create->maximum;
        m_value   = Clamp(create->value);
    }
    Show();
}

void VnQuantity::Show () const {
    wchar_t   text[VN_QUANTITY_CHARS];
    const int charsWritten = swprintf(text, VN_QUANTITY_CHARS, L"%u", m_value);
    UI_ASSERT_NAMED(charsWritten >= 0, "charsWritten != (unsigned)-1");
    CtlEditSetText(FrameGetChild(m_frameId, VN_QUANTITY_CHILD_EDIT), text);
}

// A value the player chose: kept, shown when asked, and told to the parent.
void VnQuantity::Change (uint32_t value, bool show) {
    if (value == m_value)
        return;
    m_value = value;
    if (show)
        Show();
    FrameNotify(m_frameId, VN_QUANTITY_NOTIFY_CHANGED, m_value, nullptr);
}

void VnQuantity::OnSpinner (unsigned notifyId) {
    uint32_t next;
    if (notifyId == VN_SPINNER_DOWN)
        next = m_value >= m_step ? m_value - m_step : m_step;
    else if (notifyId == VN_SPINNER_UP)
        next = m_value <= UINT32_MAX - m_step ? m_value + m_step : m_maximum;
    else
        return;
    Change(Clamp(next), true);
}

void VnQuantity::OnEdit (unsigned notifyId) {
    const FrameId edit = FrameGetChild(m_frameId, VN_QUANTITY_CHILD_EDIT);
    switch (notifyId) {
        case CTL_EDIT_NOTIFY_CHANGED: {
            wchar_t text[VN_QUANTITY_READ_CHARS];
            CtlEditGetText(edit, VN_QUANTITY_READ_CHARS, text);
            Change(Clamp(VnQuantityParse(text)), false);
        } break;
        case CTL_EDIT_NOTIFY_BLUR:
            Show();
            break;
        case CTL_EDIT_NOTIFY_ENTER:
        case CTL_EDIT_NOTIFY_ESCAPE:
        case CTL_EDIT_NOTIFY_TAB:
            FrameSetFocus(0);
            break;
    }
}

void VnQuantity::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case VN_QUANTITY_MSG_GET_VALUE:
            *(uint32_t *) reply = m_value;
            break;
        case VN_QUANTITY_MSG_SET_STEP:
            m_step = (uint32_t) FrameMsgValue(msg);
            break;
        case VN_QUANTITY_MSG_SET_MAXIMUM: {
            m_maximum            = (uint32_t) FrameMsgValue(msg);
            const uint32_t value = m_maximum < m_value ? m_maximum : Clamp(m_value);
            if (value != m_value) {
                m_value = value;
                Show();
            }
        } break;
        case VN_QUANTITY_MSG_SET_VALUE: {
            const uint32_t value = Clamp((uint32_t) FrameMsgValue(msg));
            if (value != m_value) {
                m_value = value;
                Show();
            }
        } break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == VN_QUANTITY_CHILD_SPINNER)
                OnSpinner(note.notifyId);
            else if (note.childCode == VN_QUANTITY_CHILD_EDIT)
                OnEdit(note.notifyId);
        } break;
    }
}

} // namespace

uint32_t VnQuantityClamp (uint32_t value, uint32_t step, uint32_t maximum) {
    if (value > maximum)
        return maximum;
    // A maximum below the step is the most there is, even from below.
    if (value < step)
        return step < maximum ? step : maximum;
    return value - value % step;
}

int VnQuantityProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<VnQuantity>(hdr, msg, reply);
}

uint32_t FrameQueryMsg70 (FrameId frameId) {
    uint32_t value = 0;
    FrameSendMsg(frameId, FRAME_MSG_EX, nullptr, &value);
    return value;
}

void FrameSendMsg72 (FrameId frameId, uintptr_t value) {
    FrameSendMsg(frameId, FRAME_MSG_EX + 2, FrameMsgFromValue(value), nullptr);
}

void FrameSendMsg73 (FrameId frameId, uintptr_t value) {
    FrameSendMsg(frameId, FRAME_MSG_EX + 3, FrameMsgFromValue(value), nullptr);
}
