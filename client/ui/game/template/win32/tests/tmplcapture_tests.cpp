// The template list as the load dialog shows it, drawn by the real Direct3D 9
// back end from a synthetic sheet whose cells show their index: inside a
// folder, the way up first, then the folder, then the templates; and the
// save dialog around its list. With
// QV_CAPTURE_DUMP set the capture is also written there as a PPM picture.

#include "client/ui/game/template/tmpldialogs.h"
#include "client/ui/game/template/tmpllist.h"

#include "base/os/install.h"
#include "client/account/acctcli.h"
#include "client/char/chcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "testing/qvtest.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr uint32_t TMPLCAP_ICONS = 283991;  // folder, up, template

HArchive TmplCapOpenArt () {
    return UiTestOpenArtArchive("tmplcap", { { TMPLCAP_ICONS, { 64, 16 }, { 16, 16 } } });
}

class TmplCapture : public GmCaptureFixture<TmplCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<TmplCapOpenArt>::SetUp();
        s_uicapSize = { 320, 400 };
        m_data      = std::filesystem::path(TestDataDir()) / "tmplcap";
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
        // A skill template of profession 1 with no skills, as the account
        // client writes it.
        for (const char * name : { "Builds/x10", "Builds/x2", "Builds/Deep/inner" }) {
            const auto file = m_data / "Templates" / "Skills" / (std::string(name) + ".txt");
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << "OQAAAAAAAAAAAAAA";
        }
        In([&] {
            NoStrings(L"tmplcap_strings.dat");
            InstallSetUserDataPath(m_data.wstring().c_str());
            MissionCliGetContext()->playerId = 3;
            MissionCliGetContext()->map      = MISSION_MAP_OUTPOST;
            MissionCliGetContext()->missionId = 0;  // a map of the rule table
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_list);
            InstallSetUserDataPath(nullptr);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
    }

    std::filesystem::path m_data;
    FrameId               m_list = 0;
};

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
