#include "client/ui/controls/uictlurl.h"

#include "client/ui/uiurl.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/text/text.h"

namespace {

struct UiCtlUrlInfo {
    unsigned urlId;
    unsigned textId;
};

const UiCtlUrlInfo s_urlInfo[] = {
    { 26, 40153 }, { 27, 13 },    { 28, 14 },    { 29, 16 },    { 30, 15 },    { 31, 40153 }, { 32, 13 },
    { 33, 89069 }, { 34, 16 },    { 35, 15 },    { 36, 15 },    { 4, 12 },     { 8, 31412 },  { 17, 59044 },
    { 40, 87515 }, { 41, 87516 }, { 42, 87517 }, { 43, 87518 }, { 44, 87519 }, { 45, 87520 }, { 46, 87521 },
    { 47, 87522 }, { 48, 87523 }, { 49, 87524 }, { 50, 87524 }, { 51, 87523 },
};
static_assert(arrsize(s_urlInfo) == UI_CTL_URL_ROWS);

const UiCtlUrlInfo & UiCtlUrlRow (uintptr_t url) {
    ASSERT(url < arrsize(s_urlInfo));
    return s_urlInfo[url];
}

} // namespace

int UiCtlUrlProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto & query           = *(FrameClassBaseQuery *) msg;
            query.baseProc         = CtlTextBtnProc;
            query.baseCreateParam  = (void *) TextEncode(UiCtlUrlRow((uintptr_t) query.createParam).textId);
            break;
        }
        case FRAME_MSG_CREATE: {
            const uintptr_t url = (uintptr_t) *(void **) msg;
            UiCtlUrlRow(url);
            *hdr.param = (void *) url;
            break;
        }
        case FRAME_MSG_NOTIFY: {
            const auto & note = *(const FrameNotifyMsg *) msg;
            if (note.childId == hdr.frameId && note.notifyId == CTL_NOTIFY_CLICKED)
                UiOpenUrlId(UiCtlUrlRow((uintptr_t) *hdr.param).urlId);
            break;
        }
        case UI_CTL_URL_MSG_SET_ROW: {
            const uintptr_t url = FrameMsgValue(msg);
            CtlTextBtnSetText(hdr.frameId, TextEncode(UiCtlUrlRow(url).textId));
            *hdr.param = (void *) url;
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
