#include "client/ui/game/quest/tests/questtest.h"

#include "base/rtl/log.h"
#include "engine/controls/ctlbtn.h"
#include "engine/dialog/dlgmsg.h"

namespace {

class QuestLogTest : public QuestFixture {
protected:
    static uint32_t SortCode (FrameId group) {
        uint32_t code = 0xFFFF;
        FrameSendMsg(group, QUEST_GROUP_MSG_SORT_CODE, nullptr, &code);
        return code;
    }
    static std::wstring EntryName (FrameId entry) {
        TArray<wchar_t> name{ 16 };
        FrameSendMsg(entry, QUEST_ENTRY_MSG_GET_NAME, nullptr, &name);
        name.Add(0);
        return name.Ptr();
    }
    void ClickDrop () { FrameSendMsg(Drop(), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    void ConfirmDrop () {
        FrameSendMsg(FrameGetChild(Confirm(), DLG_MSG_CHILD_BTN5), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    }
    static QuestTag Challenge (uint32_t id) { return { QUEST_TYPE_CHALLENGE, id }; }
    using QuestFixture::Challenge;
};

TEST_F(QuestLogTest, GroupsFollowFlagsAndTheFirstQuestOfACategory) {
    const unsigned side = S_CAT_FIRST, plain = S_CAT_FIRST + 1;
    Objective(1, 1, S_OBJ_PLAIN);
    Challenge(10, QUEST_FLAG_LOCAL, S_CAT_FIRST + 2, S_AAA);
    Challenge(11, QUEST_FLAG_PRIMARY_GROUP, S_CAT_FIRST + 2, S_BETA);
    Challenge(12, QUEST_FLAG_SECONDARY_GROUP, side, S_ALPHA);
    Challenge(13, 0, side, S_BETA);
    Challenge(14, 0, plain, S_ALPHA);
    Challenge(15, QUEST_FLAG_SECONDARY_GROUP, plain, S_BETA);
    Open();

    const FrameChildCode sideCode = CategoryCode(side), plainCode = CategoryCode(plain);
    EXPECT_EQ((std::vector<FrameChildCode>{ 0, 1, sideCode, plainCode }), Order(Groups()));
    const struct {
        FrameChildCode              group;
        uint32_t                    sortCode;
        std::vector<FrameChildCode> entries;
        std::wstring                name;
    } groups[] = {
        { 0, 0, { 0, EntryCode(10) }, L"Town" },
        { 1, 1, { EntryCode(11) }, L"Primary" },
        { sideCode, 2, { EntryCode(12), EntryCode(13) }, L"cat0 (side)" },
        { plainCode, 3, { EntryCode(14), EntryCode(15) }, L"cat1" },
    };
    for (const auto & g : groups) {
        const FrameId group = Group(g.group);
        ASSERT_TRUE(group) << g.group;
        EXPECT_EQ(g.sortCode, SortCode(group)) << g.group;
        std::vector<FrameChildCode> entries = Order(Entries(group));
        std::sort(entries.begin(), entries.end(), [] (FrameChildCode a, FrameChildCode b) {
            return (uint32_t) a < (uint32_t) b;
        });
        EXPECT_EQ(g.entries, entries) << g.group;
        EXPECT_TRUE(Pump([&] { return !Decoded(group).empty(); }));
        EXPECT_EQ(g.name, Decoded(group));
    }
}

// Names arrive from the text system after the groups and entries exist: the
// lists sort again as they do.
TEST_F(QuestLogTest, GroupsSortByNameInCodeUnitsAndGuidesLeadTheirGroup) {
    for (const unsigned category : { S_BETA, S_UMLAUT, S_ZED, S_ALPHA })
        Challenge(20 + category, 0, category, S_AAA);
    Challenge(30, 0, S_ALPHA, S_BETA);
    Challenge(31, QUEST_FLAG_GUIDE, S_ALPHA, S_ZZZ);
    Open();
    ASSERT_TRUE(Pump([&] {
        for (FrameChildCode code : Order(Groups()))
            if (Decoded(Group(code)).empty())
                return false;
        const FrameId entries = Entries(Group(CategoryCode(S_ALPHA)));
        for (FrameChildCode code : Order(entries))
            if (EntryName(CtlFrameListGetItemFrameId(entries, code)).empty())
                return false;
        return true;
    }));
    std::vector<std::wstring> names;
    for (FrameChildCode code : Order(Groups()))
        names.push_back(Decoded(Group(code)));
    EXPECT_EQ((std::vector<std::wstring>{ L"Zed", L"alpha", L"beta", L"\u00c4rger" }), names);
    EXPECT_EQ((std::vector<FrameChildCode>{ EntryCode(31), EntryCode(20 + S_ALPHA), EntryCode(30) }),
              Order(Entries(Group(CategoryCode(S_ALPHA)))))
        << "the guide quest first, then aaa before beta";
}

TEST_F(QuestLogTest, SelectingSetsTheActiveQuestOnTheServer) {
    const unsigned category = S_CAT_FIRST + 3;
    Objective(1, 1, S_OBJ_PLAIN);
    Challenge(40, 0, category, S_AAA);
    Active(41, 0, category, S_BETA);
    Open();
    EXPECT_EQ(Challenge(41), Selected()) << "the active quest, which has a marker";
    EXPECT_EQ(Challenge(41), PageTag());
    EXPECT_TRUE(TakeRequests().empty()) << "already active";

    Click(Entry(CategoryCode(category), EntryCode(40)));
    EXPECT_EQ(Challenge(40), Selected());
    EXPECT_EQ(Challenge(40), PageTag());
    const std::vector<std::vector<uint32_t>> noMarker = { { 18, 40, 1 } };
    EXPECT_EQ(noMarker, TakeRequests());

    Click(Entry(CategoryCode(category), EntryCode(41)));
    const std::vector<std::vector<uint32_t>> marker = { { 18, 41, 0 } };
    EXPECT_EQ(marker, TakeRequests());

    // The server activates a quest: shown and selected, nothing sent back.
    ASSERT_TRUE(Receive({ 82, 40, std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(2.0f), 0, NO_MAP }));
    EXPECT_EQ(Challenge(40), Selected());
    EXPECT_EQ(Challenge(40), PageTag());
    EXPECT_TRUE(TakeRequests().empty());

    Click(Entry(0, 0));
    EXPECT_EQ(QUEST_TAG_MISSION, Selected());
    EXPECT_EQ(QUEST_TAG_MISSION, PageTag());
    const std::vector<std::vector<uint32_t>> cleared = { { 17 } };
    EXPECT_EQ(cleared, TakeRequests());
    EXPECT_FALSE(FrameIsShown(Drop()));
}

TEST_F(QuestLogTest, DropButtonStates) {
    const QuestTag quest = Challenge(1);
    const struct {
        QuestTag tag;
        uint32_t flags;
        unsigned map;
        bool     shown, enabled;
        unsigned tip;
    } cases[] = {
        { quest, 0, MISSION_MAP_OUTPOST, true, true, 0 },
        { quest, QUEST_FLAG_NO_ABANDON, MISSION_MAP_OUTPOST, true, false, 73947 },
        { quest, QUEST_FLAG_NO_ABANDON, MISSION_MAP_GAME, true, false, 73947 },
        { quest, 0, MISSION_MAP_GAME, true, false, 1119 },
        { quest, QUEST_FLAG_LOCAL, MISSION_MAP_OUTPOST, false, false, 0 },
        { QUEST_TAG_MISSION, 0, MISSION_MAP_OUTPOST, false, false, 0 },
        { QUEST_TAG_NONE, 0, MISSION_MAP_OUTPOST, false, false, 0 },
    };
    for (const auto & c : cases) {
        const QuestDropState state = QuestDropStateOf(c.tag, c.flags, c.map);
        EXPECT_EQ(c.shown, state.shown) << c.flags << " " << c.map;
        EXPECT_EQ(c.enabled, state.enabled) << c.flags << " " << c.map;
        EXPECT_EQ(c.tip, state.tipTextId) << c.flags << " " << c.map;
    }

    // The button as the log sets it.
    const unsigned category = S_CAT_FIRST + 4;
    Challenge(50, 0, category, S_AAA);
    Challenge(51, QUEST_FLAG_NO_ABANDON, category, S_BETA);
    Challenge(52, QUEST_FLAG_LOCAL, category, S_ZZZ);
    Open();
    EXPECT_FALSE(FrameIsShown(Drop())) << "nothing selected";
    Click(Entry(CategoryCode(category), EntryCode(50)));
    EXPECT_TRUE(FrameIsShown(Drop()));
    EXPECT_TRUE(FrameIsEnabled(Drop()));
    EXPECT_FALSE(FrameHasTooltip(Drop()));
    Click(Entry(CategoryCode(category), EntryCode(51)));
    EXPECT_FALSE(FrameIsEnabled(Drop()));
    EXPECT_TRUE(FrameHasTooltip(Drop()));
    Click(Entry(0, EntryCode(52)));
    EXPECT_FALSE(FrameIsShown(Drop()));
}

TEST_F(QuestLogTest, DropAsksTheServerAndWaitsForTheRemoval) {
    const unsigned mine = S_CAT_FIRST + 5, other = S_CAT_FIRST + 6;
    Challenge(60, 0, mine, S_AAA);
    Challenge(61, 0, other, S_BETA);
    Open();
    Click(Entry(CategoryCode(mine), EntryCode(60)));
    TakeRequests();
    ClickDrop();
    ASSERT_TRUE(Confirm());
    Remove(61);
    ASSERT_TRUE(Confirm()) << "another quest's removal leaves the question open";
    EXPECT_FALSE(Group(CategoryCode(other))) << "its last quest gone, the group goes";
    ConfirmDrop();
    const std::vector<std::vector<uint32_t>> drop = { { 15, 60 } };
    EXPECT_EQ(drop, TakeRequests());
    EXPECT_TRUE(Entry(CategoryCode(mine), EntryCode(60))) << "removed only by the server";

    ClickDrop();
    ASSERT_TRUE(Confirm());
    Remove(60);
    EXPECT_FALSE(Confirm()) << "the quest asked about is gone";
    EXPECT_FALSE(Group(CategoryCode(mine)));
    EXPECT_EQ(QUEST_TAG_NONE, PageTag());
    EXPECT_FALSE(FrameIsShown(Drop()));

    // Outside an outpost nothing asks and nothing is sent.
    Challenge(62, 0, mine, S_AAA);
    EXPECT_EQ(Challenge(62), Selected());
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    TakeRequests();
    ClickDrop();
    EXPECT_FALSE(Confirm());
    EXPECT_TRUE(TakeRequests().empty());
}

TEST_F(QuestLogTest, ANewQuestIsSelectedAndMadeActive) {
    const unsigned category = S_CAT_FIRST + 7;
    Active(70, 0, category, S_AAA);
    Open();
    TakeRequests();
    Challenge(71, 0, category, S_BETA);
    EXPECT_EQ(Challenge(71), Selected());
    EXPECT_EQ(Challenge(71), PageTag());
    const std::vector<std::vector<uint32_t>> active = { { 16, 71 }, { 18, 71, 1 } };
    EXPECT_EQ(active, TakeRequests(true)) << "its details asked for, then made active";
}

TEST_F(QuestLogTest, AClosedGroupStaysClosedWhenTheLogOpensAgain) {
    const unsigned closed = S_CAT_FIRST + 8, open = S_CAT_FIRST + 9;
    Challenge(80, 0, closed, S_AAA);
    Challenge(81, 0, open, S_AAA);
    Open();
    const FrameId header = FrameGetChild(Group(CategoryCode(closed)), QUEST_GROUP_CHILD_HEADER);
    FrameSendMsg(FrameGetChild(header, UI_GROUPHEADER_CHILD_EXPAND), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsShown(Entries(Group(CategoryCode(closed)))));

    FrameDestroy(Log());
    Open();
    for (const auto & [category, isOpen] : { std::pair{ closed, 0u }, std::pair{ open, 1u } }) {
        const FrameId group = Group(CategoryCode(category));
        uint32_t      flag  = 2;
        FrameSendMsg(FrameGetChild(group, QUEST_GROUP_CHILD_HEADER), UI_GROUPHEADER_MSG_IS_OPEN, &flag, nullptr);
        EXPECT_EQ(isOpen, flag) << category;
        EXPECT_EQ(isOpen != 0, FrameIsShown(Entries(group))) << category;
    }
}

// What is selected when the log opens, as quests and objectives come.
TEST_F(QuestLogTest, FirstSelection) {
    const unsigned category = S_CAT_FIRST + 10;
    const auto reopen = [&] {
        if (Log())
            FrameDestroy(Log());
        Open();
        return Selected();
    };
    EXPECT_EQ(QUEST_TAG_NONE, reopen()) << "neither quests nor objectives";
    EXPECT_FALSE(Page());
    EXPECT_FALSE(FrameIsShown(Drop()));
    Objective(1, 1, S_OBJ_PLAIN);
    EXPECT_EQ(QUEST_TAG_MISSION, Selected()) << "the first objective, with nothing selected";
    EXPECT_EQ(QUEST_TAG_MISSION, PageTag());

    CharCliReset();
    Active(90, 0, category, S_AAA, INFINITY);
    EXPECT_EQ(Challenge(90), reopen()) << "active, no marker, no mission entry";
    Objective(1, 1, S_OBJ_PLAIN);
    EXPECT_EQ(Challenge(90), Selected()) << "an objective leaves a selection alone";
    EXPECT_EQ(QUEST_TAG_MISSION, reopen()) << "active without a marker: the mission entry stands in";
    Active(91, 0, category, S_BETA);
    EXPECT_EQ(Challenge(91), reopen()) << "active with a marker";
    Remove(91);
    EXPECT_EQ(QUEST_TAG_MISSION, reopen()) << "none active";
}

TEST_F(QuestLogTest, ChallengeIdsBeyondTheEntryCodesAreLoggedAndLeftOut) {
    LogQueueReader * reader   = LogQueueCreate(0);
    const unsigned   category = S_CAT_FIRST + 11;
    Challenge(0x7FFFFFFF, 0, category, S_AAA);
    Open();
    EXPECT_FALSE(Group(CategoryCode(category)));
    Challenge(0xFFFFFFFE, 0, category, S_AAA);
    EXPECT_FALSE(Group(CategoryCode(category)));
    EXPECT_EQ(QUEST_TAG_NONE, Selected());
    unsigned severity = 0;
    bool     listed = false, arrived = false;
    while (const wchar_t * text = LogQueueRead(reader, &severity)) {
        listed  = listed || std::wstring(text).find(L"2147483647 out of range") != std::wstring::npos;
        arrived = arrived || std::wstring(text).find(L"4294967294 out of range") != std::wstring::npos;
    }
    EXPECT_TRUE(listed) << "held when the log opened";
    EXPECT_TRUE(arrived) << "arrived while it was open";
    LogQueueDestroy(reader);
}

} // namespace
