// The account re-login dialog: the login identity control with the account
// name fixed to the logged-in account, so only the password is typed, and
// a new login for that same account. Its owner is the re-login box, which
// turns 6 and 7 into its own answers.

#include "client/ui/account/actedit.h"
#include "client/ui/account/actlocal.h"
#include "client/ui/account/actlogin.h"
#include "client/char/charcli.h"
#include "client/chat/ctchat.h"
#include "client/mission/mscli.h"
#include "client/net/cli/gctrans.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

constexpr uint32_t ACTAUTH_CLASS_STYLES   = FRAME_STYLE_MODAL | FRAME_STYLE_POPUP;
constexpr uint32_t ACTAUTH_CHARACTER_KNOWN = 0x2000;
constexpr uint32_t ACTAUTH_IDENTITY_STYLES = LOGIN_CTL_STYLE_ACCOUNT_FIXED | LOGIN_CTL_STYLE_NO_REMEMBER;
constexpr uint32_t ACTAUTH_LOGIN_STYLES   = 0x224002;
constexpr uint32_t ACTAUTH_CANCEL_STYLES  = 0x222000;
constexpr unsigned ACTAUTH_TEXT_TITLE     = 343;
constexpr int      ACTAUTH_TITLE_STYLE    = 1;
constexpr unsigned ACTAUTH_TEXT_LOGIN     = 344;
constexpr unsigned ACTAUTH_TEXT_CANCEL    = 345;
constexpr unsigned ACTAUTH_CHARACTER_CHARS = 20;
constexpr unsigned ACTAUTH_LOGIN_KIND     = 1;
constexpr unsigned ACTAUTH_ERROR_KIND     = NET_EVENT_LOGIN;
constexpr int32_t  ACTAUTH_ERROR_CANCELLED = 1;
constexpr int32_t  ACTAUTH_ERROR_LOGGED_OUT = 8;
constexpr int32_t  ACTAUTH_ERROR_FOCUS    = 11;
constexpr int32_t  ACTAUTH_ERROR_RETRY    = 3039;
constexpr uint32_t ACTAUTH_ERROR_RETRY_SHOWN = 247;

class CActDlgAuth final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) {
        *query->styles |= ACTAUTH_CLASS_STYLES;
        query->baseProc = CtlDefDlgProc;
    }

    void OnCreate (void *) override {
        GcApiGetAccountName(m_account, LOGIN_ACCOUNT_CHARS);
        ReadCharacterName();
        const FrameId title = FrameCreate(m_frameId, 0, ACT_AUTH_CHILD_TITLE, UiCtlTextProc,
                                          (void *) TextEncode(ACTAUTH_TEXT_TITLE), L"TxtTitle");
        FrameSetTextStyle(title, ACTAUTH_TITLE_STYLE);
        const uint32_t identityStyles = ACTAUTH_IDENTITY_STYLES | (m_character[0] ? ACTAUTH_CHARACTER_KNOWN : 0);
        m_identity = { m_account, m_character };
        FrameCreate(m_frameId, identityStyles, ACT_AUTH_CHILD_IDENTITY, LoginIdentityProc, &m_identity, L"CtlLogin");
        CreateButton(ACT_AUTH_CHILD_LOGIN, ACTAUTH_LOGIN_STYLES, ACTAUTH_TEXT_LOGIN, L"BtnLogin");
        CreateButton(ACT_AUTH_CHILD_CANCEL, ACTAUTH_CANCEL_STYLES, ACTAUTH_TEXT_CANCEL, L"BtnCancel");
        FrameSetForm(m_frameId, L"ActDlgAuth");
        uint32_t complete = 0;
        ToIdentity(LOGIN_MSG_IS_COMPLETE, &complete);
        FrameEnable(Child(ACT_AUTH_CHILD_LOGIN), complete != 0);
    }

    void OnPostedEvent (void * msg) override {
        const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
        GcLoginResult result;
        if (posted.code == NET_EVENT_LOGIN && LoginReadResult(posted, &result))
            OnLoginResult(result);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case ACT_AUTH_CHILD_IDENTITY:
                if (note.notifyId == LOGIN_NOTIFY_COMPLETE)
                    FrameEnable(Child(ACT_AUTH_CHILD_LOGIN), note.value != 0);
                break;
            case ACT_AUTH_CHILD_LOGIN:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    StartLogin();
                break;
            case ACT_AUTH_CHILD_CANCEL:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, ACT_AUTH_NOTIFY_CANCELLED, 0, nullptr);
                break;
            case ACT_AUTH_CHILD_WAIT:
                // The login then ends with a cancelled result.
                if (note.notifyId == DLG_MSG_NOTIFY_BTN2) {
                    GcApiCancel(ACTAUTH_LOGIN_KIND);
                    FrameEnable(note.childId, false);
                }
                break;
            case ACT_AUTH_CHILD_BOX_FOCUS:
            case ACT_AUTH_CHILD_BOX_RETRY:
            case ACT_AUTH_CHILD_BOX_ACCOUNT:
                if (note.notifyId == UI_BOX_NOTIFY_ACCEPT) {
                    FrameDestroy(note.childId);
                    FrameEnable(m_frameId, true);
                    ToIdentity(note.childCode == ACT_AUTH_CHILD_BOX_ACCOUNT ? LOGIN_MSG_FOCUS_ACCOUNT : LOGIN_MSG_FOCUS);
                }
                break;
            default:
                break;
        }
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void ToIdentity (unsigned msgId, void * reply = nullptr) const {
        FrameSendMsg(Child(ACT_AUTH_CHILD_IDENTITY), msgId, nullptr, reply);
    }

    void CreateButton (FrameChildCode code, uint32_t styles, unsigned textId, const wchar_t name[]) {
        CtlBtnSetText(FrameCreate(m_frameId, styles, code, UiCtlBtnProc, nullptr, name), TextEncode(textId));
    }

    // The own character's name as players see it, else the one kept from the
    // last login.
    void ReadCharacterName () {
        m_character[0] = 0;
        if (const unsigned player = MissionCliGetPlayerId()) {
            if (const wchar_t * name = CharCliPlayerGetCharName2(player))
                ChatCopyPlayerName(m_character, name, ACTAUTH_CHARACTER_CHARS);
        }
        if (!m_character[0])
            StrCopy(m_character, PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME), ACTAUTH_CHARACTER_CHARS);
    }

    void StartLogin () {
        LoginCredentials credentials;
        ToIdentity(LOGIN_MSG_READ_CREDENTIALS, &credentials);
        FrameCreate(m_frameId, 0, ACT_AUTH_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        FrameEnable(m_frameId, false);
        // The account is the logged-in one whatever the field shows.
        GcApiLogin(m_account, credentials.password, nullptr);
        MemZeroSecure(&credentials, sizeof(credentials));
    }

    void OnLoginResult (const GcLoginResult & result) {
        LoginDestroyChild(m_frameId, ACT_AUTH_CHILD_WAIT);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        FrameChildCode box = ACT_AUTH_CHILD_BOX_ACCOUNT;
        uint32_t       shown = (uint32_t) result.error;
        switch (result.error) {
            case 0:
                MissionCliResetChapterMasks();
                FrameNotify(m_frameId, ACT_AUTH_NOTIFY_LOGGED_IN, 0, nullptr);
                return;
            case ACTAUTH_ERROR_CANCELLED:
                FrameEnable(m_frameId, true);
                return;
            case ACTAUTH_ERROR_LOGGED_OUT:
                GcApiLogout();
                break;
            case ACTAUTH_ERROR_FOCUS:
                box = ACT_AUTH_CHILD_BOX_FOCUS;
                break;
            case ACTAUTH_ERROR_RETRY:
                box   = ACT_AUTH_CHILD_BOX_RETRY;
                shown = ACTAUTH_ERROR_RETRY_SHOWN;
                break;
            default:
                break;
        }
        UiErrorBoxCreate(m_frameId, box, ACTAUTH_ERROR_KIND, LoginErrorRecord(result, shown));
    }

    wchar_t       m_account[LOGIN_ACCOUNT_CHARS]       = {};
    wchar_t       m_character[ACTAUTH_CHARACTER_CHARS] = {};
    LoginIdentity m_identity                           = {};
};

} // namespace

int ActDlgAuthProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActDlgAuth>(hdr, msg, reply);
}
