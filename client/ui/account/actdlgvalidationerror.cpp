// The e-mail validation error: the validation mail did not arrive. The
// player changes the address, has the mail sent again, continues without
// validating, or cancels (which logs out). Only the resend is a request of
// this dialog's own; the dialog stays disabled while it runs.

#include "client/ui/account/actlogin.h"
#include "client/ui/account/actlocal.h"
#include "client/ui/account/actsteps.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/log.h"

#include <cstring>

namespace {

constexpr unsigned ACTVAL_TEXT_ADDRESS  = 334;
constexpr unsigned ACTVAL_TEXT_CHANGE   = 335;
constexpr unsigned ACTVAL_TEXT_RESEND   = 336;
constexpr unsigned ACTVAL_TEXT_CONTINUE = 337;
constexpr unsigned ACTVAL_TEXT_CANCEL   = 24;
constexpr uint32_t ACTVAL_ADDRESS_STYLES = 0x20300;
constexpr uint32_t ACTVAL_CHOICE_STYLES = 0x300;
constexpr uint32_t ACTVAL_CANCEL_STYLES = 0x222300;
constexpr Argb     ACTVAL_COLOR_TEXT    = 0xfff0f0f0;
constexpr Argb     ACTVAL_COLOR_ANCHOR  = 0xffffeab8;
constexpr Argb     ACTVAL_COLOR_HOVER   = 0xfffff5df;
constexpr unsigned ACTVAL_CANCEL_KIND   = 4;
constexpr unsigned ACTVAL_ERROR_KIND    = NET_EVENT_VALIDATION_MAIL;
constexpr int32_t  ACTVAL_ERROR_CANCELLED = 1;

enum : FrameChildCode {
    ACTVAL_CHILD_ADDRESS  = 0,
    ACTVAL_CHILD_CHANGE   = 1,
    ACTVAL_CHILD_RESEND   = 2,
    ACTVAL_CHILD_CONTINUE = 3,
    ACTVAL_CHILD_CANCEL   = 4,
    ACTVAL_CHILD_BOX      = 5,
    ACTVAL_CHILD_WAIT     = 6,
};

class CActDlgValidationError final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const LoginDone * done = *(const LoginDone **) msg;
        UI_ASSERT_NAMED(done && done->result, "msg.createParam");
        UI_ASSERT_NAMED(done->emailStatus == NET_MAIL_VALIDATION_REJECTED ||
                            done->emailStatus == NET_MAIL_VALIDATION_RETURNED,
                        "login.emailStatus == NET_MAIL_VALIDATION_REJECTED || "
                        "login.emailStatus == NET_MAIL_VALIDATION_RETURNED");
        FrameCreate(m_frameId, ACTVAL_ADDRESS_STYLES, ACTVAL_CHILD_ADDRESS, UiCtlTextProc,
                    (void *) TextEncodeParams(ACTVAL_TEXT_ADDRESS,
                                              { { TEXT_PARAM_LITERAL_FIRST, done->result->accountName } }),
                    nullptr);
        CreateChoice(ACTVAL_CHILD_CHANGE, ACTVAL_TEXT_CHANGE);
        CreateChoice(ACTVAL_CHILD_RESEND, ACTVAL_TEXT_RESEND);
        CreateChoice(ACTVAL_CHILD_CONTINUE, ACTVAL_TEXT_CONTINUE);
        CtlBtnSetText(FrameCreate(m_frameId, ACTVAL_CANCEL_STYLES, ACTVAL_CHILD_CANCEL, UiCtlBtnProc, nullptr,
                                  nullptr),
                      TextEncode(ACTVAL_TEXT_CANCEL));
    }

    // Each choice is a text whose anchor is clicked.
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case ACTVAL_CHILD_CHANGE:
                if (note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR)
                    FrameNotify(m_frameId, ACT_VALIDATION_NOTIFY_CHANGE, 0, nullptr);
                break;
            case ACTVAL_CHILD_RESEND:
                if (note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR)
                    Resend();
                break;
            case ACTVAL_CHILD_CONTINUE:
                if (note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR)
                    FrameNotify(m_frameId, ACT_VALIDATION_NOTIFY_CONTINUE, 0, nullptr);
                break;
            case ACTVAL_CHILD_CANCEL:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, ACT_VALIDATION_NOTIFY_CANCELLED, 0, nullptr);
                break;
            case ACTVAL_CHILD_BOX:
                if (note.notifyId == UI_BOX_NOTIFY_OTHER) {
                    FrameDestroy(note.childId);
                    Resend();
                }
                else if (note.notifyId == UI_BOX_NOTIFY_ACCEPT) {
                    FrameDestroy(note.childId);
                    FrameEnable(m_frameId, true);
                }
                break;
            case ACTVAL_CHILD_WAIT:
                // The request then ends with a cancelled result.
                if (note.notifyId == DLG_MSG_NOTIFY_BTN2) {
                    FrameEnable(note.childId, false);
                    GcApiCancel(ACTVAL_CANCEL_KIND);
                }
                break;
            default:
                break;
        }
    }

    void OnPostedEvent (void * msg) override {
        const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
        if (posted.code != NET_EVENT_VALIDATION_MAIL)
            return;
        FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        LoginDestroyChild(m_frameId, ACTVAL_CHILD_WAIT);
        int32_t error = 0;
        if (posted.bytes < sizeof(error) || !posted.data) {
            LogPrintf(LOG_ERROR, "Validation mail: a result of %u bytes taken as failed", posted.bytes);
            error = NET_ERROR_LOST;
        }
        else {
            memcpy(&error, posted.data, sizeof(error));
        }
        if (error == 0) {
            FrameNotify(m_frameId, ACT_VALIDATION_NOTIFY_RESENT, 0, nullptr);
            return;
        }
        if (error == ACTVAL_ERROR_CANCELLED) {
            FrameEnable(m_frameId, true);
            return;
        }
        UiErrorRecord record = {};
        record.code          = (uint32_t) error;
        UiErrorBoxCreate(m_frameId, ACTVAL_CHILD_BOX, ACTVAL_ERROR_KIND, record);
    }

    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        float          top  = size.y;
        Stack(size.x, &top, true);
    }

    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        float                   top     = 0;
        Stack(measure.availableWidth, &top, false);
        *measure.answer = { measure.availableWidth, -top };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void CreateChoice (FrameChildCode code, unsigned textId) {
        const FrameId text = FrameCreate(m_frameId, ACTVAL_CHOICE_STYLES, code, CtlTextMlProc,
                                         (void *) TextEncode(textId), nullptr);
        CtlTextMlSetColor3(text, ACTVAL_COLOR_TEXT);
        const Argb anchor = ACTVAL_COLOR_ANCHOR;
        FrameSendMsg(text, CTL_TEXTML_MSG_SET_ANCHOR_COLOR, (void *) &anchor, nullptr);
        CtlTextMlSetColor2(text, ACTVAL_COLOR_HOVER);
    }

    // From the top edge down (y grows upward): the address, each choice a
    // text height further, and the cancel button at the right below them.
    void Stack (float width, float * top, bool place) const {
        const float gap = FrameGetTextHeight(m_frameId);
        const FrameChildCode order[] = { ACTVAL_CHILD_ADDRESS, ACTVAL_CHILD_CHANGE, ACTVAL_CHILD_RESEND,
                                         ACTVAL_CHILD_CONTINUE, ACTVAL_CHILD_CANCEL };
        for (unsigned i = 0; i < sizeof(order) / sizeof(order[0]); ++i) {
            const FrameId  child  = Child(order[i]);
            const MathVec2 wanted = FrameMeasure(child, { width, 0 });
            if (i)
                *top -= gap;
            const bool  button = order[i] == ACTVAL_CHILD_CANCEL;
            const float w      = button ? wanted.x : width;
            *top -= wanted.y;
            if (place)
                FrameSetRect(child, { width - w, *top }, { w, wanted.y });
        }
    }

    void Resend () {
        FrameEnable(m_frameId, false);
        FrameCreate(m_frameId, 0, ACTVAL_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        GcApiRequestValidationMail();
    }
};

} // namespace

int ActDlgValidationErrorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActDlgValidationError>(hdr, msg, reply);
}
