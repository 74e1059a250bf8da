#include "client/ui/uistatus.h"

#include "base/os/ostime.h"
#include "base/rtl/time.h"
#include "client/const/consttime.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t UI_CLOCK_TEXT_STYLES = 0xa4000;
constexpr int      UI_CLOCK_TEXT_STYLE  = 11;
constexpr uintptr_t UI_CLOCK_TEXT_EFFECT = 24;
constexpr uint32_t UI_CLOCK_TIMER       = 0;
constexpr float    UI_CLOCK_PERIOD      = 1;
constexpr uint32_t UI_CLOCK_PLACEMENT   = 98;
constexpr uint32_t UI_CLOCK_MODE_LOCAL  = 1;
constexpr uint32_t UI_CLOCK_MODE_SERVER = 2;
constexpr uint32_t UI_CLOCK_MOUSE_ALL   = ~0u;

class CUiClock : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void *);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    void Update ();
};

void CUiClock::Create (const FrameMsgHdr &, void *) {
    FrameId text = FrameCreate(m_frameId, UI_CLOCK_TEXT_STYLES, 0, CtlTextProc, nullptr, nullptr);
    FrameSetTextStyle(text, UI_CLOCK_TEXT_STYLE);
    FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(UI_CLOCK_TEXT_EFFECT), nullptr);
    FrameSetMouseFlags(m_frameId, 0, UI_CLOCK_MOUSE_ALL);
    FrameRegisterMsg(m_frameId, UI_MSG_PREF_VALUE_CHANGED);
    FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
    FrameSetTimer(m_frameId, UI_CLOCK_TIMER, 0);
}

void CUiClock::Update () {
    FrameSetTimer(m_frameId, UI_CLOCK_TIMER, UI_CLOCK_PERIOD);
    unsigned       flags = TimeGetLocaleFormat();
    uint64_t       time  = 0;
    const uint32_t mode  = PrefGetValue(PREF_VALUE_CLOCK_MODE);
    if (mode == UI_CLOCK_MODE_LOCAL) {
        time = TimeGetFileTime();
    } else if (mode == UI_CLOCK_MODE_SERVER) {
        time = MissionCliGetServerTime();
        flags |= CONST_TIME_UTC;
    }
    const FrameId text  = FrameGetChild(m_frameId, 0);
    const bool    shown = mode == UI_CLOCK_MODE_LOCAL || mode == UI_CLOCK_MODE_SERVER;
    FrameShow(text, shown);
    if (shown)
        CtlTextSetCodedText(text, ConstTimeFormatClock(time, flags));
}

void CUiClock::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    if (hdr.msgId == FRAME_MSG_TIMER && ((const FrameMsgTimer *) msg)->code == UI_CLOCK_TIMER)
        Update();
    else if (hdr.msgId == UI_MSG_PREF_VALUE_CHANGED && ((const PrefChangeMsg *) msg)->id == PREF_VALUE_CLOCK_MODE)
        FrameSetTimer(m_frameId, UI_CLOCK_TIMER, 0);
}

} // namespace

int UiClockProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_RECT_CHANGED: {
            MathRect margins = ((const FrameMsgRectChanged *) msg)->window;
            if (FrameId text = FrameGetChild(hdr.frameId, 0))
                FramePlaceInMargins(text, UI_CLOCK_PLACEMENT, &margins, nullptr);
            return FrameDefProc(hdr, msg, reply);
        }
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = { measure.availableWidth, measure.availableHeight };
            return 0;
        }
        default:
            break;
    }
    return CtlInstance::Proc<CUiClock>(hdr, msg, reply);
}
