#include "client/ui/controls/uictlgroupheader.h"

#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlinstance.h"
#include "base/rtl/array.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t UI_GROUPHEADER_NAME_STYLES = 0xa0000;
constexpr Argb     UI_GROUPHEADER_NAME_COLOR  = 0xffffeab8;
constexpr Argb     UI_GROUPHEADER_NAME_HOVER  = 0xfffff5df;
constexpr uint32_t UI_GROUPHEADER_NAME_EFFECT = 16;
constexpr int      UI_GROUPHEADER_TEXT_STYLE  = 8;

class CUiGroupHeader : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Expand () const { return FrameGetChild(m_frameId, UI_GROUPHEADER_CHILD_EXPAND); }
    FrameId Name () const { return FrameGetChild(m_frameId, UI_GROUPHEADER_CHILD_NAME); }
};

void CUiGroupHeader::OnCreate (void * msg) {
    void * codedName = *(void **) msg;
    const uint32_t styles = FrameTestStyles(m_frameId, ~0u);
    FrameCreate(m_frameId, 0, UI_GROUPHEADER_CHILD_EXPAND, UiCtlBtnExpandProc, nullptr, L"CheckOpen");
    const FrameId name = FrameCreate(m_frameId, UI_GROUPHEADER_NAME_STYLES, UI_GROUPHEADER_CHILD_NAME, CtlTextBtnProc,
                                     codedName, L"TxtName");
    const Argb color = UI_GROUPHEADER_NAME_COLOR, hover = UI_GROUPHEADER_NAME_HOVER;
    FrameSendMsg(name, CTL_TEXTBTN_MSG_SET_COLOR, (void *) &color, nullptr);
    FrameSendMsg(name, CTL_TEXTBTN_MSG_SET_HOVER_COLOR, (void *) &hover, nullptr);
    FrameSendMsg(name, CTL_TEXTBTN_MSG_SET_EFFECT, FrameMsgFromValue(UI_GROUPHEADER_NAME_EFFECT), nullptr);
    FrameSetTextStyle(name, UI_GROUPHEADER_TEXT_STYLE);
    if (styles & UI_GROUPHEADER_STYLE_NAME_NOMOUSE)
        FrameSetMouseFlags(name, 0, (uint32_t) -1);
    FrameSetForm(m_frameId, L"UiCtlGroupHeader");
    if (styles & UI_GROUPHEADER_STYLE_LOCKED) {
        FrameShow(Expand(), false);
        FrameEnable(name, false);
    }
}

void CUiGroupHeader::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    if (note.childId == Expand()) {
        if (note.notifyId == CTL_NOTIFY_CHECKED)
            FrameNotify(m_frameId, FRAME_NOTIFY_EX, 1, nullptr);
        else if (note.notifyId == CTL_NOTIFY_UNCHECKED)
            FrameNotify(m_frameId, FRAME_NOTIFY_EX, 0, nullptr);
    }
    else if (note.childId == Name()) {
        if (note.notifyId == FRAME_NOTIFY_CLICK && note.param && ((const FrameMouseMsg *) note.param)->button == 0)
            FrameSendMsg(Expand(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
        else if (note.notifyId == CTL_TEXTBTN_NOTIFY_DECODED)
            FrameNotify(m_frameId, FRAME_NOTIFY_EX + 1, note.value, nullptr);
    }
}

bool CUiGroupHeader::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case UI_GROUPHEADER_MSG_IS_OPEN: {
            uint32_t * isOpen = (uint32_t *) msg;
            UI_ASSERT_NAMED(isOpen, "isOpen");
            *isOpen = CtlBtnIsChecked(Expand());
            return true;
        }
        case UI_GROUPHEADER_MSG_GET_NAME: {
            auto * decodedName = (TArray<wchar_t> *) msg;
            UI_ASSERT_NAMED(decodedName, "decodedName");
            uint32_t chars = 0;
            FrameSendMsg(Name(), CTL_TEXTBTN_MSG_GET_TEXT_LEN, &chars, nullptr);
            decodedName->SetCount(chars + 1);
            CtlTextBtnGetText(Name(), decodedName->Ptr(), decodedName->Count());
            return true;
        }
        case UI_GROUPHEADER_MSG_SET_OPEN:
            CtlBtnSetChecked(Expand(), FrameMsgValue(msg) != 0);
            return true;
        case UI_GROUPHEADER_MSG_SET_NAME: {
            const wchar_t * codedName = (const wchar_t *) msg;
            UI_ASSERT_NAMED(codedName, "codedName");
            CtlTextBtnSetText(Name(), codedName);
            return true;
        }
    }
    return false;
}

} // namespace

int UiCtlGroupHeaderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CUiGroupHeader>(hdr, msg, reply);
}
