// The template list as the load dialog shows it: inside a folder, the way
// up first, then the folder, then the templates.

#include "client/ui/game/template/tmpllist.h"

#include "client/ui/game/template/win32/tests/tmplcapturetest.h"

namespace {

constexpr MathVec2 TMPLCAP_POS  = { 40, 388 };
constexpr MathVec2 TMPLCAP_SIZE = { 240, 360 };

TEST_F(TmplCapture, InsideAFolderTheWayUpComesFirst) {
    In([&] {
        m_list = FrameCreate(0, 0, 1, TemplatesListProc, nullptr, nullptr);
        FrameSetRect(m_list, TMPLCAP_POS, TMPLCAP_SIZE);
        FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_TYPE, FrameMsgFromValue(ACCOUNT_TEMPLATE_TYPE_SKILL), nullptr);
        unsigned dir = 0;
        ASSERT_TRUE(AccountCliTemplateDirNext(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", &dir));
        const TemplateListSelectMsg select = { dir, 0 };
        FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SELECT, (void *) &select, nullptr);
        FrameSendMsg(m_list, TEMPLATES_LIST_MSG_OPEN_SELECTED, nullptr, nullptr);
    });
    Capture();
    Dump("tmplcapture");

    const UiCapRect window    = UiCapFromFrame(TMPLCAP_POS, TMPLCAP_SIZE);
    const UiCapRect up        = FindCell(TMPLCAP_ICONS, 1, window);
    const UiCapRect folder    = FindCell(TMPLCAP_ICONS, 0, window);
    const UiCapRect templates = FindCell(TMPLCAP_ICONS, 2, window);
    ASSERT_FALSE(up.Empty()) << "the way up";
    ASSERT_FALSE(folder.Empty()) << "the folder Deep";
    ASSERT_FALSE(templates.Empty()) << "the templates";
    EXPECT_LE(up.y1, folder.y0) << "the way up above the folder";
    EXPECT_LE(folder.y1, templates.y0) << "the folder above the templates";
    EXPECT_GE(templates.y1 - templates.y0, 2 * (folder.y1 - folder.y0) - 2) << "two template rows";
    EXPECT_EQ(up.x0, templates.x0) << "icons in one column";
    ExpectCellUpright("the way up", TMPLCAP_ICONS, 1, window);
    ExpectCellUpright("the folder", TMPLCAP_ICONS, 0, window);
}

} // namespace
