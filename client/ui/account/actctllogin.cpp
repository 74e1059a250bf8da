// The account name and password control, and the identity control that
// hosts it as the only page of a page control. The login dialog talks to the
// identity control with messages 1070 to 1076, which it forwards to the page
// shown; the page answers them.

#include "client/ui/account/actlogin.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

constexpr uint32_t ACTCTL_TEXT_STYLES      = 0x20000;
constexpr int      ACTCTL_TEXT_STYLE       = 8;
constexpr unsigned ACTCTL_TEXT_ACCOUNT     = 171;
constexpr unsigned ACTCTL_TEXT_PASSWORD    = 172;
constexpr unsigned ACTCTL_TEXT_REMEMBER    = 175;
constexpr unsigned ACTCTL_PREF_REMEMBER    = 45;
constexpr uint32_t ACTCTL_PAGE_STYLES      = 0x22300;
constexpr uint32_t ACTCTL_PAGE_STYLE_MASK  = 0x17000;
constexpr unsigned ACTCTL_TEXT_PAGE        = 89218;
constexpr FrameChildCode ACTCTL_CHILD_PAGES = 0;

class CLoginAccountCtl final : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        switch (hdr.msgId) {
            case LOGIN_MSG_READ_CREDENTIALS: ReadCredentials((LoginCredentials *) reply); break;
            case LOGIN_MSG_RESET:
                ClearPassword();
                CtlEditSetText(Child(LOGIN_CTL_CHILD_ACCOUNT), L"");
                FrameSetFocus(Child(LOGIN_CTL_CHILD_ACCOUNT));
                NotifyComplete();
                break;
            case LOGIN_MSG_CLEAR_PASSWORD: ClearPassword(); break;
            case LOGIN_MSG_IS_COMPLETE:    *(uint32_t *) reply = IsComplete(); break;
            case LOGIN_MSG_FOCUS_ACCOUNT:  FrameSetFocus(Child(LOGIN_CTL_CHILD_ACCOUNT)); break;
            case LOGIN_MSG_FOCUS:          FocusField(); break;
            case LOGIN_MSG_SET_TERRITORY:
                FrameSendMsg(Child(LOGIN_CTL_CHILD_ACCOUNT), LOGIN_EDIT_MSG_SET_TERRITORY, msg, nullptr);
                break;
            case LOGIN_MSG_SET_ACCOUNT:
                CtlEditSetText(Child(LOGIN_CTL_CHILD_ACCOUNT), (const wchar_t *) msg);
                NotifyComplete();
                break;
            default:
                return false;
        }
        *result = 1;
        return true;
    }

    void OnCreate (void * msg) override {
        FrameSetMouseFlags(m_frameId, 0, FRAME_MOUSE_DEFAULT);
        const LoginIdentity * identity = (const LoginIdentity *) *(void **) msg;
        UI_ASSERT_NAMED(identity, "msg.createParam");
        const uint32_t styles = FrameTestStyles(m_frameId, ~0u);
        CreateText(LOGIN_CTL_CHILD_ACCOUNT_TEXT, ACTCTL_TEXT_ACCOUNT, L"TxtAccount");
        const FrameId account = FrameCreate(m_frameId, 0, LOGIN_CTL_CHILD_ACCOUNT, LoginAccountEditProc, nullptr,
                                            L"EditAccount");
        if (styles & LOGIN_CTL_STYLE_ACCOUNT_FIXED)
            FrameEnable(account, false);
        if (!(styles & LOGIN_CTL_STYLE_NO_REMEMBER)) {
            const FrameId remember = FrameCreate(m_frameId, CTL_BTN_STYLE_CHECKBOX, LOGIN_CTL_CHILD_REMEMBER,
                                                 UiCtlBtnProc, nullptr, L"BtnRemember");
            CtlBtnSetText(remember, TextEncode(ACTCTL_TEXT_REMEMBER));
            CtlBtnSetChecked(remember, PrefGetFlag(ACTCTL_PREF_REMEMBER) != 0);
        }
        CreateText(LOGIN_CTL_CHILD_PASSWORD_TEXT, ACTCTL_TEXT_PASSWORD, L"TxtPassword");
        const FrameId password = FrameCreate(m_frameId, CTL_EDIT_STYLE_PASSWORD, LOGIN_CTL_CHILD_PASSWORD,
                                             UiCtlEditProc, nullptr, L"EditPassword");
        CtlEditSetMaxChars(password, LOGIN_PASSWORD_CHARS);
        const bool hasEmail = identity->email && identity->email[0];
        if (hasEmail)
            CtlEditSetText(account, identity->email);
        FrameSetFocus(hasEmail ? password : account);
        FrameSetForm(m_frameId, L"ActCtlLogin");
    }

    void OnEnable (void * msg) override {
        const bool enabled = FrameMsgValue(msg) != 0;
        FrameEnable(Child(LOGIN_CTL_CHILD_ACCOUNT),
                    enabled && !FrameTestStyles(m_frameId, LOGIN_CTL_STYLE_ACCOUNT_FIXED));
        FrameEnable(Child(LOGIN_CTL_CHILD_PASSWORD), enabled);
        if (enabled)
            FrameSetFocus(Child(AccountEmpty() ? LOGIN_CTL_CHILD_ACCOUNT : LOGIN_CTL_CHILD_PASSWORD));
        else if (FrameIsAncestor(m_frameId, FrameGetFocus()))
            FrameSetFocus(0);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case LOGIN_CTL_CHILD_ACCOUNT:
            case LOGIN_CTL_CHILD_PASSWORD:
                if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                    NotifyComplete();
                else if (note.notifyId == CTL_EDIT_NOTIFY_TAB)
                    FrameSetFocus(Child(note.childCode == LOGIN_CTL_CHILD_ACCOUNT ? LOGIN_CTL_CHILD_PASSWORD
                                                                                  : LOGIN_CTL_CHILD_ACCOUNT));
                break;
            case LOGIN_CTL_CHILD_REMEMBER:
                if (note.notifyId == CTL_NOTIFY_CHECKED || note.notifyId == CTL_NOTIFY_UNCHECKED)
                    PrefSetFlag(ACTCTL_PREF_REMEMBER, note.notifyId == CTL_NOTIFY_CHECKED);
                break;
            default:
                break;
        }
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void CreateText (FrameChildCode code, unsigned textId, const wchar_t name[]) {
        const FrameId text = FrameCreate(m_frameId, ACTCTL_TEXT_STYLES, code, UiCtlTextProc,
                                         (void *) TextEncode(textId), name);
        FrameSetTextStyle(text, ACTCTL_TEXT_STYLE);
    }

    void GetAccountName (wchar_t name[LOGIN_ACCOUNT_CHARS]) const {
        name[0] = 0;
        FrameSendMsg(Child(LOGIN_CTL_CHILD_ACCOUNT), LOGIN_EDIT_MSG_GET_NAME, FrameMsgFromValue(LOGIN_ACCOUNT_CHARS),
                     name);
    }

    bool AccountEmpty () const { return CtlEditGetTextLength(Child(LOGIN_CTL_CHILD_ACCOUNT)) == 0; }

    void ReadCredentials (LoginCredentials * credentials) const {
        memset(credentials, 0, sizeof(*credentials));
        GetAccountName(credentials->accountName);
        CtlEditGetText(Child(LOGIN_CTL_CHILD_PASSWORD), LOGIN_PASSWORD_CHARS, credentials->password);
    }

    // A name with a backslash logs in without a password; the server decides.
    uint32_t IsComplete () const {
        wchar_t name[LOGIN_ACCOUNT_CHARS];
        GetAccountName(name);
        if (!name[0])
            return 0;
        return CtlEditGetTextLength(Child(LOGIN_CTL_CHILD_PASSWORD)) != 0 || StrChr(name, L'\\') != nullptr;
    }

    void NotifyComplete () { FrameNotify(m_frameId, LOGIN_NOTIFY_COMPLETE, IsComplete(), nullptr); }

    void ClearPassword () {
        CtlEditSetText(Child(LOGIN_CTL_CHILD_PASSWORD), L"");
        NotifyComplete();
    }

    void FocusField () {
        const FrameId account = Child(LOGIN_CTL_CHILD_ACCOUNT);
        FrameSetFocus(!AccountEmpty() || !FrameIsEnabled(account) ? Child(LOGIN_CTL_CHILD_PASSWORD) : account);
    }
};

class CLoginIdentity final : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.msgId < LOGIN_MSG_READ_CREDENTIALS || hdr.msgId > LOGIN_MSG_SET_ACCOUNT)
            return false;
        const FrameId page = CurrentPage();
        *result = page ? FrameSendMsg(page, hdr.msgId, msg, reply) : 0;
        return true;
    }

    void OnCreate (void * msg) override {
        const FrameId pages = FrameCreate(m_frameId, ACTCTL_PAGE_STYLES, ACTCTL_CHILD_PAGES, UiCtlPageProc, nullptr,
                                          nullptr);
        const CtlPageItem page = { TextEncode(ACTCTL_TEXT_PAGE),
                                   FrameTestStyles(m_frameId, ACTCTL_PAGE_STYLE_MASK), 0, LoginAccountCtlProc,
                                   *(void **) msg };
        CtlPageAddPage(pages, page);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode != ACTCTL_CHILD_PAGES)
            return;
        if (note.notifyId == CTL_PAGE_NOTIFY_SELECTED) {
            const FrameId page     = CurrentPage();
            uint32_t      complete = 0;
            FrameSendMsg(page, LOGIN_MSG_CLEAR_PASSWORD, nullptr, nullptr);
            FrameSendMsg(page, LOGIN_MSG_IS_COMPLETE, nullptr, &complete);
            FrameNotify(m_frameId, LOGIN_NOTIFY_COMPLETE, complete, nullptr);
        }
        else if (note.notifyId == CTL_PAGE_NOTIFY_FORWARDED) {
            const CtlPageNotify & forwarded = *(const CtlPageNotify *) note.value;
            if (forwarded.notifyId > FRAME_NOTIFY_CLICK)
                FrameNotify(m_frameId, forwarded.notifyId, forwarded.value, nullptr);
        }
    }

    void OnResize (void * msg) override {
        FrameSetRect(FrameGetChild(m_frameId, ACTCTL_CHILD_PAGES), { 0, 0 },
                     ((const FrameMsgRectChanged *) msg)->clientSize);
    }

    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer = FrameMeasure(FrameGetChild(m_frameId, ACTCTL_CHILD_PAGES),
                                       { measure.availableWidth, measure.availableHeight });
    }

private:
    FrameId CurrentPage () const {
        const FrameId pages   = FrameGetChild(m_frameId, ACTCTL_CHILD_PAGES);
        int32_t       current = -1;
        FrameSendMsg(pages, CTL_PAGE_MSG_GET_CURRENT, nullptr, &current);
        return current < 0 ? 0 : CtlPageGetPageFrame(pages, current);
    }
};

} // namespace

int LoginAccountCtlProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CLoginAccountCtl>(hdr, msg, reply);
}

int LoginIdentityProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CLoginIdentity>(hdr, msg, reply);
}
