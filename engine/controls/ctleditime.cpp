// The edit box's side of the input method. The edit mirrors its whole text
// and selection to the input method, which answers with compositions that
// replace the text whole; the commands go out through the graphics device
// and their effects come back later as new frame messages. Everything the
// input method sends is outside input: indices are clamped and bad clauses
// dropped.

#include "engine/controls/ctleditlocal.h"
#include "engine/controls/ctlimecand.h"
#include "engine/controls/ctlimereading.h"
#include "engine/controls/ctlscroll.h"
#include "engine/event/evtinput.h"
#include "engine/gr/gr.h"
#include "base/os/osinput.h"
#include "base/rtl/log.h"

namespace {

enum : unsigned {
    CTLEDIT_IME_DISABLE  = 0,
    CTLEDIT_IME_ENABLE   = 1,
    CTLEDIT_IME_CLOSE    = 2,
    CTLEDIT_IME_CANCEL   = 5,
    CTLEDIT_IME_COMPLETE = 6,
};
constexpr uint32_t CTLEDIT_IME_STATE_ACTIVE = 5;
constexpr uint32_t CTLEDIT_IME_ATTRIBUTES   = 7;
// The platform layer sends no more runs than this.
constexpr uint32_t CTLEDIT_IME_CLAUSES_MAX  = 256;
constexpr uint32_t CTLEDIT_IME_WINDOW_STYLES = FRAME_STYLE_POPUP | FRAME_STYLE_PARENT_LAYOUT;

void CtlEditImeCommand (unsigned command, unsigned argument = 0) {
    GrDeviceImeCommand(nullptr, command, 0, argument);
}

bool CtlEditImeReports (const CCtlEdit & edit) {
    return edit.m_imeActive && CtlEditFocused() == edit.m_frameId;
}

void CtlEditImeOpenChild (const FrameMsgHdr & hdr, FrameChildCode code, void * payload) {
    FrameId child = FrameGetChild(hdr.frameId, code);
    if (!child) {
        const CtlEditChildProcs procs = CtlEditQueryChildProcs(hdr.frameId);
        child = FrameCreate(hdr.frameId, CTLEDIT_IME_WINDOW_STYLES, code,
                            code == CTL_EDIT_CHILD_IME_CAND ? procs.candidate : procs.reading, nullptr, nullptr);
    }
    FrameSendMsg(child, FRAME_MSG_EX, payload, nullptr);
}

void CtlEditImeSendToChild (const FrameMsgHdr & hdr, FrameChildCode code, void * payload) {
    if (FrameId child = FrameGetChild(hdr.frameId, code))
        FrameSendMsg(child, FRAME_MSG_EX, payload, nullptr);
}

void CtlEditImeDestroyChild (const FrameMsgHdr & hdr, FrameChildCode code) {
    if (FrameId child = FrameGetChild(hdr.frameId, code))
        FrameDestroy(child);
}

void CtlEditImeComposition (const FrameMsgHdr & hdr, CCtlEdit * edit, const FrameImeCompositionMsg & msg) {
    if (edit->m_readOnly || !edit->m_imeOpen)
        return;
    edit->m_text.ShrinkCount(0);
    unsigned chars = 0;
    while (chars < msg.chars && msg.text[chars])
        ++chars;
    CtlAppendText(&edit->m_text, msg.text, chars);
    edit->m_cursorIndex        = std::min(msg.header[0], chars);
    edit->m_selectionTermIndex = std::min(msg.header[1], chars);
    edit->m_composing          = msg.header[3] != 0;
    edit->m_reverseTarget      = msg.header[4] != 0;
    edit->m_clauses.ShrinkCount(0);
    const uint32_t clauses = std::min(msg.attributeCount, CTLEDIT_IME_CLAUSES_MAX);
    for (uint32_t i = 0; msg.attributes && i < clauses; ++i) {
        CtlEditClause clause;
        MemCopy(&clause, (const uint8_t *) msg.attributes + i * sizeof(clause), sizeof(clause));
        if (clause.min > clause.max || clause.max > chars || clause.attribute >= CTLEDIT_IME_ATTRIBUTES) {
            LogPrintf(LOG_ERROR, "CtlEditImeComposition (clause %u): [%u, %u) attribute %u dropped", i, clause.min,
                      clause.max, clause.attribute);
            continue;
        }
        edit->m_clauses.Add(clause);
    }
    CtlEditValidate(hdr, edit, false, false);
    CtlEditChanged(hdr.frameId);
    FrameNotify(hdr.frameId, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
}

void CtlEditImeCursor (const FrameMsgHdr & hdr, CCtlEdit * edit, const FrameImeCursorMsg & msg) {
    const uint32_t length = edit->Length();
    const uint32_t anchor = msg.words[2] == msg.words[0] ? msg.words[1] : msg.words[2];
    edit->m_cursorIndex        = std::min(msg.words[0], length);
    edit->m_selectionTermIndex = std::min(anchor, length);
    CtlEditChanged(hdr.frameId);
}

void CtlEditImeLanguage (const FrameMsgHdr & hdr, CCtlEdit * edit, const FrameInputLanguageMsg & msg) {
    if (msg.language == edit->m_imeLanguage && msg.state == edit->m_imeOpen)
        return;
    edit->m_imeLanguage = msg.language;
    edit->m_imeOpen     = msg.state;
    CtlEditChanged(hdr.frameId);
}

} // namespace

bool CtlEditImeMessage (const FrameMsgHdr & hdr, CCtlEdit * edit, void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_IME_CANDIDATE_OPEN:
            CtlEditImeOpenChild(hdr, CTL_EDIT_CHILD_IME_CAND, msg);
            return true;
        case FRAME_MSG_IME_CANDIDATE_CHANGE:
            CtlEditImeSendToChild(hdr, CTL_EDIT_CHILD_IME_CAND, msg);
            return true;
        case FRAME_MSG_IME_CANDIDATE_CLOSE:
            CtlEditImeDestroyChild(hdr, CTL_EDIT_CHILD_IME_CAND);
            return true;
        case FRAME_MSG_INPUT_LANGUAGE:
            CtlEditImeLanguage(hdr, edit, *(const FrameInputLanguageMsg *) msg);
            return true;
        case FRAME_MSG_IME_READING:
            CtlEditImeOpenChild(hdr, CTL_EDIT_CHILD_IME_READING, msg);
            return true;
        case FRAME_MSG_IME_READING_CLOSE:
            CtlEditImeDestroyChild(hdr, CTL_EDIT_CHILD_IME_READING);
            return true;
        case FRAME_MSG_IME_COMPOSITION_CURSOR:
            CtlEditImeCursor(hdr, edit, *(const FrameImeCursorMsg *) msg);
            return true;
        case FRAME_MSG_IME_COMPOSITION:
            CtlEditImeComposition(hdr, edit, *(const FrameImeCompositionMsg *) msg);
            return true;
    }
    return false;
}

void CtlEditImeActivate (const FrameMsgHdr & hdr, CCtlEdit * edit) {
    if (!edit->m_imeActive) {
        edit->m_imeActive = true;
        CtlEditImeCommand(CTLEDIT_IME_ENABLE);
        EventImeSetState({ 0, CTLEDIT_IME_STATE_ACTIVE, edit->m_imeLanguage });
    }
    if (FrameGetFocus() != hdr.frameId)
        return;
    CtlEditImeReportText(*edit);
    CtlEditImeReportSelection(*edit);
}

void CtlEditImeDeactivate (const FrameMsgHdr & hdr, CCtlEdit * edit, bool notify) {
    if (!edit->m_imeActive)
        return;
    if (edit->m_composing) {
        edit->m_composing = false;
        edit->m_clauses.ShrinkCount(0);
        CtlEditImeCommand(CTLEDIT_IME_CANCEL);
    }
    if (FrameId cand = FrameGetChild(hdr.frameId, CTL_EDIT_CHILD_IME_CAND)) {
        FrameDestroy(cand);
        CtlEditImeCommand(CTLEDIT_IME_CLOSE);
    }
    CtlEditImeDestroyChild(hdr, CTL_EDIT_CHILD_IME_READING);
    edit->m_imeActive = false;
    CtlEditImeCommand(CTLEDIT_IME_DISABLE);
    EventImeSetState({ 0, 0, edit->m_imeLanguage });
    edit->m_imeOpen = 0;
    CtlEditChanged(hdr.frameId);
    if (notify)
        FrameNotify(hdr.frameId, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
}

void CtlEditImeComplete (const CCtlEdit & edit) {
    if (edit.m_composing && CtlEditImeReports(edit))
        CtlEditImeCommand(CTLEDIT_IME_COMPLETE);
}

void CtlEditImeReportText (const CCtlEdit & edit) {
    if (CtlEditImeReports(edit))
        InputImeSetText(edit.m_text.Ptr(), edit.m_text.Count());
}

void CtlEditImeReportSelection (const CCtlEdit & edit) {
    if (CtlEditImeReports(edit))
        InputImeSetSelection(edit.m_cursorIndex, edit.m_cursorIndex, edit.m_selectionTermIndex);
}

void CtlEditPlaceImeWindows (const FrameMsgHdr & hdr, CCtlEdit * edit) {
    const MathRect insets = FrameGetInsets(hdr.frameId);
    const MathRect client = FrameGetClientRect(hdr.frameId);
    const float    width  = client.x1 - client.x0;
    // The anchor is in paint units, from the frame's corner.
    float       x = edit->m_imeAnchor.x - insets.x0;
    const float y = edit->m_imeAnchor.y - insets.y0;
    for (FrameChildCode code : { CTL_EDIT_CHILD_IME_READING, CTL_EDIT_CHILD_IME_CAND }) {
        const FrameId child = FrameGetChild(hdr.frameId, code);
        if (!child)
            continue;
        const MathVec2 size = FrameMeasure(child, { 0, 0 });
        const float    at   = std::max(0.0f, std::min(x, width - size.x));
        FrameSetRect(child, { at, y - size.y }, size);
        x = at + size.x;
    }
    if (!CtlEditImeReports(*edit))
        return;
    const float    pixel  = FrameGetPixelSize();
    const float    rootH  = FrameGetScreenSize().y;
    const MathVec2 anchor = FrameMapPoint(hdr.frameId, { edit->m_imeAnchor.x - insets.x0, y }, 0);
    const MathVec2 corner = FrameMapPoint(hdr.frameId, { width, 0 }, 0);
    InputImeSetRect((int) (anchor.x / pixel), (int) ((rootH - anchor.y) / pixel), (int) (corner.x / pixel),
                    (int) ((rootH - corner.y) / pixel + 0.5f));
}

CtlEditChildProcs CtlEditQueryChildProcs (FrameId frameId) {
    CtlEditChildProcs procs = { CtlImeCandProc, CtlImeReadingProc, CtlScrollProc };
    FrameSendMsg(frameId, CTL_EDIT_MSG_QUERY_CHILD_PROCS, nullptr, &procs);
    return procs;
}
