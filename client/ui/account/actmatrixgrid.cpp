// The matrix card's grid and keypad. The grid is the card's outline: a
// header row of column letters, a header column of row digits, and the three
// challenge cells marked 1 to 3. The keypad's digits move on every layout.

#include "client/ui/account/actmatrix_local.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctllocal.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "net/gamelib/randompool.h"

namespace {

constexpr unsigned ACTMATRIX_TEXT_STRING  = 8;
constexpr unsigned ACTMATRIX_TEXT_CLEAR   = 61655;
constexpr uint32_t ACTMATRIX_ART_CELL     = 282827;
constexpr Coord2u  ACTMATRIX_ART_CELL_DIMS = { 32, 32 };
constexpr uint32_t ACTMATRIX_LIST_STYLES  = 0x80;
constexpr uint32_t ACTMATRIX_CELL_STYLES  = 0x100;
constexpr uint32_t ACTMATRIX_CELL_TEXT_STYLES = 0x24080;
constexpr uint32_t ACTMATRIX_KEY_STYLES   = 0x20000;
constexpr float    ACTMATRIX_KEY_SIZE     = 32;

constexpr Argb ACTMATRIX_CELL_COLORS[MATRIX_CELL_TYPES] = { 0, 0x7f0000ff, 0x7f00ff00 };

CodedText ActMatrixCharText (wchar_t character) {
    const wchar_t text[2] = { character, 0 };
    return TextEncodeParams(ACTMATRIX_TEXT_STRING, { { TEXT_PARAM_LITERAL_FIRST, text } });
}

class CActMatrixCell final : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        switch (hdr.msgId) {
            case MATRIX_CELL_MSG_SET_LABEL:
            case MATRIX_CELL_MSG_SET_MARK:
                m_type      = hdr.msgId == MATRIX_CELL_MSG_SET_LABEL ? MATRIX_CELL_HEADER : MATRIX_CELL_MARKED;
                m_character = (wchar_t) FrameMsgValue(msg);
                CtlTextSetCodedText(FrameGetChild(m_frameId, MATRIX_CELL_CHILD_TEXT), ActMatrixCharText(m_character));
                FrameInvalidate(m_frameId);
                break;
            case MATRIX_CELL_MSG_GET_STATE:
                *(MatrixCellState *) reply = { m_type, m_character };
                break;
            default:
                return false;
        }
        *result = 1;
        return true;
    }

    void OnCreate (void *) override {
        FrameCreate(m_frameId, ACTMATRIX_CELL_TEXT_STYLES, MATRIX_CELL_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
    }

    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        UI_ASSERT_NAMED(m_type < MATRIX_CELL_TYPES, "m_type < TYPES");
        if ((paint.layerMask & 1) && ACTMATRIX_CELL_COLORS[m_type])
            CtlDrawSolid(m_frameId, paint.frameRect, ACTMATRIX_CELL_COLORS[m_type], 0, nullptr);
        if (paint.layerMask & 2)
            UiArtDrawImage(m_frameId, paint.frameRect, ACTMATRIX_ART_CELL, ACTMATRIX_ART_CELL_DIMS, 1);
    }

    void OnResize (void * msg) override {
        const FrameMsgRectChanged & rect = *(const FrameMsgRectChanged *) msg;
        FrameSetRect(FrameGetChild(m_frameId, MATRIX_CELL_CHILD_TEXT), { 0, 0 }, rect.clientSize);
    }

private:
    uint32_t m_type      = MATRIX_CELL_PLAIN;
    wchar_t  m_character = 0;
};

// Ten equal rows from the top, ten cells each from the left.
void ActMatrixLayoutCells (const TArray<FrameId> & items, const FrameMsgRectChanged & msg) {
    const MathVec2 cell = { msg.clientSize.x / MATRIX_COLUMN_COUNT, msg.clientSize.y / MATRIX_ROW_COUNT };
    for (unsigned i = 0; i < items.Count(); ++i) {
        const FrameChildCode code = FrameGetChildCode(items[i]);
        const float          x    = cell.x * (float) (code % MATRIX_COLUMN_COUNT);
        const float          y    = msg.clientSize.y - cell.y * (float) (code / MATRIX_COLUMN_COUNT + 1);
        FrameSetRect(items[i], { x, y }, cell);
    }
}

class CActMatrixGrid final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const uint32_t * challenge = *(const uint32_t **) msg;
        UI_ASSERT_NAMED(challenge, "msg.createParam");
        const FrameId list = FrameCreate(m_frameId, ACTMATRIX_LIST_STYLES, MATRIX_GRID_CHILD_LIST, CtlFrameListProc,
                                         nullptr, nullptr);
        CtlFrameListSetLayoutProc(list, ActMatrixLayoutCells);
        for (unsigned code = 0; code < MATRIX_ROW_COUNT * MATRIX_COLUMN_COUNT; ++code)
            CtlFrameListAddItem(list, ACTMATRIX_CELL_STYLES, code, ActMatrixCellProc, nullptr);
        for (unsigned row = 1; row < MATRIX_ROW_COUNT; ++row)
            Send(list, row * MATRIX_COLUMN_COUNT, MATRIX_CELL_MSG_SET_LABEL, L'0' + row);
        for (unsigned column = 1; column < MATRIX_COLUMN_COUNT; ++column)
            Send(list, column, MATRIX_CELL_MSG_SET_LABEL, L'A' + column - 1);
        for (unsigned k = 0; k < MATRIX_CHALLENGE_CELLS; ++k) {
            const uint32_t n = challenge[k];
            UI_ASSERT_NAMED(n < MATRIX_BODY_CELLS, "row < MATRIX_ROW_COUNT");
            Send(list, (n / 9 + 1) * MATRIX_COLUMN_COUNT + n % 9 + 1, MATRIX_CELL_MSG_SET_MARK, L'1' + k);
        }
    }

    void OnResize (void * msg) override {
        FrameSetRect(FrameGetChild(m_frameId, MATRIX_GRID_CHILD_LIST), { 0, 0 },
                     ((const FrameMsgRectChanged *) msg)->clientSize);
    }

private:
    static void Send (FrameId list, unsigned code, unsigned msgId, unsigned character) {
        FrameSendMsg(CtlFrameListGetItemFrameId(list, code), msgId, FrameMsgFromValue(character), nullptr);
    }
};

class CActMatrixKeypad final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        for (unsigned digit = 0; digit < MATRIX_KEYPAD_DIGITS; ++digit) {
            const FrameId key = FrameCreate(m_frameId, ACTMATRIX_KEY_STYLES, digit, UiCtlBtnProc, nullptr, nullptr);
            CtlBtnSetText(key, ActMatrixCharText((wchar_t) (L'0' + digit)));
        }
        CtlBtnSetText(FrameCreate(m_frameId, ACTMATRIX_KEY_STYLES, MATRIX_KEYPAD_CHILD_CLEAR, UiCtlBtnProc, nullptr,
                                  nullptr),
                      TextEncode(ACTMATRIX_TEXT_CLEAR));
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId != CTL_NOTIFY_CLICKED)
            return;
        if (note.childCode >= 0 && (unsigned) note.childCode < MATRIX_KEYPAD_DIGITS)
            FrameNotify(m_frameId, MATRIX_KEYPAD_NOTIFY_DIGIT, note.childCode, nullptr);
        else if (note.childCode == MATRIX_KEYPAD_CHILD_CLEAR)
            FrameNotify(m_frameId, MATRIX_KEYPAD_NOTIFY_CLEAR, MATRIX_KEYPAD_CHILD_CLEAR, nullptr);
    }

    void OnResize (void * msg) override {
        const float height = ((const FrameMsgRectChanged *) msg)->clientSize.y;
        const float step   = FrameGetTextHeight(m_frameId) / 2 + ACTMATRIX_KEY_SIZE;
        uint8_t     order[MATRIX_KEYPAD_DIGITS];
        ActMatrixShuffle(order);
        for (unsigned digit = 0; digit < MATRIX_KEYPAD_DIGITS; ++digit) {
            const unsigned position = order[digit];
            FrameSetRect(FrameGetChild(m_frameId, digit),
                         { step * (float) (position % 3), height - step * (float) (position / 3 + 1) },
                         { ACTMATRIX_KEY_SIZE, ACTMATRIX_KEY_SIZE });
        }
        FrameSetRect(FrameGetChild(m_frameId, MATRIX_KEYPAD_CHILD_CLEAR), { step, height - 4 * step },
                     { ACTMATRIX_KEY_SIZE + step, ACTMATRIX_KEY_SIZE });
    }

    void OnMeasure (void * msg) override {
        const float half = FrameGetTextHeight(m_frameId) / 2;
        *((const FrameMsgMeasure *) msg)->answer = { 2 * half + 3 * ACTMATRIX_KEY_SIZE,
                                                     3 * half + 4 * ACTMATRIX_KEY_SIZE };
    }
};

// An unbiased index in [0, bound]: bytes past the last whole multiple of the
// range are drawn again.
unsigned ActMatrixRandomIndex (unsigned bound) {
    const unsigned range = bound + 1;
    const unsigned limit = 256 - 256 % range;
    uint8_t        byte  = 0;
    do
        RandomPoolFill(1, &byte);
    while (byte >= limit);
    return byte % range;
}

} // namespace

void ActMatrixShuffle (uint8_t order[MATRIX_KEYPAD_DIGITS]) {
    for (unsigned i = 0; i < MATRIX_KEYPAD_DIGITS; ++i)
        order[i] = (uint8_t) i;
    for (unsigned i = MATRIX_KEYPAD_DIGITS - 1; i > 0; --i) {
        const unsigned j = ActMatrixRandomIndex(i);
        const uint8_t  t = order[i];
        order[i]         = order[j];
        order[j]         = t;
    }
}

int ActMatrixGridProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActMatrixGrid>(hdr, msg, reply);
}

int ActMatrixCellProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActMatrixCell>(hdr, msg, reply);
}

int ActMatrixKeypadProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActMatrixKeypad>(hdr, msg, reply);
}
