// The delete confirmation: Delete is offered only once the typed text, with
// its white space runs collapsed, is exactly the character's name. The
// dialog sends nothing itself; the page sends the request for the name it
// hands back.

#include "client/ui/char/uichselect.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictlnameconfirm.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctllayout.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <algorithm>

namespace {

constexpr uint32_t UICHDEL_STYLE_TEXT   = 0x300;
// Without the case styles: a name may hold a capital inside a word, which
// the word-capitalising box would turn into a small letter.
constexpr uint32_t UICHDEL_STYLE_EDIT   = 0x20300;
constexpr uint32_t UICHDEL_STYLE_DELETE = 0x24300;
constexpr uint32_t UICHDEL_STYLE_CANCEL = 0x22300;
constexpr unsigned UICHDEL_TEXT_QUESTION = 469;
constexpr unsigned UICHDEL_TEXT_DELETE   = 448;
constexpr unsigned UICHDEL_TEXT_CANCEL   = 24;
constexpr int      UICHDEL_TEXT_STYLE    = 8;
constexpr float    UICHDEL_TEXT_WIDTH    = 300;
constexpr float    UICHDEL_BUTTON_WIDTH  = 120;

class CUiCharDelete final : public UiCtlInstance {
public:
    ~CUiCharDelete () { MemFree(m_name); }

    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }

    void OnCreate (void * msg) override {
        const wchar_t * name = (const wchar_t *) *(void **) msg;
        UI_ASSERT_NAMED(name, "msg.createParam");
        m_name = StrDup(name);
        FrameSetTextStyle(m_frameId, UICHDEL_TEXT_STYLE);
        FrameCreate(m_frameId, UICHDEL_STYLE_TEXT, UI_CHAR_DELETE_CHILD_TEXT, CtlTextProc,
                    (void *) TextEncodeParams(UICHDEL_TEXT_QUESTION, { { TEXT_PARAM_LITERAL_FIRST, m_name } }), nullptr);
        const FrameId edit = FrameCreate(m_frameId, UICHDEL_STYLE_EDIT, UI_CHAR_DELETE_CHILD_EDIT, UiCtlEditProc,
                                         nullptr, nullptr);
        const FrameId remove = FrameCreate(m_frameId, UICHDEL_STYLE_DELETE, UI_CHAR_DELETE_CHILD_DELETE,
                                           UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(remove, TextEncode(UICHDEL_TEXT_DELETE));
        FrameEnable(remove, false);
        const FrameId cancel = FrameCreate(m_frameId, UICHDEL_STYLE_CANCEL, UI_CHAR_DELETE_CHILD_CANCEL,
                                           UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(cancel, TextEncode(UICHDEL_TEXT_CANCEL));
        FrameSetFocus(edit);
        BuildLayout();
    }

    void OnChildNotify (void * msg) override {
        NameConfirmOnChildNotify(m_frameId, m_name, *(const FrameNotifyMsg *) msg);
    }

    // Inside the insets, where the measure put the controls.
    void OnResize (void * msg) override {
        const MathVec2 & size = ((const FrameMsgRectChanged *) msg)->clientSize;
        m_layout.Apply({ 0, 0, size.x, size.y });
    }

    void OnMeasure (void * msg) override { NameConfirmMeasure(m_frameId, *(const FrameMsgMeasure *) msg); }

private:
    void BuildLayout () {
        const float gap = FrameGetTextHeight(m_frameId);
        m_layout.SetFrame(m_frameId);
        m_layout.BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
        m_layout.AddChild(UI_CHAR_DELETE_CHILD_TEXT, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true)
            ->SetSize({ UICHDEL_TEXT_WIDTH, 0 }, Ui::CLayout::DIMS_MAX);
        m_layout.AddMargin(gap, Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP);
        m_layout.AddChild(UI_CHAR_DELETE_CHILD_EDIT, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        m_layout.AddMargin(gap, Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP);
        m_layout.BeginRow(Ui::CLayout::H_CENTER, Ui::CLayout::V_BOTTOM, true);
        for (FrameChildCode code : { UI_CHAR_DELETE_CHILD_DELETE, UI_CHAR_DELETE_CHILD_CANCEL })
            m_layout.AddChild(code, Ui::CLayout::H_LEFT, Ui::CLayout::V_BOTTOM, true)
                ->SetSize({ UICHDEL_BUTTON_WIDTH, 0 }, Ui::CLayout::DIMS_FIXED);
        m_layout.End();
        m_layout.End();
    }

    wchar_t *   m_name = nullptr;
    Ui::CLayout m_layout;
};

} // namespace

int UiCharDeleteProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CUiCharDelete>(hdr, msg, reply);
}
