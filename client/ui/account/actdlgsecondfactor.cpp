// The second authentication code the login portal asks for after the
// password. The code goes to the portal; the login result that follows
// closes the dialog whatever it says, since the login dialog behind it
// reports the outcome.

#include "client/ui/account/actsteps.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/services/url.h"

#include <cstring>

namespace {

constexpr uint32_t ACTSECOND_WORD_ALT_TEXT  = 4;
constexpr unsigned ACTSECOND_TEXT_PROMPT    = 88922;
constexpr unsigned ACTSECOND_TEXT_ALT       = 99707;
constexpr unsigned ACTSECOND_TEXT_LINK      = 100278;
constexpr unsigned ACTSECOND_TEXT_CODE      = 100276;
constexpr unsigned ACTSECOND_TEXT_REMEMBER  = 100277;
constexpr unsigned ACTSECOND_TEXT_SUBMIT    = 173;
constexpr unsigned ACTSECOND_TEXT_CANCEL    = 24;
constexpr unsigned ACTSECOND_URL            = 10;
constexpr int      ACTSECOND_ANCHOR_URL     = 1;
constexpr unsigned ACTSECOND_URL_BYTES      = 256;
constexpr unsigned ACTSECOND_CODE_CHARS     = 8;
constexpr unsigned ACTSECOND_READ_CHARS     = 16;
constexpr uint32_t ACTSECOND_EDIT_STYLES    = 0xc00100;
constexpr uint32_t ACTSECOND_SUBMIT_STYLES  = 0x24100;
constexpr uint32_t ACTSECOND_CANCEL_STYLES  = 0x22100;
constexpr float    ACTSECOND_FIELD_WIDTH    = 100;
constexpr MathVec2 ACTSECOND_SIZE           = { 400, 200 };
constexpr uint32_t ACTSECOND_PLACE_LINE     = 0x114;
constexpr uint32_t ACTSECOND_PLACE_BUTTON   = 0x89;
constexpr uint32_t ACTSECOND_PLACE_LINK     = 0x5;

// Login results after which the cancel button stays usable until the
// dialog goes.
constexpr int32_t ACTSECOND_KEEP_CANCEL[] = { 42, 49, 241, NET_LOGIN_NO_GAME_ACCOUNT };

enum : FrameChildCode {
    ACTSECOND_CHILD_PROMPT   = 0,
    ACTSECOND_CHILD_LINK     = 1,
    ACTSECOND_CHILD_CODE_TEXT = 2,
    ACTSECOND_CHILD_CODE     = 3,
    ACTSECOND_CHILD_REMEMBER = 4,
    ACTSECOND_CHILD_SUBMIT   = 5,
    ACTSECOND_CHILD_CANCEL   = 6,
};

class CActDlgSecondFactor final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const uint32_t word = (uint32_t) FrameMsgValue(*(void **) msg);
        CreateMarkup(ACTSECOND_CHILD_PROMPT,
                     TextEncode(word == ACTSECOND_WORD_ALT_TEXT ? ACTSECOND_TEXT_ALT : ACTSECOND_TEXT_PROMPT));
        char    url[ACTSECOND_URL_BYTES];
        wchar_t wideUrl[ACTSECOND_URL_BYTES];
        UrlBuildNoPage(ACTSECOND_URL, sizeof(url), url);
        StrFromUtf8(wideUrl, url, ACTSECOND_URL_BYTES);
        CreateMarkup(ACTSECOND_CHILD_LINK,
                     TextEncodeParams(ACTSECOND_TEXT_LINK, { { TEXT_PARAM_LITERAL_FIRST, wideUrl } }));
        FrameCreate(m_frameId, 0, ACTSECOND_CHILD_CODE_TEXT, UiCtlTextProc, (void *) TextEncode(ACTSECOND_TEXT_CODE),
                    nullptr);
        const FrameId code = FrameCreate(m_frameId, ACTSECOND_EDIT_STYLES, ACTSECOND_CHILD_CODE, UiCtlEditProc,
                                         nullptr, nullptr);
        CtlEditSetMaxChars(code, ACTSECOND_CODE_CHARS + 1);
        const FrameId remember = FrameCreate(m_frameId, CTL_BTN_STYLE_CHECKBOX, ACTSECOND_CHILD_REMEMBER,
                                             UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(remember, TextEncode(ACTSECOND_TEXT_REMEMBER));
        CtlBtnSetChecked(remember, true);
        CtlBtnSetText(FrameCreate(m_frameId, ACTSECOND_SUBMIT_STYLES, ACTSECOND_CHILD_SUBMIT, UiCtlBtnProc, nullptr,
                                  nullptr),
                      TextEncode(ACTSECOND_TEXT_SUBMIT));
        CtlBtnSetText(FrameCreate(m_frameId, ACTSECOND_CANCEL_STYLES, ACTSECOND_CHILD_CANCEL, UiCtlBtnProc, nullptr,
                                  nullptr),
                      TextEncode(ACTSECOND_TEXT_CANCEL));
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        const MathVec2 screen = FrameGetScreenSize();
        FrameSetRect(m_frameId, { (screen.x - ACTSECOND_SIZE.x) / 2, (screen.y - ACTSECOND_SIZE.y) / 2 },
                     ACTSECOND_SIZE);
        FrameSetFocus(code);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case ACTSECOND_CHILD_PROMPT:
            case ACTSECOND_CHILD_LINK:
                if (note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR && (int) note.value == ACTSECOND_ANCHOR_URL)
                    UiOpenUrlId(ACTSECOND_URL);
                break;
            case ACTSECOND_CHILD_SUBMIT:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    Submit();
                break;
            case ACTSECOND_CHILD_CANCEL:
                if (note.notifyId == CTL_NOTIFY_CLICKED) {
                    FrameEnable(note.childId, false);
                    FrameNotify(m_frameId, ACT_SECOND_NOTIFY_CANCELLED, 0, nullptr);
                }
                break;
            default:
                break;
        }
    }

    void OnPostedEvent (void * msg) override {
        const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
        if (posted.code != NET_EVENT_LOGIN)
            return;
        if (posted.bytes < sizeof(int32_t) || !posted.data) {
            LogPrintf(LOG_ERROR, "Second factor: a login result of %u bytes ignored", posted.bytes);
            return;
        }
        int32_t error;
        memcpy(&error, posted.data, sizeof(error));
        bool keepCancel = false;
        for (const int32_t kept : ACTSECOND_KEEP_CANCEL)
            keepCancel = keepCancel || error == kept;
        if (!keepCancel)
            FrameEnable(Child(ACTSECOND_CHILD_CANCEL), false);
        FrameNotify(m_frameId, ACT_SECOND_NOTIFY_CANCELLED, 0, nullptr);
    }

    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        const float    line    = FrameGetTextHeight(m_frameId);
        FramePlaceInMargins(Child(ACTSECOND_CHILD_PROMPT), ACTSECOND_PLACE_LINE, &margins, nullptr);
        FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(ACTSECOND_CHILD_CODE_TEXT), ACTSECOND_PLACE_LINE, &margins, nullptr);
        FrameMarginsParams params = {};
        params.inputMask          = FrameMarginsParams::WIDTH_GIVEN;
        params.width              = ACTSECOND_FIELD_WIDTH;
        FramePlaceInMargins(Child(ACTSECOND_CHILD_CODE), ACTSECOND_PLACE_LINE, &margins, &params);
        FrameMarginsShrink(line / 2, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(ACTSECOND_CHILD_REMEMBER), ACTSECOND_PLACE_LINE, &margins, nullptr);
        MathRect buttons = margins;
        FramePlaceInMargins(Child(ACTSECOND_CHILD_CANCEL), ACTSECOND_PLACE_BUTTON, &buttons, &params);
        FramePlaceInMargins(Child(ACTSECOND_CHILD_SUBMIT), ACTSECOND_PLACE_BUTTON, &buttons, &params);
        FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(ACTSECOND_CHILD_LINK), ACTSECOND_PLACE_LINK, &margins, nullptr);
    }

    void OnMeasure (void * msg) override { *((const FrameMsgMeasure *) msg)->answer = ACTSECOND_SIZE; }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void CreateMarkup (FrameChildCode code, CodedText text) {
        FrameCreate(m_frameId, 0, code, CtlTextMlProc, (void *) text, nullptr);
    }

    void Submit () {
        FrameEnable(Child(ACTSECOND_CHILD_SUBMIT), false);
        wchar_t code[ACTSECOND_READ_CHARS + 1] = {};
        CtlEditGetText(Child(ACTSECOND_CHILD_CODE), ACTSECOND_READ_CHARS, code);
        GcApiPortalSecondaryAuth(code, CtlBtnIsChecked(Child(ACTSECOND_CHILD_REMEMBER)) ? 1 : 0);
    }
};

} // namespace

int ActDlgSecondFactorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActDlgSecondFactor>(hdr, msg, reply);
}
