// The input method's window looks: the candidate window with its paging
// buttons, entries and page text, and the reading window. Both sit on the
// dark panel frame, which the panel pushed on top draws.

#include "client/ui/controls/uictllook.h"

#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimecand.h"
#include "engine/controls/ctlimereading.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t IME_TEXT_EFFECT = 17;

int UiCtlImePageBtn (const FrameMsgHdr & hdr, void * msg, void * reply, const wchar_t caption[]) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiCtlToggleBtnProc;
            break;
        case FRAME_MSG_CREATED:
            CtlBtnSetTextLiteral(hdr.frameId, caption);
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = CtlBtnIsPushed(hdr.frameId) ? MathRect{ 6, 2, 2, 6 } : MathRect{ 4, 4, 4, 4 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

int UiCtlImeCandProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlImeCandProc;
            break;
        case FRAME_MSG_CREATE:
            FrameSubclass(hdr.frameId, UiCtlPanelProc, UI_CTL_PANEL_CLASS_DARK);
            break;
        case FRAME_MSG_PAINT:
            return 1;
        case CTL_IMECAND_MSG_QUERY_PARAMS:
            *(CtlImeCandParams *) reply = { UiCtlImeNextBtnProc, UiCtlImePrevBtnProc, UiCtlImeEntryProc,
                                            UiCtlScrollBarProc,  UiCtlImeTextProc,    2,
                                            3,                   6,                   16,
                                            60,                  24 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlImeReadingProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlImeReadingProc;
            break;
        case FRAME_MSG_CREATE:
            FrameSubclass(hdr.frameId, UiCtlPanelProc, UI_CTL_PANEL_CLASS_DARK);
            break;
        case FRAME_MSG_DRAW:
            if (((const FrameMsgDraw *) msg)->element == CTL_IMEREADING_ELEMENT_BACKGROUND)
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlImeNextBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlImePageBtn(hdr, msg, reply, L">");
}

int UiCtlImePrevBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlImePageBtn(hdr, msg, reply, L"<");
}

int UiCtlImeEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiCtlTextSelectableProc;
            break;
        case CTL_TEXTSEL_MSG_DRAW_NUMBER:
            ((FrameMsgText *) msg)->flags |= FRAME_TEXT_CENTER;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlImeTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const int result = CtlTextProc(hdr, msg, reply);
    if (hdr.msgId == FRAME_MSG_CREATE)
        FrameSendMsg(hdr.frameId, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(IME_TEXT_EFFECT), nullptr);
    return result;
}
