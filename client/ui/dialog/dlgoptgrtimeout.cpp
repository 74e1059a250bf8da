// The countdown re-arms a one-shot timer once a second and takes the seconds
// that really passed from each firing, so a stalled frame (the mode switch
// itself stalls) eats into the countdown rather than stretching it.

#include "client/ui/dialog/dlgoptgr_local.h"
#include "client/ui/controls/uictlchardlg.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/text/text.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t DLGGR_TIMEOUT_STYLES = DLG_MSG_STYLE_BTN4 | DLG_MSG_STYLE_BTN6;
constexpr unsigned DLGGR_TEXT_SECONDS_LEFT = 1416;
constexpr float    DLGGR_TIMEOUT_PERIOD = 1.0f;

void DlgGrTimeoutTick (const FrameMsgHdr & hdr, const FrameMsgTimer & timer) {
    const uint32_t left   = timer.code;
    const uint32_t passed = std::min(left, (uint32_t) std::lround(timer.elapsed));
    const auto *   text   = (const wchar_t *) *hdr.param;
    FrameSendMsg(hdr.frameId, DLG_MSG_SET_TEXT,
                 (void *) TextEncodeParams(DLGGR_TEXT_SECONDS_LEFT,
                                           { { TEXT_PARAM_CODED_FIRST, text }, { TEXT_PARAM_NUMBER_FIRST, left - passed } }),
                 nullptr);
    if (left != passed) {
        FrameSetTimer(hdr.frameId, left - passed, DLGGR_TIMEOUT_PERIOD);
        return;
    }
    const FrameId dialog = hdr.frameId;
    FrameNotify(dialog, DLG_MSG_NOTIFY_BTN4, 0, nullptr);
    if (FrameIsValid(dialog) && !FrameIsDestroying(dialog))
        FrameDestroy(dialog);
}

} // namespace

int DlgOptGrTimeoutProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query = (FrameClassBaseQuery *) msg;
            *query->styles |= DLGGR_TIMEOUT_STYLES;
            query->baseProc        = UiCharDlgProc;
            query->baseCreateParam = query->createParam;
            break;
        }
        case FRAME_MSG_CREATE:
            *hdr.param = StrDup(*(const wchar_t * const *) msg);
            break;
        case FRAME_MSG_TIMER:
            DlgGrTimeoutTick(hdr, *(const FrameMsgTimer *) msg);
            return 0;
        case FRAME_MSG_DESTROY: {
            const int result = FrameDefProc(hdr, msg, reply);
            MemFree(*hdr.param);
            *hdr.param = nullptr;
            return result;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
