#pragma once
// The input method's candidate window, a child of the edit box that shows
// one page of conversion candidates with their numbers, and either paging
// buttons with a page text (row mode) or a scroll bar (list mode). Choosing
// a candidate or a page goes back to the input method as a command; the
// input method then answers with new candidate messages.

#include "engine/controls/ctllocal.h"

// Create parameter: none.
int CtlImeCandProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The default procedures of its children, for subclasses to build on.
int CtlImeCandNextPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CtlImeCandPrevPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CtlImeCandItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : FrameChildCode {
    CTL_IMECAND_CHILD_NEXT_PAGE = 0,
    CTL_IMECAND_CHILD_PREV_PAGE = 1,
    CTL_IMECAND_CHILD_FIRST     = 2,   // the candidate items
    CTL_IMECAND_CHILD_TERM      = 12,
    CTL_IMECAND_CHILD_SCROLL    = 13,
    CTL_IMECAND_CHILD_PAGE_TEXT = 14,
};

enum : unsigned {
    CTL_IMECAND_MSG_UPDATE       = FRAME_MSG_EX,      // const FrameImeCandidateMsg *
    CTL_IMECAND_MSG_QUERY_PARAMS = FRAME_MSG_EX + 1,  // reply: CtlImeCandParams, filled with the defaults
};

// The words of a candidate message's header.
enum : unsigned {
    CTL_IMECAND_WORD_LIST_MODE,    // 0: a row with paging buttons
    CTL_IMECAND_WORD_COUNT,
    CTL_IMECAND_WORD_FIRST_LABEL,
    CTL_IMECAND_WORD_SELECTION,    // ~0u: none
    CTL_IMECAND_WORD_PAGE_START,
    CTL_IMECAND_WORD_PAGE_SIZE,
    CTL_IMECAND_WORD_CUR_PAGE_SIZE,
    CTL_IMECAND_WORD_STRING_BYTES, // the bytes of the strings behind the header
};

struct CtlImeCandParams {
    FrameProc nextPageProc;
    FrameProc prevPageProc;
    FrameProc itemProc;
    FrameProc scrollProc;
    FrameProc textProc;
    float     gapAfterPrevPage;
    float     gapAfterScroll;
    float     gapAfterPageText;
    float     rowLabelWidth;
    float     listMinWidth;
    float     listLabelWidth;
};
