// The battle guide and the redirect notice over the real party and mission
// clients, fed and answered through the loopback peer.

#include "client/ui/game/party/ptoutpost.h"
#include "client/ui/game/party/tests/pttest.h"

#include "client/const/constaccount.h"
#include "client/party/partycli.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "testing/testlog.h"

#include <string>

namespace {

constexpr FrameChildCode GUIDE_ACTION = 0, GUIDE_LEAVE = 1, GUIDE_DETAILS = 2, GUIDE_CONFIRM = 3, GUIDE_NAME = 4,
                         GUIDE_LIST = 5, GUIDE_LABEL = 6;

class PtBattleGuideTest : public PtFixture {
protected:
    void SetUp () override {
        PtFixture::SetUp();
        QuietGameView();
        GmContextCreate();
        MissionCliGetContext()->missionId = PT_TEST_BATTLE_15;
        OwnParty(7, { OWN_PLAYER });
        ASSERT_TRUE(Receive({ 440 }));  // battle mode on
    }
    void TearDown () override {
        if (FrameIsValid(m_guide))
            FrameDestroy(m_guide);
        GmContextDestroy();
        PtFixture::TearDown();
    }

    // Tournament index with its ticket kind; with a battle of the mission
    // client's own, its entries are joined (type 7), else signed up for (6).
    void Tournament (uint32_t index, uint32_t ticket, bool battle) {
        ASSERT_TRUE(Receive({ 368, index, 0, 5000 + index, 3, 0, 5, 6, 600, 8, 9, 10, 1, 12, 13, 14, 15, 2, 40, ticket,
                              19, 20, 21, 1 }));
        if (battle) {
            ASSERT_TRUE(Receive({ 372, index, 1, 0, (uintptr_t) L"Cup" }));
        }
    }
    void Battle (uint32_t index, uint32_t type, uint32_t tournament = 0, const wchar_t name[] = L"Rivals") {
        ASSERT_TRUE(Receive({ 434, index, type, (uintptr_t) name, 25, 0, tournament }));
    }
    // One battle of every type, listed or not, in a mixed order.
    void EveryType () {
        Tournament(5, 0, false);
        Tournament(6, 0, true);
        const uint32_t types[][2] = { { 1, 4 }, { 2, 10 }, { 3, 0 }, { 4, 5 }, { 5, 1 },  { 6, 6 },
                                      { 7, 2 }, { 8, 3 },  { 9, 7 }, { 10, 8 }, { 11, 9 } };
        for (const auto & [index, type] : types)
            Battle(index, type, type == 6 ? 5 : type == 7 || type == 8 ? 6 : 0);
    }
    FrameId Guide () {
        m_guide = FrameCreate(m_holder, 0, 0, PtBattleGuideProc, nullptr, nullptr);
        return m_guide;
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_guide, code); }
    FrameId List () const { return CtlViewGetPage(Child(GUIDE_LIST)); }
    std::vector<uint32_t> Listed () const {
        std::vector<uint32_t> codes;
        FrameChildCode        code = 0;
        for (FrameId item = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); item;
             item = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            codes.push_back(code);
        return codes;
    }
    void Select (uint32_t code) const { CtlFrameListSelectItem(List(), code); }
    void Type (const wchar_t text[]) const {
        FrameSendMsg(Child(GUIDE_NAME), CTL_EDIT_MSG_SET_TEXT, (void *) text, nullptr);
        FrameNotify(Child(GUIDE_NAME), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }

    FrameId m_guide = 0;
};

// The list runs 6, 7, 0, 1, 3, 2, 5, 4, 10; types 8 and 9 never show, and
// an unknown type is dropped with a line.
TEST_F(PtBattleGuideTest, ListsBattlesInTheirTypeOrder) {
    EveryType();
    CTestLogLines log;
    Battle(12, 11);
    Guide();
    EXPECT_EQ((std::vector<uint32_t>{ 6, 9, 3, 5, 8, 7, 4, 1, 2 }), Listed());
    EXPECT_EQ(1u, log.Count(L"type 11 dropped"));
    EXPECT_EQ(0u, log.Count(L"is not being handled"));
}

// A type-4 outpost has no type-1 battles: one from the server is dropped.
TEST_F(PtBattleGuideTest, TypeOneBattleInATypeFourOutpostIsDropped) {
    MissionCliGetContext()->missionId = PT_TEST_BATTLE_4;
    Battle(1, 1);
    Battle(2, 0);
    CTestLogLines log;
    Guide();
    EXPECT_EQ((std::vector<uint32_t>{ 2 }), Listed());
    EXPECT_EQ(1u, log.Count(L"type 1 in a type-4 outpost dropped"));
}

TEST_F(PtBattleGuideTest, ActionButtonByType) {
    EveryType();
    Guide();
    FrameSubclass(Child(GUIDE_ACTION), PtRecordLabel, 0);
    const struct {
        uint32_t code;
        bool     enabled;
        unsigned text;
        bool     details;
        bool     nameRow;
    } cases[] = {
        { 3, true, 59871, false, false },  { 5, true, 59871, false, false }, { 7, true, 59871, false, false },
        { 1, true, 59871, false, false },  { 8, false, 63140, false, true }, { 4, true, 63140, false, false },
        { 6, true, 59783, true, false },   { 9, true, 59784, true, false },  { 2, false, 59783, true, false },
    };
    for (const auto & c : cases) {
        s_labels.clear();
        Select(c.code);
        EXPECT_EQ(c.enabled, FrameIsEnabled(Child(GUIDE_ACTION))) << c.code;
        ASSERT_FALSE(s_labels.empty());
        EXPECT_EQ(std::wstring(TextEncode(c.text)), s_labels.back()) << c.code;
        EXPECT_EQ(c.details, FrameIsShown(Child(GUIDE_DETAILS))) << c.code;
        EXPECT_EQ(c.nameRow, FrameIsShown(Child(GUIDE_NAME))) << c.code;
        EXPECT_EQ(c.nameRow, FrameIsShown(Child(GUIDE_LABEL))) << c.code;
    }
    // A tournament whose ticket kind is 1 cannot be joined.
    Tournament(6, 1, false);
    Select(9);
    EXPECT_FALSE(FrameIsEnabled(Child(GUIDE_ACTION)));
    CtlFrameListClearSelection(List());
    EXPECT_FALSE(FrameIsEnabled(Child(GUIDE_ACTION)));
    EXPECT_EQ(std::wstring(TextEncode(59780)), s_labels.back());
    EXPECT_EQ(GM_BATTLE_TYPE_NONE, GmContextGet()->battleType);
}

// A sign-up's description names the tournament's tickets from the fields
// the tournament window reads: f17 their number, f18 their kind, f16 its count.
TEST_F(PtBattleGuideTest, SignUpDescriptionNamesTheTickets) {
    Tournament(5, 3, false);
    Battle(6, 6, 5);
    Guide();
    TArray<wchar_t> desc;
    CtlTextMlGetText(FrameGetChild(CtlFrameListGetItemFrameId(List(), 6), 2), &desc);
    desc.Add(0);
    const CodedText expected = TextEncodeParams(59802, { { TEXT_PARAM_NUMBER_FIRST, 40 },
                                                         { TEXT_PARAM_CODED_FIRST,
                                                           TextEncode(ConstTournamentGetTicketNameTextId(3)) },
                                                         { TEXT_PARAM_NUMBER_FIRST + 1, 2 } });
    EXPECT_EQ(std::wstring(expected), std::wstring(desc.Ptr()));
}

// A named battle needs its name; the name and the type are kept for the
// next guide, the name per outpost type. Choosing keeps the battle mode.
TEST_F(PtBattleGuideTest, NamedBattleKeepsItsNamePerOutpostType) {
    Battle(8, 3);
    Battle(3, 0);
    Guide();
    Select(8);
    EXPECT_FALSE(FrameIsEnabled(Child(GUIDE_ACTION)));
    Type(L"Our Team");
    EXPECT_TRUE(FrameIsEnabled(Child(GUIDE_ACTION)));
    FrameNotify(Child(GUIDE_NAME), CTL_EDIT_NOTIFY_ENTER, 0, nullptr);  // enter acts like the button
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(162u, sent[0].id);
    EXPECT_EQ(8u, sent[0].Word(1));
    EXPECT_EQ(L"Our Team", sent[0].Text(8));
    EXPECT_FALSE(FrameIsValid(m_guide));
    EXPECT_TRUE(PartyCliIsBattleGuideOpen());

    Guide();
    EXPECT_EQ(8u, CtlFrameListGetSelection(List()).code);
    wchar_t name[40] = {};
    FrameSendMsg(Child(GUIDE_NAME), CTL_EDIT_MSG_GET_TEXT, FrameMsgFromValue(40), name);
    EXPECT_EQ(std::wstring(L"Our Team"), name);
    FrameDestroy(m_guide);

    MissionCliGetContext()->missionId = PT_TEST_BATTLE_4;
    Guide();
    name[0] = L'?';
    FrameSendMsg(Child(GUIDE_NAME), CTL_EDIT_MSG_GET_TEXT, FrameMsgFromValue(40), name);
    EXPECT_EQ(std::wstring(), name);
}

// A tournament battle asks first; the box goes when its tournament leaves
// the list, and confirming chooses it.
TEST_F(PtBattleGuideTest, TournamentConfirmationFollowsTheList) {
    Tournament(6, 0, true);
    Battle(9, 7, 6);
    Battle(3, 0);
    Guide();
    Select(9);
    FrameSendMsg(Child(GUIDE_ACTION), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    ASSERT_TRUE(Child(GUIDE_CONFIRM));
    EXPECT_TRUE(Sent().empty());
    ASSERT_TRUE(Receive({ 438, 3 }));  // another battle leaves: the box stays
    EXPECT_TRUE(Child(GUIDE_CONFIRM));
    ASSERT_TRUE(Receive({ 438, 9 }));
    EXPECT_FALSE(Child(GUIDE_CONFIRM));

    Battle(9, 7, 6);
    Select(9);
    FrameSendMsg(Child(GUIDE_ACTION), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    FrameSendMsg(FrameGetChild(Child(GUIDE_CONFIRM), DLG_MSG_CHILD_BTN6), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 162, 9 } }), Sent());
    EXPECT_FALSE(FrameIsValid(m_guide));
}

// Closing or leaving ends the battle mode; the details name the tournament.
TEST_F(PtBattleGuideTest, CloseAndLeaveEndTheBattleMode) {
    Tournament(5, 0, false);
    Battle(6, 6, 5);
    Guide();
    Watch(UI_MSG_BATTLE_SELECTION, { GsField::WORD });
    Select(6);
    FrameSendMsg(Child(GUIDE_DETAILS), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_BATTLE_SELECTION, 5 } }), TakeBroadcastWords());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 148, 5 } }), Sent());  // the tournament window asks for its parties

    uint32_t veto = 9;
    Deliver(m_guide, FRAME_MSG_CLOSE_QUERY, nullptr, &veto);
    EXPECT_EQ(0u, veto);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 151 } }), Sent());
    EXPECT_ASSERT(Deliver(m_guide, FRAME_MSG_CLOSE_QUERY, nullptr, nullptr), "breakClose");

    ASSERT_TRUE(Receive({ 433, 7, 1 }));  // the answer that ends the pending request
    FrameSendMsg(Child(GUIDE_LEAVE), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 151 } }), Sent());
    EXPECT_FALSE(FrameIsValid(m_guide));
}

class PtRedirectTest : public PtFixture {
protected:
    void SetUp () override {
        PtFixture::SetUp();
        QuietGameView();
    }
    FrameId Notice () {
        return FrameCreate(m_holder, 0, 0, PtRedirectProc, nullptr, nullptr);
    }
    static std::wstring Text (FrameId notice) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(FrameGetChild(notice, 1), &text);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    }
};

// The leader gets the button, others the text alone; leadership changes
// follow at the next flags broadcast. A second click waits for the first.
TEST_F(PtRedirectTest, LeaderAcceptsOnce) {
    OwnParty(7, { OWN_PLAYER, 4 });
    ASSERT_TRUE(Receive({ 471 }));
    ASSERT_TRUE(Receive({ 433, 7, 0 }));
    const FrameId notice = Notice();
    EXPECT_TRUE(FrameIsShown(notice));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(notice, 0)));
    EXPECT_EQ(std::wstring(TextEncode(1225)), Text(notice));

    ASSERT_TRUE(Receive({ 457, 1 }));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(notice, 0)));
    EXPECT_EQ(std::wstring(TextEncode(1224)), Text(notice));
    FrameSendMsg(FrameGetChild(notice, 0), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    FrameSendMsg(FrameGetChild(notice, 0), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(165u, sent[0].id);
    FrameDestroy(notice);
}

} // namespace
