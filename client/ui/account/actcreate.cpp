// Account creation: the choice page, the e-mail and password page, the
// request and its answer. The chain's next link of the e-mail page is set to
// a value beyond the states only to mark the page complete: it enables
// "BtnCreate" and is never followed.

#include "client/ui/account/actcreate.h"
#include "client/ui/account/actlocal.h"
#include "client/ui/account/actpages.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gctrans.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uiart.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/event/event.h"
#include "engine/text/text.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <iterator>

namespace {

constexpr unsigned ACTCR_STATES         = 7;
constexpr int32_t  ACTCR_STATE_CHOICE   = 1;
constexpr int32_t  ACTCR_STATE_EMAIL    = 2;
constexpr int32_t  ACTCR_EMAIL_COMPLETE = 7;
constexpr uint32_t ACTCR_STYLE_CLASS    = 0x80;
constexpr uint32_t ACTCR_STYLE_LEFT     = 0x2000;
constexpr uint32_t ACTCR_STYLE_RIGHT    = 0x4000;
constexpr unsigned ACTCR_TEXT_CHOICE    = 78;
constexpr unsigned ACTCR_TEXT_EMAIL     = 76;
constexpr unsigned ACTCR_TEXT_CREATED   = 298;
constexpr unsigned ACTCR_ERROR_KIND     = 13;
constexpr int32_t  ACTCR_RESULT_CREATED = 0;
constexpr int32_t  ACTCR_RESULT_AGAIN   = 1;
constexpr unsigned ACTCR_CANCEL_KIND    = 0;
constexpr float    ACTCR_FADE_SECONDS   = 0.25f;
constexpr uint32_t ACTCR_FADE_FLAGS     = 1;
constexpr uint32_t ACTCR_STATES_ALL     = 0xffffffffu;

FrameId ActCrCreateBottomBar (FrameId parent, FrameChildCode code, const wchar_t * name) {
    const FrameId bar = FrameCreate(parent, 0, code, ActBottomBarProc, nullptr, name);
    FrameSetMouseFlags(bar, 0, FRAME_MOUSE_DEFAULT);
    return bar;
}

const ActPageRow ACTCR_PAGES[] = {
    { ACT_CREATE_CHILD_BOTTOM_BAR, L"BottomBar", ACTCR_STATES_ALL, -1, 0, false, ActCrCreateBottomBar },
    { ACT_CREATE_CHILD_EMAIL, L"Email", 1u << ACTCR_STATE_EMAIL, 0, ACT_PAGE_FOCUS, true,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return FrameCreate(parent, 0, code, ActCrEmailProc, nullptr, name);
      } },
    { ACT_CREATE_CHILD_CANCEL, L"BtnCancel", 1u << ACTCR_STATE_CHOICE, 1, 0, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return ActPagesCreateButton(parent, code, name, ACTCR_STYLE_LEFT, 24);
      } },
    { ACT_CREATE_CHILD_CREATE, L"BtnCreate", 1u << ACTCR_STATE_EMAIL, 1, ACT_PAGE_NEEDS_NEXT, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return ActPagesCreateButton(parent, code, name, ACTCR_STYLE_RIGHT, 447);
      } },
    { ACT_CREATE_CHILD_CHOICE, L"Login", 1u << ACTCR_STATE_CHOICE, 0, 0, true,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return FrameCreate(parent, 0, code, ActCreateChoiceProc, nullptr, name);
      } },
    { ACT_CREATE_CHILD_NEXT, L"BtnNext", 1u << ACTCR_STATE_CHOICE, 1, ACT_PAGE_NEEDS_NEXT, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return ActPagesCreateButton(parent, code, name, ACTCR_STYLE_RIGHT, 28);
      } },
    { ACT_CREATE_CHILD_PREV, L"BtnPrev", 1u << ACTCR_STATE_EMAIL, 1, 0, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return ActPagesCreateButton(parent, code, name, ACTCR_STYLE_LEFT, 27);
      } },
    { ACT_CREATE_CHILD_TITLE, L"TopBarText", ACTCR_STATES_ALL, 1, 0, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return FrameCreate(parent, 0, code, UiCtlTitleTextProc, nullptr, name);
      } },
};
constexpr unsigned ACTCR_PAGE_COUNT = (unsigned) std::size(ACTCR_PAGES);

class CActCreate final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { *query->styles |= ACTCR_STYLE_CLASS; }

    void OnCreate (void * msg) override;
    void OnTextScale (void *) override { Refresh(); }
    void OnPostedEvent (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    void Refresh ();
    void EnablePages () { Refresh(); }
    void Create ();
    void Close ();

    bool             m_createMode = false;
    UiInterfaceState m_state{ ACTCR_STATES, ACTCR_STATE_CHOICE };
    int32_t          m_territory = 0;
};

void CActCreate::OnCreate (void * msg) {
    const auto * territory = (const int32_t *) *(void **) msg;
    FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    m_territory = territory && *territory != -1 ? *territory : 0;
    Refresh();
}

void CActCreate::Refresh () {
    ActPagesRefresh(m_frameId, ACTCR_PAGES, ACTCR_PAGE_COUNT, m_state);
    const unsigned title = m_state.GetState() == ACTCR_STATE_CHOICE ? ACTCR_TEXT_CHOICE : ACTCR_TEXT_EMAIL;
    CtlTextSetCodedText(FrameGetChild(m_frameId, ACT_CREATE_CHILD_TITLE), TextEncode(title));
    FrameSetForm(m_frameId, L"ActCreate-Base");
}

void CActCreate::Create () {
    ActPagesDisable(m_frameId, ACTCR_PAGES, ACTCR_PAGE_COUNT);
    FrameCreate(m_frameId, 0, ACT_CREATE_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
    ActCrEmailRecord record = {};
    FrameSendMsg(FrameGetChild(m_frameId, ACT_CREATE_CHILD_EMAIL), ACT_PAGE_MSG_READ, &record, nullptr);
    GcApiCreateAccount(record.email, record.password);
    MemZeroSecure(&record, sizeof(record));
}

void CActCreate::Close () {
    FrameFadeOpacity(m_frameId, 1, 0, ACTCR_FADE_SECONDS, ACTCR_FADE_FLAGS);
    FrameNotify(m_frameId, ACT_CREATE_NOTIFY_CLOSED, 0, nullptr);
    GcApiLogout();
}

void CActCreate::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    if (posted.code != NET_EVENT_ACCOUNT_CREATED)
        return;
    if (posted.bytes < sizeof(int32_t) || !posted.data) {
        LogPrintf(LOG_ERROR, "Account creation: a result of %u bytes ignored", posted.bytes);
        return;
    }
    int32_t error = 0;
    memcpy(&error, posted.data, sizeof(error));
    LoginDestroyChild(m_frameId, ACT_CREATE_CHILD_WAIT);
    if (error == ACTCR_RESULT_CREATED) {
        UiMsgBoxCreate(m_frameId, ACT_CREATE_CHILD_BOX, TextEncode(ACTCR_TEXT_CREATED), 0, 0);
    }
    else if (error == ACTCR_RESULT_AGAIN) {
        EnablePages();
    }
    else {
        UiErrorRecord record = {};
        record.code          = (uint32_t) error;
        UiErrorBoxCreate(m_frameId, ACT_CREATE_CHILD_ERROR, ACTCR_ERROR_KIND, record);
    }
}

void CActCreate::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case ACT_CREATE_CHILD_CHOICE:
            if (note.notifyId != ACT_CHOICE_NOTIFY_CHOSEN || note.value != 1)
                return;
            m_createMode = true;
            if (m_state.SwitchState(ACTCR_STATE_CHOICE))
                Refresh();
            m_state.SetNextState(ACTCR_STATE_EMAIL);
            Refresh();
            return;
        case ACT_CREATE_CHILD_EMAIL:
            if (note.notifyId == ACT_PAGE_NOTIFY_COMPLETE || note.notifyId == ACT_PAGE_NOTIFY_INCOMPLETE) {
                m_state.SetNextState(note.notifyId == ACT_PAGE_NOTIFY_COMPLETE ? ACTCR_EMAIL_COMPLETE : -1);
                Refresh();
            }
            return;
        case ACT_CREATE_CHILD_WAIT:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN2)
                GcApiCancel(ACTCR_CANCEL_KIND);
            return;
        case ACT_CREATE_CHILD_ERROR:
            if (note.notifyId == UI_BOX_NOTIFY_ACCEPT) {
                FrameDestroy(note.childId);
                EnablePages();
            }
            return;
        case ACT_CREATE_CHILD_BOX:
            if (note.notifyId == UI_BOX_NOTIFY_ACCEPT)
                Close();
            return;
        default:
            break;
    }
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    switch (note.childCode) {
        case ACT_CREATE_CHILD_NEXT:
            m_state.GoNext();
            Refresh();
            break;
        case ACT_CREATE_CHILD_PREV:
            m_state.GoBack();
            Refresh();
            break;
        case ACT_CREATE_CHILD_CREATE:
            Create();
            break;
        case ACT_CREATE_CHILD_CANCEL:
            Close();
            break;
        default:
            break;
    }
}

// The choice page.
constexpr uint32_t ACTCH_BUTTON_STYLES   = 0x40000;
constexpr unsigned ACTCH_TEXT_CREATE     = 162;
constexpr unsigned ACTCH_TEXT_HEADER     = 160;
constexpr int      ACTCH_HEADER_STYLE    = 8;
constexpr uint32_t ACTCH_BANNER_ART      = 192400;
constexpr Coord2u  ACTCH_BANNER_DIMS     = { 512, 64 };
constexpr unsigned ACTCH_BANNER_LAYER    = 1;
constexpr uint32_t ACTCH_BORDER_PANEL    = UI_CTL_PANEL_CLASS_DARK;

int ActChBannerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_PAINT) {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & 1u << ACTCH_BANNER_LAYER)
            UiArtDrawImage(hdr.frameId, paint.frameRect, ACTCH_BANNER_ART, ACTCH_BANNER_DIMS, ACTCH_BANNER_LAYER);
    }
    return FrameDefProc(hdr, msg, reply);
}

class CActCreateChoice final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId border = FrameCreate(m_frameId, 0, ACT_CHOICE_CHILD_BORDER, UiCtlPanelProc, nullptr, L"BorderCreate");
        FrameSubclass(border, UiCtlPanelProc, ACTCH_BORDER_PANEL);
        FrameSetMouseFlags(border, 0, FRAME_MOUSE_DEFAULT);
        FrameSetLayer(border, -1);
        ActPagesCreateButton(m_frameId, ACT_CHOICE_CHILD_CREATE, L"BtnCreate", ACTCH_BUTTON_STYLES, ACTCH_TEXT_CREATE);
        FrameCreate(m_frameId, 0, ACT_CHOICE_CHILD_BANNER, ActChBannerProc, nullptr, L"ImgBanner");
        const FrameId header = FrameCreate(m_frameId, 0, ACT_CHOICE_CHILD_HEADER, UiCtlTextProc,
                                           (void *) TextEncode(ACTCH_TEXT_HEADER), L"Header");
        FrameSetTextStyle(header, ACTCH_HEADER_STYLE);
        FrameSetForm(m_frameId, L"ActCreate-CreateLogin");
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode == ACT_CHOICE_CHILD_CREATE && note.notifyId == CTL_NOTIFY_CLICKED)
            FrameNotify(m_frameId, ACT_CHOICE_NOTIFY_CHOSEN, 1, nullptr);
    }
};

} // namespace

int ActCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActCreate>(hdr, msg, reply);
}

int ActCreateChoiceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActCreateChoice>(hdr, msg, reply);
}
