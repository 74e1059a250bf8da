// The party utilities and the party frame over the real party and mission
// clients.

#include "client/ui/game/party/ptframe.h"
#include "client/ui/game/party/ptutil.h"
#include "client/ui/game/party/tests/pttest.h"

#include "client/char/charcli.h"
#include "client/present/av.h"
#include "client/ui/controls/uictldlg.h"

namespace {

using PtUtilTest  = PtFixture;
using PtFrameTest = PtFixture;

TEST_F(PtUtilTest, SearchCategoriesWalkTheirOrderThenOther) {
    const unsigned order[] = { 1, 2, 0, 4, 3, 5, 5, 5 };
    for (unsigned position = 0; position < std::size(order); ++position)
        EXPECT_EQ(order[position], PtSearchCategoryAt(position)) << position;
    EXPECT_EQ(5u, PtSearchCategoryAt(1000));
    for (unsigned position = 0; position < 5; ++position)
        EXPECT_EQ((int) position, PtSearchCategoryIndex(order[position]));
    EXPECT_EQ(-1, PtSearchCategoryIndex(5));
    EXPECT_EQ(57833u, PtSearchCategoryTextId(4));
    EXPECT_EQ(100298u, PtSearchCategoryTextId(5));
}

TEST_F(PtUtilTest, HeroKeyPacksTwoSixteenBitIds) {
    EXPECT_EQ(0x00030007u, PtPackHeroKey(3, 7));
    EXPECT_EQ(0xFFFEFFFEu, PtPackHeroKey(0xFFFE, 0xFFFE));
    uint32_t player = 0, agent = 0;
    PtUnpackHeroKey(0x00030007, &player, &agent);
    EXPECT_EQ(3u, player);
    EXPECT_EQ(7u, agent);
    PtUnpackHeroKey(0x00090004, nullptr, &agent);
    EXPECT_EQ(4u, agent);
    EXPECT_ASSERT(PtPackHeroKey(0xFFFF, 1), "playerId < 0xFFFF");
    EXPECT_ASSERT(PtPackHeroKey(1, 0xFFFF), "heroAgentId < 0xFFFF");
    EXPECT_FALSE(PtIsHeroKeyId(0xFFFF));
    EXPECT_TRUE(PtIsHeroKeyId(0xFFFE));
}

TEST_F(PtUtilTest, AgentTextFlagsFollowTheFrameStyles) {
    const struct {
        uint32_t styles;
        uint32_t flags;
    } cases[] = {
        { 0, 0x468000 },      { 0x1000, 0x469000 },          { 0x2000, 0x568000 },
        { 0x4000, 0x668000 }, { 0x7000, 0x769000 },
    };
    for (const auto & c : cases) {
        const FrameId frame = FrameCreate(m_root, c.styles, 0, FrameDefProc, nullptr, nullptr);
        EXPECT_EQ(c.flags, PtAgentTextFlags(frame)) << std::hex << c.styles;
        FrameDestroy(frame);
    }
}

// Players, heroes, henchmen and the extra members the server counts.
TEST_F(PtUtilTest, PartySizeCountsEveryKindOfMember) {
    OwnParty(7, { OWN_PLAYER, 4 });
    AddHero(0, 50, OWN_PLAYER, 2);
    AddHenchman(0, 60);
    AddHenchman(0, 61);
    ASSERT_TRUE(Receive({ 473, 7, 3 }));
    EXPECT_EQ(8u, PtGetPartySize(0));
    EXPECT_EQ(6u, PtGetPartySizeWithoutHenchmen(0));
    EXPECT_EQ(ConstMissionGetClientData(MissionCliGetMissionId()).partyValue1, PtGetMaxPartySize());
    EXPECT_EQ(CharCliPlayerGetName(OWN_PLAYER), PtGetLeaderName(0));
    Assemble(9, {});
    EXPECT_ASSERT(PtGetLeaderName(9), "leader");
}

// Players in the own party or invited already cannot be invited; agents of
// no player only when they are hireable.
TEST_F(PtUtilTest, InviteTakesPlayersOutsideTheParty) {
    OwnParty(7, { OWN_PLAYER, 4 });
    AvCreateCharViewEx(20, 0, 4);
    AvCreateCharViewEx(21, 0, 5);
    AvCreateCharView(22, 0);
    uint32_t player = 99;
    EXPECT_FALSE(PtCanInviteAgent(20, &player));
    EXPECT_EQ(4u, player);
    EXPECT_TRUE(PtCanInviteAgent(21, &player));
    EXPECT_EQ(5u, player);
    EXPECT_FALSE(PtCanInviteAgent(22, &player));  // the views know no hireable henchmen yet
    EXPECT_EQ(0u, player);
    for (unsigned agent : { 20u, 21u, 22u })
        AvDestroyView(agent);
}

// Without content the fit is 200 x 50; a frame that has a width keeps at
// least 200 of it and the content's height.
int PtNarrowProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_MEASURE) {
        *((const FrameMsgMeasure *) msg)->answer = { 120, 30 };
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

TEST_F(PtUtilTest, FitWithoutContentIsTwoHundredByFifty) {
    const FrameId frame = FrameCreate(m_root, 0, 0, PtNarrowProc, nullptr, nullptr);
    PtFitToContent(frame);
    EXPECT_EQ(200, FrameGetDefaultSize(frame).width);
    EXPECT_EQ(50, FrameGetDefaultSize(frame).height);
    FrameSetRect(frame, { 0, 0 }, { 100, 20 });
    FrameRectLayoutPass();
    PtFitToContent(frame);
    FrameRectLayoutPass();
    MathVec2 size;
    FrameGetLayoutInfo(frame, nullptr, &size, nullptr, nullptr);
    EXPECT_EQ(200.0f, size.x);
    EXPECT_EQ(50.0f, size.y);
    FrameDestroy(frame);
}

TEST_F(PtFrameTest, ContentFollowsTheMapAndTheObserver) {
    OwnParty(7, { OWN_PLAYER });
    const struct {
        uint32_t       map;
        bool           observer;
        FrameChildCode content;
    } cases[] = {
        { MISSION_MAP_OUTPOST, false, 1 },
        { MISSION_MAP_GAME, false, 0 },
        { MISSION_MAP_GAME, true, 2 },
    };
    for (const auto & c : cases) {
        MissionCliGetContext()->map         = c.map;
        MissionCliGetContext()->playerFlags = c.observer ? PLAYER_FLAG_OBSERVER : 0;
        const FrameId frame = FrameCreate(m_holder, 0, 0, PtFrameProc, nullptr, nullptr);
        EXPECT_TRUE(FrameHasClass(frame, UiCtlDlgProc));
        for (FrameChildCode code : { 0, 1, 2 })
            EXPECT_EQ(code == c.content, FrameGetChild(frame, code) != 0) << c.map << c.observer << code;
        FrameDestroy(frame);
    }
}

// An outpost without party formation: the small frame with the plain title.
TEST_F(PtFrameTest, OutpostWithoutFormationIsSmallWithThePlainTitle) {
    MissionCliGetContext()->missionId = PT_TEST_NO_FORMATION;
    const FrameId frame = FrameCreate(m_holder, 0, 0, PtFrameProc, nullptr, nullptr);
    EXPECT_EQ(150, FrameGetDefaultSize(frame).width);
    EXPECT_EQ(50, FrameGetDefaultSize(frame).height);
    EXPECT_TRUE(FrameGetChild(frame, PT_FRAME_CHILD_FORMATION));
    EXPECT_EQ(std::wstring(TextEncode(1207)), PtFrameTitle(frame));
    FrameDestroy(frame);
}

// The formation's title counts the own party against the map's limit; a
// member message about another party only refits the frame.
TEST_F(PtFrameTest, FormationTitleCountsTheOwnPartyAndOtherPartiesOnlyRefit) {
    const unsigned mission            = PT_TEST_OUTPOST;
    MissionCliGetContext()->missionId = mission;
    OwnParty(7, { OWN_PLAYER, 4 });
    const FrameId frame = FrameCreate(m_holder, 0, 0, PtFrameProc, nullptr, nullptr);
    const unsigned limit = ConstMissionGetClientData(mission).partyValue1;
    EXPECT_EQ(std::wstring(TextEncodeParams(52068, { { 1, 2u }, { 2, limit } })), PtFrameTitle(frame));
    EXPECT_EQ(0, FrameGetDefaultSize(frame).width);

    Assemble(9, { 20 });
    ASSERT_TRUE(Receive({ 458, 9, 21, 1 }));
    EXPECT_EQ(200, FrameGetDefaultSize(frame).width);
    EXPECT_LT(100, FrameGetDefaultSize(frame).height);  // the formation's buttons over its frame
    FrameDestroy(frame);
}

// The game view asks its party frame for the close: the frame passes the
// veto word up.
TEST_F(PtFrameTest, CloseQueryGoesToTheParent) {
    const FrameId frame = FrameCreate(m_holder, 0, 0, PtFrameProc, nullptr, nullptr);
    TakeHeard();
    uint32_t veto = 0;
    Deliver(frame, FRAME_MSG_CLOSE_QUERY, nullptr, &veto);
    const std::vector<PtHeard> heard = TakeHeard();
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(6u, heard[0].notifyId);
    EXPECT_EQ(0u, heard[0].value);
    FrameDestroy(frame);
}

TEST_F(PtFrameTest, TheGameViewHoldsThePartyFrame) {
    const FrameId party = FrameGetChild(m_view, 89);
    ASSERT_TRUE(party);
    EXPECT_TRUE(FrameHasClass(party, PtFrameProc));
    EXPECT_TRUE(FrameGetChild(party, PT_FRAME_CHILD_FORMATION));
}

} // namespace
