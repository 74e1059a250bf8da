// The formation window, its members panel, party buttons and join panel over
// the real party client, fed and answered through the loopback peer.

#include "client/ui/game/party/ptoutpost.h"
#include "client/ui/game/party/ptroster.h"
#include "client/ui/game/party/ptutil.h"
#include "client/ui/game/party/tests/pttest.h"

#include "base/rtl/time.h"
#include "client/party/partycli.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmselectmission.h"
#include "client/ui/game/gmview.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinputlocal.h"
#include "client/present/av.h"
#include "testing/testlog.h"

#include <string>

namespace {

// Children of the formation and its members panel.
constexpr FrameChildCode FORM_ENTER = 0, FORM_SEARCH = 4, FORM_MODE_BAR = 7, FORM_MEMBERS = 8, FORM_JOIN = 9,
                         FORM_PROMPT = 10, FORM_SIZE_BOX = 11;
constexpr FrameChildCode MEMBERS_INVITE = 1, MEMBERS_EDIT = 2;

class PtFormationTest : public PtFixture {
protected:
    void SetUp () override {
        PtFixture::SetUp();
        QuietGameView();
        GmContextCreate();  // for the battle guide the game view opens
    }
    FrameId Formation (unsigned mission = PT_TEST_OUTPOST) {
        MissionCliGetContext()->missionId = mission;
        m_formation = FrameCreate(m_holder, 0, 0, PtFormationProc, nullptr, nullptr);
        TakeHeard();
        return m_formation;
    }
    void TearDown () override {
        if (m_formation)
            FrameDestroy(m_formation);
        GmContextDestroy();
        PtFixture::TearDown();
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_formation, code); }
    FrameId Member (FrameChildCode code) const { return FrameGetChild(Child(FORM_MEMBERS), code); }
    uint32_t Placement () const {
        uint32_t placement = 99;
        FrameSendMsg(m_formation, PT_FORMATION_MSG_PLACEMENT, nullptr, &placement);
        return placement;
    }
    static void Click (FrameId button) {
        FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    }
    // The box's confirm button.
    static void Confirm (FrameId box) {
        ASSERT_TRUE(box);
        Click(FrameGetChild(box, DLG_MSG_CHILD_BTN6));
    }
    void Invite () const {
        FrameSendMsg(Member(MEMBERS_INVITE), PT_MSG_BUTTON_CLICK, nullptr, nullptr);
    }
    void Type (const wchar_t name[]) const {
        FrameSendMsg(Member(MEMBERS_EDIT), CTL_EDIT_MSG_SET_TEXT, (void *) name, nullptr);
    }
    static std::wstring Coded (unsigned textId) {
        return TextEncode(textId);
    }
    // The text of the button's tooltip.
    static std::wstring Tooltip (FrameId button) {
        FrameTipActivate(FrameLookup(button));
        const FrameId tip = FrameGetTooltipFrame();
        TArray<wchar_t> text;
        if (tip)
            CtlTextMlGetText(FrameGetChild(tip, 0), &text);
        FrameTipActivate(nullptr);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    }
    static void Broadcast (unsigned msgId, const void * payload) {
        FrameBroadcastMsg(msgId, (void *) payload, nullptr);
    }
    void Lock () {
        ASSERT_TRUE(Receive({ 472, 1, 0, (uintptr_t) L"" }));
    }

    FrameId m_formation = 0;
};

TEST_F(PtFormationTest, EnterButtonNamesWhatTheMapStarts) {
    OwnParty(7, { OWN_PLAYER });
    const struct {
        unsigned mission;
        unsigned textId;
    } cases[] = {
        { PT_TEST_CHOICE, 1214 }, { PT_TEST_TYPE_9, 36701 },    { PT_TEST_OUTPOST, 31437 },
        { PT_TEST_ALT_TEXT, 31436 }, { PT_TEST_BATTLE_15, 61768 }, { PT_TEST_BATTLE_4, 61767 },
    };
    for (const auto & c : cases) {
        Formation(c.mission);
        FrameSubclass(Child(FORM_ENTER), PtRecordLabel, 0);
        s_labels.clear();
        Broadcast(UI_MSG_PARTY_FLAGS_CHANGED, nullptr);
        ASSERT_FALSE(s_labels.empty()) << c.mission;
        EXPECT_EQ(Coded(c.textId), s_labels.back()) << c.mission;
        FrameDestroy(m_formation);
        m_formation = 0;
    }
}

// Without party formation only the enter button and the search toggle; with
// it the join panel moves the placement while it shows.
TEST_F(PtFormationTest, PlacementFollowsFormationAndTheJoinPanel) {
    OwnParty(7, { OWN_PLAYER });
    Formation(PT_TEST_NO_FORMATION);
    EXPECT_EQ(3u, Placement());
    for (FrameChildCode code : { 0, 1, 2, 4, 6, 7, 8, 9 })
        EXPECT_EQ(code == FORM_ENTER || code == FORM_SEARCH, Child(code) != 0) << code;
    FrameDestroy(m_formation);

    Formation();
    EXPECT_EQ(2u, Placement());
    EXPECT_FALSE(FrameIsShown(Child(FORM_JOIN)));
    Assemble(21, { 30 });
    ASSERT_TRUE(Receive({ 452, 21 }));
    EXPECT_TRUE(FrameIsShown(Child(FORM_JOIN)));
    EXPECT_EQ(4u, Placement());
    const std::vector<PtHeard> heard = TakeHeard();
    EXPECT_NE(heard.end(), std::find_if(heard.begin(), heard.end(), [](const PtHeard & h) { return h.notifyId == 7; }));
    ASSERT_TRUE(Receive({ 454, 21 }));
    EXPECT_FALSE(FrameIsShown(Child(FORM_JOIN)));
    EXPECT_EQ(2u, Placement());
}

// A party below the least size is warned first; confirming sends what a
// plain click sends.
TEST_F(PtFormationTest, SmallPartyIsWarnedAndConfirmingEnters) {
    OwnParty(7, { OWN_PLAYER, 4 });
    Formation(PT_TEST_MIN_FOUR);
    Click(Child(FORM_ENTER));
    EXPECT_TRUE(Sent().empty());
    Confirm(Child(FORM_SIZE_BOX));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 163, 1 } }), Sent());
    EXPECT_FALSE(FrameIsEnabled(Child(FORM_ENTER)));
    ASSERT_TRUE(Receive({ 443, 2 }));  // the request ended: the button is usable again
    EXPECT_TRUE(FrameIsEnabled(Child(FORM_ENTER)));
    FrameDestroy(m_formation);

    ASSERT_TRUE(Receive({ 472, 0, 0, (uintptr_t) L"" }));  // the party client's entry ended
    Formation(PT_TEST_OUTPOST);
    Click(Child(FORM_ENTER));
    EXPECT_FALSE(Child(FORM_SIZE_BOX));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 163, 1 } }), Sent());
}

// A request that the party client refuses at once (busy, code 2: another
// window's entry is still out) leaves the enter button usable.
TEST_F(PtFormationTest, ARefusalDuringTheRequestLeavesEnterUsable) {
    OwnParty(7, { OWN_PLAYER, 4 });
    Formation();
    Click(Child(FORM_ENTER));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 163, 1 } }), Sent());
    FrameDestroy(m_formation);
    Formation();
    Click(Child(FORM_ENTER));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(FrameIsEnabled(Child(FORM_ENTER)));
}

// Server prompts ask the leader only; confirming enters with check flag 0.
// A notice, or a prompt without a text, opens nothing.
TEST_F(PtFormationTest, ServerPromptAsksTheLeaderOnly) {
    OwnParty(7, { OWN_PLAYER, 4 });
    Formation();
    ASSERT_TRUE(Receive({ 483, 2 }));
    Confirm(Child(FORM_PROMPT));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 163, 0 } }), Sent());
    EXPECT_FALSE(Child(FORM_PROMPT));

    CTestLogLines    log;
    UiMsgPartyPrompt empty = { 80, 2, L"" };
    Broadcast(UI_MSG_PARTY_INVITE_PROMPT, &empty);
    EXPECT_FALSE(Child(FORM_PROMPT));
    EXPECT_EQ(1u, log.Count(L"without a text"));
    ASSERT_TRUE(Receive({ 481, 2 }));  // a refusal notice
    EXPECT_FALSE(Child(FORM_PROMPT));

    ASSERT_TRUE(Receive({ 457, 0 }));
    ASSERT_TRUE(Receive({ 483, 2 }));
    EXPECT_FALSE(Child(FORM_PROMPT));
}

// The mission choice waits for the offer and the pick; either bit keeps the
// enter button disabled.
TEST_F(PtFormationTest, MissionChoiceKeepsEnterDisabledUntilPicked) {
    OwnParty(7, { OWN_PLAYER });
    Formation(PT_TEST_CHOICE);
    Click(Child(FORM_ENTER));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 152 } }), Sent(0));
    EXPECT_FALSE(FrameIsEnabled(Child(FORM_ENTER)));
    uint16_t missions[] = { 55 };
    ASSERT_TRUE(Receive({ 470, 1, (uintptr_t) missions, 0 }));
    const std::vector<PtHeard> heard = TakeHeard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(6u, heard.back().notifyId);  // the offer goes up to the game view
    EXPECT_FALSE(FrameIsEnabled(Child(FORM_ENTER)));
    FrameSendMsg(m_formation, PT_FORMATION_MSG_WAITING, FrameMsgFromValue(0), nullptr);
    EXPECT_TRUE(FrameIsEnabled(Child(FORM_ENTER)));

    CTestLogLines  log;
    const uint32_t beyond[2] = { MISSIONS, 0 };
    FrameSendMsg(m_formation, PT_FORMATION_MSG_MISSION, (void *) beyond, nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(1u, log.Count(L"dropped"));
    const uint32_t pick[2] = { 55, 9 };
    FrameSendMsg(m_formation, PT_FORMATION_MSG_MISSION, (void *) pick, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 164, 55, 9, 0 } }), Sent(3));
    EXPECT_FALSE(FrameIsEnabled(Child(FORM_ENTER)));
}

// The server's mission offer goes from the formation through the party frame
// to the game view, which opens the select mission window on it; the choice
// goes back and enters that mission with that foe. A window closed without
// a choice ends the wait.
TEST_F(PtFixture, TheMissionOfferOpensTheSelectMissionWindowAndItsChoiceEnters) {
    OwnParty(7, { OWN_PLAYER });
    FrameDestroy(m_view);
    MissionCliGetContext()->missionId = PT_TEST_CHOICE;
    m_view = FrameCreate(m_root, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, FrameMsgFromValue(1), nullptr);
    const FrameId formation = FrameGetChild(FrameGetChild(m_view, 89), PT_FRAME_CHILD_FORMATION);
    const FrameId enter     = FrameGetChild(formation, 0);
    ASSERT_TRUE(enter);
    FrameSendMsg(enter, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 152 } }), Sent(0));
    uint16_t missions[] = { 55, 56 };
    ASSERT_TRUE(Receive({ 470, 2, (uintptr_t) missions, 1, 400, 9200, 9201 }));
    FrameId window = GmFloatingDialogFind(m_view, 42);
    ASSERT_TRUE(window);
    EXPECT_FALSE(FrameIsEnabled(enter));
    FrameSendMsg(FrameGetChild(window, 1), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(Sent(0).empty());
    EXPECT_TRUE(FrameIsEnabled(enter));

    // The party client keeps the offer: the next click opens it at once.
    FrameSendMsg(enter, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    window = GmFloatingDialogFind(m_view, 42);
    ASSERT_TRUE(window);
    CtlFrameListSelectItem(CtlViewGetPage(FrameGetChild(window, 2)), 56);
    CtlDropListSetSelection(FrameGetChild(FrameGetChild(window, 3), 0), 1);
    FrameSendMsg(FrameGetChild(window, 0), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 164, 56, 400, 0 } }), Sent(3));
    EXPECT_FALSE(GmFloatingDialogFind(m_view, 42));
    EXPECT_FALSE(FrameIsEnabled(enter));  // until the server answers the entry
}

// A second invite within a second is dropped, also when the first sent
// nothing and across the clock's wrap.
TEST_F(PtFormationTest, InviteThrottleHoldsAcrossTheClockWrap) {
    OwnParty(7, { OWN_PLAYER });
    Formation();
    ClockAdvance(5000);
    Invite();  // nothing typed, no target: nothing sent, the throttle still starts
    Type(L"Friend");
    Invite();
    EXPECT_TRUE(Sent().empty());
    ClockAdvance(1000);
    Invite();
    EXPECT_EQ(1u, Sent().size());

    ClockAdvance(0u - TimeGetMs() - 300);  // 300 ms before the wrap
    Invite();
    EXPECT_EQ(1u, Sent().size());
    ClockAdvance(600);
    EXPECT_LT(TimeGetMs(), 1000u);
    Invite();
    EXPECT_TRUE(Sent().empty());
    ClockAdvance(400);
    Invite();
    EXPECT_EQ(1u, Sent().size());
}

// A typed name wins over the target; without one the target's player is
// invited.
TEST_F(PtFormationTest, TypedNameWinsOverTheTarget) {
    OwnParty(7, { OWN_PLAYER });
    AvCreateCharViewEx(21, 0, 5);
    Formation();
    const uint32_t target[2] = { 21, 0 };
    Broadcast(UI_MSG_TARGET_CHANGED, target);
    EXPECT_TRUE(FrameIsEnabled(Member(MEMBERS_INVITE)));
    Type(L"Someone With A Long Name");
    Invite();
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(159u, sent[0].id);
    EXPECT_EQ(4u + 20 * sizeof(wchar_t), sent[0].record.size());
    EXPECT_EQ(L"Someone With A Long", sent[0].Text(4));

    Type(L"");
    ClockAdvance(1000);
    Invite();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 158, 5 } }), Sent());
    AvDestroyView(21);
}

// A full party hides the invite controls, except in a type-4 map; so does
// the membership lock.
TEST_F(PtFormationTest, InviteLimitsHoldOutsideTypeFourMaps) {
    OwnParty(7, { OWN_PLAYER, 4, 5, 6 });
    Formation(PT_TEST_BATTLE_4);  // a party of four
    EXPECT_TRUE(FrameIsShown(Member(MEMBERS_INVITE)));
    EXPECT_TRUE(FrameIsShown(Member(MEMBERS_EDIT)));
    FrameDestroy(m_formation);
    MissionCliGetContext()->missionId = PT_TEST_OUTPOST;
    for (uint32_t player : { 10u, 11u, 12u, 13u })
        ASSERT_TRUE(Receive({ 458, 7, player, 1 }));
    Formation();
    EXPECT_FALSE(FrameIsShown(Member(MEMBERS_INVITE)));
    ASSERT_TRUE(Receive({ 463, 7, 13 }));
    EXPECT_TRUE(FrameIsShown(Member(MEMBERS_INVITE)));
    Lock();
    EXPECT_FALSE(FrameIsShown(Member(MEMBERS_INVITE)));
    EXPECT_FALSE(FrameIsShown(Child(FORM_ENTER)));
    EXPECT_FALSE(FrameIsShown(Child(FORM_SEARCH)));
}

class PtButtonTest : public PtFormationTest {
protected:
    FrameId Button (uint32_t type) {
        m_button = FrameCreate(m_holder, 0x300, 0, PtActionButtonProc, FrameMsgFromValue(type), nullptr);
        TakeHeard();
        return m_button;
    }
    void Select (const PtRosterSelection & selection) const {
        FrameSendMsg(m_button, PT_MSG_BUTTON_SELECTION, (void *) &selection, nullptr);
    }
    void TearDown () override {
        if (m_button)
            FrameDestroy(m_button);
        PtFormationTest::TearDown();
    }
    static unsigned Shown (const std::vector<PtHeard> & heard) {
        return (unsigned) std::count_if(heard.begin(), heard.end(), [](const PtHeard & h) { return h.notifyId == 10; });
    }

    FrameId m_button = 0;
};

TEST_F(PtButtonTest, SelectionButtonStateAndTooltipBySelection) {
    const struct {
        bool              leader;
        PtRosterSelection selection;
        bool              enabled;
        unsigned          tooltip;
    } cases[] = {
        { true, {}, false, 1209 },
        { true, { PT_MEMBER_PLAYER, 1, OWN_PLAYER }, false, 1209 },
        { false, { PT_MEMBER_PLAYER, 1, 4 }, false, 51806 },
        { true, { PT_MEMBER_PLAYER, 1, 4 }, true, 1209 },
        { true, { PT_MEMBER_HERO, 1, PtPackHeroKey(4, 50) }, false, 51805 },
        { true, { PT_MEMBER_HERO, 1, PtPackHeroKey(OWN_PLAYER, 50) }, true, 1209 },
        { true, { PT_MEMBER_INVITE_OUT, 1, 21 }, true, 1211 },
        { false, { PT_MEMBER_HENCHMAN, 1, 60 }, false, 51806 },
    };
    OwnParty(7, { OWN_PLAYER, 4 });
    Button(PT_BUTTON_SELECTION);
    for (const auto & c : cases) {
        ASSERT_TRUE(Receive({ 457, c.leader }));
        Select(c.selection);
        EXPECT_EQ(c.enabled, FrameIsEnabled(m_button)) << c.selection.memberType << c.leader;
        EXPECT_EQ(Coded(c.tooltip), Tooltip(m_button)) << c.selection.memberType << c.leader;
    }
    Lock();
    EXPECT_FALSE(FrameIsShown(m_button));
    EXPECT_EQ(1u, Shown(TakeHeard()));
}

// A click acts on the selection, then forgets it; an incoming invitation is
// only forgotten.
TEST_F(PtButtonTest, SelectionClickActsThenClears) {
    OwnParty(7, { OWN_PLAYER, 4 });
    AddHenchman(0, 60);
    Button(PT_BUTTON_SELECTION);
    const struct {
        PtRosterSelection                  selection;
        std::vector<std::vector<uint32_t>> sent;
    } cases[] = {
        { { PT_MEMBER_HENCHMAN, 1, 60 }, { { 166, 60 } } },
        { { PT_MEMBER_PLAYER, 1, 4 }, { { 167, 4 } } },
        { { PT_MEMBER_INVITE_IN, 1, 21 }, {} },
    };
    for (const auto & c : cases) {
        Select(c.selection);
        FrameSendMsg(m_button, PT_MSG_BUTTON_CLICK, nullptr, nullptr);
        EXPECT_EQ(c.sent, Sent()) << c.selection.memberType;
        EXPECT_FALSE(FrameIsEnabled(m_button)) << c.selection.memberType;
        EXPECT_EQ(Coded(1209), Tooltip(m_button));
    }
}

// The leave button shows from two members while unlocked and tells its
// parent each time; leaving also sends every own hero home.
TEST_F(PtButtonTest, LeaveButtonFollowsTheSizeAndTheLock) {
    OwnParty(7, { OWN_PLAYER, 4 });
    Button(PT_BUTTON_LEAVE);
    EXPECT_TRUE(FrameIsShown(m_button));
    ASSERT_TRUE(Receive({ 463, 7, 4 }));
    EXPECT_FALSE(FrameIsShown(m_button));
    AddHero(0, 50, OWN_PLAYER, 2);
    EXPECT_TRUE(FrameIsShown(m_button));
    EXPECT_EQ(2u, Shown(TakeHeard()));
    FrameSendMsg(m_button, PT_MSG_BUTTON_CLICK, nullptr, nullptr);
    const std::vector<std::vector<uint32_t>> sent = Sent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(160u, sent[0][0]);
    EXPECT_EQ(38u, sent[1][1]);
    Lock();
    EXPECT_FALSE(FrameIsShown(m_button));
    EXPECT_EQ(1u, Shown(TakeHeard()));
}

// Either mode button sends its mode, the current one too.
TEST_F(PtButtonTest, ModeButtonSendsEvenTheCurrentMode) {
    OwnParty(7, { OWN_PLAYER });
    const FrameId bar = FrameCreate(m_holder, 0x300, 0, PtModeBarProc, nullptr, nullptr);
    ASSERT_FALSE(PartyCliIsAltModeActive());
    FrameMouseMsg press = { 0, 0, 1, 1, 1, 0, 0 };
    Deliver(FrameGetChild(bar, 1), FRAME_MSG_MOUSE_DOWN, &press);
    Deliver(FrameGetChild(bar, 0), FRAME_MSG_MOUSE_DOWN, &press);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 153, 0 }, { 153, 1 } }), Sent());
    EXPECT_TRUE(PartyCliIsAltModeActive());
    FrameDestroy(bar);
}

// The mode bar comes and goes with the character's party value.
TEST_F(PtFormationTest, ModeBarFollowsThePartyValue) {
    OwnParty(7, { OWN_PLAYER });
    Formation();
    EXPECT_FALSE(Child(FORM_MODE_BAR));
    ASSERT_TRUE(Receive({ 111, 1 }));
    ASSERT_TRUE(Child(FORM_MODE_BAR));
    EXPECT_TRUE(FrameIsEnabled(Child(FORM_MODE_BAR)));
    ASSERT_TRUE(Receive({ 457, 0 }));
    EXPECT_FALSE(FrameIsEnabled(Child(FORM_MODE_BAR)));
    ASSERT_TRUE(Receive({ 111, 0 }));
    EXPECT_FALSE(Child(FORM_MODE_BAR));
}

class PtJoinTest : public PtFormationTest {
protected:
    FrameId Join () {
        m_join = FrameCreate(m_holder, 0, 0, PtJoinPanelProc, nullptr, nullptr);
        return m_join;
    }
    void TearDown () override {
        if (m_join)
            FrameDestroy(m_join);
        PtFormationTest::TearDown();
    }
    void SelectInvitation (uint32_t party) const {
        const FrameId roster = CtlViewGetPage(FrameGetChild(m_join, 0));
        const FrameId entry  = CtlFrameListGetItemFrameId(FrameGetChild(roster, PT_ROSTER_CHILD_INVITES_IN), party);
        ASSERT_TRUE(entry);
        FrameMouseMsg click = { 0, 0, 1, 1, 1, 0, 0 };
        Deliver(entry, FRAME_MSG_MOUSE_DOWN, &click);
    }
    FrameId Accept () const { return FrameGetChild(m_join, 1); }
    FrameId Decline () const { return FrameGetChild(m_join, 2); }

    FrameId m_join = 0;
};

TEST_F(PtJoinTest, LeaderAnswersOnceUntilTheSelectionMoves) {
    OwnParty(7, { OWN_PLAYER });
    for (uint32_t party : { 21u, 22u }) {
        Assemble(party, { party + 10 });
        ASSERT_TRUE(Receive({ 452, party }));
    }
    Join();
    EXPECT_TRUE(FrameIsShown(Accept()));
    SelectInvitation(21);
    EXPECT_TRUE(FrameIsEnabled(Accept()));
    EXPECT_TRUE(FrameIsEnabled(Decline()));
    Click(Accept());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 154, 21 } }), Sent());
    Broadcast(UI_MSG_PARTY_FLAGS_CHANGED, nullptr);
    EXPECT_FALSE(FrameIsEnabled(Accept()));
    EXPECT_FALSE(FrameIsEnabled(Decline()));
    SelectInvitation(22);
    Click(Decline());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 156, 22 } }), Sent());

    ASSERT_TRUE(Receive({ 457, 0 }));
    EXPECT_FALSE(FrameIsShown(Accept()));
    EXPECT_FALSE(FrameIsShown(Decline()));
}

// Battle mode on opens the guide unless a tournament waits for it; a
// tournament join outside battle mode asks for it through the enter button.
TEST_F(PtFormationTest, BattleModeOpensTheGuideUnlessATournamentWaits) {
    OwnParty(7, { OWN_PLAYER });
    Formation(PT_TEST_BATTLE_4);
    Watch(UI_MSG_SHOW_PARTY_BATTLE, { GsField::WORD });
    Click(Child(FORM_ENTER));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 150 } }), Sent(0));
    ASSERT_TRUE(Receive({ 440 }));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_SHOW_PARTY_BATTLE, 1 } }), TakeBroadcastWords());
    ASSERT_TRUE(Receive({ 441 }));
    EXPECT_TRUE(TakeBroadcastWords().empty());

    // Tournament 5 and the battle entry that refers to it.
    ASSERT_TRUE(Receive({ 368, 5, 1, 5005, 3, 0, 5, 6, 600, 8, 9, 10, 1, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 1 }));
    ASSERT_TRUE(Receive({ 372, 5, 1, 0, (uintptr_t) L"Cup" }));
    ASSERT_TRUE(Receive({ 434, 3, 7, (uintptr_t) L"Cup", 0, 0, 5 }));
    const uint32_t tournament = 5;
    Broadcast(UI_MSG_JOIN_TOURNAMENT_BATTLE, &tournament);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 150 } }), Sent(0));
    ASSERT_TRUE(Receive({ 440 }));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 162, 3 } }), Sent());
    EXPECT_TRUE(TakeBroadcastWords().empty());
    ASSERT_TRUE(Receive({ 472, 0, 0, (uintptr_t) L"" }));  // the server turned the battle down

    Broadcast(UI_MSG_JOIN_TOURNAMENT_BATTLE, &tournament);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 162, 3 } }), Sent());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_SHOW_PARTY_BATTLE, 0 } }), TakeBroadcastWords());
}

} // namespace
