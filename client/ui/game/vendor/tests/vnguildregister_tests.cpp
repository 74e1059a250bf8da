// The guild register page over the real character, guild and item clients:
// Accept follows the gold and the name entries' verdicts, the request the
// peer records, the refusals and the messages that close or rebuild the page.

#include "client/guild/guildcli.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnguildregister.h"
#include "client/ui/uinamecreator.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"

#include <algorithm>

namespace {

constexpr uint32_t VNR_PRICE       = 50000;
constexpr uint32_t VNR_GUILD       = 5;
const wchar_t      VNR_GUILD_NAME[] = L"Old Hall";
const wchar_t      VNR_NAME[]      = L"Stone Wardens";
const wchar_t      VNR_TAG[]       = L"STW";

class VnGuildRegisterTest : public VnFixture {
protected:
    // The own guild, of that name, at rank 5.
    void Join () {
        uint8_t guid[16];
        std::fill(std::begin(guid), std::end(guid), 9);
        ASSERT_TRUE(Receive({ 287, VNR_GUILD, (uintptr_t) guid, (uintptr_t) VNR_GUILD_NAME, (uintptr_t) L"OLD", 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0 }));
        ASSERT_TRUE(Receive({ 279, VNR_GUILD, (uintptr_t) guid, 5 }));
    }
    FrameId Open () {
        Talk();
        EXPECT_TRUE(Receive({ 194, CHAR_TRANSACTION_GUILD_REGISTER, VNR_PRICE }));
        return Page(0);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Accept () const { return Child(VN_REGISTER_CHILD_ACCEPT); }
    FrameId Entry (FrameChildCode code) const {
        return FrameGetChild(CtlViewGetPage(Child(VN_REGISTER_CHILD_VIEW)), code);
    }
    // Typed into an entry's edit box from empty.
    void Type (FrameChildCode entry, const wchar_t text[]) {
        const FrameId edit = FrameGetChild(Entry(entry), NAME_CREATOR_CHILD_EDIT);
        CtlEditSetText(edit, L"");
        for (const wchar_t * ch = text; *ch; ++ch) {
            FrameCharMsg msg = { (uint16_t) *ch, 0, 0 };
            FrameMsgSend(FrameLookup(edit), FRAME_MSG_CHAR, &msg, nullptr);
        }
    }
    void Fill (const wchar_t name[] = VNR_NAME, const wchar_t tag[] = VNR_TAG) {
        Type(VN_REGISTER_PANEL_CHILD_NAME, name);
        Type(VN_REGISTER_PANEL_CHILD_TAG, tag);
    }
    void Click () { FrameSendMsg(Accept(), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
};

TEST_F(VnGuildRegisterTest, AcceptNeedsThePriceInGoldAndAValidNameAndTag) {
    Gold(VNR_PRICE);
    Open();
    ASSERT_TRUE(Accept());
    EXPECT_FALSE(FrameIsEnabled(Accept())) << "nothing typed";
    const struct {
        const char *    what;
        const wchar_t * name;
        const wchar_t * tag;
        uint32_t        gold;
        bool            enabled;
    } cases[] = {
        { "gold equal to the price", VNR_NAME, VNR_TAG, VNR_PRICE, true },
        { "one gold less", VNR_NAME, VNR_TAG, VNR_PRICE - 1, false },
        { "gold back", VNR_NAME, VNR_TAG, VNR_PRICE + 1, true },
        { "a tag of one character", VNR_NAME, L"S", VNR_PRICE, false },
        { "a tag of five characters", VNR_NAME, L"STWXY", VNR_PRICE, false },
        { "a name too short", L"Ab", VNR_TAG, VNR_PRICE, false },
    };
    for (const auto & c : cases) {
        Gold(c.gold);
        Fill(c.name, c.tag);
        EXPECT_EQ(c.enabled, FrameIsEnabled(Accept())) << c.what;
    }
}

TEST_F(VnGuildRegisterTest, AcceptSendsThePriceNameAndTagOnceUntilTheAnswer) {
    Control();
    Gold(VNR_PRICE);
    Open();
    const wchar_t name[] = L"Wardens Of The Grey Stone Hills";  // 31 characters, sent whole
    Fill(name);
    ASSERT_TRUE(FrameIsEnabled(Accept()));
    TakeSent();
    Click();
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(52u, sent[0].id);
    EXPECT_EQ(VNR_PRICE, sent[0].Word(1));
    EXPECT_EQ(name, sent[0].Text(8));
    EXPECT_EQ(VNR_TAG, sent[0].Text(8 + 2 * 32));
    EXPECT_FALSE(FrameIsEnabled(Accept()));
    Click();
    EXPECT_TRUE(TakeSent().empty()) << "one request at a time";

    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_GUILD_TABARD, 14 }));
    EXPECT_FALSE(Child(VN_REGISTER_CHILD_MSG_BOX)) << "another service's result";
    EXPECT_FALSE(FrameIsEnabled(Accept()));

    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_GUILD_REGISTER }));
    EXPECT_FALSE(Dialog()) << "done closes the window";
}

TEST_F(VnGuildRegisterTest, ARefusalShowsItsTextAndATakenNameIsNamed) {
    Control();
    Gold(VNR_PRICE);
    Open();
    Fill();
    Click();
    ASSERT_EQ(1u, TakeSent().size());
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_GUILD_REGISTER, 14 }));
    FrameId box = Child(VN_REGISTER_CHILD_MSG_BOX);
    ASSERT_TRUE(box);
    TArray<wchar_t> literal;
    EXPECT_EQ(std::wstring(TextEncodeParams(1034, { { TEXT_PARAM_LITERAL_FIRST,
                                                      GmTextPlayerLiteral(&literal, VNR_NAME) } })),
              BoxText(box));
    EXPECT_TRUE(FrameIsEnabled(Accept())) << "the player may try again";

    Click();
    ASSERT_EQ(1u, TakeSent().size());
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_GUILD_REGISTER, 2 }));
    box = Child(VN_REGISTER_CHILD_MSG_BOX);
    ASSERT_TRUE(box);
    EXPECT_EQ(std::wstring(TextEncode(1033)), BoxText(box)) << "the earlier box replaced";
    EXPECT_EQ(box, FrameGetChild(Page(0), VN_REGISTER_CHILD_MSG_BOX));
}

TEST_F(VnGuildRegisterTest, NothingIsPendingWhenTheCharacterCannotAct) {
    Gold(VNR_PRICE);
    Open();
    Fill();
    TakeSent();
    Click();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(FrameIsEnabled(Accept())) << "nothing to wait for";
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_GUILD_REGISTER, 14 }));
    EXPECT_FALSE(Child(VN_REGISTER_CHILD_MSG_BOX)) << "no request pending";
}

TEST_F(VnGuildRegisterTest, AMemberSeesTheNoteUntilHeLeavesHisGuild) {
    Join();
    Gold(VNR_PRICE);
    Open();
    const FrameId note = Child(VN_REGISTER_CHILD_NOTE);
    ASSERT_TRUE(note);
    TArray<wchar_t> literal;
    EXPECT_EQ(std::wstring(TextEncodeParams(1032, { { TEXT_PARAM_LITERAL_FIRST,
                                                      GmTextPlayerLiteral(&literal, VNR_GUILD_NAME) } })),
              Coded(note));
    EXPECT_TRUE(Child(VN_REGISTER_CHILD_CANCEL));
    for (FrameChildCode code : { VN_REGISTER_CHILD_ACCEPT, VN_REGISTER_CHILD_VIEW, VN_REGISTER_CHILD_GOLD })
        EXPECT_FALSE(Child(code)) << code;

    ASSERT_TRUE(Receive({ 280 }));  // left
    EXPECT_FALSE(Child(VN_REGISTER_CHILD_NOTE));
    for (FrameChildCode code : { VN_REGISTER_CHILD_ACCEPT, VN_REGISTER_CHILD_VIEW, VN_REGISTER_CHILD_GOLD,
                                 VN_REGISTER_CHILD_CANCEL })
        EXPECT_TRUE(Child(code)) << code;
    Fill();
    EXPECT_TRUE(FrameIsEnabled(Accept()));
}

TEST_F(VnGuildRegisterTest, JoiningAGuildClosesTheForm) {
    Open();
    ASSERT_TRUE(Dialog());
    Join();
    EXPECT_FALSE(Dialog());
}

TEST_F(VnGuildRegisterTest, CancelClosesTheWindow) {
    Open();
    FrameSendMsg(Child(VN_REGISTER_CHILD_CANCEL), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(Dialog());
}

} // namespace
