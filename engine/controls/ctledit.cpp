// The edit box: its text model, keys, mouse, focus, clipboard and hint.
// Every change of the text, by the user or by message, ends in
// CtlEditValidate, which re-applies the character filter and the length
// limit; the filter therefore decides alone what the text may hold.

#include "engine/controls/ctleditlocal.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctltext.h"
#include "engine/event/event.h"
#include "engine/event/evtinput.h"
#include "base/os/osclipboard.h"
#include "base/os/osinput.h"

#include <cstdlib>

namespace {

enum : uint32_t {
    CTLEDIT_KEY_CAPS_LOCK    = 5,
    CTLEDIT_KEY_ESCAPE       = 9,
    CTLEDIT_KEY_BACKSPACE    = 18,
    CTLEDIT_KEY_DELETE       = 19,
    CTLEDIT_KEY_ENTER        = 20,
    CTLEDIT_KEY_TAB          = 22,
    CTLEDIT_KEY_END          = 23,
    CTLEDIT_KEY_HOME         = 24,
    CTLEDIT_KEY_LEFT         = 29,
    CTLEDIT_KEY_RIGHT        = 30,
    CTLEDIT_KEY_A            = 65,
    CTLEDIT_KEY_C            = 67,
    CTLEDIT_KEY_V            = 86,
    CTLEDIT_KEY_X            = 88,
    CTLEDIT_KEY_NUMPAD_ENTER = 105,
};

constexpr uint32_t CTLEDIT_CASE_STYLES    = CTL_EDIT_STYLE_LOWERCASE | CTL_EDIT_STYLE_UPPERCASE;
constexpr uint32_t CTLEDIT_REFILTER_STYLES = CTLEDIT_CASE_STYLES | CTL_EDIT_STYLE_MULTIWORD;
constexpr uint32_t CTLEDIT_FILTER_STYLES  = CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_NO_NEWLINE |
                                           CTL_EDIT_STYLE_NO_WHITESPACE | CTL_EDIT_STYLE_NUMERIC;
constexpr float    CTLEDIT_HINT_FADE      = 0.15f;

// One edit holds the focus at a time.
FrameId s_focusedEdit;

wchar_t CtlEditFilterChar (uint32_t styles, wchar_t c, wchar_t p, wchar_t n) {
    const bool multiLine = (styles & CTL_EDIT_STYLE_MULTILINE) != 0;
    if ((c < 32 || c == 127) && !(c == 10 && multiLine))
        c = L' ';
    const uint32_t caseStyles = styles & CTLEDIT_CASE_STYLES;
    const bool     wordStart  = !p || CtlEditIsWhiteSpace(p);
    if (caseStyles == CTL_EDIT_STYLE_LOWERCASE || (caseStyles == CTLEDIT_CASE_STYLES && !wordStart)) {
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t) (c - L'A' + L'a');
    } else if (caseStyles) {
        if (c >= L'a' && c <= L'z')
            c = (wchar_t) (c - L'a' + L'A');
    }
    if (!(styles & CTLEDIT_FILTER_STYLES))
        return c;
    if ((styles & CTL_EDIT_STYLE_NO_NEWLINE) && c == 10)
        return 0;
    const bool white = CtlEditIsWhiteSpace(c);
    if ((styles & CTL_EDIT_STYLE_NO_WHITESPACE) && white)
        return 0;
    if ((styles & CTL_EDIT_STYLE_MULTIWORD) && white)
        return (!p || CtlEditIsWhiteSpace(p) || CtlEditIsWhiteSpace(n)) ? 0 : L' ';
    if (!(styles & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC)))
        return c;
    if ((styles & CTL_EDIT_STYLE_NUMERIC) && c >= L'0' && c <= L'9')
        return c;
    if ((styles & CTL_EDIT_STYLE_ALPHA) && CharIsAlpha(c))
        return c;
    return 0;
}

uint32_t CtlEditRoom (const CCtlEdit & edit) {
    const int64_t selected = std::abs((int64_t) edit.m_cursorIndex - edit.m_selectionTermIndex);
    const int64_t room     = (int64_t) edit.m_maxCharCount + selected - edit.m_text.Count();
    return room > 0 ? (uint32_t) room : 0;
}

void CtlEditDeleteRange (CCtlEdit * edit, uint32_t a, uint32_t b) {
    const uint32_t min = std::min(a, b), max = std::max(a, b);
    CTL_ASSERT_NAMED(min <= max, "clip.min <= clip.max");
    CTL_ASSERT_NAMED(max <= edit->Length(), "clip.max <= length");
    MemMove(edit->m_text.Ptr() + min, edit->m_text.Ptr() + max, (edit->m_text.Count() - max) * sizeof(wchar_t));
    edit->m_text.ShrinkCount(edit->m_text.Count() - (max - min));
    edit->m_cursorIndex = edit->m_selectionTermIndex = min;
}

void CtlEditDeleteSelection (CCtlEdit * edit) {
    CtlEditDeleteRange(edit, edit->m_cursorIndex, edit->m_selectionTermIndex);
}

// Inserts at the caret, which then stands behind the insertion with the anchor.
void CtlEditInsertText (CCtlEdit * edit, const wchar_t text[], unsigned chars) {
    const unsigned sourceLen = edit->Length();
    const unsigned index     = edit->m_cursorIndex;
    CTL_ASSERT_NAMED(index <= sourceLen, "index <= sourceLen");
    CTL_ASSERT_NAMED((uint64_t) sourceLen + chars < edit->m_maxCharCount, "(sourceLen + insertLen) < maxCharCount");
    edit->m_text.SetCount(edit->m_text.Count() + chars);
    MemMove(edit->m_text.Ptr() + index + chars, edit->m_text.Ptr() + index, (sourceLen + 1 - index) * sizeof(wchar_t));
    MemCopy(edit->m_text.Ptr() + index, text, chars * sizeof(wchar_t));
    edit->m_cursorIndex = edit->m_selectionTermIndex = index + chars;
}

bool CtlEditCopy (const FrameMsgHdr & hdr, const CCtlEdit & edit) {
    if (hdr.styles & CTL_EDIT_STYLE_PASSWORD)
        return false;
    if (edit.HintShown()) {
        ClipboardSetText(edit.Hint());
        return true;
    }
    if (!edit.HasSelection())
        return false;
    const uint32_t min = std::min(edit.m_cursorIndex, edit.m_selectionTermIndex);
    const uint32_t max = std::max(edit.m_cursorIndex, edit.m_selectionTermIndex);
    TArray<wchar_t> selected;
    CtlAppendText(&selected, edit.m_text.Ptr() + min, max - min);
    ClipboardSetText(selected.Ptr());
    return true;
}

bool CtlEditPaste (const FrameMsgHdr & hdr, CCtlEdit * edit) {
    if (edit->m_readOnly || (hdr.styles & CTL_EDIT_STYLE_NO_PASTE))
        return false;
    CtlEditImeComplete(*edit);
    const uint32_t room = CtlEditRoom(*edit);
    if (!room)
        return false;
    TArray<wchar_t> pasted;
    ClipboardGetText(room + 1, &pasted);
    // The clipboard is outside input: never trust its count.
    const unsigned chars = std::min(StrLen(pasted.Ptr()), room);
    CtlEditDeleteSelection(edit);
    CtlEditInsertText(edit, pasted.Ptr(), chars);
    CtlEditValidate(hdr, edit, false, true);
    return true;
}

// Caps Lock warning of password edits.
void CtlEditShowCapsHint (const FrameMsgHdr & hdr) {
    FrameId hint = FrameGetChild(hdr.frameId, CTL_EDIT_CHILD_CAPS_HINT);
    if (!hint) {
        CtlEditCapsHint query = {};
        FrameSendMsg(hdr.frameId, CTL_EDIT_MSG_QUERY_CAPS_HINT, nullptr, &query);
        if (!query.codedText)
            return;
        hint = FrameCreate(hdr.frameId, FRAME_STYLE_POPUP | FRAME_STYLE_PARENT_LAYOUT, CTL_EDIT_CHILD_CAPS_HINT,
                           CtlTextProc, (void *) query.codedText, nullptr);
        if (query.proc)
            FrameSubclass(hint, query.proc, 0);
        FrameSetOpacity(hint, 0);
    }
    FrameFadeOpacity(hint, 0, 1, CTLEDIT_HINT_FADE, 0);
}

void CtlEditUpdateCapsHint (const FrameMsgHdr & hdr) {
    if (!(hdr.styles & CTL_EDIT_STYLE_PASSWORD))
        return;
    if (EventIsKeyToggled(KEY_CAPS_LOCK))
        CtlEditShowCapsHint(hdr);
    else if (FrameId hint = FrameGetChild(hdr.frameId, CTL_EDIT_CHILD_CAPS_HINT))
        FrameFadeOpacity(hint, 1, 0, CTLEDIT_HINT_FADE, FRAME_FADE_DESTROY);
}

void CtlEditPlaceCapsHint (const FrameMsgHdr & hdr, const FrameMsgRectChanged & rect) {
    FrameId hint = FrameGetChild(hdr.frameId, CTL_EDIT_CHILD_CAPS_HINT);
    if (!hint)
        return;
    const MathVec2 size = FrameMeasure(hint, { 200, 0 });
    FrameSetRect(hint, { rect.window.x0 - size.x - 16, rect.window.y0 - size.y }, size);
}

void CtlEditFocus (const FrameMsgHdr & hdr, CCtlEdit * edit, bool gained) {
    const bool password = (hdr.styles & CTL_EDIT_STYLE_PASSWORD) != 0;
    if (gained) {
        s_focusedEdit = hdr.frameId;
        // A recording never keeps what is typed into a password.
        if (password)
            EventContextSetSecretInput(true);
        CtlEditUpdateCapsHint(hdr);
        if (!edit->m_readOnly && !(hdr.styles & CTL_EDIT_STYLE_KEEP_SELECTION)) {
            edit->m_selectionTermIndex = 0;
            edit->m_cursorIndex        = edit->Length();
        }
        FrameInvalidate(hdr.frameId);
        FrameNotify(hdr.frameId, CTL_EDIT_NOTIFY_FOCUS, 0, nullptr);
        if (FrameIsValid(hdr.frameId) && (hdr.styles & CTL_EDIT_STYLE_ENABLE_IME))
            CtlEditImeActivate(hdr, edit);
        return;
    }
    s_focusedEdit = 0;
    if (password) {
        EventContextSetSecretInput(false);
        if (FrameId hint = FrameGetChild(hdr.frameId, CTL_EDIT_CHILD_CAPS_HINT))
            FrameFadeOpacity(hint, 1, 0, CTLEDIT_HINT_FADE, FRAME_FADE_DESTROY);
    }
    CtlEditImeDeactivate(hdr, edit, true);
    if (!FrameIsValid(hdr.frameId))
        return;
    if (!(hdr.styles & CTL_EDIT_STYLE_KEEP_SELECTION))
        edit->m_selectionTermIndex = edit->m_cursorIndex;
    FrameInvalidate(hdr.frameId);
    FrameNotify(hdr.frameId, CTL_EDIT_NOTIFY_BLUR, 0, nullptr);
}

void CtlEditMouse (const FrameMsgHdr & hdr, CCtlEdit * edit, const FrameMouseMsg & mouse, bool down) {
    if (edit->m_composing) {
        if (down && s_focusedEdit == hdr.frameId && edit->m_imeActive)
            CtlEditImeComplete(*edit);
        return;
    }
    const MathVec2 point = { mouse.x, mouse.y };
    if (down) {
        if (mouse.button != 0)
            return;
        edit->m_downPoint = point;
        if (mouse.doubleClick) {
            const uint32_t caret       = edit->m_cursorIndex;
            edit->m_selectionTermIndex = CtlEditWordStart(*edit, caret);
            edit->m_cursorIndex        = CtlEditWordEnd(*edit, caret);
        } else {
            CtlEditSetCaret(edit, edit->HitTest(hdr, point), mouse.modifiers);
        }
    } else {
        if (!(mouse.buttonState & 1))
            return;
        const float dx = point.x - edit->m_downPoint.x, dy = point.y - edit->m_downPoint.y;
        if (dx * dx + dy * dy <= 1.0f / (1 << 23))
            return;
        edit->m_cursorIndex = edit->HitTest(hdr, point);
    }
    FrameInvalidate(hdr.frameId);
    CtlEditImeReportSelection(*edit);
}

void CtlEditSetHint (const FrameMsgHdr & hdr, CCtlEdit * edit, const wchar_t coded[]) {
    edit->m_hintMark = CCtlEdit::NO_MARK;
    edit->m_hint.ShrinkCount(0);
    if (!coded || !*coded) {
        FrameInvalidate(hdr.frameId);
        return;
    }
    FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
    CtlAppendText(&edit->m_hint, coded);
    FrameRequestText(hdr.frameId, edit->m_hint.Ptr(), 0);
}

void CtlEditHintDecoded (const FrameMsgHdr & hdr, CCtlEdit * edit, const FrameMsgTextDecoded & decoded) {
    if (decoded.param != 0 || !edit->m_hint.Count())
        return;
    if (edit->m_hintMark != CCtlEdit::NO_MARK)
        edit->m_hint.ShrinkCount(edit->m_hintMark);
    edit->m_hintMark = edit->m_hint.Count();
    CtlAppendText(&edit->m_hint, decoded.text);
    if (!edit->Length())
        FrameInvalidate(hdr.frameId);
}

void CtlEditHintRescale (const FrameMsgHdr & hdr, CCtlEdit * edit) {
    if (!edit->m_hint.Count())
        return;
    if (edit->m_hintMark != CCtlEdit::NO_MARK)
        edit->m_hint.ShrinkCount(edit->m_hintMark);
    edit->m_hintMark = CCtlEdit::NO_MARK;
    FrameRequestText(hdr.frameId, edit->m_hint.Ptr(), 0);
}

void CtlEditSetSelectionMsg (const FrameMsgHdr & hdr, CCtlEdit * edit, const CtlEditSelection & selection) {
    CTL_ASSERT_NAMED(selection.cursorIndex < edit->m_text.Count(), "selection.cursorIndex < m_text.Count()");
    CTL_ASSERT_NAMED(selection.selectionTermIndex < edit->m_text.Count(),
                     "selection.selectionTermIndex < m_text.Count()");
    edit->m_cursorIndex        = selection.cursorIndex;
    edit->m_selectionTermIndex = selection.selectionTermIndex;
    FrameInvalidate(hdr.frameId);
    CtlEditImeReportSelection(*edit);
}

void CtlEditSetMarks (const FrameMsgHdr & hdr, CCtlEdit * edit, const CtlEditCharMarks & marks) {
    if (marks.count == edit->m_marks.Count() &&
        (!marks.count || !memcmp(marks.values, edit->m_marks.Ptr(), marks.count * sizeof(uint32_t))))
        return;
    edit->m_marks.SetCount(marks.count);
    if (marks.count)
        MemCopy(edit->m_marks.Ptr(), marks.values, marks.count * sizeof(uint32_t));
    FrameInvalidate(hdr.frameId);
}

uint32_t CtlEditTextLengthMsg (const FrameMsgHdr & hdr, const CCtlEdit & edit) {
    unsigned chars = edit.Length();
    if ((hdr.styles & CTL_EDIT_STYLE_MULTIWORD) && chars && CtlEditIsWhiteSpace(edit.m_text[chars - 1]))
        --chars;
    return chars;
}

void CtlEditGetTextMsg (const FrameMsgHdr & hdr, const CCtlEdit & edit, unsigned maxChars, wchar_t buffer[]) {
    CTL_ASSERT_NAMED(buffer, "text");
    if (!maxChars)
        return;
    const unsigned chars = std::min(CtlEditTextLengthMsg(hdr, edit), maxChars - 1);
    MemCopy(buffer, edit.m_text.Ptr(), chars * sizeof(wchar_t));
    buffer[chars] = 0;
}

void CtlEditClassBase (FrameClassBaseQuery * query) {
    const uint32_t styles = *query->styles;
    CTL_ASSERT_NAMED(!((styles & CTL_EDIT_STYLE_ENABLE_IME) && (styles & CTL_EDIT_STYLE_PASSWORD)),
                     "!( (*msg.styles & CTL_EDIT_STYLE_ENABLE_IME) && (*msg.styles & CTL_EDIT_STYLE_PASSWORD) )");
    CTL_ASSERT_NAMED(
        !((styles & CTL_EDIT_STYLE_MULTIWORD) && !(styles & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC))),
        "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && !(*msg.styles & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC)) )");
    CTL_ASSERT_NAMED(!((styles & CTL_EDIT_STYLE_MULTIWORD) && (styles & CTL_EDIT_STYLE_NO_WHITESPACE)),
                     "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && (*msg.styles & CTL_EDIT_STYLE_NO_WHITESPACE) )");
    query->baseProc = CtlDefProc;
    *query->styles |= FRAME_STYLE_CLICK_FOCUS;
}

void CtlEditHandle (const FrameMsgHdr & hdr, CCtlEdit * edit, void * msg, void * reply) {
    if (CtlEditImeMessage(hdr, edit, msg))
        return;
    switch (hdr.msgId) {
        case FRAME_MSG_CHAR:
            CtlEditInsertChar(hdr, edit, (wchar_t) ((const FrameCharMsg *) msg)->ch);
            break;
        case FRAME_MSG_PAINT:
            edit->Paint(hdr, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_CREATED:
            edit->Created(hdr);
            break;
        case FRAME_MSG_QUERY_INSETS:
            CTL_ASSERT_NAMED(reply, "param");
            *(MathRect *) reply = { 4, 4, 4, 4 };
            break;
        case FRAME_MSG_KEY_DOWN:
            edit->KeyDown(hdr, *(const FrameKeyMsg *) msg);
            break;
        case FRAME_MSG_FOCUS:
            CtlEditFocus(hdr, edit, FrameMsgValue(msg) == 1);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            CtlEditMouse(hdr, edit, *(const FrameMouseMsg *) msg, true);
            break;
        case FRAME_MSG_MOUSE_MOVE:
            CtlEditMouse(hdr, edit, *(const FrameMouseMsg *) msg, false);
            break;
        case FRAME_MSG_MOUSE_WHEEL:
            edit->MouseWheel(hdr, *(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            edit->ChildNotify(hdr, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            CtlEditPlaceCapsHint(hdr, *(const FrameMsgRectChanged *) msg);
            CtlEditPlaceImeWindows(hdr, edit);
            break;
        case FRAME_MSG_MEASURE:
            CtlEditMeasure(hdr, *edit, *(const FrameMsgMeasure *) msg);
            break;
        case FRAME_MSG_TEXT_STYLE:
            CtlEditChanged(hdr.frameId);
            break;
        case FRAME_MSG_TEXT_DECODED:
            CtlEditHintDecoded(hdr, edit, *(const FrameMsgTextDecoded *) msg);
            break;
        case FRAME_MSG_TEXT_SCALE:
            CtlEditHintRescale(hdr, edit);
            break;
        case CTL_EDIT_MSG_IS_READ_ONLY:
            CTL_ASSERT_NAMED(reply, "readOnly");
            *(uint32_t *) reply = edit->m_readOnly;
            break;
        case CTL_EDIT_MSG_GET_TEXT:
            CtlEditGetTextMsg(hdr, *edit, (unsigned) FrameMsgValue(msg), (wchar_t *) reply);
            break;
        case CTL_EDIT_MSG_GET_TEXT_LENGTH:
            CTL_ASSERT_NAMED(reply, "textLen");
            *(uint32_t *) reply = CtlEditTextLengthMsg(hdr, *edit);
            break;
        case CTL_EDIT_MSG_SET_CHAR_MARKS:
            CtlEditSetMarks(hdr, edit, *(const CtlEditCharMarks *) msg);
            break;
        case CTL_EDIT_MSG_SET_MAX_CHARS: {
            const uint32_t limit = (uint32_t) FrameMsgValue(msg);
            CTL_ASSERT_NAMED(limit >= 1, "charCount >= 1");
            edit->m_maxCharCount = limit;
            if (edit->m_text.Count() > limit) {
                CtlEditValidate(hdr, edit, true, false);
                FrameInvalidate(hdr.frameId);
            }
            break;
        }
        case CTL_EDIT_MSG_SET_READ_ONLY:
            edit->m_readOnly = FrameMsgValue(msg) != 0;
            if (s_focusedEdit == hdr.frameId)
                CtlEditImeComplete(*edit);
            FrameInvalidate(hdr.frameId);
            break;
        case CTL_EDIT_MSG_SET_HINT_TEXT:
            CtlEditSetHint(hdr, edit, (const wchar_t *) msg);
            break;
        case CTL_EDIT_MSG_SET_SELECTION:
            CtlEditSetSelectionMsg(hdr, edit, *(const CtlEditSelection *) msg);
            break;
        case CTL_EDIT_MSG_SET_TEXT:
            CTL_ASSERT_NAMED(msg, "text");
            edit->SetText(hdr, (const wchar_t *) msg);
            break;
        case CTL_EDIT_MSG_DRAW_TEXT:
            FrameDrawTextParams(hdr.frameId, *(const FrameMsgText *) msg);
            break;
    }
}

} // namespace

bool CtlEditInsertChar (const FrameMsgHdr & hdr, CCtlEdit * edit, wchar_t ch) {
    if (edit->m_readOnly)
        return false;
    if (hdr.styles & CTL_EDIT_STYLE_PASSWORD) {
        if (FrameId hint = FrameGetChild(hdr.frameId, CTL_EDIT_CHILD_CAPS_HINT))
            FrameFadeOpacity(hint, 1, 0, CTLEDIT_HINT_FADE, FRAME_FADE_DESTROY);
    }
    const uint32_t caret = edit->m_cursorIndex;
    const wchar_t  p     = caret ? edit->m_text[caret - 1] : 0;
    const wchar_t  c     = CtlEditFilterChar(hdr.styles, ch, p, edit->m_text[caret]);
    if (!CtlEditRoom(*edit) || !c)
        return false;
    CtlEditImeComplete(*edit);
    CtlEditDeleteSelection(edit);
    CtlEditInsertText(edit, &c, 1);
    CtlEditValidate(hdr, edit, true, true);
    CtlEditChanged(hdr.frameId);
    FrameNotify(hdr.frameId, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    return true;
}

bool CtlEditIsWhiteSpace (wchar_t ch) {
    return (ch >= 9 && ch <= 13) || ch == 32;
}

FrameId CtlEditFocused () {
    return s_focusedEdit;
}

void CtlEditGetDisplayText (const FrameMsgHdr & hdr, const CCtlEdit & edit, TArray<wchar_t> * text) {
    text->ShrinkCount(0);
    if (edit.HintShown()) {
        CtlAppendText(text, edit.Hint());
    } else if (hdr.styles & CTL_EDIT_STYLE_PASSWORD) {
        text->SetCount(edit.m_text.Count());
        for (unsigned i = 0; i < edit.Length(); ++i)
            (*text)[i] = L'*';
        (*text)[edit.Length()] = 0;
    } else {
        CtlAppendText(text, edit.m_text.Ptr(), edit.Length());
    }
}

void CtlEditValidate (const FrameMsgHdr & hdr, CCtlEdit * edit, bool refilter, bool report) {
    CTL_ASSERT_NAMED(edit->m_text.Count(), "m_text.Count()");
    bool filtered = false;
    if (!edit->m_composing && (!refilter || (hdr.styles & CTLEDIT_REFILTER_STYLES))) {
        filtered          = true;
        wchar_t * text    = edit->m_text.Ptr();
        unsigned  out     = 0;
        const unsigned length = edit->Length();
        for (unsigned i = 0; i < length; ++i) {
            const wchar_t c = CtlEditFilterChar(hdr.styles, text[i], out ? text[out - 1] : 0, text[i + 1]);
            if (c) {
                text[out++] = c;
                continue;
            }
            if (edit->m_cursorIndex > out)
                --edit->m_cursorIndex;
            if (edit->m_selectionTermIndex > out)
                --edit->m_selectionTermIndex;
        }
        text[out] = 0;
        edit->m_text.ShrinkCount(out + 1);
    }
    int64_t counted = edit->m_text.Count();
    if (edit->m_composing)
        counted -= std::abs((int64_t) edit->m_cursorIndex - edit->m_selectionTermIndex);
    bool cut = false;
    if (counted > edit->m_maxCharCount) {
        cut = true;
        edit->m_text.ShrinkCount(edit->m_maxCharCount);
        edit->m_text[edit->m_maxCharCount - 1] = 0;
        edit->m_cursorIndex        = std::min(edit->m_cursorIndex, edit->Length());
        edit->m_selectionTermIndex = std::min(edit->m_selectionTermIndex, edit->Length());
    }
    if (report || filtered || cut) {
        CtlEditImeReportText(*edit);
        CtlEditImeReportSelection(*edit);
    }
}

void CtlEditChanged (FrameId frameId) {
    FrameInvalidate(frameId);
    FrameSizeChanged(frameId);
}

void CtlEditSetCaret (CCtlEdit * edit, uint32_t caret, uint32_t modifiers) {
    edit->m_cursorIndex = caret;
    if (!(modifiers & FRAME_MOD_SHIFT))
        edit->m_selectionTermIndex = caret;
}

uint32_t CtlEditWordEnd (const CCtlEdit & edit, uint32_t index) {
    const unsigned length = edit.Length();
    while (index < length && !CtlEditIsWhiteSpace(edit.m_text[index]))
        ++index;
    while (index < length && CtlEditIsWhiteSpace(edit.m_text[index]))
        ++index;
    return std::min(index, length);
}

uint32_t CtlEditWordStart (const CCtlEdit & edit, uint32_t index) {
    index = std::min(index, edit.Length());
    if (index > 0) {
        while (CtlEditIsWhiteSpace(edit.m_text[index])) {
            if (!index)
                return 0;
            --index;
        }
    }
    while (index > 0 && !CtlEditIsWhiteSpace(edit.m_text[index - 1]))
        --index;
    return index;
}

void CCtlEdit::SetText (const FrameMsgHdr & hdr, const wchar_t text[]) {
    CtlEditImeComplete(*this);
    Wipe();
    m_text.ShrinkCount(0);
    CtlAppendText(&m_text, text);
    m_cursorIndex = m_selectionTermIndex = Length();
    CtlEditValidate(hdr, this, false, true);
    CtlEditChanged(hdr.frameId);
}

bool CCtlEdit::KeyDown (const FrameMsgHdr & hdr, const FrameKeyMsg & key) {
    const uint32_t mods = key.modifiers;
    if (mods & FRAME_MOD_ALT)
        return true;
    const bool ctrl  = (mods & FRAME_MOD_CTRL) != 0;
    const FrameId frameId = hdr.frameId;
    bool changed = false, moved = false, redraw = true;
    switch (key.key) {
        case CTLEDIT_KEY_CAPS_LOCK:
            CtlEditUpdateCapsHint(hdr);
            break;
        case CTLEDIT_KEY_ESCAPE:
        case CTLEDIT_KEY_ENTER:
        case CTLEDIT_KEY_NUMPAD_ENTER:
        case CTLEDIT_KEY_TAB: {
            const unsigned notify = key.key == CTLEDIT_KEY_ESCAPE ? CTL_EDIT_NOTIFY_ESCAPE
                                  : key.key == CTLEDIT_KEY_TAB    ? CTL_EDIT_NOTIFY_TAB
                                                                  : CTL_EDIT_NOTIFY_ENTER;
            FrameNotify(frameId, notify, 0, nullptr);
            return FrameIsValid(frameId);
        }
        case CTLEDIT_KEY_BACKSPACE:
        case CTLEDIT_KEY_DELETE:
            if (m_readOnly)
                return true;
            if (HasSelection())
                CtlEditDeleteSelection(this);
            else if (key.key == CTLEDIT_KEY_BACKSPACE && m_cursorIndex > 0)
                CtlEditDeleteRange(this, m_cursorIndex - 1, m_cursorIndex);
            else if (key.key == CTLEDIT_KEY_DELETE && m_cursorIndex < Length())
                CtlEditDeleteRange(this, m_cursorIndex, m_cursorIndex + 1);
            CtlEditValidate(hdr, this, true, true);
            changed = true;
            break;
        case CTLEDIT_KEY_END:
            CtlEditSetCaret(this, Length(), mods);
            moved = true;
            break;
        case CTLEDIT_KEY_HOME:
            CtlEditSetCaret(this, 0, mods);
            moved = true;
            break;
        case CTLEDIT_KEY_LEFT:
        case CTLEDIT_KEY_RIGHT: {
            const bool     left = key.key == CTLEDIT_KEY_LEFT;
            const uint32_t low  = std::min(m_cursorIndex, m_selectionTermIndex);
            const uint32_t high = std::max(m_cursorIndex, m_selectionTermIndex);
            uint32_t caret = m_cursorIndex;
            if (ctrl) {
                if (left && caret > 0)
                    caret = CtlEditWordStart(*this, caret - 1);
                else if (!left && caret < Length())
                    caret = CtlEditWordEnd(*this, caret + 1);
            } else if (!HasSelection() || (mods & FRAME_MOD_SHIFT)) {
                caret = left ? (caret ? caret - 1 : 0) : std::min(caret + 1, Length());
            } else {
                caret = left ? low : high;
            }
            CtlEditSetCaret(this, caret, mods);
            moved = true;
            break;
        }
        case CTLEDIT_KEY_A:
        case CTLEDIT_KEY_C:
        case CTLEDIT_KEY_V:
        case CTLEDIT_KEY_X:
            if (!ctrl)
                return true;
            if (key.key == CTLEDIT_KEY_A) {
                m_cursorIndex        = Length();
                m_selectionTermIndex = 0;
                moved                = true;
            } else if (key.key == CTLEDIT_KEY_C) {
                CtlEditCopy(hdr, *this);
                return true;
            } else if (key.key == CTLEDIT_KEY_V) {
                if (!CtlEditPaste(hdr, this))
                    return true;
                changed = true;
            } else {
                if (m_readOnly || !CtlEditCopy(hdr, *this))
                    return true;
                CtlEditDeleteSelection(this);
                CtlEditValidate(hdr, this, true, true);
                changed = true;
            }
            break;
        default:
            redraw = false;
            break;
    }
    if (!FrameIsValid(frameId))
        return false;
    if (changed) {
        FrameNotify(frameId, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
        if (!FrameIsValid(frameId))
            return false;
    }
    if (redraw)
        CtlEditChanged(frameId);
    if (moved)
        CtlEditImeReportSelection(*this);
    return true;
}

void CCtlEdit::Created (const FrameMsgHdr & hdr) {
    FrameSetScrollOffset(hdr.frameId, { 0, 0 });
}

int CtlEditProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            CtlEditClassBase((FrameClassBaseQuery *) msg);
            break;
        case FRAME_MSG_CREATE:
            CTL_ASSERT_NAMED(!*hdr.param, "!obj");
            if (hdr.styles & CTL_EDIT_STYLE_MULTILINE)
                *hdr.param = new CCtlEditMultiLine(hdr.frameId);
            else
                *hdr.param = new CCtlEdit(hdr.frameId);
            break;
        case FRAME_MSG_DESTROY: {
            CTL_ASSERT_NAMED(*hdr.param, "obj");
            auto * edit = (CCtlEdit *) *hdr.param;
            CtlEditImeDeactivate(hdr, edit, false);
            delete edit;
            *hdr.param = nullptr;
            break;
        }
        case FRAME_MSG_DRAW:
            // The edit's own answer is the default look of every element.
            if (hdr.param && *hdr.param)
                return CtlEditDrawElement(hdr, *(const CCtlEdit *) *hdr.param, *(const FrameMsgDraw *) msg);
            break;
        default:
            if (hdr.param && *hdr.param)
                CtlEditHandle(hdr, (CCtlEdit *) *hdr.param, msg, reply);
            break;
    }
    if (!FrameIsValid(hdr.frameId))
        return 0;
    return FrameDefProc(hdr, msg, reply);
}

bool CtlEditIsReadOnly (FrameId frameId) {
    uint32_t readOnly = 0;
    FrameSendMsg(frameId, CTL_EDIT_MSG_IS_READ_ONLY, nullptr, &readOnly);
    return readOnly != 0;
}

void CtlEditGetText (FrameId frameId, unsigned maxChars, wchar_t buffer[]) {
    FrameSendMsg(frameId, CTL_EDIT_MSG_GET_TEXT, FrameMsgFromValue(maxChars), buffer);
}

unsigned CtlEditGetTextLength (FrameId frameId) {
    uint32_t length = 0;
    FrameSendMsg(frameId, CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
    return length;
}

void CtlEditSetCharMarks (FrameId frameId, unsigned count, const uint32_t values[]) {
    CtlEditCharMarks marks = { count, values };
    FrameSendMsg(frameId, CTL_EDIT_MSG_SET_CHAR_MARKS, &marks, nullptr);
}

void CtlEditSetMaxChars (FrameId frameId, unsigned charCount) {
    FrameSendMsg(frameId, CTL_EDIT_MSG_SET_MAX_CHARS, FrameMsgFromValue(charCount), nullptr);
}

void CtlEditSetReadOnly (FrameId frameId, bool readOnly) {
    FrameSendMsg(frameId, CTL_EDIT_MSG_SET_READ_ONLY, FrameMsgFromValue(readOnly), nullptr);
}

void CtlEditSetHintText (FrameId frameId, const wchar_t codedText[]) {
    FrameSendMsg(frameId, CTL_EDIT_MSG_SET_HINT_TEXT, (void *) codedText, nullptr);
}

void CtlEditSetSelection (FrameId frameId, unsigned cursorIndex, unsigned selectionTermIndex) {
    CtlEditSelection selection = { cursorIndex, selectionTermIndex };
    FrameSendMsg(frameId, CTL_EDIT_MSG_SET_SELECTION, &selection, nullptr);
}

void CtlEditSetText (FrameId frameId, const wchar_t text[]) {
    CTL_ASSERT_NAMED(text, "text");
    FrameSendMsg(frameId, CTL_EDIT_MSG_SET_TEXT, (void *) text, nullptr);
}
