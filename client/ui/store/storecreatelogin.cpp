// The second page of a new store account: the login name, the password
// with its confirmation, a question with its answer and a check box. It
// marks three requirements, tells the store frame when all are met and
// writes its fields into the account record.

#include "client/ui/store/storeaccount.h"
#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storerecords.h"
#include "client/ui/store/storeui.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <iterator>

namespace {

enum : FrameChildCode {
    LOGIN_PANEL       = 0,
    LOGIN_LABEL_CHECK  = 7,
    LOGIN_HEADING  = 8,
    LOGIN_NOTE   = 9,
    LOGIN_ASK    = 10,
};

enum : unsigned {
    LOGIN_MET_NAME     = 0x1,
    LOGIN_MET_PASSWORD = 0x2,
    LOGIN_MET_QUESTION = 0x4,
    LOGIN_MARKS        = 3,
};

constexpr unsigned LOGIN_NAME_MIN      = 5;
constexpr unsigned LOGIN_PASSWORD_MIN  = 8;
constexpr unsigned LOGIN_QUESTION_MIN  = 3;
constexpr unsigned LOGIN_NAME_READ     = 64;
constexpr unsigned LOGIN_PASSWORD_READ = 16;
constexpr uint32_t LOGIN_CHECK_STYLES  = 0x8300;
constexpr unsigned LOGIN_TEXT_CHECK_BOX = 40397;
constexpr unsigned LOGIN_MARK_TEXTS[LOGIN_MARKS] = { 36300, 36301, 36302 };

const StoreFormEdit s_loginEdits[] = {
    { STORE_LOGIN_NAME, CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC, 12, 34877 },
    { STORE_LOGIN_PASSWORD, CTL_EDIT_STYLE_PASSWORD | CTL_EDIT_STYLE_NO_WHITESPACE, 13, 34878 },
    { STORE_LOGIN_CONFIRM, CTL_EDIT_STYLE_PASSWORD | CTL_EDIT_STYLE_NO_WHITESPACE, 13, 36098 },
    { STORE_LOGIN_QUESTION, CTL_EDIT_STYLE_ENABLE_IME, 256, 34869 },
    { STORE_LOGIN_ANSWER, CTL_EDIT_STYLE_ENABLE_IME, 32, 34870 },
};

const struct {
    FrameChildCode code;
    uint32_t       styles;
    unsigned       text;
} s_loginTexts[] = {
    { LOGIN_LABEL_CHECK, 0x8300, 40396 },
    { LOGIN_HEADING, 0x300, 34873 },
    { LOGIN_NOTE, 0x300, 40395 },
    { LOGIN_ASK, 0x300, 40394 },
};

const StoreFormRow s_loginRows[] = {
    { STORE_FORM_NONE, { LOGIN_HEADING }, 1 },
    { STORE_FORM_PAIRED, { STORE_LOGIN_NAME }, 1, STORE_LOGIN_MARK_FIRST },
    { STORE_FORM_PAIRED, { STORE_LOGIN_PASSWORD }, 1, STORE_LOGIN_MARK_FIRST + 1 },
    { STORE_FORM_PAIRED, { STORE_LOGIN_CONFIRM }, 1 },
    { STORE_FORM_NONE, { LOGIN_ASK }, 1 },
    { STORE_FORM_NONE, { LOGIN_LABEL_CHECK }, 1 },
    { STORE_FORM_PAIRED, { STORE_LOGIN_QUESTION }, 1, STORE_LOGIN_MARK_FIRST + 2 },
    { STORE_FORM_PAIRED, { STORE_LOGIN_ANSWER }, 1 },
    { STORE_FORM_NONE, { STORE_LOGIN_CHECK }, 1 },
    { STORE_FORM_NONE, { LOGIN_NOTE }, 1 },
};

bool IsAsciiLetter (wchar_t ch) {
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z');
}

class StoreCreateLogin final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) {
        query->baseProc = CtlDefDlgProc;
        *query->styles |= 0x1000;
    }
    void OnCreate (void *) override {
        for (const auto & text : s_loginTexts)
            FrameCreate(m_frameId, text.styles, text.code, CtlTextProc, (void *) TextEncode(text.text), nullptr);
        for (const StoreFormEdit & edit : s_loginEdits)
            StoreFormCreateEdit(m_frameId, edit);
        const FrameId check = FrameCreate(m_frameId, LOGIN_CHECK_STYLES, STORE_LOGIN_CHECK, UiCtlBtnProc, nullptr,
                                          nullptr);
        CtlBtnSetText(check, TextEncode(LOGIN_TEXT_CHECK_BOX));
        StoreStatusCreateLines(m_frameId, STORE_LOGIN_MARK_FIRST, LOGIN_MARK_TEXTS, LOGIN_MARKS);
        StoreFormCreatePanel(m_frameId, LOGIN_PANEL);
        UpdateMarks();
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != STORE_ACCOUNT_MSG_FILL || !msg)
            return false;
        *result = 1;
        Fill((StoreAccountRecord *) msg);
        return true;
    }
    void OnChildNotify (void * msg) override;
    void OnResize (void *) override {
        FrameSetRect(Child(LOGIN_PANEL), { 0, 0 }, { StoreLocalRect(m_frameId).x1, StoreLocalRect(m_frameId).y1 });
        StoreFormLayout(m_frameId, s_loginRows, std::size(s_loginRows), true);
    }
    void OnMeasure (void * msg) override {
        ((FrameMsgMeasure *) msg)->answer->y = StoreFormLayout(m_frameId, s_loginRows, std::size(s_loginRows), false);
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Check (FrameChildCode code);
    void    UpdateMarks ();
    void    Fill (StoreAccountRecord * record) const;

    unsigned m_flags = 0;
};

void StoreCreateLogin::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_EDIT_NOTIFY_CHANGED || note.childCode < STORE_LOGIN_NAME
        || note.childCode > STORE_LOGIN_ANSWER)
        return;
    Check(note.childCode);
    UpdateMarks();
}

void StoreCreateLogin::Check (FrameChildCode code) {
    auto set = [this] (unsigned bit, bool met) { m_flags = met ? m_flags | bit : m_flags & ~bit; };
    switch (code) {
        case STORE_LOGIN_NAME: {
            wchar_t name[LOGIN_NAME_READ + 1];
            CtlEditGetText(Child(STORE_LOGIN_NAME), std::size(name), name);
            set(LOGIN_MET_NAME, StoreLoginNameMeets(name));
            break;
        }
        case STORE_LOGIN_PASSWORD:
        case STORE_LOGIN_CONFIRM: {
            wchar_t password[LOGIN_PASSWORD_READ + 1], confirmation[LOGIN_PASSWORD_READ + 1];
            CtlEditGetText(Child(STORE_LOGIN_PASSWORD), std::size(password), password);
            CtlEditGetText(Child(STORE_LOGIN_CONFIRM), std::size(confirmation), confirmation);
            set(LOGIN_MET_PASSWORD, StorePasswordMeets(password, confirmation));
            MemZeroSecure(password, sizeof(password));
            MemZeroSecure(confirmation, sizeof(confirmation));
            break;
        }
        default: {
            wchar_t question[LOGIN_QUESTION_MIN + 1], answer[2];
            CtlEditGetText(Child(STORE_LOGIN_QUESTION), std::size(question), question);
            CtlEditGetText(Child(STORE_LOGIN_ANSWER), std::size(answer), answer);
            set(LOGIN_MET_QUESTION, StoreQuestionMeets(question, answer));
            break;
        }
    }
}

void StoreCreateLogin::UpdateMarks () {
    if (!FrameIsEnabled(m_frameId))
        return;
    StoreStatusUpdate(m_frameId, STORE_LOGIN_MARK_FIRST, LOGIN_MARKS, m_flags);
}

void StoreCreateLogin::Fill (StoreAccountRecord * record) const {
    CtlEditGetText(Child(STORE_LOGIN_NAME), std::size(record->loginName), record->loginName);
    CtlEditGetText(Child(STORE_LOGIN_PASSWORD), std::size(record->password), record->password);
    CtlEditGetText(Child(STORE_LOGIN_QUESTION), std::size(record->question), record->question);
    CtlEditGetText(Child(STORE_LOGIN_ANSWER), std::size(record->answer), record->answer);
    record->checkBox = CtlBtnIsChecked(Child(STORE_LOGIN_CHECK));
}

} // namespace

bool StoreLoginNameMeets (const wchar_t name[]) {
    return StrLen(name) >= LOGIN_NAME_MIN && IsAsciiLetter(name[0]);
}

// The confirmation matches ignoring ASCII case, as the store's own rule has
// it; only the first field is sent.
bool StorePasswordMeets (const wchar_t password[], const wchar_t confirmation[]) {
    if (StrCmpI(password, confirmation, LOGIN_PASSWORD_READ) || StrLen(password) < LOGIN_PASSWORD_MIN
        || !IsAsciiLetter(password[0]))
        return false;
    for (unsigned i = 1; i < LOGIN_PASSWORD_READ && password[i]; ++i)
        if (!IsAsciiLetter(password[i]))
            return true;
    return false;
}

bool StoreQuestionMeets (const wchar_t question[], const wchar_t answer[]) {
    return StrLen(question) >= LOGIN_QUESTION_MIN && answer[0];
}

int StoreCreateLoginProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreCreateLogin>(hdr, msg, reply);
}
