// The save dialog drawn around its template list.

#include "client/ui/game/template/tmpldialogs.h"

#include "client/ui/game/template/win32/tests/tmplcapturetest.h"

namespace {

// The save dialog keeps its list between the summary on top and the name
// line and buttons along the bottom.
TEST_F(TmplCapture, TheSaveDialogShowsItsListAboveTheNameLine) {
    constexpr MathVec2 pos  = { 20, 388 };
    constexpr MathVec2 size = { 280, 360 };
    In([&] {
        TemplateSaveOpenData open = { { ACCOUNT_TEMPLATE_TYPE_SKILL, 0 }, {}, {} };
        open.skill.profPrimary    = 1;
        m_list = FrameCreate(0, 0, 1, TempltSaveProc, &open, nullptr);
        FrameSetRect(m_list, pos, size);
    });
    Capture();
    Dump("tmplcapture_save");

    const UiCapRect dialog = UiCapFromFrame(pos, size);
    const UiCapRect folder = FindCell(TMPLCAP_ICONS, 0, dialog);
    ASSERT_FALSE(folder.Empty()) << "the folder Builds";
    ExpectCellUpright("the folder", TMPLCAP_ICONS, 0, dialog);
    const int height = dialog.y1 - dialog.y0;
    EXPECT_GT(folder.y0, dialog.y0 + height / 10) << "the summary on top";
    EXPECT_LT(folder.y1, dialog.y1 - height / 10) << "the name line and buttons below";
}

} // namespace
