#pragma once
// The URL control: a text button captioned with one row of a fixed table of
// site links, opening that row's page when clicked.

#include "engine/frame/frame.h"

// Rows of the table; the create param is the row index (a pointer-sized value).
constexpr unsigned UI_CTL_URL_ROWS = 26;

enum : unsigned {
    UI_CTL_URL_MSG_SET_ROW = FRAME_MSG_EX + 11,  // value: the row index
};

// Base CtlTextBtnProc.
int UiCtlUrlProc (const FrameMsgHdr & hdr, void * msg, void * reply);
