// The observed-parties strip as an observer sees it, drawn by the real
// Direct3D 9 back end: its dark translucent panel as wide as the ranked
// parties ask (280 each), as tall as the taller roster, in the screen corner
// nearest to the HUD. With
// QV_CAPTURE_DUMP set the capture is also written there as a PPM picture.

#include "client/ui/game/party/ptobserve.h"

#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/char/chcliobserver.h"
#include "client/mission/mscli_local.h"
#include "client/mission/mscliserver_local.h"
#include "client/char/chcli_local.h"
#include "client/party/partycli.h"
#include "client/party/pycli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"

#include <tuple>

namespace {

constexpr uint32_t PTHUD_PANEL = 134697;  // the dark panel

HArchive PtHudOpenArt () {
    return UiTestOpenArtArchive("pthud", { { PTHUD_PANEL, { 32, 32 }, { 32, 32 } } });
}

void PtHudTeam (uint32_t partyId, uint32_t token) {
    MissionScoreTeamTables & tables = MissionCliGetContext()->scoreTeams;
    auto *                   party  = (MsTeamParty *) MEM_ALLOC_ZERO(sizeof(MsTeamParty));
    party->teamToken = token;
    party->partyId   = partyId;
    party->colour    = 1;
    StrCopy(party->name, L"Team", MISSION_TEAM_NAME_CHARS);
    tables.teams.Add(party);
    while (tables.byPartyId.Count() <= partyId)
        tables.byPartyId.Add(nullptr);
    tables.byPartyId[partyId] = party;
}

class PtHudCapture : public GmCaptureFixture<PtHudOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<PtHudOpenArt>::SetUp();
        s_uicapSize = { UICAP_SCREEN_CX, UICAP_SCREEN_CY };
        In([] {
            NoStrings(L"pthud_strings.dat");
            MissionCliGetContext()->map         = MISSION_MAP_GAME;
            MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER;
            PtHudTeam(4, 900);
            PtHudTeam(6, 901);
            // Two players in party 4, one in party 6.
            for (auto [partyId, first, count] : { std::tuple{ 4u, 20u, 2u }, std::tuple{ 6u, 30u, 1u } }) {
                PyParty * party = PyPartyCreate(partyId);
                for (uint32_t player = first; player < first + count; ++player) {
                    party->players.Add({ player, 0, 1 });
                    CharCliPlayerGrow(CharCliContextGet(), player, "capture")->agent = player + 100;
                }
                PyPartyStore(party);
            }
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_hud);
            MissionCliGetContext()->scoreTeams.Clear();
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
    }

    FrameId m_hud = 0;
};

constexpr MathVec2 PTHUD_SIZE = { 660, 340 };

// The panel is drawn at half opacity over the black screen.
constexpr int PTHUD_TOLERANCE = 8;
uint32_t PtHudPanelColor () {
    return 0xff000000 | ((UiTestCellColor(PTHUD_PANEL, 0) >> 1) & 0x7f7f7f);
}

TEST_F(PtHudCapture, StripSitsInTheNearestCornerAsWideAsItsParties) {
    In([&] {
        m_hud = FrameCreate(0, 0, 88, PtObservedPartiesHudProc, nullptr, nullptr);
        FrameSetRect(m_hud, { 20, 400 }, PTHUD_SIZE);
        FrameBroadcastMsg(UI_MSG_OBSERVED_PARTY_CHANGED, nullptr, nullptr);
        const uint32_t              tokens[2] = { 900, 901 };
        UiMsgObservedPartiesChanged ranked    = { 2, tokens };
        FrameBroadcastMsg(UI_MSG_OBSERVED_PARTIES_CHANGED, &ranked, nullptr);
    });
    Capture();
    Dump("pthudcapture-upper-left");
    // Upper left: the strip at the HUD's top-left corner, 2 x 280 and its
    // border wide.
    MathRect insets = {};
    In([&] { insets = FrameGetInsets(FrameGetChild(m_hud, PT_HUD_CHILD_STRIP)); });
    const int       width = 560 + (int) (insets.x0 + insets.x1);
    const UiCapRect hud   = UiCapFromFrame({ 20, 400 }, PTHUD_SIZE);
    UiCapRect       strip = Bounds(PtHudPanelColor(), hud, PTHUD_TOLERANCE);
    ASSERT_FALSE(strip.Empty()) << "the panel is drawn";
    EXPECT_NEAR(hud.x0, strip.x0, 1);
    EXPECT_NEAR(hud.y0, strip.y0, 1);
    EXPECT_NEAR(width, strip.x1 - strip.x0, 2);
    EXPECT_LT((int) (insets.y0 + insets.y1) + 20, strip.y1 - strip.y0) << "the taller roster's rows";

    // Lower right: the same strip at the HUD's bottom-right corner.
    In([&] { FrameSetRect(m_hud, { 344, 20 }, PTHUD_SIZE); });
    Capture();
    Dump("pthudcapture-lower-right");
    const UiCapRect lower = UiCapFromFrame({ 344, 20 }, PTHUD_SIZE);
    strip                 = Bounds(PtHudPanelColor(), lower, PTHUD_TOLERANCE);
    ASSERT_FALSE(strip.Empty());
    EXPECT_NEAR(lower.x1, strip.x1, 1);
    EXPECT_NEAR(lower.y1, strip.y1, 1);
    EXPECT_NEAR(width, strip.x1 - strip.x0, 2);
}

} // namespace
