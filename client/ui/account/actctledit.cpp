// The account-name edit: what the player types plus, in faded text right
// after it, the account-domain suffix the login appends when the name has no
// at sign. The suffix is a child text whose user value remembers the
// territory it shows, so a refresh only re-encodes it when that changes.

#include "client/ui/account/actlogin.h"
#include "client/ui/account/actlocal.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "net/gamelib/gmname.h"
#include "base/rtl/str.h"

namespace {

constexpr unsigned ACTEDIT_TERRITORY_UNSET  = 3;
constexpr uint32_t ACTEDIT_SUFFIX_STYLES    = 0x20100;
constexpr Argb     ACTEDIT_SUFFIX_COLOR     = 0x60ffffff;
constexpr uint32_t ACTEDIT_SUFFIX_NONE      = 7;
constexpr unsigned ACTEDIT_TEXT_SUFFIX      = 8;
constexpr float    ACTEDIT_SUFFIX_GAP       = 4;

// The account territory whose suffix a name without an at sign takes.
unsigned ActEditSuffixTerritory (unsigned loginTerritory) {
    if (loginTerritory == 2)
        return 6;
    if (loginTerritory == 1)
        return 5;
    switch (TextGetLanguage()) {
        case TEXT_LANGUAGE_KOREAN:       return 1;
        case TEXT_LANGUAGE_CHINESE_TRAD: return 3;
        case TEXT_LANGUAGE_JAPANESE:     return 4;
        default:                         break;
    }
    int32_t server = -1;
    if (GcApiGetSessionValue(&server) == 0 && (server == 1 || server == 3 || server == 4))
        return (unsigned) server;
    return ACTEDIT_SUFFIX_NONE;
}

class CLoginAccountEdit final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) {
        query->baseProc = UiCtlEditProc;
        *query->styles |= CTL_EDIT_STYLE_NO_WHITESPACE;
    }

    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        switch (hdr.msgId) {
            case LOGIN_EDIT_MSG_GET_NAME:
                GetName((unsigned) FrameMsgValue(msg), (wchar_t *) reply);
                *result = 1;
                return true;
            case LOGIN_EDIT_MSG_SET_TERRITORY:
                UI_ASSERT_NAMED(FrameMsgValue(msg) < LOGIN_TERRITORIES, "territory < LOGIN_TERRITORIES");
                m_territory = (unsigned) FrameMsgValue(msg);
                RefreshSuffix(true);
                *result = 1;
                return true;
            case CTL_EDIT_MSG_SET_TEXT:
                *result = FrameDefProc(hdr, msg, reply);
                RefreshSuffix(false);
                FrameInvalidateLayout(m_frameId);
                return true;
            default:
                return false;
        }
    }

    void OnCreate (void *) override {
        CtlEditSetMaxChars(m_frameId, LOGIN_ACCOUNT_CHARS);
        RefreshSuffix(false);
        FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
    }

    void OnTextScale (void *) override { RefreshSuffix(false); }

    void OnNotify (void * msg, void *) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childId != m_frameId || note.notifyId != CTL_EDIT_NOTIFY_CHANGED)
            return;
        MarkChars();
        RefreshSuffix(false);
        FrameInvalidateLayout(m_frameId);
    }

    void OnResize (void * msg) override {
        const FrameId suffix = FrameGetChild(m_frameId, LOGIN_EDIT_CHILD_SUFFIX);
        if (!suffix)
            return;
        wchar_t typed[LOGIN_ACCOUNT_CHARS];
        CtlEditGetText(m_frameId, LOGIN_ACCOUNT_CHARS, typed);
        const MathVec2 size  = ((const FrameMsgRectChanged *) msg)->clientSize;
        const MathVec2 width = FrameMeasureText(m_frameId, typed, LOGIN_ACCOUNT_CHARS, { 0, 0, 0, 0 }, 0, -1, 0,
                                                nullptr);
        FrameSetRect(suffix, { width.x + ACTEDIT_SUFFIX_GAP, 0 }, { size.x, size.y });
    }

private:
    // The typed name with the suffix, both within chars.
    void GetName (unsigned chars, wchar_t buffer[]) {
        if (!chars || !buffer)
            return;
        CtlEditGetText(m_frameId, chars, buffer);
        const FrameId suffix = FrameGetChild(m_frameId, LOGIN_EDIT_CHILD_SUFFIX);
        if (!suffix)
            return;
        const wchar_t * text = LoginGetAccountSuffix((unsigned) FrameGetUserData(suffix));
        if (text)
            StrCat(buffer, text, chars);
    }

    void RefreshSuffix (bool force) {
        wchar_t typed[LOGIN_ACCOUNT_CHARS];
        CtlEditGetText(m_frameId, LOGIN_ACCOUNT_CHARS, typed);
        FrameId         suffix    = FrameGetChild(m_frameId, LOGIN_EDIT_CHILD_SUFFIX);
        const unsigned  territory = ActEditSuffixTerritory(m_territory);
        const wchar_t * text      = LoginGetAccountSuffix(territory);
        if (StrChr(typed, L'@') || !text) {
            LoginDestroyChild(m_frameId, LOGIN_EDIT_CHILD_SUFFIX);
            return;
        }
        if (!suffix) {
            suffix = FrameCreate(m_frameId, ACTEDIT_SUFFIX_STYLES, LOGIN_EDIT_CHILD_SUFFIX, UiCtlTextProc, nullptr,
                                 nullptr);
            FrameSetMouseFlags(suffix, 0, FRAME_MOUSE_DEFAULT);
            const Argb color = ACTEDIT_SUFFIX_COLOR;
            FrameSendMsg(suffix, CTLTEXT_MSG_SET_COLOR, (void *) &color, nullptr);
            FrameSetUserData(suffix, ACTEDIT_SUFFIX_NONE);
        }
        if (FrameGetUserData(suffix) == territory && !force)
            return;
        FrameSendMsg(suffix, CTLTEXT_MSG_SET_CODED,
                     (void *) TextEncodeParams(ACTEDIT_TEXT_SUFFIX, { { TEXT_PARAM_LITERAL_FIRST, text } }), nullptr);
        FrameSetUserData(suffix, territory);
    }

    // Characters outside the e-mail set are marked as typed; the login
    // still starts and the name check refuses them there.
    void MarkChars () {
        wchar_t typed[LOGIN_ACCOUNT_CHARS];
        CtlEditGetText(m_frameId, LOGIN_ACCOUNT_CHARS, typed);
        StrLower(typed);
        uint32_t       marks[LOGIN_ACCOUNT_CHARS];
        const unsigned count = StrLen(typed);
        for (unsigned i = 0; i < count; ++i)
            marks[i] = NameIsEmailChar(typed[i], NAME_EMAIL_FLAG_LIST) ? 0 : 1;
        CtlEditSetCharMarks(m_frameId, count, marks);
    }

    unsigned m_territory = ACTEDIT_TERRITORY_UNSET;
};

} // namespace

const wchar_t * LoginGetAccountSuffix (unsigned territory) {
    // Reserved example domains: one account service per territory.
    switch (territory) {
        case 1:  return L"@example.com";
        case 3:  return L"@example.net";
        case 4:  return L"@example.org";
        case 5:  return L"@account.example";
        case 6:  return L"@login.test";
        default: return nullptr;
    }
}

int LoginAccountEditProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CLoginAccountEdit>(hdr, msg, reply);
}
