#pragma once
// Auto-completion for the edit box: a class whose base class is
// CtlEditProc. The owner gives it a set of candidate strings; while the user
// types, a candidate list drops down under the edit with the candidates
// that begin with the typed text (ignoring ASCII case), the text is
// completed inline with the first of them with the completed part selected,
// and Up and Down step through the candidates shown.

#include "engine/controls/ctledit.h"

// Create parameter: none.
int CtlEditAutoCompleteProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Opens the candidate list when the edit gains the focus and keeps it while the text is empty.
constexpr uint32_t       CTL_EDIT_STYLE_AUTOCOMPLETE_EMPTY = 0x4000000;
// A scroll view whose page is a frame list with a single selection.
constexpr FrameChildCode CHILD_CANDIDATE_LIST               = 0;

enum : unsigned {
    CTL_EDIT_MSG_AUTOCOMPLETE_SET_CANDIDATES = FRAME_MSG_EX + 12,  // const CtlEditAutoCompleteCandidates *
    CTL_EDIT_MSG_QUERY_AUTOCOMPLETE          = FRAME_MSG_EX + 13,  // reply: CtlEditAutoCompleteQuery, defaults set
};

struct CtlEditAutoCompleteCandidates {
    const wchar_t * strings;  // each with its terminator; empty ones are skipped
    uint32_t        chars;    // over all of them
};

// Asked by the class of its own frame before the list opens and whenever it is placed.
struct CtlEditAutoCompleteQuery {
    FrameProc itemProc;   // CtlTextSelectableProc
    FrameProc listProc;   // CtlViewProc
    float     dx;
    float     dw;
    float     dyAbove;
    float     dyBelow;
    float     maxHeight;  // 100
};

// The table holds exactly the last set given, merged ignoring case; entries
// that stay keep their items in the candidate list.
void CtlEditAutoCompleteSetCandidates (FrameId frameId, const wchar_t strings[], unsigned chars);
