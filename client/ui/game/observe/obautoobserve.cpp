// The selection window's automatic observe toggle: while checked it counts
// 15 seconds up to 0 and then tells the window to pick a game.

#include "client/ui/game/observe/oblocal.h"

#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uireconnect.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"

namespace {

enum : FrameChildCode { AUTO_CHECK = 0, AUTO_COUNTDOWN = 1 };

constexpr uint32_t AUTO_CHECK_STYLES     = 0x8300;
constexpr uint32_t AUTO_COUNTDOWN_STYLES = 0x24300;
constexpr int      AUTO_COUNTDOWN_STYLE  = 7;
constexpr uint32_t AUTO_PLACE            = 0x130;
constexpr unsigned AUTO_TEXT_CHECK       = 50512;
constexpr unsigned AUTO_TEXT_COUNTDOWN   = 50511;
constexpr unsigned AUTO_TEXT_LITERAL     = 8;
constexpr unsigned AUTO_PREF_FLAG        = 26;
constexpr int      AUTO_SECONDS          = -15;

class ObAutoObserve final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnTick (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Start ();
    void    Stop ();
    void    Restart ();
    void    ShowCountdown ();
    void    Column (MathRect * rect, MathVec2 * occupied) const;

    UiCountdown m_countdown;
};

void ObAutoObserve::OnCreate (void *) {
    const FrameId check = FrameCreate(m_frameId, AUTO_CHECK_STYLES, AUTO_CHECK, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(check, TextEncode(AUTO_TEXT_CHECK));
    if (PrefGetFlag(AUTO_PREF_FLAG)) {
        CtlBtnSetChecked(check, true);
        Start();
    }
}

void ObAutoObserve::Restart () {
    m_countdown.SetSeconds(AUTO_SECONDS);
    FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
    ShowCountdown();
}

void ObAutoObserve::Start () {
    const FrameId text = FrameCreate(m_frameId, AUTO_COUNTDOWN_STYLES, AUTO_COUNTDOWN, CtlTextProc, nullptr, nullptr);
    FrameSetTextStyle(text, AUTO_COUNTDOWN_STYLE);
    Restart();
    PrefSetFlag(AUTO_PREF_FLAG, 1);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void ObAutoObserve::Stop () {
    FrameDestroy(Child(AUTO_COUNTDOWN));
    FrameUnregisterMsg(m_frameId, FRAME_MSG_TICK);
    PrefSetFlag(AUTO_PREF_FLAG, 0);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void ObAutoObserve::ShowCountdown () {
    CodedText text = TextEncode(AUTO_TEXT_COUNTDOWN);
    text = TextConcatCoded(text, TextEncodeParams(AUTO_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, L" " } }));
    text = TextConcatCoded(text, m_countdown.Format());
    CtlTextSetCodedText(Child(AUTO_COUNTDOWN), text);
}

void ObAutoObserve::OnTick (void * msg) {
    bool changed = false;
    m_countdown.Advance(((const FrameMsgUpdate *) msg)->smoothed, &changed);
    if (changed)
        ShowCountdown();
    if (m_countdown.GetSeconds() >= 0) {
        FrameUnregisterMsg(m_frameId, FRAME_MSG_TICK);
        FrameNotify(m_frameId, OB_AUTO_NOTIFY_EXPIRED, 0, nullptr);
    }
}

void ObAutoObserve::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != AUTO_CHECK)
        return;
    if (note.notifyId == CTL_NOTIFY_CHECKED)
        Start();
    else if (note.notifyId == CTL_NOTIFY_UNCHECKED)
        Stop();
}

bool ObAutoObserve::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != OB_AUTO_MSG_RESTART)
        return false;
    // Unchecked meanwhile: nothing counts.
    if (Child(AUTO_COUNTDOWN))
        Restart();
    *result = 1;
    return true;
}

void ObAutoObserve::Column (MathRect * rect, MathVec2 * occupied) const {
    const auto put = [&] (FrameId child) {
        if (occupied)
            FrameMeasureInMargins(child, AUTO_PLACE, rect, occupied, nullptr);
        else
            FramePlaceInMargins(child, AUTO_PLACE, rect, nullptr);
    };
    put(Child(AUTO_CHECK));
    const FrameId countdown = Child(AUTO_COUNTDOWN);
    if (!countdown)
        return;
    if (occupied)
        FrameMarginsShrinkOccupied(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, rect, occupied);
    else
        FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, rect);
    put(countdown);
}

void ObAutoObserve::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    Column(&rect, nullptr);
}

void ObAutoObserve::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     rect     = { 0, 0, measure.availableWidth, 100000 };
    MathVec2     occupied = { 0, 0 };
    Column(&rect, &occupied);
    *measure.answer = { measure.availableWidth, occupied.y };
}

} // namespace

int ObAutoObserveProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<ObAutoObserve>(hdr, msg, reply);
}
