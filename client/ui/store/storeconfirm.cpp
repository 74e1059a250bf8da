// The purchase confirmation page: the order number and the order summary of
// the purchase reply, and the two ways on: continue shopping or leave.

#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storecartpanel.h"
#include "client/ui/store/storeui.h"

#include "client/net/cli/gcshop.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/str.h"

#include <algorithm>
#include <iterator>

namespace {

enum : FrameChildCode {
    CONFIRM_CONTINUE = 0,
    CONFIRM_LEAVE    = 1,
    CONFIRM_ORDER    = 2,
    CONFIRM_SUMMARY  = 3,
};

constexpr uint32_t CONFIRM_BUTTON_STYLES = 0x20300;
constexpr uint32_t CONFIRM_TEXT_STYLES   = 0x300;
constexpr unsigned CONFIRM_TEXT_CONTINUE = 38394;
constexpr unsigned CONFIRM_TEXT_LEAVE    = 38393;
constexpr unsigned CONFIRM_TEXT_ORDER    = 34894;
constexpr unsigned CONFIRM_NOTIFY_LEAVE    = 6;
constexpr unsigned CONFIRM_NOTIFY_CONTINUE = 7;
constexpr uint32_t CONFIRM_PLACE_ROW = FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H;

class StoreConfirmPage final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        for (const auto & [code, text] : { std::pair{ CONFIRM_CONTINUE, CONFIRM_TEXT_CONTINUE },
                                           std::pair{ CONFIRM_LEAVE, CONFIRM_TEXT_LEAVE } }) {
            const FrameId button = FrameCreate(m_frameId, CONFIRM_BUTTON_STYLES, code, UiCtlBtnProc, nullptr, nullptr);
            CtlBtnSetText(button, TextEncode(text));
        }
        FrameCreate(m_frameId, CONFIRM_TEXT_STYLES, CONFIRM_ORDER, CtlTextProc, nullptr, nullptr);
        FrameCreate(m_frameId, CONFIRM_TEXT_STYLES, CONFIRM_SUMMARY, StoreSummaryProc, nullptr, nullptr);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != STORE_CHECKOUT_MSG_FILL || !msg)
            return false;
        *result = 1;
        Show(*(const GcShopTotals *) msg);
        return true;
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId != CTL_NOTIFY_CLICKED || (note.childCode != CONFIRM_CONTINUE && note.childCode != CONFIRM_LEAVE))
            return;
        FrameNotify(m_frameId, note.childCode == CONFIRM_CONTINUE ? CONFIRM_NOTIFY_CONTINUE : CONFIRM_NOTIFY_LEAVE, 0,
                    nullptr);
        StorePlayClick();
    }
    void OnResize (void *) override { Layout(true); }
    void OnMeasure (void * msg) override { ((FrameMsgMeasure *) msg)->answer->y = Layout(false); }

private:
    // The order number is the reply's unsigned word, in decimal.
    void Show (const GcShopTotals & reply) {
        wchar_t number[12];
        StrPrintf(number, std::size(number), L"%u", reply.words[2]);
        CtlTextSetCodedText(FrameGetChild(m_frameId, CONFIRM_ORDER),
                            TextEncodeParams(CONFIRM_TEXT_ORDER, { { TEXT_PARAM_LITERAL_FIRST, number } }));
        FrameSendMsg(FrameGetChild(m_frameId, CONFIRM_SUMMARY), STORE_SUMMARY_MSG_SHOW, (void *) &reply, nullptr);
    }
    // The order line, the summary below it, and the buttons either side of
    // the middle under that.
    float Layout (bool place) {
        const float half    = FrameGetTextHeight(m_frameId) / 2;
        MathRect    margins = StoreLocalRect(m_frameId);
        const float top     = margins.y1;  // y runs up
        const float middle  = (margins.x0 + margins.x1) / 2;
        MathVec2    dims    = {};
        auto step = [&] (FrameChildCode code, uint32_t flags, MathRect * area) {
            if (place)
                FramePlaceInMargins(FrameGetChild(m_frameId, code), flags, area, nullptr);
            else
                FrameMeasureInMargins(FrameGetChild(m_frameId, code), flags, area, &dims, nullptr);
        };
        FrameMarginsShrink(half, FRAME_EDGE_TOP, &margins);
        step(CONFIRM_ORDER, CONFIRM_PLACE_ROW, &margins);
        FrameMarginsShrink(5 * half, FRAME_EDGE_TOP, &margins);
        step(CONFIRM_SUMMARY, CONFIRM_PLACE_ROW, &margins);
        FrameMarginsShrink(4 * half, FRAME_EDGE_TOP, &margins);
        MathRect left = margins, right = margins;
        left.x1  = std::max(left.x0, middle - half);
        right.x0 = std::min(right.x1, middle + half);
        step(CONFIRM_CONTINUE, FRAME_PLACE_TOP | FRAME_PLACE_RIGHT, &left);
        step(CONFIRM_LEAVE, FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &right);
        if (place)
            return 0;
        MathVec2 button = {};
        MathRect free   = margins;
        FrameMeasureInMargins(FrameGetChild(m_frameId, CONFIRM_CONTINUE), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H,
                              &free, &button, nullptr);
        return top - margins.y1 + button.y + 2 * half;
    }
};

} // namespace

int StoreConfirmProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreConfirmPage>(hdr, msg, reply);
}
