// The name confirmation: a question naming the expected name, an edit box,
// OK and Cancel. Its parent acts on OK.

#include "client/ui/game/gmmercenary.h"

#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlnameconfirm.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t NAME_CONFIRM_STYLE_TEXT   = 0x300;
// Without the case styles: the word-capitalising box would turn a capital
// inside a name into a small letter, and such a name could never be typed.
constexpr uint32_t NAME_CONFIRM_STYLE_EDIT   = 0x20300;
constexpr uint32_t NAME_CONFIRM_STYLE_OK     = 0x24300;
constexpr uint32_t NAME_CONFIRM_STYLE_CANCEL = 0x22300;
constexpr unsigned NAME_CONFIRM_TEXT_QUESTION = 93646;
constexpr unsigned NAME_CONFIRM_TEXT_OK       = 448;
constexpr unsigned NAME_CONFIRM_TEXT_CANCEL   = 24;
constexpr int      NAME_CONFIRM_TEXT_STYLE    = 8;
constexpr float    NAME_CONFIRM_BUTTON_WIDTH  = 120;

class NameConfirmDlg final : public UiCtlInstance {
public:
    ~NameConfirmDlg () { MemFree(m_name); }

    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }

    void OnCreate (void * msg) override {
        const wchar_t * name = (const wchar_t *) *(void **) msg;
        UI_ASSERT_NAMED(name, "msg.createParam");
        m_name = StrDup(name);
        FrameSetTextStyle(m_frameId, NAME_CONFIRM_TEXT_STYLE);
        FrameCreate(m_frameId, NAME_CONFIRM_STYLE_TEXT, NAME_CONFIRM_CHILD_TEXT, CtlTextProc,
                    (void *) TextEncodeParams(NAME_CONFIRM_TEXT_QUESTION, { { TEXT_PARAM_LITERAL_FIRST, m_name } }),
                    nullptr);
        const FrameId edit =
            FrameCreate(m_frameId, NAME_CONFIRM_STYLE_EDIT, NAME_CONFIRM_CHILD_EDIT, UiCtlEditProc, nullptr, nullptr);
        const FrameId ok =
            FrameCreate(m_frameId, NAME_CONFIRM_STYLE_OK, NAME_CONFIRM_CHILD_OK, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(ok, TextEncode(NAME_CONFIRM_TEXT_OK));
        FrameEnable(ok, false);
        const FrameId cancel =
            FrameCreate(m_frameId, NAME_CONFIRM_STYLE_CANCEL, NAME_CONFIRM_CHILD_CANCEL, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(cancel, TextEncode(NAME_CONFIRM_TEXT_CANCEL));
        FrameSetFocus(edit);
    }

    void OnChildNotify (void * msg) override {
        NameConfirmOnChildNotify(m_frameId, m_name, *(const FrameNotifyMsg *) msg);
    }

    void OnMeasure (void * msg) override { NameConfirmMeasure(m_frameId, *(const FrameMsgMeasure *) msg); }

    // Text, a line, the edit box, a line, then Cancel and OK from the right.
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        if (size.x == 0 && size.y == 0)
            return;
        const float line    = FrameGetTextHeight(m_frameId);
        MathRect    margins = { 0, 0, size.x, size.y };
        FramePlaceInMargins(Child(NAME_CONFIRM_CHILD_TEXT), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H,
                            &margins, nullptr);
        FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(NAME_CONFIRM_CHILD_EDIT), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H,
                            &margins, nullptr);
        FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
        for (FrameChildCode code : { NAME_CONFIRM_CHILD_CANCEL, NAME_CONFIRM_CHILD_OK }) {
            FrameMarginsParams button = { FrameMarginsParams::WIDTH_MAX, NAME_CONFIRM_BUTTON_WIDTH };
            FramePlaceInMargins(Child(code), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_W, &margins,
                                &button);
        }
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    wchar_t * m_name = nullptr;
};

} // namespace

int NameConfirmDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<NameConfirmDlg>(hdr, msg, reply);
}
