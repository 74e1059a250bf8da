// The e-mail and password page of account creation. The client's password
// rule (more than 6 characters) is its own; the server applies another.

#include "client/ui/account/actcreate.h"
#include "client/ui/account/actlocal.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlimage.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "net/gamelib/gmname.h"
#include "engine/frame/frinput.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

constexpr unsigned ACTEM_FIELDS          = 4;
constexpr uint32_t ACTEM_MARK_STYLES     = 0x300;
constexpr uint32_t ACTEM_ERROR_STYLES    = 0x2000;
constexpr int      ACTEM_NOTE_TEXT_STYLE = 8;
constexpr uint32_t ACTEM_BACKGROUND      = 4;
constexpr uint32_t ACTEM_BORDER_FLAGS    = 16;
constexpr unsigned ACTEM_PASSWORD_MIN    = 7;

struct ActEmText {
    FrameChildCode  code;
    const wchar_t * name;
    unsigned        textId;
    bool            note;
};
const ActEmText ACTEM_TEXTS[] = {
    { 0, L"EmailExplain", 31429, false },
    { 1, L"EmailPolicyText", 54, true },
    { 2, L"EmailAgeText", 79267, true },
    { 3, L"EmailText", 55, false },
    { 5, L"EmailVerifyText", 56, false },
    { 7, L"PasswordText", 172, false },
    { 9, L"PasswordVerifyText", 57, false },
};

struct ActEmField {
    const wchar_t * edit;
    const wchar_t * mark;
    const wchar_t * error;
    unsigned        errorText;
};
const ActEmField ACTEM_FIELD_NAMES[ACTEM_FIELDS] = {
    { L"EmailEdit", L"ErrorEmailImg", L"ErrorEmail", 52 },
    { L"EmailVerifyEdit", L"ErrorEmailVerifyImg", L"ErrorEmailVerify", 129 },
    { L"PasswordEdit", L"ErrorPasswordImg", L"ErrorPassword", 297 },
    { L"PasswordVerifyEdit", L"ErrorPasswordVerifyImg", L"ErrorPasswordVerify", 53 },
};
const FrameChildCode ACTEM_EDITS[ACTEM_FIELDS] = {
    ACT_CREMAIL_CHILD_EMAIL, ACT_CREMAIL_CHILD_EMAIL_VERIFY, ACT_CREMAIL_CHILD_PASSWORD, ACT_CREMAIL_CHILD_PASSWORD_VERIFY,
};

HFrameImageList s_actEmMarks;

class CActCrEmail final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Evaluate ();

    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Read (FrameChildCode code, unsigned chars, wchar_t buffer[]) const {
        CtlEditGetText(Child(code), chars, buffer);
    }
};

void CActCrEmail::OnCreate (void *) {
    FrameSubclass(m_frameId, CtlDefDlgProc, 0);
    FrameSubclass(m_frameId, ActPanelBackgroundProc, ACTEM_BACKGROUND);
    for (const ActEmText & text : ACTEM_TEXTS) {
        const FrameId id = FrameCreate(m_frameId, 0, text.code, UiCtlTextProc, (void *) TextEncode(text.textId), text.name);
        if (text.note)
            FrameSetTextStyle(id, ACTEM_NOTE_TEXT_STYLE);
    }
    for (unsigned i = 0; i < ACTEM_FIELDS; ++i) {
        const bool    password = i >= 2;
        const FrameId edit = FrameCreate(m_frameId, password ? CTL_EDIT_STYLE_PASSWORD : 0, ACTEM_EDITS[i], UiCtlEditProc,
                                         nullptr, ACTEM_FIELD_NAMES[i].edit);
        CtlEditSetMaxChars(edit, password ? ACT_PASSWORD_CHARS - 1 : ACT_EMAIL_CHARS);
        const CtlImageListImage mark = { s_actEmMarks, ACT_MARK_REFUSED };
        FrameCreate(m_frameId, ACTEM_MARK_STYLES, ACT_CREMAIL_CHILD_MARK_FIRST + (FrameChildCode) i, CtlImageListProc,
                    (void *) &mark, ACTEM_FIELD_NAMES[i].mark);
        const unsigned errorText = ACTEM_FIELD_NAMES[i].errorText;
        const wchar_t * error = i == 2 ? TextEncodeParams(errorText, { { TEXT_PARAM_NUMBER_FIRST, ACTEM_PASSWORD_MIN } })
                                       : TextEncode(errorText);
        FrameCreate(m_frameId, ACTEM_ERROR_STYLES, ACT_CREMAIL_CHILD_ERROR_FIRST + (FrameChildCode) i, UiCtlTextProc,
                    (void *) error, ACTEM_FIELD_NAMES[i].error);
    }
    const FrameId border = FrameCreate(m_frameId, 0, ACT_CREMAIL_CHILD_BORDER, UiCtlPanelProc, nullptr, L"Border");
    FrameSetMouseFlags(border, 0, FRAME_MOUSE_DEFAULT);
    FrameSetLayer(border, -1);
    FrameSubclass(border, UiCtlPanelProc, ACTEM_BORDER_FLAGS);
    FrameSetForm(m_frameId, L"ActCrEmail");
}

void CActCrEmail::Evaluate () {
    wchar_t email[ACT_EMAIL_CHARS], emailVerify[ACT_EMAIL_CHARS];
    wchar_t password[ACT_PASSWORD_CHARS], passwordVerify[ACT_PASSWORD_CHARS];
    Read(ACT_CREMAIL_CHILD_EMAIL, ACT_EMAIL_CHARS, email);
    Read(ACT_CREMAIL_CHILD_EMAIL_VERIFY, ACT_EMAIL_CHARS, emailVerify);
    Read(ACT_CREMAIL_CHILD_PASSWORD, ACT_PASSWORD_CHARS, password);
    Read(ACT_CREMAIL_CHILD_PASSWORD_VERIFY, ACT_PASSWORD_CHARS, passwordVerify);
    wchar_t checked[ACT_EMAIL_CHARS];
    const bool emailMet    = NameValidateEmail(checked, email, ACT_EMAIL_CHARS, 0) == NAME_RESULT_OK;
    const bool passwordMet = wcslen(password) >= ACTEM_PASSWORD_MIN;
    const bool met[ACTEM_FIELDS] = {
        emailMet,
        emailMet && StrCmp(email, emailVerify, ACT_EMAIL_CHARS) == 0,
        passwordMet,
        passwordMet && StrCmp(password, passwordVerify, ACT_PASSWORD_CHARS) == 0,
    };
    bool all = true;
    for (unsigned i = 0; i < ACTEM_FIELDS; ++i) {
        CtlImageListSetImage(Child(ACT_CREMAIL_CHILD_MARK_FIRST + (FrameChildCode) i), s_actEmMarks,
                             met[i] ? ACT_MARK_ACCEPTED : ACT_MARK_REFUSED);
        all = all && met[i];
    }
    MemZeroSecure(password, sizeof(password));
    MemZeroSecure(passwordVerify, sizeof(passwordVerify));
    FrameNotify(m_frameId, all ? ACT_PAGE_NOTIFY_COMPLETE : ACT_PAGE_NOTIFY_INCOMPLETE, 0, nullptr);
}

void CActCrEmail::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    for (unsigned i = 0; i < ACTEM_FIELDS; ++i) {
        if (note.childCode == ACTEM_EDITS[i] && note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
            Evaluate();
        else if (note.childCode == ACT_CREMAIL_CHILD_ERROR_FIRST + (FrameChildCode) i && note.notifyId == FRAME_NOTIFY_CLICK)
            FrameSetFocus(Child(ACTEM_EDITS[i]));
    }
}

bool CActCrEmail::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != ACT_PAGE_MSG_READ || !msg)
        return false;
    auto * record = (ActCrEmailRecord *) msg;
    Read(ACT_CREMAIL_CHILD_EMAIL, ACT_EMAIL_CHARS, record->email);
    Read(ACT_CREMAIL_CHILD_PASSWORD, ACT_PASSWORD_CHARS, record->password);
    *result = 1;
    return true;
}

} // namespace

int ActCrEmailProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (ActMarksClassMsg(hdr, &s_actEmMarks))
        return 0;
    return UiCtlInstanceProc<CActCrEmail>(hdr, msg, reply);
}
