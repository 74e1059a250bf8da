// The box frames: each holds the game's message dialog (or the re-login
// dialog) as child 0 and turns its answers into the box's own notify 6 or 7
// to the screen that opened it, then goes away with it.

#include "client/ui/uierror.h"
#include "client/ui/account/actedit.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/uiurl.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"

#include <cwchar>
#include <iterator>

namespace {

constexpr FrameChildCode UIBOX_CHILD_DIALOG = 0;
constexpr uint32_t UIBOX_INNER_STYLE = DLG_MSG_STYLE_KEEP_OPEN | DLG_MSG_STYLE_ICON_0 | DLG_MSG_STYLE_BTN5;
constexpr uint32_t UIBOX_INNER_STYLE_NO_ICON = DLG_MSG_STYLE_KEEP_OPEN | DLG_MSG_STYLE_BTN5;
constexpr uint32_t UIBOX_YES_NO_STYLE = DLG_MSG_STYLE_ICON_1 | DLG_MSG_STYLE_BTN5 | DLG_MSG_STYLE_EXTRA_CANCEL;
constexpr uint32_t UIBOX_RELOGIN_STYLE = 48;
constexpr uint32_t UIBOX_DIALOG_STYLE = 0;
constexpr unsigned UIBOX_TEXT_BUTTON = 23;
constexpr unsigned UIBOX_TEXT_SECOND_BUTTON = 24;
constexpr unsigned UIBOX_TEXT_SHOWN_CODE = 1240;
constexpr unsigned UIBOX_CODE_CHARS = 16;

// The page that a link numbered n in a box's text opens; 0: none.
const unsigned s_uiBoxLinkUrls[] = { 0, 17, 8, 37, 13, 14, 16, 18, 11, 12 };

FrameId UiBoxCreateInner (FrameId box, FrameProc proc, uint32_t styles, const void * createParam) {
    const FrameId inner = FrameCreate(box, styles, UIBOX_CHILD_DIALOG, proc, (void *) createParam, nullptr);
    FrameSubclass(inner, UiCtlDlgProc, UIBOX_DIALOG_STYLE);
    return inner;
}

// Tells the parent and goes; the parent's answer may already have destroyed the box.
void UiBoxAnswer (FrameId box, unsigned notifyId) {
    FrameNotify(box, notifyId, 0, nullptr);
    if (FrameIsValid(box) && !FrameIsDestroying(box))
        FrameDestroy(box);
}

const FrameNotifyMsg * UiBoxInnerNote (const FrameMsgHdr & hdr, void * msg) {
    if (hdr.msgId != FRAME_MSG_CHILD_NOTIFY)
        return nullptr;
    const FrameNotifyMsg * note = (const FrameNotifyMsg *) msg;
    return note->childCode == UIBOX_CHILD_DIALOG ? note : nullptr;
}

// Text 1240: the error text with its code as three digits at least.
CodedText UiBoxShownCode (CodedText text, unsigned code) {
    wchar_t digits[UIBOX_CODE_CHARS];
    swprintf(digits, UIBOX_CODE_CHARS, L"%03u", code);
    return TextEncodeParams(UIBOX_TEXT_SHOWN_CODE, { { TEXT_PARAM_CODED_FIRST, text },
                                                     { TEXT_PARAM_LITERAL_FIRST + 1, digits } });
}

} // namespace

int UiMsgBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            uint32_t styles = (hdr.styles & UI_MSG_BOX_STYLE_VARIANT) ? UIBOX_INNER_STYLE_NO_ICON : UIBOX_INNER_STYLE;
            if (hdr.styles & UI_MSG_BOX_STYLE_OPTION)
                styles |= DLG_MSG_STYLE_WIDE;
            const FrameId inner = UiBoxCreateInner(hdr.frameId, UiCharDlgProc, styles, *(void **) msg);
            FrameSendMsg(inner, DLG_MSG_SET_BTN5, (void *) TextEncode(UIBOX_TEXT_BUTTON), nullptr);
            break;
        }
        case FRAME_MSG_ACTIVATE:
            if (FrameMsgValue(msg))
                FrameSetFocus(FrameGetChild(hdr.frameId, UIBOX_CHILD_DIALOG));
            break;
        default:
            if (const FrameNotifyMsg * note = UiBoxInnerNote(hdr, msg)) {
                if (note->notifyId == DLG_MSG_NOTIFY_BTN5) {
                    UiBoxAnswer(hdr.frameId, UI_BOX_NOTIFY_ACCEPT);
                    return 0;
                }
                if (note->notifyId == DLG_MSG_NOTIFY_ANCHOR && note->value < std::size(s_uiBoxLinkUrls)
                    && s_uiBoxLinkUrls[note->value])
                    UiOpenUrlId(s_uiBoxLinkUrls[note->value]);
            }
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiYesNoBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const FrameId inner = UiBoxCreateInner(hdr.frameId, UiCharDlgProc, UIBOX_YES_NO_STYLE, *(void **) msg);
        FrameSendMsg(inner, DLG_MSG_SET_BTN5, (void *) TextEncode(UIBOX_TEXT_BUTTON), nullptr);
        FrameSendMsg(inner, DLG_MSG_SET_BTN2, (void *) TextEncode(UIBOX_TEXT_SECOND_BUTTON), nullptr);
    }
    else if (const FrameNotifyMsg * note = UiBoxInnerNote(hdr, msg)) {
        if (note->notifyId == DLG_MSG_NOTIFY_BTN5 || note->notifyId == DLG_MSG_NOTIFY_BTN2) {
            const bool yes = note->notifyId == DLG_MSG_NOTIFY_BTN5;
            UiBoxAnswer(hdr.frameId, yes ? UI_BOX_NOTIFY_OTHER : UI_BOX_NOTIFY_ACCEPT);
            return 0;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiReloginBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        UiBoxCreateInner(hdr.frameId, ActDlgAuthProc, UIBOX_RELOGIN_STYLE, nullptr);
    }
    else if (const FrameNotifyMsg * note = UiBoxInnerNote(hdr, msg)) {
        if (note->notifyId == UI_BOX_NOTIFY_ACCEPT || note->notifyId == UI_BOX_NOTIFY_OTHER) {
            const bool loggedIn = note->notifyId == UI_BOX_NOTIFY_ACCEPT;
            UiBoxAnswer(hdr.frameId, loggedIn ? UI_BOX_NOTIFY_OTHER : UI_BOX_NOTIFY_ACCEPT);
            return 0;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

FrameId UiMsgBoxCreate (FrameId parent, FrameChildCode childCode, CodedText codedText, unsigned variant,
                        unsigned option) {
    uint32_t styles = UI_MSG_BOX_STYLE;
    if (variant)
        styles |= UI_MSG_BOX_STYLE_VARIANT;
    if (option)
        styles |= UI_MSG_BOX_STYLE_OPTION;
    return FrameCreate(parent, styles, childCode, UiMsgBoxProc, (void *) codedText, nullptr);
}

FrameId UiReloginBoxCreate (FrameId parent, FrameChildCode childCode) {
    return FrameCreate(parent, UI_RELOGIN_BOX_STYLE, childCode, UiReloginBoxProc, nullptr, nullptr);
}

FrameId UiErrorBoxShow (FrameId parent, FrameChildCode childCode, CodedText codedText, unsigned code) {
    if (code == UI_ERROR_CODE_RELOGIN)
        return UiReloginBoxCreate(parent, childCode);
    if (code == UI_ERROR_CODE_YES_NO)
        return FrameCreate(parent, UI_ERROR_BOX_STYLE, childCode, UiYesNoBoxProc, (void *) codedText, nullptr);
    const uint32_t styles = code == UI_ERROR_CODE_STYLED ? UI_ERROR_BOX_STYLE_227 : UI_ERROR_BOX_STYLE;
    return FrameCreate(parent, styles, childCode, UiMsgBoxProc, (void *) UiBoxShownCode(codedText, code), nullptr);
}

FrameId UiErrorBoxCreate (FrameId parent, FrameChildCode childCode, unsigned kind, const UiErrorRecord & record) {
    unsigned code = 0;
    CodedText text = UiErrorGetText(kind, record, &code);
    return UiErrorBoxShow(parent, childCode, text, code);
}

FrameId UiErrorBoxCreateCode (FrameId parent, FrameChildCode childCode, unsigned code) {
    return UiErrorBoxShow(parent, childCode, UiErrorGetCodeText(code), code);
}

FrameId UiErrorBoxCreateTyped (FrameId parent, FrameChildCode childCode, unsigned code, const wchar_t string[]) {
    CodedText text = UiErrorGetTypedText(code, string);
    FrameProc proc = code == UI_ERROR_CODE_YES_NO ? UiYesNoBoxProc : UiMsgBoxProc;
    return FrameCreate(parent, UI_ERROR_BOX_STYLE_TYPED, childCode, proc, (void *) UiBoxShownCode(text, code), nullptr);
}
