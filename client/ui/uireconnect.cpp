// The reconnect question. With the timer, Yes stays disabled while the
// countdown runs up from -3 seconds; the dialog listens to the frame tick
// only for that time, so an idle dialog costs nothing per frame.

#include "client/ui/uireconnect.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdraw.h"
#include "base/rtl/error.h"
#include "base/rtl/handle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned UIRECON_TEXT_COUNTDOWN = 1130;
constexpr unsigned UIRECON_TEXT_YES       = 25;
constexpr unsigned UIRECON_TEXT_NO        = 26;
constexpr uint32_t UIRECON_ART_ICONS      = 144535;
constexpr unsigned UIRECON_ICON_COUNT     = 3;
constexpr unsigned UIRECON_ICON_INDEX     = 1;
constexpr uint32_t UIRECON_STYLE_MODAL    = 0x10;
constexpr uint32_t UIRECON_STYLE_YES      = 0x224000;
constexpr uint32_t UIRECON_STYLE_NO       = 0x222000;
constexpr uint32_t UIRECON_STYLE_MESSAGE  = 0x20000;
constexpr uint32_t UIRECON_STYLE_TIMER    = 0x28000;
constexpr uint32_t UIRECON_DIALOG_STYLE   = 0;

HFrameImageList s_imageList;

class CUiReconnect : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    void Tick (float dt);

    UiCountdown m_countdown;
};

void CUiReconnect::Create (const FrameMsgHdr & hdr, void * msg) {
    const auto * create = (const UiReconnectCreate *) *(void **) msg;
    CTL_ASSERT_NAMED(create, "msg.createParam");
    const FrameId id = hdr.frameId;
    FrameSubclass(id, UiCtlDlgProc, UIRECON_DIALOG_STYLE);

    CtlBtnSetText(FrameCreate(id, UIRECON_STYLE_YES, UI_RECONNECT_CHILD_YES, UiCtlBtnProc, nullptr, L"BtnYes"),
                  TextEncode(UIRECON_TEXT_YES));
    CtlBtnSetText(FrameCreate(id, UIRECON_STYLE_NO, UI_RECONNECT_CHILD_NO, UiCtlBtnProc, nullptr, L"BtnNo"),
                  TextEncode(UIRECON_TEXT_NO));
    const FrameId message = FrameCreate(id, UIRECON_STYLE_MESSAGE, UI_RECONNECT_CHILD_MESSAGE, UiCtlViewProc, nullptr,
                                        L"TxtMessage");
    CtlViewSetPage(message, 0, CtlTextMlProc, (void *) create->message);
    const CtlImageListImage icon = { s_imageList, UIRECON_ICON_INDEX };
    FrameCreate(id, 0, UI_RECONNECT_CHILD_ICON, CtlImageListProc, (void *) &icon, L"ImgIcon");

    if (create->withTimer) {
        m_countdown.SetSeconds(-UI_RECONNECT_COUNTDOWN_SECONDS);
        FrameEnable(FrameGetChild(id, UI_RECONNECT_CHILD_YES), false);
        FrameCreate(id, UIRECON_STYLE_TIMER, UI_RECONNECT_CHILD_TIMER, CtlTextProc, (void *) m_countdown.Format(),
                    L"TxtTimer");
        FrameRegisterMsg(id, FRAME_MSG_TICK);
    }
    FrameSetForm(id, L"DlgReconnect");
}

void CUiReconnect::BuildLayout (Ui::CLayout * layout) {
    layout->BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->BeginRow(Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
    layout->AddChild(UI_RECONNECT_CHILD_ICON, Ui::CLayout::H_LEFT, Ui::CLayout::V_TOP, true);
    layout->BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
    layout->AddChild(UI_RECONNECT_CHILD_MESSAGE, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
    layout->AddChild(UI_RECONNECT_CHILD_TIMER, Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP, true);
    layout->End();
    layout->End();
    layout->BeginRow(Ui::CLayout::H_CENTER, Ui::CLayout::V_BOTTOM, true);
    layout->AddChild(UI_RECONNECT_CHILD_YES, Ui::CLayout::H_LEFT, Ui::CLayout::V_BOTTOM, true);
    layout->AddChild(UI_RECONNECT_CHILD_NO, Ui::CLayout::H_LEFT, Ui::CLayout::V_BOTTOM, true);
    layout->End();
    layout->End();
}

void CUiReconnect::Tick (float dt) {
    bool changed = false;
    m_countdown.Advance(dt, &changed);
    if (m_countdown.GetSeconds() >= 0) {
        FrameDestroy(FrameGetChild(m_frameId, UI_RECONNECT_CHILD_TIMER));
        FrameEnable(FrameGetChild(m_frameId, UI_RECONNECT_CHILD_YES), true);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_TICK);
        return;
    }
    if (changed)
        FrameSendMsg(FrameGetChild(m_frameId, UI_RECONNECT_CHILD_TIMER), CTLTEXT_MSG_SET_CODED,
                     (void *) m_countdown.Format(), nullptr);
}

void CUiReconnect::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case FRAME_MSG_TICK:
            Tick(((const FrameMsgUpdate *) msg)->smoothed);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId != FRAME_NOTIFY_EX)
                break;
            if (note.childCode == UI_RECONNECT_CHILD_YES)
                FrameNotify(m_frameId, UI_RECONNECT_NOTIFY_YES, 0, nullptr);
            else if (note.childCode == UI_RECONNECT_CHILD_NO)
                FrameNotify(m_frameId, UI_RECONNECT_NOTIFY_NO, 0, nullptr);
            break;
        }
        default:
            break;
    }
}

void UiReconnectClassInit () {
    CTL_ASSERT_NAMED(!s_imageList, "!s_imageList");
    s_imageList = FrameImageListCreateFromArt(0, 0, 0, { 64, 64 }, { 256, 64 }, UiArtName(UIRECON_ART_ICONS),
                                              UIRECON_ICON_COUNT);
}

} // namespace

int UiCountdown::GetSeconds () const {
    return (int) std::floor(m_seconds);
}

void UiCountdown::Advance (float dt, bool * changed) {
    const int before = GetSeconds();
    m_seconds += dt;
    *changed = GetSeconds() != before;
}

CodedText UiCountdown::Format () const {
    const int magnitude = std::abs(GetSeconds());
    wchar_t minutes[6];
    wchar_t seconds[3];
    swprintf(minutes, 6, L"%02i", magnitude / 60);
    swprintf(seconds, 3, L"%02i", magnitude % 60);
    return TextEncodeParams(UIRECON_TEXT_COUNTDOWN, { { TEXT_PARAM_LITERAL_FIRST, minutes },
                                                      { TEXT_PARAM_LITERAL_FIRST + 1, seconds } });
}

int UiReconnectDialogProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            *((FrameClassBaseQuery *) msg)->styles |= UIRECON_STYLE_MODAL;
            break;
        case FRAME_MSG_CLASS_INIT:
            UiReconnectClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_imageList);
            s_imageList = nullptr;
            break;
        default:
            break;
    }
    return CtlInstance::Proc<CUiReconnect>(hdr, msg, reply);
}
