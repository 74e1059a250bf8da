// The attribute list: its rows follow the character client, its buttons
// ask the client for changes and follow its broadcasts.

#include "client/ui/game/attrib/tests/attribtest.h"

#include "client/char/chcliattrib_local.h"
#include "client/const/constmission.h"

#include <algorithm>

namespace {

constexpr uint32_t AGENT = 300;

using AttribList = AttribFixture;

TEST_F(AttribList, RowsFollowTheAgentAndTheClientsBroadcasts) {
    Points(AGENT, 10);
    const FrameId list = List(0);
    EXPECT_TRUE(Codes(Page(list)).empty());

    FrameSendMsg(list, ATTRIB_LIST_MSG_SET_AGENT, FrameMsgFromValue(AGENT), nullptr);
    EXPECT_EQ((std::vector<FrameChildCode>{ 8, 9, 10, 11, 12 }), Codes(Page(list)));
    const FrameId row = Row(list, 9);
    FrameSendMsg(list, ATTRIB_LIST_MSG_SET_AGENT, FrameMsgFromValue(AGENT), nullptr);
    EXPECT_EQ(row, Row(list, 9));  // the same agent again keeps the rows

    UiMsgAttribId removed = { AGENT, 9 };
    FrameBroadcastMsg(UI_MSG_ATTRIB_LIST_CHANGED, &removed, nullptr);
    EXPECT_EQ((std::vector<FrameChildCode>{ 8, 10, 11, 12 }), Codes(Page(list)));
    // The client lists it again: the row goes to the end, once.
    const AttribEntry entry = { 9, 0, 0, 0, 1 };
    for (const uint32_t agent : { AGENT + 1, AGENT, AGENT }) {
        UiMsgAttribsChanged changed = { agent, &entry };
        FrameBroadcastMsg(UI_MSG_ATTRIBS_CHANGED, &changed, nullptr);
    }
    EXPECT_EQ((std::vector<FrameChildCode>{ 8, 10, 11, 12, 9 }), Codes(Page(list)));

    // Another primary profession: the rows are the client's new list.
    ASSERT_TRUE(Receive({ 182, AGENT, 1, 0, 0 }));
    std::vector<FrameChildCode> expected;
    unsigned                    cursor = 0;
    while (const AttribEntry * each = CharCliEnumAttribs(AGENT, &cursor))
        expected.push_back((FrameChildCode) each->id);
    std::vector<FrameChildCode> shown = Codes(Page(list));
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, shown);
    EXPECT_EQ(0, std::count(expected.begin(), expected.end(), 8));
}

// The rules' cost of each rank, shown on the raise button; the refund on
// the lower button; both hidden at the ends.
TEST_F(AttribList, ButtonsShowCostAndRefundAndHideAtTheEnds) {
    const int32_t costs[] = { 1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 16, 20 };
    Points(AGENT, 200);
    const FrameId list = List(AGENT);
    const FrameId inc  = Button(list, FIRST, ATTRIB_ROW_CHILD_INC);
    const FrameId dec  = Button(list, FIRST, ATTRIB_ROW_CHILD_DEC);
    Record(inc);
    Record(dec);
    for (unsigned base = 0; base <= 12; ++base) {
        SCOPED_TRACE(base);
        Rank(AGENT, FIRST, base, base);
        const AttribEntry * entry = CharCliGetAttrib(AGENT, FIRST);
        EXPECT_EQ(base < 12, FrameIsShown(FrameGetParent(inc)));
        EXPECT_EQ(base > 0, FrameIsShown(FrameGetParent(dec)));
        if (base < 12) {
            EXPECT_EQ(Number(ATTRIB_TEXT_NUMBER, (uint32_t) costs[base]), Text(inc));
        }
        EXPECT_EQ(Number(ATTRIB_TEXT_NUMBER, entry->refundPoints), Text(dec));
    }
}

// Where each button may act; points are compared with the cost unsigned.
TEST_F(AttribList, ButtonsEnableByMapAndPoints) {
    uint32_t blockedMission = MISSIONS;
    for (uint32_t mission = 0; mission < MISSIONS && blockedMission == MISSIONS; ++mission)
        if (ConstMissionGetClientData(mission).flags & 0x40000)
            blockedMission = mission;
    ASSERT_LT(blockedMission, MISSIONS);
    MissionCliContext & mission = *MissionCliGetContext();
    struct Case {
        uint32_t map;
        bool     flagged;
        bool     noRaises;
        unsigned points;
        bool     decEnabled;
        bool     incEnabled;
    };
    const Case cases[] = {
        { MISSION_MAP_OUTPOST, false, false, 6, true, true },
        { MISSION_MAP_OUTPOST, false, false, 5, true, false },   // 5 points against a cost of 6
        { MISSION_MAP_OUTPOST, false, true, 6, true, true },     // the flag matters outside outposts only
        { MISSION_MAP_GAME, false, false, 6, false, true },
        { MISSION_MAP_GAME, true, false, 6, true, true },
        { MISSION_MAP_GAME, false, true, 6, false, false },
    };
    Points(AGENT, 0);
    Rank(AGENT, FIRST, 5, 5);  // raising to 6 costs 6
    for (const Case & c : cases) {
        SCOPED_TRACE(&c - cases);
        mission.map        = c.map;
        mission.missionId  = c.noRaises ? blockedMission : OUTPOST_MISSION;
        mission.stateFlags = c.flagged ? MISSION_STATE_FLAGGED_INSTANCE : 0;
        ASSERT_TRUE(Receive({ 56, AGENT, c.points }));
        const FrameId list = List(AGENT);
        EXPECT_EQ(c.decEnabled, FrameIsEnabled(Button(list, FIRST, ATTRIB_ROW_CHILD_DEC)));
        EXPECT_EQ(c.incEnabled, FrameIsEnabled(Button(list, FIRST, ATTRIB_ROW_CHILD_INC)));
        FrameDestroy(list);
    }
}

TEST_F(AttribList, ClicksAskTheClientAndEveryPartFollows) {
    Points(AGENT, 3);
    Rank(AGENT, FIRST, 1, 1);
    Rank(AGENT, FIRST + 1, 0, 0);
    const FrameId list  = List(AGENT);
    const FrameId inc   = Button(list, FIRST, ATTRIB_ROW_CHILD_INC);
    const FrameId other = Button(list, FIRST + 1, ATTRIB_ROW_CHILD_INC);
    TakeSent();
    FrameSendMsg(inc, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 13, AGENT, 0, FIRST } }), Sent(3));
    const FrameId level = FrameGetChild(FrameGetChild(Row(list, FIRST), ATTRIB_ROW_CHILD_LEVEL), ATTRIB_PART_CHILD);
    EXPECT_EQ(Number(ATTRIB_TEXT_NUMBER, 2), Coded(level));
    // One point is left: the other row's raise (cost 1) stays, this one (3) not.
    EXPECT_FALSE(FrameIsEnabled(inc));
    EXPECT_TRUE(FrameIsEnabled(other));

    FrameSendMsg(Button(list, FIRST, ATTRIB_ROW_CHILD_DEC), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(1u, Sent(0).size());
    EXPECT_EQ(Number(ATTRIB_TEXT_NUMBER, 1), Coded(level));
    EXPECT_TRUE(FrameIsEnabled(inc));
}

TEST_F(AttribList, TheRankShowsHowItStandsToTheBoughtRank) {
    Points(AGENT, 10);
    const FrameId list  = List(AGENT);
    const FrameId level = FrameGetChild(FrameGetChild(Row(list, FIRST), ATTRIB_ROW_CHILD_LEVEL), ATTRIB_PART_CHILD);
    struct Case {
        int32_t  base;
        int32_t  value;
        uint32_t shown;
        Argb     color;
    };
    const Case cases[] = {
        { 4, 4, 4, ATTRIB_COLOR_NORMAL },
        { 4, 6, 6, ATTRIB_COLOR_RAISED },
        { 4, 2, 2, ATTRIB_COLOR_LOWERED },
        { 1, -2, 0, ATTRIB_COLOR_LOWERED },
        { 0, -2, 0, ATTRIB_COLOR_NORMAL },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(&c - cases);
        // Bonuses and weaknesses come from effects, not from the server's ranks.
        AttribSet(AttribStateFind(AGENT), FIRST, c.base, c.value);
        UiMsgAttribsChanged changed = { AGENT, CharCliGetAttrib(AGENT, FIRST) };
        FrameBroadcastMsg(UI_MSG_ATTRIBS_CHANGED, &changed, nullptr);
        EXPECT_EQ(Number(ATTRIB_TEXT_NUMBER, c.shown), Coded(level));
        EXPECT_EQ(c.color, Color(level));
    }
}

} // namespace
