// The change e-mail dialog: the new address twice and the password. Every
// check that the client can make runs before a request goes out; the typed
// password lives only in its edit box and, while the request is queued, on
// the stack, zeroed right after.

#include "client/ui/account/actsteps.h"
#include "client/ui/account/actlocal.h"
#include "client/ui/account/actlogin.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gctrans.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"
#include "net/gamelib/gmname.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

constexpr uint32_t ACTEMAIL_TITLE_STYLES  = 0x40000;
constexpr uint32_t ACTEMAIL_SUBMIT_STYLES = 0x224002;
constexpr uint32_t ACTEMAIL_CANCEL_STYLES = 0x222000;
constexpr Argb     ACTEMAIL_LABEL_COLOR   = 0xffffeab8;
constexpr unsigned ACTEMAIL_TEXT_TITLE    = 310;
constexpr unsigned ACTEMAIL_TEXT_EMAIL    = 312;
constexpr unsigned ACTEMAIL_TEXT_CONFIRM  = 313;
constexpr unsigned ACTEMAIL_TEXT_PASSWORD = 172;
constexpr unsigned ACTEMAIL_TEXT_SUBMIT   = 33;
constexpr unsigned ACTEMAIL_TEXT_CANCEL   = 24;
constexpr unsigned ACTEMAIL_TEXT_MISMATCH = 316;
constexpr unsigned ACTEMAIL_TEXT_SAME     = 317;
constexpr unsigned ACTEMAIL_TEXT_BAD      = 1276;
constexpr unsigned ACTEMAIL_EMAIL_CHARS   = LOGIN_ACCOUNT_CHARS;
constexpr unsigned ACTEMAIL_FIELD_CHARS   = LOGIN_PASSWORD_CHARS;
constexpr unsigned ACTEMAIL_CHANGE_KIND   = 2;
constexpr unsigned ACTEMAIL_ERROR_KIND    = NET_EVENT_EMAIL_CHANGED;
constexpr int32_t  ACTEMAIL_ERROR_CANCELLED = 1;

class CActChangeEmail final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        wchar_t account[ACTEMAIL_EMAIL_CHARS];
        GcApiGetAccountName(account, ACTEMAIL_EMAIL_CHARS);
        FrameCreate(m_frameId, ACTEMAIL_TITLE_STYLES, ACT_EMAIL_CHILD_TITLE, UiCtlTextProc,
                    (void *) TextEncodeParams(ACTEMAIL_TEXT_TITLE, { { TEXT_PARAM_LITERAL_FIRST, account } }),
                    L"TxtTitle");
        CreateEdit(ACT_EMAIL_CHILD_EMAIL, 0, ACTEMAIL_EMAIL_CHARS, L"EditEmail1");
        CreateEdit(ACT_EMAIL_CHILD_CONFIRM, 0, ACTEMAIL_EMAIL_CHARS, L"EditEmail2");
        CreateEdit(ACT_EMAIL_CHILD_PASSWORD, CTL_EDIT_STYLE_PASSWORD, ACTEMAIL_FIELD_CHARS, L"EditPass");
        CreateLabel(ACT_EMAIL_CHILD_EMAIL_TEXT, ACTEMAIL_TEXT_EMAIL, L"TxtEmail1");
        CreateLabel(ACT_EMAIL_CHILD_CONFIRM_TEXT, ACTEMAIL_TEXT_CONFIRM, L"TxtEmail2");
        CreateLabel(ACT_EMAIL_CHILD_PASSWORD_TEXT, ACTEMAIL_TEXT_PASSWORD, L"TxtPass");
        CreateButton(ACT_EMAIL_CHILD_SUBMIT, ACTEMAIL_SUBMIT_STYLES, ACTEMAIL_TEXT_SUBMIT, L"BtnSubmit");
        CreateButton(ACT_EMAIL_CHILD_CANCEL, ACTEMAIL_CANCEL_STYLES, ACTEMAIL_TEXT_CANCEL, L"BtnCancel");
        FrameSetForm(m_frameId, L"ActCtlChangeEmail");
        UpdateSubmit();
        FrameSetFocus(Child(ACT_EMAIL_CHILD_EMAIL));
    }

    void OnPostedEvent (void * msg) override {
        const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
        if (posted.code != NET_EVENT_EMAIL_CHANGED)
            return;
        if (posted.bytes != sizeof(GcChangeEmailResult) || !posted.data) {
            LogPrintf(LOG_ERROR, "Change e-mail: a result of %u bytes ignored", posted.bytes);
            return;
        }
        GcChangeEmailResult result;
        memcpy(&result, posted.data, sizeof(result));
        result.accountName[arrsize(result.accountName) - 1] = 0;
        result.email[arrsize(result.email) - 1]             = 0;
        LoginDestroyChild(m_frameId, ACT_EMAIL_CHILD_WAIT);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        if (result.error == 0) {
            FrameNotify(m_frameId, ACT_EMAIL_NOTIFY_CHANGED, 0, &result);
            return;
        }
        if (result.error == ACTEMAIL_ERROR_CANCELLED) {
            FrameEnable(m_frameId, true);
            return;
        }
        UiErrorRecord record = {};
        record.code          = (uint32_t) result.error;
        record.string        = result.accountName;
        record.string2       = result.email;
        UiErrorBoxCreate(m_frameId, ACT_EMAIL_CHILD_BOX, ACTEMAIL_ERROR_KIND, record);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case ACT_EMAIL_CHILD_EMAIL:
            case ACT_EMAIL_CHILD_CONFIRM:
            case ACT_EMAIL_CHILD_PASSWORD:
                if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                    UpdateSubmit();
                break;
            case ACT_EMAIL_CHILD_SUBMIT:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    Submit();
                break;
            case ACT_EMAIL_CHILD_CANCEL:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, ACT_EMAIL_NOTIFY_CANCELLED, 0, nullptr);
                break;
            case ACT_EMAIL_CHILD_WAIT:
                // The request then ends with a cancelled result.
                if (note.notifyId == DLG_MSG_NOTIFY_BTN2) {
                    FrameEnable(note.childId, false);
                    GcApiCancel(ACTEMAIL_CHANGE_KIND);
                }
                break;
            case ACT_EMAIL_CHILD_BOX:
                if (note.notifyId == UI_BOX_NOTIFY_ACCEPT) {
                    CtlEditSetText(Child(ACT_EMAIL_CHILD_PASSWORD), L"");
                    FrameDestroy(note.childId);
                    FrameEnable(m_frameId, true);
                    UpdateSubmit();
                    FrameSetFocus(Child(ACT_EMAIL_CHILD_PASSWORD));
                }
                else if (note.notifyId == UI_BOX_NOTIFY_OTHER) {
                    // Gone before the submit, which may open the next box.
                    FrameDestroy(note.childId);
                    Submit();
                }
                break;
            default:
                break;
        }
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void CreateEdit (FrameChildCode code, uint32_t styles, unsigned chars, const wchar_t name[]) {
        CtlEditSetMaxChars(FrameCreate(m_frameId, styles, code, UiCtlEditProc, nullptr, name), chars);
    }

    void CreateLabel (FrameChildCode code, unsigned textId, const wchar_t name[]) {
        const FrameId label = FrameCreate(m_frameId, 0, code, UiCtlTextProc, (void *) TextEncode(textId), name);
        CtlTextSetColor(label, ACTEMAIL_LABEL_COLOR);
    }

    void CreateButton (FrameChildCode code, uint32_t styles, unsigned textId, const wchar_t name[]) {
        CtlBtnSetText(FrameCreate(m_frameId, styles, code, UiCtlBtnProc, nullptr, name), TextEncode(textId));
    }

    bool IsEmpty (FrameChildCode code) const { return CtlEditGetTextLength(Child(code)) == 0; }

    void UpdateSubmit () {
        FrameEnable(Child(ACT_EMAIL_CHILD_SUBMIT), !IsEmpty(ACT_EMAIL_CHILD_EMAIL) && !IsEmpty(ACT_EMAIL_CHILD_CONFIRM)
                                                      && !IsEmpty(ACT_EMAIL_CHILD_PASSWORD));
    }

    void Refuse (CodedText text) { UiMsgBoxCreate(m_frameId, ACT_EMAIL_CHILD_BOX, text, 0, 0); }

    void Submit () {
        wchar_t typed[ACTEMAIL_EMAIL_CHARS], address[ACTEMAIL_EMAIL_CHARS];
        CtlEditGetText(Child(ACT_EMAIL_CHILD_EMAIL), ACTEMAIL_EMAIL_CHARS, typed);
        if (NameValidateEmail(address, typed, ACTEMAIL_EMAIL_CHARS, 0) != NAME_RESULT_OK) {
            Refuse(TextEncodeParams(ACTEMAIL_TEXT_BAD, { { TEXT_PARAM_LITERAL_FIRST, address } }));
            return;
        }
        // The network client lower-cases the address, so case alone is no change.
        wchar_t current[ACTEMAIL_FIELD_CHARS];
        GcApiGetAccountName(current, ACTEMAIL_FIELD_CHARS);
        if (!StrCmpI(address, current)) {
            Refuse(TextEncode(ACTEMAIL_TEXT_SAME));
            return;
        }
        wchar_t confirmation[ACTEMAIL_FIELD_CHARS];
        CtlEditGetText(Child(ACT_EMAIL_CHILD_CONFIRM), ACTEMAIL_FIELD_CHARS, confirmation);
        if (StrCmp(typed, confirmation)) {
            Refuse(TextEncode(ACTEMAIL_TEXT_MISMATCH));
            return;
        }
        wchar_t password[ACTEMAIL_FIELD_CHARS];
        CtlEditGetText(Child(ACT_EMAIL_CHILD_PASSWORD), ACTEMAIL_FIELD_CHARS, password);
        FrameEnable(m_frameId, false);
        FrameCreate(m_frameId, 0, ACT_EMAIL_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        GcApiChangeEmail(address, password);
        MemZeroSecure(password, sizeof(password));
    }
};

} // namespace

int ActCtlChangeEmailProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActChangeEmail>(hdr, msg, reply);
}
