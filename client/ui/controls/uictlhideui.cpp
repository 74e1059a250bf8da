#include "client/ui/controls/uictlhideui.h"

#include "client/ui/controls/uictllook.h"
#include "client/ui/uireconnect.h"
#include "base/rtl/error.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlinstance.h"
#include "engine/event/event.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t TIMER_COUNTDOWN_DELAY     = 1;
constexpr float    UI_HIDEUI_DELAY_SECS      = 1;
constexpr int      UI_HIDEUI_COUNTDOWN_SECS  = 10;
constexpr unsigned UI_HIDEUI_TEXT_CAPTION    = 50513;
constexpr unsigned UI_HIDEUI_TEXT_LITERAL    = 0;  // "%str1%"
constexpr int      UI_HIDEUI_INPUT_PRIORITY  = 1;
const unsigned     s_hideUiInputEvents[]     = { EVENT_MOUSE_MOVE, EVENT_MOUSE_DOWN, EVENT_KEY_DOWN };

void UiCtlHideUiOnInput (const EventRecord *, const void *);

class CUiHideUi : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void *);
    void Destroy ();
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);
    void OnInput ();

private:
    void OnTimer (const FrameMsgTimer & msg);
    void Start ();
    void Stop ();
    void StopTicks ();
    void ShowInterface ();
    void SetCaption ();

    UiCountdown m_countdown;
    bool        m_interfaceShown = true;
};

CUiHideUi * s_instance;

void CUiHideUi::Create (const FrameMsgHdr &, void *) {
    if (s_instance)
        FrameDestroy(s_instance->m_frameId);
    s_instance = this;
    CtlBtnSetText(m_frameId, TextEncode(UI_HIDEUI_TEXT_CAPTION));
}

void CUiHideUi::Destroy () {
    ShowInterface();
    for (unsigned id : s_hideUiInputEvents)
        EventHandlerUnregister(id, UiCtlHideUiOnInput);
    ASSERT(s_instance == this);
    s_instance = nullptr;
}

void CUiHideUi::Start () {
    for (unsigned id : s_hideUiInputEvents)
        EventHandlerRegister(id, UiCtlHideUiOnInput, UI_HIDEUI_INPUT_PRIORITY);
    FrameSetTimer(m_frameId, TIMER_COUNTDOWN_DELAY, UI_HIDEUI_DELAY_SECS);
}

// Unchecking while hidden shows the interface too: with the input handlers
// gone nothing else would bring it back.
void CUiHideUi::Stop () {
    StopTicks();
    ShowInterface();
    for (unsigned id : s_hideUiInputEvents)
        EventHandlerUnregister(id, UiCtlHideUiOnInput);
}

void CUiHideUi::StopTicks () {
    FrameUnregisterMsg(m_frameId, FRAME_MSG_TICK);
    CtlBtnSetText(m_frameId, TextEncode(UI_HIDEUI_TEXT_CAPTION));
}

void CUiHideUi::ShowInterface () {
    if (m_interfaceShown)
        return;
    m_interfaceShown = true;
    FrameShowInterface(true);
    FrameShowCursor(true);
}

void CUiHideUi::SetCaption () {
    CodedText blank   = TextEncodeParams(UI_HIDEUI_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, L" " } });
    CodedText caption = TextConcatCoded(TextConcatCoded(TextEncode(UI_HIDEUI_TEXT_CAPTION), blank),
                                        m_countdown.Format());
    CtlBtnSetText(m_frameId, caption);
}

void CUiHideUi::OnTimer (const FrameMsgTimer & msg) {
    ASSERT(msg.code == TIMER_COUNTDOWN_DELAY);
    if (!CtlBtnIsChecked(m_frameId))
        return;
    m_countdown.SetSeconds(-UI_HIDEUI_COUNTDOWN_SECS);
    SetCaption();
    FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
}

void CUiHideUi::OnInput () {
    StopTicks();
    ShowInterface();
    FrameKillTimer(m_frameId, TIMER_COUNTDOWN_DELAY);
    FrameSetTimer(m_frameId, TIMER_COUNTDOWN_DELAY, UI_HIDEUI_DELAY_SECS);
}

void CUiHideUi::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case FRAME_MSG_NOTIFY: {
            const auto & note = *(const FrameNotifyMsg *) msg;
            if (note.childId != m_frameId)
                break;
            if (note.notifyId == CTL_NOTIFY_CHECKED)
                Start();
            else if (note.notifyId == CTL_NOTIFY_UNCHECKED)
                Stop();
            break;
        }
        case CTL_BTN_MSG_SET_CHECKED: {
            const bool checked = FrameMsgValue(msg) != 0;
            if (checked == CtlBtnIsChecked(m_frameId))
                break;
            if (checked)
                Start();
            else
                Stop();
            break;
        }
        case FRAME_MSG_TIMER:
            OnTimer(*(const FrameMsgTimer *) msg);
            break;
        case FRAME_MSG_TICK: {
            bool changed = false;
            m_countdown.Advance(((const FrameMsgUpdate *) msg)->smoothed, &changed);
            if (m_countdown.GetSeconds() >= 0) {
                StopTicks();
                if (m_interfaceShown) {
                    m_interfaceShown = false;
                    FrameShowInterface(false);
                    FrameShowCursor(false);
                }
            }
            else if (changed) {
                SetCaption();
            }
            break;
        }
    }
}

void UiCtlHideUiOnInput (const EventRecord *, const void *) {
    CUiHideUi * ptr = s_instance;
    ASSERT(ptr);
    ptr->OnInput();
}

} // namespace

int UiCtlHideUiProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        auto & query    = *(FrameClassBaseQuery *) msg;
        query.baseProc  = UiCtlBtnProc;
        *query.styles  |= CTL_BTN_STYLE_CHECKBOX;
        return FrameDefProc(hdr, msg, reply);
    }
    return CtlInstance::Proc<CUiHideUi>(hdr, msg, reply);
}
