// The game selection window as a player sees it, drawn by the real
// Direct3D 9 back end with the local world's strings and forms: the
// categories with their games and icons above, the selected game's card
// under them, and the buttons along the bottom. With QV_CAPTURE_DUMP set
// the capture is also written there as a PPM picture.

#include "client/mission/mscli_local.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/observe/observe.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr uint32_t OBCAP_ICONS = 158156;
constexpr unsigned OBCAP_TITLE = 831;
constexpr unsigned OBCAP_CAPTURE_WIDTH  = 420;
constexpr unsigned OBCAP_CAPTURE_HEIGHT = 600;

HArchive ObCapOpenArt () {
    return UiTestOpenArtArchive("obselectcap", { { OBCAP_ICONS, { 256, 128 }, { 24, 24 } } });
}

struct ObCapGame {
    uint32_t        key, minutes, type, subtype, teams;
    const wchar_t * first;
    const wchar_t * second;
};

class ObSelectCapture : public GmCaptureFixture<ObCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<ObCapOpenArt>::SetUp();
        s_uicapSize = { OBCAP_CAPTURE_WIDTH, OBCAP_CAPTURE_HEIGHT };
        m_world     = GmCapWorldStrings(UiCapWinPath(QV_OBCAP_STRINGS));
        const GmCapStrings file = GmCapWriteStrings("obselectcap_strings.dat", m_world, 0);
        m_strings = file.path;
        In([&] {
            GmCapUseStrings(file);
            FrameLoadForms(UiCapWinPath(QV_OBCAP_FORMS).c_str());
        });
    }
    void TearDown () override {
        In([&] {
            if (m_window)
                FrameDestroy(m_window);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }
    // The table as the server's commit leaves it; names are coded texts.
    static void Table (std::initializer_list<ObCapGame> games) {
        MissionObserveTable & table = MissionCliGetContext()->observeTable;
        for (const ObCapGame & in : games) {
            auto * entry = (MsObserveEntry *) MEM_ALLOC_ZERO(sizeof(MsObserveEntry));
            entry->names = (wchar_t *) MEM_ALLOC_ZERO(2 * 64 * sizeof(wchar_t));
            MissionObserveGame & game = entry->game;
            game = { in.key, { 0, in.minutes }, { in.type, in.subtype, 0 }, in.teams, {} };
            const wchar_t * names[] = { in.first, in.second };
            for (unsigned team = 0; team < in.teams; ++team) {
                wchar_t * name = entry->names + team * 64;
                wcscpy(name, TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, names[team] } }));
                game.teams[team].field1 = team + 1;
                game.teams[team].name   = name;
            }
            table.entries.Add(entry);
        }
        FrameBroadcastMsg(UI_MSG_OBSERVE_GAMES_CHANGED, nullptr, nullptr);
    }

    std::map<unsigned, std::wstring> m_world;
    FrameId                          m_window = 0;
    std::wstring                     m_strings;
};

constexpr MathVec2 OBCAP_POS  = { 20, 580 };
constexpr MathVec2 OBCAP_SIZE = { 380, 560 };

TEST_F(ObSelectCapture, CategoriesGamesCardAndButtons) {
    FrameId list = 0;
    In([&] {
        m_window = FrameCreate(0, 0x20, 1, ObserveSelectProc, nullptr, nullptr);
        FrameSubclass(m_window, UiCtlDlgProc, 0x59);
        FrameSetRect(m_window, OBCAP_POS, OBCAP_SIZE);
        Table({ { 7, 12, 0, 3, 2, L"Ember Host", L"Tide Wardens" },
                { 8, 40, 1, 0, 2, L"Stone Crows", L"Ash Lanterns" },
                { 9, 3, 2, 0, 1, L"Lone Thorns", nullptr } });
        list = FrameGetChild(m_window, 1);
    });
    ASSERT_TRUE(GmCapAwaitString(OBCAP_TITLE, [this] (auto call) { In(call); })) << "the strings file";
    Capture();
    Dump("obselectcapture");

    std::vector<FrameChildCode> categories;
    bool                        listShown = false, cardShown = false;
    In([&] {
        listShown        = FrameIsShown(list);
        cardShown        = FrameIsShown(FrameGetChild(list, 1));
        const FrameId page = CtlViewGetPage(FrameGetChild(list, 0));
        FrameChildCode code = 0;
        for (FrameId item = CtlFrameListGetRelatedItem(page, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); item;
             item = CtlFrameListGetRelatedItem(page, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            categories.push_back(code);
    });
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(cardShown);
    EXPECT_EQ((std::vector<FrameChildCode>{ 0, 3, 7 }), categories) << "by category number";

    const UiCapRect window = UiCapFromFrame(OBCAP_POS, OBCAP_SIZE);
    const UiCapRect event  = FindCell(OBCAP_ICONS, 24, window);
    ASSERT_FALSE(event.Empty()) << "the special event's icon";
    EXPECT_LT(event.x0, window.x0 + 80) << "the icon at the left of its line";
    EXPECT_LT(event.y1, (int) OBCAP_CAPTURE_HEIGHT / 3) << "the first category at the top";
}

} // namespace
