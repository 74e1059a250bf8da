// The login frame: the login dialog and the steps after a successful login.
// A login result is copied here at once, so the steps that follow (e-mail
// validation, licence, matrix card) read the frame's copy; each step hides
// the login dialog, and every way back shows it again, logging out first
// once the login had succeeded, except where the step itself keeps or
// cancels the login.

#include "client/ui/account/actfrlogin_local.h"
#include "client/ui/account/actmatrix_local.h"
#include "client/const/consteula.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlfade.h"
#include "client/ui/controls/uictlhideui.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uierror.h"
#include "client/ui/uigame.h"
#include "client/pref/pref.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"
#include "base/os/ossysteminfo.h"
#include "base/rtl/log.h"

#include <cstring>

namespace {

constexpr uint32_t ACTFR_OPTIONS_STYLES  = 0x20000;
constexpr unsigned ACTFR_TEXT_OPTIONS    = 1345;
constexpr unsigned ACTFR_PREF_AUTO_HIDE  = 20;
constexpr uint32_t ACTFR_HIDE_UI_PANEL   = UI_CTL_PANEL_CLASS_DARK;
constexpr unsigned ACTFR_TEXT_NONE       = 100298;
constexpr unsigned ACTFR_TEXT_EMAIL_CHANGED = 315;
constexpr unsigned ACTFR_TEXT_MAIL_SENT  = 338;
constexpr unsigned ACTFR_BOX_MAIL_SENT   = 6;
constexpr unsigned ACTFR_CANCEL_LOGIN    = 1;
constexpr unsigned ACTFR_MATRIX_KIND     = 191;
constexpr unsigned ACTFR_LOGIN_KIND      = 14;

struct ActFrDialog {
    FrameProc       proc;
    const wchar_t * formName;
    uint32_t        styles;
    unsigned        titleId;
};

const ActFrDialog ACTFR_DIALOGS[DIALOGS] = {
    { ActDlgEulaProc,            L"Eula",            0, 292 },
    { LoginDialogProc,           L"Login",           0, 173 },
    { ActMatrixCardProc,         L"MatrixCard",      0, 58760 },
    { ActCtlChangeEmailProc,     L"Rename",          0, 311 },
    { ActDlgValidationErrorProc, L"ValidationError", 0, 333 },
    { ActDlgChooseAcctProc,      L"ChooseAccount",   0, 1 },
    { ActDlgSecondFactorProc,    nullptr,            0, 1 },
};

// Where a login-frame dialog's notification leads.
enum class ActFrRoute { NONE, BACK, LOGOUT_BACK, CANCEL_BACK };

} // namespace

void CLoginFrame::OnCreate (void * msg) {
    void * createParam = *(void **) msg;
    const FrameId hideUi = FrameCreate(m_frameId, 0, LOGIN_FRAME_CHILD_HIDE_UI, UiCtlHideUiProc, nullptr, L"HideUi");
    FrameSubclass(hideUi, UiCtlFadePanelProc, 0);
    FrameSubclass(hideUi, UiCtlPanelProc, ACTFR_HIDE_UI_PANEL);
    if (PrefGetFlag(ACTFR_PREF_AUTO_HIDE))
        CtlBtnSetChecked(hideUi, true);
    OpenDialog(DLG_LOGIN, createParam);
    const FrameId options = FrameCreate(m_frameId, ACTFR_OPTIONS_STYLES, LOGIN_FRAME_CHILD_OPTIONS, UiCtlBtnProc,
                                        nullptr, L"OptionsBtn");
    CtlBtnSetText(options, TextEncode(ACTFR_TEXT_OPTIONS));
    LoginFrameCreateBottomBar(m_frameId);
    const int region = OsGetRegion();
    m_region         = region < 0 ? 0 : region;
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    int32_t territory = -1;
    if (GcApiGetSessionValue(&territory) == 0)
        m_serverTerritory = territory;
    LoginFrameUpdateRating(m_frameId, GetTerritory());
    m_emailStatus = 0;
    ShowLogin();
    FrameSetForm(m_frameId, L"ActFrLogin");
    FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
}

void CLoginFrame::OpenDialog (unsigned dialog, void * createParam) {
    UI_ASSERT_NAMED(dialog < DIALOGS, "dialog < DIALOGS");
    const FrameChildCode code = LoginDialogChild(dialog);
    UI_ASSERT_NAMED(!FrameGetChild(m_frameId, code), "!FrameGetChild(frame, code)");
    const ActFrDialog & entry = ACTFR_DIALOGS[dialog];
    const FrameId id = FrameCreate(m_frameId, entry.styles, code, entry.proc, createParam, entry.formName);
    if (!FrameIsValid(id))
        return;
    FrameSubclass(id, UiCtlDlgProc, 0);
    if (entry.titleId < ACTFR_TEXT_NONE)
        FrameSetTitle(id, TextEncode(entry.titleId));
    FrameSetForm(m_frameId, L"ActFrLogin");
}

FrameId CLoginFrame::Dialog (unsigned dialog) const {
    return FrameGetChild(m_frameId, LoginDialogChild(dialog));
}

void CLoginFrame::DestroyDialog (unsigned dialog) {
    LoginDestroyChild(m_frameId, LoginDialogChild(dialog));
}

void CLoginFrame::HideLogin (bool hideMotd) {
    FrameShow(Dialog(DLG_LOGIN), false);
    if (hideMotd)
        FrameShow(FrameGetChild(m_frameId, LOGIN_FRAME_CHILD_MOTD), false);
}

void CLoginFrame::ShowLogin () {
    const FrameId login = Dialog(DLG_LOGIN);
    FrameShow(login, true);
    FrameEnable(login, true);
    FrameSetFocus(login);
    ShowMotd();
}

void CLoginFrame::ShowMotd () {
    if (const FrameId motd = FrameGetChild(m_frameId, LOGIN_FRAME_CHILD_MOTD)) {
        FrameShow(motd, true);
        return;
    }
    FrameCreate(m_frameId, 0, LOGIN_FRAME_CHILD_MOTD, ActMotdProc, nullptr, L"Motd");
    FrameSetForm(m_frameId, L"ActFrLogin");
}

void CLoginFrame::OnLoginDone (const LoginDone & done) {
    m_result      = *done.result;
    m_emailStatus = done.emailStatus;
    DestroyDialog(DLG_SECOND_FACTOR);
    if (m_emailStatus == NET_MAIL_VALIDATION_REJECTED || m_emailStatus == NET_MAIL_VALIDATION_RETURNED) {
        HideLogin(false);
        m_done = { &m_result, m_emailStatus };
        OpenDialog(DLG_VALIDATION_ERROR, &m_done);
        return;
    }
    CheckEula();
}

void CLoginFrame::CheckEula () {
    const int32_t     home = GcApiGetHomeTerritory();
    const ConstEula * eula = home < 0 || home >= (int32_t) CONST_EULA_TERRITORIES ? nullptr : ConstEulaGet((unsigned) home);
    if (eula && eula->version && eula->version != m_result.value8) {
        HideLogin(true);
        OpenDialog(DLG_EULA, FrameMsgFromValue(eula->territory));
        return;
    }
    CheckMatrixCard();
}

void CLoginFrame::CheckMatrixCard () {
    if (m_result.blockFlag) {
        memcpy(m_matrixCells, m_result.block, sizeof(m_matrixCells));
        HideLogin(true);
        // A challenge off the card cannot be answered: the login fails as
        // one the client cannot handle, and the box's accept logs out.
        for (const uint32_t cell : m_matrixCells) {
            if (cell >= MATRIX_BODY_CELLS) {
                LogPrintf(LOG_ERROR, "Login frame: matrix card challenge cell %u is off the card", cell);
                UiErrorRecord record = {};
                record.code          = NET_LOGIN_PORTAL_UNHANDLED;
                UiErrorBoxCreate(m_frameId, LOGIN_FRAME_CHILD_MATRIX_ERROR, ACTFR_LOGIN_KIND, record);
                return;
            }
        }
        OpenDialog(DLG_MATRIX_CARD, m_matrixCells);
        return;
    }
    Complete();
}

void CLoginFrame::Complete () {
    FrameEnable(m_frameId, false);
    m_resultSlot = &m_result;
    FrameNotify(m_frameId, LOGIN_FRAME_NOTIFY_DONE, 0, (void *) &m_resultSlot);
}

void CLoginFrame::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    switch (posted.code) {
        case NET_EVENT_SESSION_VALUE:
            if (posted.bytes < sizeof(int32_t) || !posted.data) {
                LogPrintf(LOG_ERROR, "Login frame: a territory of %u bytes ignored", posted.bytes);
                return;
            }
            memcpy(&m_serverTerritory, posted.data, sizeof(m_serverTerritory));
            LoginFrameUpdateRating(m_frameId, GetTerritory());
            break;
        case NET_EVENT_SERVER_FILE:
            if (!FrameGetChild(m_frameId, LOGIN_FRAME_CHILD_MOTD)) {
                const FrameId motd = FrameCreate(m_frameId, 0, LOGIN_FRAME_CHILD_MOTD, ActMotdProc, nullptr, L"Motd");
                FrameSetForm(m_frameId, L"ActFrLogin");
                if (Dialog(DLG_SECOND_FACTOR))
                    FrameShow(motd, false);
            }
            break;
        case NET_EVENT_LOGIN_TEXT:
            if (posted.bytes < sizeof(int32_t) || !posted.data) {
                LogPrintf(LOG_ERROR, "Login frame: a matrix card result of %u bytes ignored", posted.bytes);
                return;
            }
            OnMatrixCardResult(*(const int32_t *) posted.data);
            break;
        default:
            break;
    }
}

void CLoginFrame::OnMatrixCardResult (int32_t error) {
    const FrameId matrix = Dialog(DLG_MATRIX_CARD);
    if (!matrix)
        return;
    FrameEnable(matrix, true);
    if (error) {
        UiErrorRecord record = {};
        record.code          = (uint32_t) error;
        UiErrorBoxCreate(m_frameId, LOGIN_FRAME_CHILD_MATRIX_ERROR, ACTFR_MATRIX_KIND, record);
        return;
    }
    FrameDestroy(matrix);
    Complete();
}

void CLoginFrame::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    ActFrRoute route = ActFrRoute::NONE;
    switch (note.childCode) {
        case LOGIN_FRAME_CHILD_HIDE_UI:
            if (note.notifyId == CTL_NOTIFY_CHECKED || note.notifyId == CTL_NOTIFY_UNCHECKED)
                PrefSetFlag(ACTFR_PREF_AUTO_HIDE, note.notifyId == CTL_NOTIFY_CHECKED);
            return;
        case LOGIN_FRAME_CHILD_OPTIONS:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameBroadcastMsg(UI_MSG_TOGGLE_OPTIONS, nullptr, nullptr);
            return;
        case LOGIN_FRAME_CHILD_MATRIX_ERROR:
            if (note.notifyId != UI_BOX_NOTIFY_ACCEPT)
                return;
            FrameDestroy(note.childId);
            DestroyDialog(DLG_MATRIX_CARD);
            route = ActFrRoute::LOGOUT_BACK;
            break;
        case LoginDialogChild(DLG_EULA):
            if (note.notifyId == ACT_EULA_NOTIFY_ACCEPTED) {
                GcApiSendLoginChoice((uint8_t) note.value);
                DestroyDialog(DLG_EULA);
                CheckMatrixCard();
                return;
            }
            if (note.notifyId != ACT_EULA_NOTIFY_DECLINED)
                return;
            DestroyDialog(DLG_EULA);
            route = ActFrRoute::LOGOUT_BACK;
            break;
        case LoginDialogChild(DLG_LOGIN):
            OnLoginNotify(note);
            return;
        case LoginDialogChild(DLG_MATRIX_CARD):
            if (note.notifyId == ACT_MATRIX_NOTIFY_ANSWERED) {
                GcApiSendLoginText((const wchar_t *) note.value);
                FrameEnable(note.childId, false);
                return;
            }
            if (note.notifyId != ACT_MATRIX_NOTIFY_CANCELLED)
                return;
            DestroyDialog(DLG_MATRIX_CARD);
            route = ActFrRoute::LOGOUT_BACK;
            break;
        case LoginDialogChild(DLG_CHANGE_EMAIL):
            OnChangeEmailNotify(note);
            return;
        case LoginDialogChild(DLG_VALIDATION_ERROR):
            OnValidationNotify(note);
            return;
        case LoginDialogChild(DLG_CHOOSE_ACCOUNT):
            if (note.notifyId == ACT_CHOOSE_NOTIFY_CHOSEN) {
                GcApiSelectGameAccount((const wchar_t *) note.value);
                DestroyDialog(DLG_CHOOSE_ACCOUNT);
                route = ActFrRoute::BACK;
            }
            else if (note.notifyId == ACT_CHOOSE_NOTIFY_CANCELLED) {
                DestroyDialog(DLG_CHOOSE_ACCOUNT);
                route = ActFrRoute::CANCEL_BACK;
            }
            break;
        case LoginDialogChild(DLG_SECOND_FACTOR):
            if (note.notifyId != ACT_SECOND_NOTIFY_CANCELLED)
                return;
            DestroyDialog(DLG_SECOND_FACTOR);
            route = ActFrRoute::CANCEL_BACK;
            break;
        default:
            return;
    }
    if (route == ActFrRoute::LOGOUT_BACK)
        GcApiLogout();
    else if (route == ActFrRoute::CANCEL_BACK)
        GcApiCancel(ACTFR_CANCEL_LOGIN);
    if (route != ActFrRoute::NONE)
        ShowLogin();
}

void CLoginFrame::OnLoginNotify (const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case LOGIN_DLG_NOTIFY_DONE:
            if (note.param)
                OnLoginDone(*(const LoginDone *) note.param);
            break;
        case LOGIN_DLG_NOTIFY_CREATE: {
            const int32_t territory = GetTerritory();
            FrameNotify(m_frameId, LOGIN_FRAME_NOTIFY_CREATE, 0, (void *) &territory);
            break;
        }
        case LOGIN_DLG_NOTIFY_PASSED:
            FrameNotify(m_frameId, LOGIN_FRAME_NOTIFY_PASSED, note.value, note.param);
            break;
        case LOGIN_DLG_NOTIFY_CHOOSE_ACCOUNT:
            HideLogin(true);
            DestroyDialog(DLG_SECOND_FACTOR);
            OpenDialog(DLG_CHOOSE_ACCOUNT, nullptr);
            break;
        case LOGIN_DLG_NOTIFY_SECOND_FACTOR:
            HideLogin(true);
            OpenDialog(DLG_SECOND_FACTOR, FrameMsgFromValue(note.value));
            break;
        default:
            break;
    }
}

void CLoginFrame::OnChangeEmailNotify (const FrameNotifyMsg & note) {
    const bool changed = note.notifyId == ACT_EMAIL_NOTIFY_CHANGED;
    if (!changed && note.notifyId != ACT_EMAIL_NOTIFY_CANCELLED)
        return;
    GcChangeEmailResult change = {};
    if (changed && note.param)
        change = *(const GcChangeEmailResult *) note.param;
    DestroyDialog(DLG_CHANGE_EMAIL);
    GcApiLogout();
    if (changed)
        FrameSendMsg(Dialog(DLG_LOGIN), LOGIN_DLG_MSG_RESET, nullptr, nullptr);
    ShowLogin();
    if (!changed)
        return;
    change.accountName[63] = 0;
    change.email[63]       = 0;
    UiMsgBoxCreate(m_frameId, LOGIN_FRAME_CHILD_BOX, TextEncodeParams(ACTFR_TEXT_EMAIL_CHANGED, {
                       { TEXT_PARAM_LITERAL_FIRST, change.accountName },
                       { TEXT_PARAM_LITERAL_FIRST + 1, change.email } }), 0, 0);
}

void CLoginFrame::OnValidationNotify (const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case ACT_VALIDATION_NOTIFY_CHANGE:
            DestroyDialog(DLG_VALIDATION_ERROR);
            HideLogin(false);
            OpenDialog(DLG_CHANGE_EMAIL, nullptr);
            break;
        case ACT_VALIDATION_NOTIFY_CANCELLED:
            DestroyDialog(DLG_VALIDATION_ERROR);
            GcApiLogout();
            ShowLogin();
            break;
        case ACT_VALIDATION_NOTIFY_CONTINUE:
            DestroyDialog(DLG_VALIDATION_ERROR);
            CheckEula();
            break;
        case ACT_VALIDATION_NOTIFY_RESENT:
            // The mail went out again; the login stays.
            DestroyDialog(DLG_VALIDATION_ERROR);
            ShowLogin();
            UiMsgBoxCreate(m_frameId, LOGIN_FRAME_CHILD_BOX,
                           TextEncodeParams(ACTFR_TEXT_MAIL_SENT, { { TEXT_PARAM_LITERAL_FIRST, m_result.accountName } }),
                           ACTFR_BOX_MAIL_SENT, 0);
            break;
        default:
            break;
    }
}

int32_t CLoginFrame::GetTerritory () const {
    return m_serverTerritory != -1 ? m_serverTerritory : m_region;
}

int LoginFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CLoginFrame>(hdr, msg, reply);
}
