// The login dialog: reads the credentials from its identity control, checks
// the account name, hands name and password to the network client and waits
// for the login result, which is posted to the frames registered for it.
// The credentials record is zeroed as soon as GcApiLogin has taken it.

#include "client/ui/account/actlogin.h"
#include "client/ui/account/actlocal.h"
#include "client/friend/friend.h"
#include "client/mission/mscli.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlurl.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uierror.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/sound/snd.h"
#include "engine/text/text.h"
#include "net/diaglib/diag.h"
#include "net/gamelib/gmname.h"
#include "base/os/install.h"
#include "base/os/ospath.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

constexpr uint32_t ACTDLG_LOGIN_BTN_STYLES   = 0x224002;
constexpr int      ACTDLG_LOGIN_BTN_TEXT_STYLE = 1;
constexpr unsigned ACTDLG_TEXT_LOGIN         = 173;
constexpr unsigned ACTDLG_TEXT_CREATE        = 174;
constexpr unsigned ACTDLG_TEXT_FORGOT        = 177;
constexpr unsigned ACTDLG_TEXT_NET_DIAG      = 82770;
constexpr unsigned ACTDLG_TEXT_TERRITORY     = 47364;
constexpr unsigned ACTDLG_TEXT_BAD_NAME      = 1276;
constexpr uintptr_t ACTDLG_URL_SUPPORT       = 13;
constexpr unsigned ACTDLG_URL_FORGOT         = 11;
constexpr Argb     ACTDLG_LINK_COLOR         = 0xffffeab8;
constexpr Argb     ACTDLG_LINK_HOVER_COLOR   = 0xfffff5df;
constexpr float    ACTDLG_LIST_HEIGHT        = 100;
constexpr float    ACTDLG_BOX_SIZE           = 500;
constexpr unsigned ACTDLG_NAME_FLAGS         = NAME_EMAIL_FLAG_NO_DOMAIN_DOT | NAME_EMAIL_FLAG_LIST;
constexpr unsigned ACTDLG_SOUND_FADE_MS      = 100;
constexpr unsigned ACTDLG_DIAG_PATH_CHARS    = 260;
constexpr unsigned ACTDLG_LOGIN_KIND         = 1;
constexpr unsigned ACTDLG_ERROR_KIND         = 14;
constexpr unsigned ACTDLG_PREF_REMEMBER      = 45;
constexpr unsigned ACTDLG_LANGUAGE_TERRITORY_LIST = TEXT_LANGUAGE_CHINESE_SIMP;

constexpr int32_t  ACTDLG_ERROR_CANCELLED    = 1;
constexpr int32_t  ACTDLG_ERROR_LOGGED_OUT   = 8;
constexpr int32_t  ACTDLG_ERROR_RETRY        = 3039;
constexpr uint32_t ACTDLG_ERROR_RETRY_SHOWN  = 247;
constexpr FrameChildCode ACTDLG_CHILD_RETRY_BOX = 10;

// The territory list: text, value; the value is the login territory.
constexpr struct {
    unsigned text;
    uint32_t territory;
} ACTDLG_TERRITORIES[LOGIN_TERRITORIES] = { { 47369, 0 }, { 47368, 1 }, { 47759, 2 } };
// The account territory each list entry stands for.
constexpr int32_t ACTDLG_ENTRY_TERRITORY[LOGIN_TERRITORIES] = { 7, 5, 6 };

class CLoginDialog final : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int *) {
        switch (hdr.msgId) {
            case LOGIN_DLG_MSG_LOGIN:          StartLogin((const wchar_t *) msg); return true;
            case LOGIN_DLG_MSG_RESET:          ToIdentity(LOGIN_MSG_RESET); return true;
            case LOGIN_DLG_MSG_CLEAR_PASSWORD: ToIdentity(LOGIN_MSG_CLEAR_PASSWORD); return true;
            case LOGIN_DLG_MSG_READ:           ToIdentity(LOGIN_MSG_READ_CREDENTIALS, nullptr, reply); return true;
            case LOGIN_DLG_MSG_AUTO_LOGIN: {
                const LoginAutoStart & start = *(const LoginAutoStart *) msg;
                ToIdentity(LOGIN_MSG_SET_ACCOUNT, (void *) start.accountName);
                StartLogin(start.password, start.characterName);
                return true;
            }
            default:                           return false;
        }
    }

    void OnCreate (void *) override {
        m_identity = { PrefGetString(PREF_STRING_EMAIL), PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME) };
        FrameSetLayer(FrameCreate(m_frameId, 0, LOGIN_DLG_CHILD_IDENTITY, LoginIdentityProc, &m_identity, L"Login"),
                      -1);
        const FrameId login = FrameCreate(m_frameId, ACTDLG_LOGIN_BTN_STYLES, LOGIN_DLG_CHILD_LOGIN, UiCtlBtnProc,
                                          nullptr, L"BtnLogin");
        CtlBtnSetText(login, TextEncode(ACTDLG_TEXT_LOGIN));
        FrameSetTextStyle(login, ACTDLG_LOGIN_BTN_TEXT_STYLE);
        CreateLink(LOGIN_DLG_CHILD_CREATE, ACTDLG_TEXT_CREATE, L"BtnCreate");
        const FrameId list = FrameCreate(m_frameId, 0, LOGIN_DLG_CHILD_TERRITORY, UiCtlDropListProc, nullptr,
                                         L"DrpTerritory");
        FrameSetLayer(list, 1);
        for (const auto & entry : ACTDLG_TERRITORIES)
            CtlDropListAddItem(list, TextEncode(entry.text), entry.territory);
        CtlDropListSetListHeight(list, ACTDLG_LIST_HEIGHT);
        FrameSetLayer(FrameCreate(m_frameId, 0, LOGIN_DLG_CHILD_TERRITORY_TEXT, UiCtlTextProc,
                                  (void *) TextEncode(ACTDLG_TEXT_TERRITORY), L"TxtTerritory"),
                      1);
        CreateLink(LOGIN_DLG_CHILD_FORGOT, ACTDLG_TEXT_FORGOT, L"BtnForgot");
        FrameCreate(m_frameId, 0, LOGIN_DLG_CHILD_SUPPORT, UiCtlUrlProc, (void *) ACTDLG_URL_SUPPORT, L"UrlSupport");
        CreateLink(LOGIN_DLG_CHILD_NET_DIAG, ACTDLG_TEXT_NET_DIAG, L"BtnNetDiag");
        SelectTerritory(TextGetLanguage());
        FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
        FrameSetForm(m_frameId, L"ActDlgLogin");
        UpdateButton();
    }

    // Enabled again on a way back after a login that succeeded: the fields
    // were disabled when it started.
    void OnEnable (void * msg) override {
        if (FrameMsgValue(msg) && !Child(LOGIN_DLG_CHILD_WAIT))
            FrameEnable(Child(LOGIN_DLG_CHILD_IDENTITY), true);
        UpdateButton();
    }

    void OnTextScale (void *) override { SelectTerritory(TextGetLanguage()); }

    // Focus and show: place the focus when gaining, forget the password when
    // losing; neither while a login runs.
    void OnFocusOrShow (bool on) {
        if (Child(LOGIN_DLG_CHILD_WAIT))
            return;
        if (on) {
            ToIdentity(LOGIN_MSG_FOCUS);
            UpdateButton();
        }
        else {
            ToIdentity(LOGIN_MSG_CLEAR_PASSWORD);
        }
    }

    void OnPostedEvent (void * msg) override {
        const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
        switch (posted.code) {
            case NET_EVENT_LOGIN: {
                GcLoginResult result;
                if (LoginReadResult(posted, &result))
                    OnLoginResult(result);
                break;
            }
            case NET_EVENT_EMAIL_STATUS:
                if (posted.bytes >= sizeof(int32_t) && posted.data)
                    memcpy(&m_emailStatus, posted.data, sizeof(m_emailStatus));
                break;
            case NET_EVENT_SECONDARY_AUTH:
                if (posted.bytes >= sizeof(uint32_t) && posted.data) {
                    uint32_t word;
                    memcpy(&word, posted.data, sizeof(word));
                    FrameNotify(m_frameId, LOGIN_DLG_NOTIFY_SECOND_FACTOR, word, nullptr);
                }
                break;
            default:
                break;
        }
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case LOGIN_DLG_CHILD_IDENTITY:
                if (note.notifyId == LOGIN_NOTIFY_COMPLETE)
                    SetButton(note.value != 0);
                break;
            case LOGIN_DLG_CHILD_LOGIN:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    StartLogin(nullptr);
                break;
            case LOGIN_DLG_CHILD_CREATE:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, LOGIN_DLG_NOTIFY_CREATE, 0, nullptr);
                break;
            case LOGIN_DLG_CHILD_TERRITORY:
                if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED && note.value < LOGIN_TERRITORIES)
                    ToIdentity(LOGIN_MSG_SET_TERRITORY,
                               FrameMsgFromValue(CtlDropListGetItemValue(note.childId, (unsigned) note.value)));
                break;
            case LOGIN_DLG_CHILD_FORGOT:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    UiOpenUrlId(ACTDLG_URL_FORGOT);
                break;
            case LOGIN_DLG_CHILD_NET_DIAG:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    RunNetDiag();
                break;
            case LOGIN_DLG_CHILD_WAIT:
                // The login then ends with a cancelled result.
                if (note.notifyId == DLG_MSG_NOTIFY_BTN2) {
                    GcApiCancel(ACTDLG_LOGIN_KIND);
                    FrameEnable(note.childId, false);
                }
                break;
            case LOGIN_DLG_CHILD_BOX:
                if (note.notifyId == UI_BOX_NOTIFY_ACCEPT) {
                    FrameDestroy(note.childId);
                    Reenable();
                }
                break;
            default:
                break;
        }
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    int ToIdentity (unsigned msgId, void * msg = nullptr, void * reply = nullptr) const {
        const FrameId identity = Child(LOGIN_DLG_CHILD_IDENTITY);
        return identity ? FrameSendMsg(identity, msgId, msg, reply) : 0;
    }

    void CreateLink (FrameChildCode code, unsigned textId, const wchar_t name[]) {
        const FrameId link = FrameCreate(m_frameId, 0, code, CtlTextBtnProc, (void *) TextEncode(textId), name);
        const Argb color = ACTDLG_LINK_COLOR, hover = ACTDLG_LINK_HOVER_COLOR;
        FrameSendMsg(link, CTL_TEXTBTN_MSG_SET_COLOR, (void *) &color, nullptr);
        FrameSendMsg(link, CTL_TEXTBTN_MSG_SET_HOVER_COLOR, (void *) &hover, nullptr);
    }

    void SetButton (bool complete) { FrameEnable(Child(LOGIN_DLG_CHILD_LOGIN), complete); }

    void UpdateButton () {
        uint32_t complete = 0;
        ToIdentity(LOGIN_MSG_IS_COMPLETE, nullptr, &complete);
        SetButton(complete != 0);
    }

    void SelectTerritory (unsigned language) {
        int32_t wanted = 5;
        if (language != ACTDLG_LANGUAGE_TERRITORY_LIST) {
            int32_t server = -1;
            GcApiGetSessionValue(&server);
            wanted = server == 5 || server == 6 ? server : 7;
        }
        unsigned index = 0;
        while (index + 1 < LOGIN_TERRITORIES && ACTDLG_ENTRY_TERRITORY[index] != wanted)
            ++index;
        ToIdentity(LOGIN_MSG_SET_TERRITORY, FrameMsgFromValue(ACTDLG_TERRITORIES[index].territory));
        CtlDropListSetSelection(Child(LOGIN_DLG_CHILD_TERRITORY), (int32_t) index);
        const int  installed = InstallRegGetTerritory();
        const bool shown     = installed == 5 || installed == 6 || language == ACTDLG_LANGUAGE_TERRITORY_LIST;
        FrameShow(Child(LOGIN_DLG_CHILD_TERRITORY), shown);
        FrameShow(Child(LOGIN_DLG_CHILD_TERRITORY_TEXT), shown);
    }

    void StartLogin (const wchar_t password[], const wchar_t character[] = nullptr) {
        LoginCredentials credentials;
        ToIdentity(LOGIN_MSG_READ_CREDENTIALS, nullptr, &credentials);
        if (password)
            StrCopy(credentials.password, password, LOGIN_PASSWORD_CHARS);
        FrameEnable(m_frameId, false);
        FrameEnable(Child(LOGIN_DLG_CHILD_IDENTITY), false);
        wchar_t checked[LOGIN_ACCOUNT_CHARS];
        if (NameValidateEmail(checked, credentials.accountName, LOGIN_ACCOUNT_CHARS, ACTDLG_NAME_FLAGS) !=
            NAME_RESULT_OK) {
            wchar_t lowered[LOGIN_ACCOUNT_CHARS];
            StrCopyLower(lowered, credentials.accountName, LOGIN_ACCOUNT_CHARS);
            MemZeroSecure(&credentials, sizeof(credentials));
            const FrameId box = UiMsgBoxCreate(
                m_frameId, LOGIN_DLG_CHILD_BOX,
                TextEncodeParams(ACTDLG_TEXT_BAD_NAME, { { TEXT_PARAM_LITERAL_FIRST, lowered } }), 0, 0);
            FrameSetSize(box, { ACTDLG_BOX_SIZE, ACTDLG_BOX_SIZE });
            return;
        }
        FrameCreate(m_frameId, 0, LOGIN_DLG_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        FriendsClear();
        if (!character)
            character = ParamGetString(PARAM_STRING_CHARACTER);
        GcApiLogin(credentials.accountName, credentials.password, character && character[0] ? character : nullptr);
        MemZeroSecure(&credentials, sizeof(credentials));
    }

    void OnLoginResult (const GcLoginResult & result) {
        LoginDestroyChild(m_frameId, LOGIN_DLG_CHILD_WAIT);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        if (result.error)
            LogPrintf(LOG_DEBUG, "OnAccountLogin err=%u", (unsigned) result.error);
        switch (result.error) {
            case 0: {
                PrefSetString(PREF_STRING_EMAIL, PrefGetFlag(ACTDLG_PREF_REMEMBER) ? result.accountName : L"");
                PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, L"");
                MissionCliResetChapterMasks();
                const LoginDone done = { &result, m_emailStatus };
                FrameNotify(m_frameId, LOGIN_DLG_NOTIFY_DONE, 0, (void *) &done);
                return;
            }
            case ACTDLG_ERROR_CANCELLED:
                Reenable();
                return;
            case ACTDLG_ERROR_RETRY: {
                // Shown as 247; the dialog is usable behind the box at once.
                UiErrorBoxCreate(m_frameId, ACTDLG_CHILD_RETRY_BOX, ACTDLG_ERROR_KIND,
                                 LoginErrorRecord(result, ACTDLG_ERROR_RETRY_SHOWN));
                Reenable();
                return;
            }
            case ACTDLG_ERROR_LOGGED_OUT:
                GcApiLogout();
                break;
            default:
                break;
        }
        UiErrorBoxCreate(m_frameId, LOGIN_DLG_CHILD_BOX, ACTDLG_ERROR_KIND,
                         LoginErrorRecord(result, (uint32_t) result.error));
    }

    void Reenable () {
        FrameEnable(m_frameId, true);
        FrameEnable(Child(LOGIN_DLG_CHILD_IDENTITY), true);
        UpdateButton();
        ToIdentity(LOGIN_MSG_CLEAR_PASSWORD);
        ToIdentity(LOGIN_MSG_FOCUS);
    }

    void RunNetDiag () {
        SndStopAll(ACTDLG_SOUND_FADE_MS);
        wchar_t folder[ACTDLG_DIAG_PATH_CHARS], path[ACTDLG_DIAG_PATH_CHARS];
        InstallGetUserDataPath(folder, ACTDLG_DIAG_PATH_CHARS);
        PathCreateDirectory(folder, PATH_CREATE_PARENTS);
        if (PathFromStringInDir(path, DiagGetLogFileName(), ACTDLG_DIAG_PATH_CHARS, folder))
            DiagRun(path);
    }

    LoginIdentity m_identity    = {};
    int32_t       m_emailStatus = 0;
};

} // namespace

int LoginDialogProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if ((hdr.msgId == FRAME_MSG_FOCUS || hdr.msgId == FRAME_MSG_SHOW) && hdr.param && *hdr.param) {
        static_cast<CLoginDialog *>(UiCtlInstance::Ptr(hdr))->OnFocusOrShow(FrameMsgValue(msg) != 0);
        return 0;
    }
    return UiCtlInstanceProc<CLoginDialog>(hdr, msg, reply);
}
