// The NPC interaction window over the game view: its options and the one
// choice it sends, the web-page option, the anchors of the NPC's text, and
// the icons by option type.

#include "client/char/charquestui.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliui.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmnpc_local.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/gmviewroute.h"
#include "engine/controls/ctlview.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "client/ui/uiroot.h"
#include "engine/agent/agdef.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "testing/agenttest.h"
#include "testing/testlog.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned ROW_NPC       = 25;
constexpr unsigned MSG_CHOICE    = 57;
constexpr uint32_t OWN_TEAM      = 0x1234;
constexpr uint32_t NPC_AGENT     = 77;  // no view: the window shows no name

class NpcTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        AgentTestReset();
        ASSERT_TRUE(Receive({ 241, OWN_TEAM }));
        ASSERT_TRUE(Receive({ 88, OWN_PLAYER, OWN_AGENT, 0, 2, 0, 0, (uintptr_t) L"Ayla" }));
        AgentTestCreate(OWN_AGENT, QV_AGENTDEF_CHAR, CHAR_CLASS_PLAYER_BASE + OWN_PLAYER, OWN_TEAM);
        AgentTestMessage(OWN_AGENT, 1);
        TakeSent();
    }
    void TearDown () override {
        if (AgentIsValid(OWN_AGENT))
            AgentTestRemove(OWN_AGENT);
        GmWindowFixture::TearDown();
    }

    FrameId Open (uint32_t kind = 1) {
        UiMsgOpenNpcInteract open = { kind, NPC_AGENT, TextEncode(9000) };
        FrameBroadcastMsg(UI_MSG_OPEN_NPC_INTERACT, &open, nullptr);
        return Window();
    }
    FrameId Window () const { return GmFloatingDialogFind(m_view, ROW_NPC); }
    FrameId Page () const { return CtlViewGetPage(FrameGetChild(Window(), NPC_CHILD_VIEW)); }
    static void Option (uint32_t type, uint32_t value, uint32_t extra = 0) {
        UiMsgNpcInteract option = { type, TextEncode(9001), value, extra };
        FrameBroadcastMsg(UI_MSG_NPC_INTERACT, &option, nullptr);
    }
    // The page's rows in child order with the code given, as {value, type}.
    std::vector<FrameId> Rows (FrameChildCode code) const {
        std::vector<FrameId> rows;
        for (FrameId row = NpcNextChild(Page(), 0, code); row; row = NpcNextChild(Page(), row, code))
            rows.push_back(row);
        return rows;
    }
    std::vector<FrameId> AllRows () const {
        std::vector<FrameId> rows;
        for (FrameId row = FrameGetRelative(Page(), FRAME_REL_CHILD_FIRST, 0); row;
             row         = FrameGetRelative(Page(), FRAME_REL_CHILD_NEXT, row))
            if (FrameGetChildCode(row) != NPC_PAGE_CHILD_TEXT)
                rows.push_back(row);
        return rows;
    }
    static void Click (FrameId row) {
        FrameMouseMsg mouse = { 0, 0, 0, 0, 1, 1, 0 };
        FrameMsgSend(FrameLookup(row), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
        mouse.buttonState = 0;
        FrameMsgSend(FrameLookup(row), FRAME_MSG_MOUSE_UP, &mouse, nullptr);
    }
    std::vector<uint32_t> TakeChoices () {
        std::vector<uint32_t> choices;
        for (const GameStateSent & sent : TakeSent())
            if (sent.id == MSG_CHOICE)
                choices.push_back(sent.Word(1));
        return choices;
    }
    // The anchors of a marked-up text, as the text control reports them.
    void Anchors (std::vector<std::pair<int, const wchar_t *>> anchors) {
        std::vector<CtlTextMl::AnchorText> texts;
        for (const auto & [value, text] : anchors)
            texts.push_back({ value, text });
        const CtlTextMlAnchorTexts all = { texts.data(), (unsigned) texts.size() };
        FrameNotify(FrameGetChild(Page(), NPC_PAGE_CHILD_TEXT), CTL_TEXTML_NOTIFY_ANCHOR_TEXTS, (uintptr_t) &all, nullptr);
    }
};

using Choices = std::vector<uint32_t>;

TEST_F(NpcTest, AChoiceIsSentOncePerPage) {
    ASSERT_TRUE(Open());
    Option(NPC_OPTION_ANCHOR, 5);
    Option(NPC_OPTION_ANCHOR, 6);
    const std::vector<FrameId> rows = Rows(NPC_PAGE_CHILD_ROW);
    ASSERT_EQ(2u, rows.size());
    Click(rows[1]);
    EXPECT_EQ(Choices{ 6 }, TakeChoices());
    Click(rows[0]);
    EXPECT_TRUE(TakeChoices().empty());
    EXPECT_TRUE(Window());
}

TEST_F(NpcTest, Value128ClosesTheWindowAndSendsNothing) {
    ASSERT_TRUE(Open());
    Option(NPC_OPTION_ANCHOR, NPC_VALUE_CLOSE);
    Click(Rows(NPC_PAGE_CHILD_ROW).at(0));
    EXPECT_FALSE(Window());
    EXPECT_TRUE(TakeChoices().empty());
}

// A gadget's page answers through the gadget's request, a button through
// the page; an open text that is empty ends the conversation.
TEST_F(NpcTest, ABottomButtonChoosesThroughThePageAndAnEmptyTextCloses) {
    ASSERT_TRUE(Open(0));
    Option(NPC_OPTION_BUTTON, 44);
    EXPECT_TRUE(Rows(NPC_PAGE_CHILD_ROW).empty());
    const FrameId button = FrameGetChild(Window(), NPC_CHILD_BUTTON);
    ASSERT_TRUE(button);
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(Choices{ 44 }, TakeChoices());

    UiMsgOpenNpcInteract close = { 1, NPC_AGENT, nullptr };
    FrameBroadcastMsg(UI_MSG_OPEN_NPC_INTERACT, &close, nullptr);
    EXPECT_FALSE(Window());
}

TEST_F(NpcTest, AWebPageOptionSendsItsValueWhenThePageResultComes) {
    const UiMsgOpenUrl result = { "https://example.com/" };
    // A page another window opened: nothing is pending here.
    ASSERT_TRUE(Open());
    FrameBroadcastMsg(UI_MSG_URL_OPEN_RESULT, (void *) &result, nullptr);
    FrameBroadcastMsg(UI_MSG_URL_OPENED, (void *) &result, nullptr);
    EXPECT_TRUE(TakeChoices().empty());

    Option(NPC_OPTION_URL, 0, 3);  // value 0 may be a choice too, but a row of value 0 does not click
    Option(NPC_OPTION_URL, 9, 3);
    Click(Rows(NPC_PAGE_CHILD_ROW).at(1));
    EXPECT_EQ(std::vector<std::string>{ Url(3) }, TakeUrls());
    EXPECT_TRUE(TakeChoices().empty());
    FrameBroadcastMsg(UI_MSG_URL_OPENED, (void *) &result, nullptr);
    EXPECT_EQ(Choices{ 9 }, TakeChoices());
    FrameBroadcastMsg(UI_MSG_URL_OPEN_RESULT, (void *) &result, nullptr);
    EXPECT_TRUE(TakeChoices().empty());
}

TEST_F(NpcTest, AnUnknownWebPageIsLoggedAndSendsNothing) {
    ASSERT_TRUE(Open());
    Option(NPC_OPTION_URL, 9, 52);
    CTestLogLines log;
    Click(Rows(NPC_PAGE_CHILD_ROW).at(0));
    EXPECT_EQ(1u, log.Count(L"web page 52 unknown"));
    EXPECT_TRUE(TakeUrls().empty());
    Option(NPC_OPTION_ANCHOR, 4);
    Click(Rows(NPC_PAGE_CHILD_ROW).at(1));
    EXPECT_EQ(Choices{ 4 }, TakeChoices());
}

// Anchor rows replace the earlier ones and go before the server's rows.
TEST_F(NpcTest, AnchorsMakeRowsByValueAndReplaceEarlierAnchorRows) {
    ASSERT_TRUE(Open());
    Option(NPC_OPTION_ANCHOR, 5);
    Anchors({ { 1, L"old" } });
    Option(NPC_OPTION_ANCHOR, 6);
    Anchors({ { 127, L"a" }, { 128, L"b" }, { 130, L"c" }, { 7, L"d" } });
    const std::vector<FrameId> anchors = Rows(NPC_PAGE_CHILD_ANCHOR_ROW);
    ASSERT_EQ(4u, anchors.size());
    const struct { uint32_t value, iconList, index; } expected[] = {
        { 127, 144537, 14 }, { 128, 144537, 2 }, { 130, 144537, 6 }, { 7, 144537, 0 },
    };
    for (size_t i = 0; i < anchors.size(); ++i) {
        EXPECT_EQ(expected[i].value, FrameGetUserData(anchors[i])) << i;
        EXPECT_EQ(expected[i].index, CtlImageListGetIndex(FrameGetChild(anchors[i], 1))) << i;
    }
    const std::vector<FrameId> all = AllRows();
    ASSERT_EQ(6u, all.size());
    EXPECT_EQ(anchors[0], all[0]);
    EXPECT_EQ(5u, FrameGetUserData(all[4]));
    EXPECT_EQ(6u, FrameGetUserData(all[5]));
    TArray<wchar_t> text, literal;
    CtlTextMlGetText(FrameGetChild(anchors[3], 0), &text);
    EXPECT_EQ(std::wstring(TextEncodeParams(8, { { 7, GmTextPlayerLiteral(&literal, L"d") } })), text.Ptr());
}

TEST_F(NpcTest, IconsByTypeAndTheFocusedImage) {
    ASSERT_TRUE(Open());
    Option(5, 1);
    Option(NPC_OPTION_URL, 2, 3);
    Option(99, 3);
    const std::vector<FrameId> rows = Rows(NPC_PAGE_CHILD_ROW);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(8u, CtlImageListGetIndex(FrameGetChild(rows[0], 1)));
    EXPECT_EQ(16u, CtlImageListGetIndex(FrameGetChild(rows[1], 1)));
    EXPECT_FALSE(FrameGetChild(rows[2], 1));
    const auto over = [&] (FrameId current) {
        FrameMouseOverMsg msg = { current, 0 };
        for (FrameId row : rows)
            FrameMsgSend(FrameLookup(row), FRAME_MSG_MOUSE_OVER_CHANGED, &msg, nullptr);
    };
    over(FrameGetChild(rows[0], 0));  // the text inside the row
    EXPECT_EQ(9u, CtlImageListGetIndex(FrameGetChild(rows[0], 1)));
    EXPECT_EQ(16u, CtlImageListGetIndex(FrameGetChild(rows[1], 1)));
    over(rows[1]);
    EXPECT_EQ(8u, CtlImageListGetIndex(FrameGetChild(rows[0], 1)));
    EXPECT_EQ(17u, CtlImageListGetIndex(FrameGetChild(rows[1], 1)));
}

TEST_F(NpcTest, OpeningClosesTheOtherDialogsAndRemembersTheSpeaker) {
    constexpr unsigned ROW_FEAT_BOARD = 12;
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, ROW_FEAT_BOARD));
    ASSERT_TRUE(Open());
    EXPECT_FALSE(GmFloatingDialogFind(m_view, ROW_FEAT_BOARD));
    EXPECT_EQ(NPC_AGENT, GmViewVendorAgent());
}

TEST_F(NpcTest, APageWithoutTextIsABrokenInvariant) {
    UiMsgOpenNpcInteract open = { 1, NPC_AGENT, L"" };
    EXPECT_ASSERT(GmFloatingDialogOpen(m_view, ROW_NPC, &open), "interactMsg.codedText && interactMsg.codedText[0]");
}

} // namespace
