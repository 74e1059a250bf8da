// The help guide window as a player sees it, drawn by the real Direct3D 9
// back end with the local world's strings: the link groups above, the
// groove divider, and the search box with its button along the bottom. With
// QV_CAPTURE_DUMP set the capture is also written there as a PPM picture.

#include "client/ui/game/gmhelpguide.h"

#include "base/services/url.h"
#include "client/const/constmission.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlweblink.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/gmsubcontext.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

#include <filesystem>

namespace {

constexpr uint32_t HGCAP_BUTTON   = 134705;
constexpr uint32_t HGCAP_GROOVE   = 976022;  // the decorative frame's groove
constexpr unsigned HGCAP_HEADING  = 69096;

HArchive HelpGuideCapOpenArt () {
    return UiTestOpenArtArchive("helpguidecap", { { HGCAP_BUTTON, { 32, 32 }, { 32, 32 } },
                                                  { HGCAP_GROOVE, { 32, 16 }, { 32, 16 } } });
}

std::wstring Decoded (FrameId link) {
    TArray<wchar_t> text;
    FrameSendMsg(link, UI_WEBLINK_MSG_GET_TEXT, &text, nullptr);
    return text.Count() ? text.Ptr() : L"";
}

class HelpGuideCapture : public GmCaptureFixture<HelpGuideCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<HelpGuideCapOpenArt>::SetUp();
        s_uicapSize = { 400, 460 };
        m_world     = GmCapWorldStrings(UiCapWinPath(QV_HGCAP_STRINGS));
        const GmCapStrings file = GmCapWriteStrings("helpguidecap_strings.dat", m_world, 0);
        m_strings = file.path;
        In([&] {
            GmCapUseStrings(file);
            UrlSetLanguage(0);
            FrameLoadForms(UiCapWinPath(QV_HGCAP_FORMS).c_str());  // the group headers' layout
            HelpGuideContextCreate();
        });
    }
    void TearDown () override {
        In([&] {
            if (m_window)
                FrameDestroy(m_window);
            HelpGuideContextDestroy();
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }
    // The first map of the type whose name the world's strings hold.
    uint32_t MissionOfType (uint32_t mapType) const {
        for (uint32_t mission = 0; mission < MISSIONS; ++mission) {
            const ConstMissionClientData & data = ConstMissionGetClientData(mission);
            const auto                     name = m_world.find(data.nameTextId);
            if (data.mapType == mapType && name != m_world.end() && !name->second.empty())
                return mission;
        }
        return MISSIONS;
    }
    // The decoded texts of a group's shown links, top down.
    static std::vector<std::wstring> LinkTexts (FrameId group) {
        const FrameId             list = FrameGetChild(group, HELP_GUIDE_GROUP_CHILD_LIST);
        std::vector<std::wstring> texts;
        FrameChildCode            code = 0;
        for (FrameId link = CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); link;
             link = CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            texts.push_back(Decoded(link));
        return texts;
    }

    std::map<unsigned, std::wstring> m_world;
    FrameId                          m_window = 0;
    std::wstring                     m_strings;
};

constexpr MathVec2 HGCAP_POS  = { 20, 328 };  // the lower left corner: the UI's y axis points up
constexpr MathVec2 HGCAP_SIZE = { 360, 420 };

TEST_F(HelpGuideCapture, GroupsAboveTheDividerAndTheSearchRow) {
    const uint32_t mission = MissionOfType(2);  // an explorable area
    ASSERT_LT(mission, MISSIONS) << "a named map of type 2";
    FrameId page = 0;
    In([&] {
        HelpGuideSelectMission(mission, 1);
        m_window = FrameCreate(0, 0x20, 1, HelpGuideDlgProc, nullptr, nullptr);
        FrameSubclass(m_window, UiCtlDlgProc, 0x59);
        FrameSetRect(m_window, HGCAP_POS, HGCAP_SIZE);
        page = CtlViewGetPage(FrameGetChild(m_window, HELP_GUIDE_CHILD_VIEW));
    });
    ASSERT_TRUE(GmCapAwaitString(HGCAP_HEADING, [this] (auto call) { In(call); })) << "the strings file";
    Capture();
    Dump("helpguidecapture");

    std::wstring              heading;
    std::vector<std::wstring> general, maps;
    In([&] {
        TArray<wchar_t> text;
        CtlTextGetDecodedText(FrameGetChild(page, HELP_GUIDE_PAGE_CHILD_GENERAL_TEXT), &text);
        heading = text.Count() ? text.Ptr() : L"";
        general = LinkTexts(CtlFrameListGetItemFrameId(FrameGetChild(page, HELP_GUIDE_PAGE_CHILD_GENERAL_LIST), 0));
        const FrameId personal = FrameGetChild(page, HELP_GUIDE_PAGE_CHILD_PERSONAL_LIST);
        maps = LinkTexts(CtlFrameListGetItemFrameId(personal, 4));  // quests, character, skills, maps, guilds
    });
    EXPECT_EQ(heading, m_world[HGCAP_HEADING]);
    EXPECT_EQ(general, (std::vector<std::wstring>{ m_world[69093], m_world[69091], m_world[70158], m_world[69090],
                                                    m_world[91435] }));
    const std::wstring mapName = m_world[ConstMissionGetClientData(mission).nameTextId];
    EXPECT_EQ(maps, (std::vector<std::wstring>{ mapName + L" (" + m_world[70145] + L")" }));

    const UiCapRect window = UiCapFromFrame(HGCAP_POS, HGCAP_SIZE);
    const UiCapRect button = FindCell(HGCAP_BUTTON, 0, window);
    const UiCapRect groove = FindCell(HGCAP_GROOVE, 0, window);
    ASSERT_FALSE(button.Empty()) << "the search button";
    ASSERT_FALSE(groove.Empty()) << "the divider";
    EXPECT_GT(button.x1, window.x1 - 40) << "the button at the right edge";
    EXPECT_GT(button.y1, window.y1 - 60) << "the button along the bottom";
    EXPECT_LE(groove.y1, button.y0 + 1) << "the divider above the search row";
    EXPECT_GT(groove.x1 - groove.x0, (window.x1 - window.x0) * 3 / 4) << "the divider across the window";
}

} // namespace
