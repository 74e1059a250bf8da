// Account editing: the player picks what to change and is sent to the
// account web page (URL 17), or sees the account's content. The states 2 to
// 11 are reached by no button (Next opens the web page instead); their pages
// and requests are kept for the flow's table. A request is sent only with
// what its page answered: the web notice pages answer nothing, and a change
// or reset without an address would go out empty.

#include "client/ui/account/actedit.h"
#include "client/ui/account/actcreate.h"
#include "client/ui/account/actedcontent.h"
#include "client/ui/account/actlocal.h"
#include "client/ui/account/actpages.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gctrans.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uierror.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <iterator>

namespace {

constexpr unsigned ACTED_STATES          = 24;
constexpr uint32_t ACTED_STYLE_CLASS     = 0x80;
constexpr uint32_t ACTED_STYLE_RESET     = 0x2000;
constexpr uint32_t ACTED_STYLE_LEFT      = 0x2000;
constexpr uint32_t ACTED_STYLE_RIGHT     = 0x4000;
constexpr uint32_t ACTED_STYLE_TYPE_BTN  = 0x40000;
constexpr int32_t  ACTED_WEB_FIRST       = 2;
constexpr int32_t  ACTED_WEB_LAST        = 11;
constexpr unsigned ACTED_URL_ACCOUNT     = 17;
constexpr unsigned ACTED_URL_EXPLAIN     = 34;
constexpr unsigned ACTED_TEXT_CHANGE     = 33;
constexpr unsigned ACTED_TEXT_EMAIL_DONE = 314;
constexpr unsigned ACTED_TEXT_RESET_DONE = 341;
constexpr unsigned ACTED_TEXT_PASSWORD_DONE = 323;
constexpr unsigned ACTED_KIND_CHANGE     = 16;
constexpr unsigned ACTED_KIND_RESET      = 18;
constexpr int32_t  ACTED_RESET_UNKNOWN   = 84;
constexpr float    ACTED_FADE_SECONDS    = 0.25f;
constexpr uint32_t ACTED_FADE_FLAGS      = 1;
constexpr uint32_t ACTED_WEB_BACKGROUND  = 9;
constexpr uint32_t ACTED_TYPE_BACKGROUND = 8;
constexpr int      ACTED_NOTE_TEXT_STYLE = 8;

// States.
enum : int32_t {
    ACTED_ADDRESS        = 2,
    ACTED_PASSWORD       = 3,
    ACTED_EMAIL          = 11,
    ACTED_RESET          = 13,
    ACTED_RESET_WEB      = 14,
    ACTED_TYPE_DEFAULT   = 15,
    ACTED_CONTENT        = 16,
    ACTED_TYPE_NAMED     = 17,
    ACTED_TYPE_BRISEL_9  = 18,
    ACTED_TYPE_BRISEL    = 19,
    ACTED_TYPE_BRISEL_20 = 20,
    ACTED_TYPE_VELNOR    = 21,
};

constexpr uint32_t ActEdStates (int32_t first, int32_t last) {
    return (uint32_t) (((1ull << (last + 1)) - 1) & ~((1ull << first) - 1));
}
constexpr uint32_t ACTED_ALL_STATES = ActEdStates(0, ACTED_STATES - 1);

struct ActEdTitle {
    uint32_t        states;
    unsigned        textId;
    const wchar_t * form;
};
const ActEdTitle ACTED_TITLES[] = {
    { 1u << 2, 147, L"ActEdit-Base" },
    { 1u << 3, 146, L"ActEdit-Base" },
    { 1u << 4 | ActEdStates(6, 10), 80, L"ActEdit-Base" },
    { 1u << 5 | 1u << 11, 148, L"ActEdit-Base" },
    { ActEdStates(13, 14), 339, L"ActEdit-Base" },
    { 1u << 15 | 1u << 17, 149, L"ActEdit-TypeDefault" },
    { 1u << 16, 47370, L"ActEdit-Base" },
    { 1u << 18, 151, L"ActEdit-TypeBrisel" },
    { 1u << 19, 150, L"ActEdit-TypeBrisel" },
    { 1u << 20, 152, L"ActEdit-TypeBrisel" },
    { 1u << 21, 153, L"ActEdit-TypeVelnor" },
    { ActEdStates(22, 23), 154, L"ActEdit-Base" },
};

FrameId ActEdCreateWeb (FrameId parent, FrameChildCode code, const wchar_t * name) {
    return FrameCreate(parent, 0, code, ActEditWebProc, nullptr, name);
}

template <uint32_t STYLES, unsigned TEXT>
FrameId ActEdCreateButton (FrameId parent, FrameChildCode code, const wchar_t * name) {
    return ActPagesCreateButton(parent, code, name, STYLES, TEXT);
}

const ActPageRow ACTED_PAGES[] = {
    { ACT_EDIT_CHILD_WEB, L"AccountEditWeb", ActEdStates(4, 10), 0, 0, true, ActEdCreateWeb },
    { ACT_EDIT_CHILD_ADDRESS, L"Address", 1u << ACTED_ADDRESS, 0, ACT_PAGE_FOCUS, true,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return FrameCreate(parent, 0, code, ActCrAddressProc, nullptr, name);
      } },
    { ACT_EDIT_CHILD_BOTTOM_BAR, L"BottomBar", ACTED_ALL_STATES, -1, 0, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          const FrameId bar = FrameCreate(parent, 0, code, ActBottomBarProc, nullptr, name);
          FrameSetMouseFlags(bar, 0, FRAME_MOUSE_DEFAULT);
          return bar;
      } },
    { ACT_EDIT_CHILD_CANCEL, L"BtnCancel", ActEdStates(13, 21) | 1u << 23, 1, 0, false,
      ActEdCreateButton<ACTED_STYLE_LEFT, 24> },
    { ACT_EDIT_CHILD_CHANGE, L"BtnChange", 1u << 2 | 1u << 3 | 1u << 11, 1, ACT_PAGE_NEEDS_NEXT, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          const FrameId button = ActPagesCreateButton(parent, code, name, ACTED_STYLE_RIGHT, 28);
          CtlBtnSetText(button, TextEncode(ACTED_TEXT_CHANGE));
          return button;
      } },
    { ACT_EDIT_CHILD_NEXT, L"BtnNext", ActEdStates(14, 15) | ActEdStates(17, 21), 1, ACT_PAGE_NEEDS_NEXT, false,
      ActEdCreateButton<ACTED_STYLE_RIGHT, 28> },
    { ACT_EDIT_CHILD_PREV, L"BtnPrev", ActEdStates(2, 11) | 1u << 22, 1, ACT_PAGE_NEEDS_BACK, false,
      ActEdCreateButton<ACTED_STYLE_LEFT, 27> },
    { ACT_EDIT_CHILD_RESET, L"BtnReset", 1u << ACTED_RESET, 1, ACT_PAGE_NEEDS_NEXT, false,
      ActEdCreateButton<ACTED_STYLE_RIGHT, 31> },
    { ACT_EDIT_CHILD_TITLE, L"TopBarText", ACTED_ALL_STATES, 1, 0, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return FrameCreate(parent, 0, code, UiCtlTitleTextProc, nullptr, name);
      } },
    { ACT_EDIT_CHILD_EMAIL, L"Email", 1u << ACTED_EMAIL, 1, ACT_PAGE_FOCUS, true, ActEdCreateWeb },
    { ACT_EDIT_CHILD_PASSWORD, L"Password", 1u << ACTED_PASSWORD, 1, ACT_PAGE_FOCUS, true, ActEdCreateWeb },
    { ACT_EDIT_CHILD_PASSWORD_RESET, L"PasswordReset", ActEdStates(13, 14), 0, ACT_PAGE_FOCUS, true, ActEdCreateWeb },
    { ACT_EDIT_CHILD_TYPE_TEXT, L"TypeExplainText", 1u << 15 | ActEdStates(17, 21), -1, 0, true,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          const FrameId text = FrameCreate(parent, 0, code, UiCtlTextProc, (void *) TextEncode(136), name);
          FrameSetTextStyle(text, ACTED_NOTE_TEXT_STYLE);
          FrameSubclass(text, ActPanelBackgroundProc, ACTED_TYPE_BACKGROUND);
          return text;
      } },
    { ACT_EDIT_CHILD_TYPE_NAME, L"TypeAccountNameBtn", 1u << 15 | 1u << 17, 0, 0, false,
      ActEdCreateButton<ACTED_STYLE_TYPE_BTN, 137> },
    { ACT_EDIT_CHILD_TYPE_PASSWORD, L"TypePasswordBtn", 1u << 15 | ActEdStates(17, 21), 0, 0, false,
      ActEdCreateButton<ACTED_STYLE_TYPE_BTN, 140> },
    { ACT_EDIT_CHILD_TYPE_ADDRESS, L"TypeAddressBtn", 1u << 15 | ActEdStates(17, 21), 0, 0, false,
      ActEdCreateButton<ACTED_STYLE_TYPE_BTN, 138> },
    { ACT_EDIT_CHILD_BORDER, L"Border", ActEdStates(15, 21), 0, 0, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          const FrameId border = FrameCreate(parent, 0, code, UiCtlPanelProc, nullptr, name);
          FrameSetMouseFlags(border, 0, FRAME_MOUSE_DEFAULT);
          return border;
      } },
    { ACT_EDIT_CHILD_EXPLAIN, L"VelnorExplain", 1u << 15 | ActEdStates(17, 21), 1, 0, false,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return FrameCreate(parent, 0, code, CtlTextMlProc, (void *) TextEncode(41047), name);
      } },
    { ACT_EDIT_CHILD_CONTENT, L"Content", 1u << ACTED_CONTENT | ActEdStates(22, 23), 0, 0, true,
      [](FrameId parent, FrameChildCode code, const wchar_t * name) {
          return FrameCreate(parent, 0, code, ActEdContentProc, nullptr, name);
      } },
};
constexpr unsigned ACTED_PAGE_COUNT = (unsigned) std::size(ACTED_PAGES);

// Where a type button leads from the current state; -1 where it has none.
int32_t ActEdTypeTarget (FrameChildCode button, int32_t state) {
    if (button == ACT_EDIT_CHILD_TYPE_NAME)
        return state == ACTED_TYPE_NAMED ? 5 : 11;
    const bool password = button == ACT_EDIT_CHILD_TYPE_PASSWORD;
    switch (state) {
        case ACTED_CONTENT:        return 4;
        case ACTED_TYPE_BRISEL_9:  return 7;
        case ACTED_TYPE_BRISEL:    return 6;
        case ACTED_TYPE_BRISEL_20: return password ? 9 : 8;
        case ACTED_TYPE_VELNOR:    return password ? 3 : 10;
        default:                   return password ? 3 : 2;
    }
}

int32_t ActEdStartState (uint32_t styles) {
    if (styles & ACTED_STYLE_RESET)
        return ACTED_RESET;
    switch (GcApiGetAccountType()) {
        case 4:
        case 13: return ACTED_TYPE_BRISEL;
        case 8:  return ACTED_TYPE_VELNOR;
        case 9:  return ACTED_TYPE_BRISEL_9;
        case 10:
        case 12: return ACTED_CONTENT;
        default: return ACTED_TYPE_DEFAULT;
    }
}

// The result records of the three requests: the error, then an address.
struct ActEdResult {
    int32_t error;
    wchar_t first[64];
    wchar_t second[64];
};

class CActEdit final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { *query->styles |= ACTED_STYLE_CLASS; }

    void OnCreate (void * msg) override;
    void OnPostedEvent (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    void Refresh ();
    void Next ();
    void Close ();
    void StartRequest (FrameChildCode wait);
    void ChangeOrReset ();
    void OnResult (unsigned code, const ActEdResult & result);

    UiInterfaceState m_state{ ACTED_STATES, UiInterfaceState::InitEmpty };
};

void CActEdit::OnCreate (void *) {
    m_state.SetState(ActEdStartState(FrameTestStyles(m_frameId, ~0u)));
    Refresh();
}

void CActEdit::Refresh () {
    ActPagesRefresh(m_frameId, ACTED_PAGES, ACTED_PAGE_COUNT, m_state);
    const uint32_t bit = 1u << m_state.GetState();
    for (const ActEdTitle & title : ACTED_TITLES) {
        if (!(title.states & bit))
            continue;
        CtlTextSetCodedText(FrameGetChild(m_frameId, ACT_EDIT_CHILD_TITLE), TextEncode(title.textId));
        FrameSetForm(m_frameId, title.form);
        return;
    }
}

void CActEdit::Next () {
    const int32_t next = m_state.GetNextState();
    if (next >= ACTED_WEB_FIRST && next <= ACTED_WEB_LAST) {
        UiOpenUrlId(ACTED_URL_ACCOUNT);
        return;
    }
    m_state.GoNext();
    Refresh();
}

void CActEdit::Close () {
    FrameFadeOpacity(m_frameId, 1, 0, ACTED_FADE_SECONDS, ACTED_FADE_FLAGS);
    FrameNotify(m_frameId, ACT_EDIT_NOTIFY_CLOSED, 0, nullptr);
}

void CActEdit::StartRequest (FrameChildCode wait) {
    ActPagesDisable(m_frameId, ACTED_PAGES, ACTED_PAGE_COUNT);
    FrameCreate(m_frameId, 0, wait, DlgNetCancelProc, nullptr, nullptr);
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
}

// The page's answer: what was typed, the second text ACT_PASSWORD_CHARS
// (password page) or ACT_PASSWORD_CHARS - 1 (e-mail page) further on.
void CActEdit::ChangeOrReset () {
    const int32_t state = m_state.GetState();
    FrameChildCode page = ACT_EDIT_CHILD_PASSWORD_RESET;
    if (state == ACTED_PASSWORD)
        page = ACT_EDIT_CHILD_PASSWORD;
    else if (state == ACTED_EMAIL)
        page = ACT_EDIT_CHILD_EMAIL;
    else if (state != ACTED_RESET)
        return;
    wchar_t answer[2 * ACT_PASSWORD_CHARS] = {};
    FrameSendMsg(FrameGetChild(m_frameId, page), ACT_PAGE_MSG_READ, answer, nullptr);
    answer[std::size(answer) - 1] = 0;
    const wchar_t * second = answer + (state == ACTED_EMAIL ? ACT_PASSWORD_CHARS - 1 : ACT_PASSWORD_CHARS);
    const bool      ready  = answer[0] && (state == ACTED_RESET || second[0]);
    if (!ready) {
        LogPrintf(LOG_INFO, "Account editing: nothing to send in state %d", state);
    }
    else if (state == ACTED_RESET) {
        StartRequest(ACT_EDIT_CHILD_WAIT_RESET);
        GcApiResetPassword(answer);
    }
    else if (state == ACTED_PASSWORD) {
        StartRequest(ACT_EDIT_CHILD_WAIT_PASSWORD);
        GcApiChangePassword(answer, second);
    }
    else {
        StartRequest(ACT_EDIT_CHILD_WAIT_EMAIL);
        GcApiChangeEmail(answer, second);
    }
    MemZeroSecure(answer, sizeof(answer));
}

void CActEdit::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    if (posted.code != NET_EVENT_EMAIL_CHANGED && posted.code != NET_EVENT_PASSWORD_RESET
        && posted.code != NET_EVENT_PASSWORD_CHANGED)
        return;
    if (posted.bytes < sizeof(int32_t) || !posted.data) {
        LogPrintf(LOG_ERROR, "Account editing: a result %u of %u bytes ignored", posted.code, posted.bytes);
        return;
    }
    ActEdResult result = {};
    memcpy(&result, posted.data, posted.bytes < sizeof(result) ? posted.bytes : sizeof(result));
    result.first[std::size(result.first) - 1]   = 0;
    result.second[std::size(result.second) - 1] = 0;
    OnResult(posted.code, result);
}

void CActEdit::OnResult (unsigned code, const ActEdResult & result) {
    const FrameChildCode wait = code == NET_EVENT_EMAIL_CHANGED  ? ACT_EDIT_CHILD_WAIT_EMAIL
                              : code == NET_EVENT_PASSWORD_RESET ? ACT_EDIT_CHILD_WAIT_RESET
                                                                 : ACT_EDIT_CHILD_WAIT_PASSWORD;
    LoginDestroyChild(m_frameId, wait);
    FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    UiErrorRecord record = {};
    record.code          = (uint32_t) result.error;
    if (result.error == 0) {
        CodedText text = nullptr;
        if (code == NET_EVENT_EMAIL_CHANGED)
            text = TextEncodeParams(ACTED_TEXT_EMAIL_DONE, { { TEXT_PARAM_LITERAL_FIRST, result.first },
                                                             { TEXT_PARAM_LITERAL_FIRST + 1, result.second } });
        else if (code == NET_EVENT_PASSWORD_RESET)
            text = TextEncodeParams(ACTED_TEXT_RESET_DONE, { { TEXT_PARAM_LITERAL_FIRST, result.first } });
        else
            text = TextEncode(ACTED_TEXT_PASSWORD_DONE);
        UiMsgBoxCreate(m_frameId, ACT_EDIT_CHILD_BOX, text, 0, 0);
    }
    else if (code == NET_EVENT_PASSWORD_RESET && result.error == ACTED_RESET_UNKNOWN) {
        m_state.SwitchState(ACTED_RESET_WEB);
        m_state.SetNextState(10);
        Refresh();
        Next();
    }
    else if (result.error != 1) {
        UiErrorBoxCreate(m_frameId, ACT_EDIT_CHILD_ERROR,
                         code == NET_EVENT_PASSWORD_RESET ? ACTED_KIND_RESET : ACTED_KIND_CHANGE, record);
    }
    if (!FrameGetChild(m_frameId, ACT_EDIT_CHILD_ERROR))
        Refresh();
}

void CActEdit::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    const FrameChildCode code  = note.childCode;
    if (code >= ACT_EDIT_CHILD_WAIT_FIRST && note.notifyId == DLG_MSG_NOTIFY_BTN2) {
        GcApiCancel((unsigned) (code - ACT_EDIT_CHILD_WAIT_FIRST));
        return;
    }
    switch (code) {
        case ACT_EDIT_CHILD_BOX:
            if (note.notifyId == UI_BOX_NOTIFY_ACCEPT)
                Close();
            return;
        case ACT_EDIT_CHILD_ERROR:
            if (note.notifyId == UI_BOX_NOTIFY_ACCEPT) {
                FrameDestroy(note.childId);
                m_state.SetNextState(-1);
                Refresh();
            }
            return;
        case ACT_EDIT_CHILD_WEB:
        case ACT_EDIT_CHILD_EMAIL:
        case ACT_EDIT_CHILD_PASSWORD:
        case ACT_EDIT_CHILD_PASSWORD_RESET:
            if (note.notifyId == ACT_WEB_NOTIFY_STATE && note.param)
                *(int32_t *) note.param = m_state.GetState();
            else if (note.notifyId == ACT_WEB_NOTIFY_CLOSE)
                Close();
            return;
        case ACT_EDIT_CHILD_CONTENT:
            if (note.notifyId == ACT_CONTENT_NOTIFY_STORE)
                FrameNotify(m_frameId, ACT_EDIT_NOTIFY_CONTENT, 0, nullptr);
            return;
        case ACT_EDIT_CHILD_EXPLAIN:
            if (note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR && note.value == 1)
                UiOpenUrlId(ACTED_URL_EXPLAIN);
            return;
        default:
            break;
    }
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    switch (code) {
        case ACT_EDIT_CHILD_TYPE_NAME:
        case ACT_EDIT_CHILD_TYPE_PASSWORD:
        case ACT_EDIT_CHILD_TYPE_ADDRESS:
            m_state.SetNextState(ActEdTypeTarget(code, m_state.GetState()));
            Refresh();
            break;
        case ACT_EDIT_CHILD_NEXT:
            Next();
            break;
        case ACT_EDIT_CHILD_PREV:
            m_state.GoBack();
            Refresh();
            break;
        case ACT_EDIT_CHILD_CHANGE:
        case ACT_EDIT_CHILD_RESET:
            ChangeOrReset();
            break;
        case ACT_EDIT_CHILD_CANCEL:
            Close();
            break;
        default:
            break;
    }
}

// The web notice page.
constexpr FrameChildCode ACTWEB_CHILD_TITLE  = 1;
constexpr uint32_t       ACTWEB_TITLE_STYLES = 0x24000;
constexpr unsigned       ACTWEB_TEXT_TITLE   = 97913;

class CActEditWeb final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameSubclass(m_frameId, ActPanelBackgroundProc, ACTED_WEB_BACKGROUND);
        const FrameId title = FrameCreate(m_frameId, ACTWEB_TITLE_STYLES, ACTWEB_CHILD_TITLE, UiCtlTextProc,
                                          (void *) TextEncode(ACTWEB_TEXT_TITLE), L"Title");
        FrameSetTextStyle(title, ACTED_NOTE_TEXT_STYLE);
        FrameSetForm(m_frameId, L"ActEditWeb");
        AskState();
    }
    void OnShow (void * msg) override {
        if (FrameMsgValue(msg))
            AskState();
    }

private:
    void AskState () {
        int32_t state = -1;
        FrameNotify(m_frameId, ACT_WEB_NOTIFY_STATE, 0, &state);
    }
};

} // namespace

int ActEditProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActEdit>(hdr, msg, reply);
}

int ActEditWebProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActEditWeb>(hdr, msg, reply);
}
