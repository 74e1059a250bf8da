// The matrix card: the player reads the digits of the three marked cells
// off a printed card and clicks them on the keypad. The edit box only shows
// (masked) what the keypad typed; the keyboard cannot fill it.

#include "client/ui/account/actmatrix_local.h"
#include "client/ui/account/actsteps.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned ACTCARD_TEXT_TITLE    = 58760;
constexpr unsigned ACTCARD_TEXT_HINT     = 58761;
constexpr unsigned ACTCARD_TEXT_CANCEL   = 24;
constexpr unsigned ACTCARD_TEXT_OK       = 31;
constexpr int      ACTCARD_TITLE_STYLE   = 7;
constexpr uint32_t ACTCARD_TEXT_STYLES   = 0x100;
constexpr uint32_t ACTCARD_BUTTON_STYLES = 0x20100;
constexpr uint32_t ACTCARD_EDIT_STYLES   = 0x1000100;
constexpr uint32_t ACTCARD_PANEL_STYLES  = 0x300;
constexpr unsigned ACTCARD_EDIT_CHARS    = 32;
constexpr unsigned ACTCARD_ANSWER_DIGITS = 31;
constexpr MathVec2 ACTCARD_GRID_SIZE     = { 256, 256 };
constexpr float    ACTCARD_WIDE          = 120;

constexpr uint32_t ACTCARD_PLACE_TITLE  = 0x114;
constexpr uint32_t ACTCARD_PLACE_GRID   = 0x94;
constexpr uint32_t ACTCARD_PLACE_ROW    = 0x105;
constexpr uint32_t ACTCARD_PLACE_KEYPAD = 0x103;

class CActMatrixCard final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const FrameId title = FrameCreate(m_frameId, ACTCARD_TEXT_STYLES, MATRIX_CARD_CHILD_TITLE, UiCtlTextProc,
                                          (void *) TextEncode(ACTCARD_TEXT_TITLE), nullptr);
        FrameSetTextStyle(title, ACTCARD_TITLE_STYLE);
        CreateButton(MATRIX_CARD_CHILD_CANCEL, ACTCARD_TEXT_CANCEL);
        FrameEnable(CreateButton(MATRIX_CARD_CHILD_OK, ACTCARD_TEXT_OK), false);
        const FrameId answer = FrameCreate(m_frameId, ACTCARD_EDIT_STYLES, MATRIX_CARD_CHILD_ANSWER, UiCtlEditProc,
                                           nullptr, nullptr);
        CtlEditSetReadOnly(answer, true);
        CtlEditSetMaxChars(answer, ACTCARD_EDIT_CHARS);
        FrameCreate(m_frameId, ACTCARD_TEXT_STYLES, MATRIX_CARD_CHILD_HINT, UiCtlTextProc,
                    (void *) TextEncode(ACTCARD_TEXT_HINT), nullptr);
        FrameCreate(m_frameId, ACTCARD_PANEL_STYLES, MATRIX_CARD_CHILD_GRID, ActMatrixGridProc, *(void **) msg, nullptr);
        FrameCreate(m_frameId, ACTCARD_PANEL_STYLES, MATRIX_CARD_CHILD_KEYPAD, ActMatrixKeypadProc, nullptr, nullptr);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case MATRIX_CARD_CHILD_KEYPAD:
                if (note.notifyId == MATRIX_KEYPAD_NOTIFY_DIGIT && note.value < MATRIX_KEYPAD_DIGITS)
                    AddDigit((unsigned) note.value);
                else if (note.notifyId == MATRIX_KEYPAD_NOTIFY_CLEAR)
                    SetAnswer(L"");
                break;
            case MATRIX_CARD_CHILD_ANSWER:
                if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                    UpdateOk();
                break;
            case MATRIX_CARD_CHILD_OK:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    Answer();
                break;
            case MATRIX_CARD_CHILD_CANCEL:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, ACT_MATRIX_NOTIFY_CANCELLED, 0, nullptr);
                break;
            default:
                break;
        }
    }

    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        Layout(&margins, nullptr);
    }

    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure  = *(const FrameMsgMeasure *) msg;
        MathRect                margins  = { 0, 0, measure.availableWidth, measure.availableHeight };
        MathVec2                occupied = {};
        Layout(&margins, &occupied);
        const float half = FrameGetTextHeight(m_frameId) / 2;
        *measure.answer  = { occupied.x + ACTCARD_WIDE + half, occupied.y + 4 * half };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    FrameId CreateButton (FrameChildCode code, unsigned textId) {
        const FrameId button = FrameCreate(m_frameId, ACTCARD_BUTTON_STYLES, code, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(button, TextEncode(textId));
        return button;
    }

    // Places the children, or with occupied given only measures them.
    void Layout (MathRect * margins, MathVec2 * occupied) const {
        const float half = FrameGetTextHeight(m_frameId) / 2;
        auto shrink = [&](uint32_t edge) {
            if (occupied)
                FrameMarginsShrinkOccupied(half, edge, margins, occupied);
            else
                FrameMarginsShrink(half, edge, margins);
        };
        auto place = [&](FrameChildCode code, uint32_t flags, const FrameMarginsParams * given) {
            FrameMarginsParams params = given ? *given : FrameMarginsParams{};
            if (occupied)
                FrameMeasureInMargins(Child(code), flags, margins, occupied, &params);
            else
                FramePlaceInMargins(Child(code), flags, margins, &params);
        };
        FrameMarginsParams grid = {};
        grid.inputMask          = FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN;
        grid.width              = ACTCARD_GRID_SIZE.x;
        grid.height             = ACTCARD_GRID_SIZE.y;
        FrameMarginsParams wide = {};
        wide.inputMask          = FrameMarginsParams::WIDTH_GIVEN;
        wide.width              = ACTCARD_WIDE;
        shrink(FRAME_EDGE_LEFT);
        place(MATRIX_CARD_CHILD_TITLE, ACTCARD_PLACE_TITLE, nullptr);
        shrink(FRAME_EDGE_TOP);
        place(MATRIX_CARD_CHILD_GRID, ACTCARD_PLACE_GRID, &grid);
        shrink(FRAME_EDGE_LEFT);
        place(MATRIX_CARD_CHILD_CANCEL, ACTCARD_PLACE_ROW, &wide);
        place(MATRIX_CARD_CHILD_OK, ACTCARD_PLACE_ROW, &wide);
        shrink(FRAME_EDGE_BOTTOM);
        place(MATRIX_CARD_CHILD_KEYPAD, ACTCARD_PLACE_KEYPAD, nullptr);
        place(MATRIX_CARD_CHILD_ANSWER, ACTCARD_PLACE_ROW, &wide);
        place(MATRIX_CARD_CHILD_HINT, ACTCARD_PLACE_ROW, nullptr);
    }

    unsigned AnswerLength () const { return CtlEditGetTextLength(Child(MATRIX_CARD_CHILD_ANSWER)); }

    void UpdateOk () { FrameEnable(Child(MATRIX_CARD_CHILD_OK), AnswerLength() != 0); }

    void SetAnswer (const wchar_t text[]) {
        CtlEditSetText(Child(MATRIX_CARD_CHILD_ANSWER), text);
        UpdateOk();
    }

    void AddDigit (unsigned digit) {
        wchar_t answer[ACTCARD_EDIT_CHARS] = {};
        CtlEditGetText(Child(MATRIX_CARD_CHILD_ANSWER), ACTCARD_EDIT_CHARS, answer);
        const unsigned length = AnswerLength();
        if (length < ACTCARD_ANSWER_DIGITS) {
            answer[length]     = (wchar_t) (L'0' + digit);
            answer[length + 1] = 0;
            CtlEditSetText(Child(MATRIX_CARD_CHILD_ANSWER), answer);
        }
        UpdateOk();
    }

    void Answer () {
        wchar_t answer[ACTCARD_EDIT_CHARS] = {};
        CtlEditGetText(Child(MATRIX_CARD_CHILD_ANSWER), ACTCARD_EDIT_CHARS, answer);
        FrameNotify(m_frameId, ACT_MATRIX_NOTIFY_ANSWERED, (uintptr_t) answer, nullptr);
        SetAnswer(L"");
    }
};

} // namespace

int ActMatrixCardProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActMatrixCard>(hdr, msg, reply);
}
