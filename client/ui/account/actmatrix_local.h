#pragma once
// The matrix card's parts: the card grid with its three marked cells and the
// keypad the answer is clicked on.

#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned MATRIX_ROW_COUNT    = 10;
constexpr unsigned MATRIX_COLUMN_COUNT = 10;
constexpr unsigned MATRIX_CHALLENGE_CELLS = 3;
// Cells of the 9 x 9 body; a challenge names one of them.
constexpr uint32_t MATRIX_BODY_CELLS   = 81;
constexpr unsigned MATRIX_KEYPAD_DIGITS = 10;

// The dialog's children.
enum : FrameChildCode {
    MATRIX_CARD_CHILD_TITLE  = 0,
    MATRIX_CARD_CHILD_CANCEL = 1,
    MATRIX_CARD_CHILD_OK     = 2,
    MATRIX_CARD_CHILD_ANSWER = 3,
    MATRIX_CARD_CHILD_HINT   = 4,
    MATRIX_CARD_CHILD_GRID   = 5,
    MATRIX_CARD_CHILD_KEYPAD = 6,
};

// The grid; create parameter: const uint32_t[MATRIX_CHALLENGE_CELLS], each
// below MATRIX_BODY_CELLS.
int ActMatrixGridProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The grid's frame list, whose items are the cells by code row x 10 + column.
constexpr FrameChildCode MATRIX_GRID_CHILD_LIST = 0;

// A cell; its character shows in its text child.
int ActMatrixCellProc (const FrameMsgHdr & hdr, void * msg, void * reply);
enum : unsigned {
    MATRIX_CELL_MSG_SET_LABEL = FRAME_MSG_EX,      // value: the character
    MATRIX_CELL_MSG_SET_MARK  = FRAME_MSG_EX + 1,  // value: the character
    MATRIX_CELL_MSG_GET_STATE = FRAME_MSG_EX + 2,  // reply: MatrixCellState
};
enum : uint32_t {
    MATRIX_CELL_PLAIN  = 0,
    MATRIX_CELL_HEADER = 1,
    MATRIX_CELL_MARKED = 2,
    MATRIX_CELL_TYPES  = 3,
};
constexpr FrameChildCode MATRIX_CELL_CHILD_TEXT = 0;
struct MatrixCellState {
    uint32_t type;
    wchar_t  character;  // 0 for a plain cell
};

// The keypad: digit buttons by code 0 to 9 and the clear button. A digit
// notifies 6 with the digit, the clear button 7. Every layout arranges the
// digits anew.
int ActMatrixKeypadProc (const FrameMsgHdr & hdr, void * msg, void * reply);
constexpr FrameChildCode MATRIX_KEYPAD_CHILD_CLEAR = 10;
enum : unsigned {
    MATRIX_KEYPAD_NOTIFY_DIGIT = 6,
    MATRIX_KEYPAD_NOTIFY_CLEAR = 7,
};

// A uniform random order of 0 to 9 from the random byte pool: the keypad
// exists to defeat click logging, so no position may be likelier or
// predictable.
void ActMatrixShuffle (uint8_t order[MATRIX_KEYPAD_DIGITS]);
