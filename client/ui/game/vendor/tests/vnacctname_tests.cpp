// The account name page over the real character client and the account's
// character summaries: which names it lists and in what order, the current
// name's tag, the typed confirmation and the request the peer records.

#include "client/comm/commcli.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnacctname.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"

namespace {

class VnAcctNameTest : public VnFixture {
protected:
    // The account's characters, {name, status word}, the played one's name
    // and the account's current name (none when null).
    void Account (std::vector<std::pair<std::wstring, uint32_t>> characters, const wchar_t playing[],
                  const wchar_t current[]) {
        GameStateAccount().characters.clear();
        for (const auto & [name, status] : characters)
            GameStateAccount().characters.push_back({ name, {}, 0, status });
        ASSERT_TRUE(Receive({ 87, OWN_PLAYER, (uintptr_t) playing }));
        CharCliPlayerGrow(CharCliContextGet(), OWN_PLAYER, "bench")->agent = OWN_AGENT;
        if (current)
            ASSERT_TRUE(Receive({ 48, (uintptr_t) current, 1, 2, 3, 4, 5, 6 }));
    }
    FrameId Open () {
        Talk();
        Offer(CHAR_TRANSACTION_ACCT_NAME_SET);
        return Page(0);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId List () const { return CtlViewGetPage(Child(VN_ACCT_NAME_CHILD_LIST)); }
    FrameId Choose () const { return Child(VN_ACCT_NAME_CHILD_CHOOSE); }
    FrameId Confirm () const { return Child(VN_ACCT_NAME_CHILD_CONFIRM); }
    static std::wstring NameOf (FrameId item) {
        wchar_t name[VN_ACCT_NAME_CHARS + 1] = {};
        FrameSendMsg(item, VN_ACCT_NAME_ITEM_MSG_GET_NAME, nullptr, name);
        return name;
    }
    // The names listed top to bottom, "*" after the one tagged current.
    std::vector<std::wstring> Listed () const {
        std::vector<std::wstring> listed;
        for (FrameId item = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr); item;
             item          = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, FrameGetChildCode(item), nullptr,
                                                        nullptr)) {
            const FrameId tag = FrameGetChild(item, VN_ACCT_NAME_ITEM_CHILD_CURRENT);
            if (tag)
                EXPECT_EQ(std::wstring(TextEncode(63278)), Coded(tag));
            listed.push_back(NameOf(item) + (tag ? L"*" : L""));
        }
        return listed;
    }
    void Select (const std::wstring & name) {
        for (FrameId item = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr); item;
             item = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, FrameGetChildCode(item), nullptr, nullptr)) {
            if (NameOf(item) == name) {
                CtlFrameListSelectItem(List(), FrameGetChildCode(item));
                return;
            }
        }
        ADD_FAILURE() << "not listed";
    }
    FrameId Yes () const { return FrameGetChild(Confirm(), VN_ACCT_NAME_CONFIRM_CHILD_YES); }
    void    Type (const wchar_t text[]) {
        const FrameId edit = FrameGetChild(Confirm(), VN_ACCT_NAME_CONFIRM_CHILD_EDIT);
        CtlEditSetText(edit, L"");
        for (const wchar_t * ch = text; *ch; ++ch) {
            FrameCharMsg msg = { (uint16_t) *ch, 0, 0 };
            FrameMsgSend(FrameLookup(edit), FRAME_MSG_CHAR, &msg, nullptr);
        }
    }
    static void Press (FrameId button) { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); }
};

TEST_F(VnAcctNameTest, TheListHoldsTheAccountsPlayableNamesSortedWithTheCurrentTagged) {
    Account({ { L"Zed", 0 }, { L"Bea", 1 }, { L"ann", 0 }, { L"Ann", 0 } }, L"Cid", L"Zed");
    Open();
    EXPECT_EQ((std::vector<std::wstring>{ L"Ann", L"Cid", L"Zed*", L"ann" }), Listed())
        << "Bea's status word skips it; the played character is added";
    EXPECT_EQ(L"Ann", NameOf(CtlFrameListGetItemFrameId(List(), CtlFrameListGetSelection(List()).code)));
    EXPECT_TRUE(FrameIsEnabled(Choose()));
    Select(L"Zed");
    EXPECT_FALSE(FrameIsEnabled(Choose())) << "the current name";
    Select(L"ann");
    EXPECT_TRUE(FrameIsEnabled(Choose()));
}

TEST_F(VnAcctNameTest, ThePlayedCharacterIsListedOnce) {
    const struct {
        const char *                                    what;
        std::vector<std::pair<std::wstring, uint32_t>> characters;
        const wchar_t *                                 playing;
        const wchar_t *                                 current;
        std::vector<std::wstring>                       listed;
    } cases[] = {
        { "listed", { { L"Bo", 0 }, { L"Al", 0 } }, L"Bo", nullptr, { L"Al", L"Bo" } },
        { "none listed", {}, L"Bo", L"Bo", { L"Bo*" } },
        { "listed but not playable", { { L"Bo", 2 } }, L"Bo", L"", { L"Bo" } },
        { "a prefix of a listed name", { { L"Bonnie", 0 } }, L"Bon", nullptr, { L"Bon", L"Bonnie" } },
    };
    for (const auto & c : cases) {
        CharCliReset();
        Account(c.characters, c.playing, c.current);
        Open();
        EXPECT_EQ(c.listed, Listed()) << c.what;
    }
}

TEST_F(VnAcctNameTest, OnlyTheNameTypedExactlyConfirmsIt) {
    Control();
    Account({ { L"Ann", 0 }, { L"Zed", 0 } }, L"Zed", L"Zed");
    Open();
    Press(Choose());
    ASSERT_TRUE(Confirm());
    EXPECT_FALSE(FrameIsEnabled(Choose())) << "while confirming";
    EXPECT_FALSE(FrameIsEnabled(Yes()));
    for (const wchar_t * typed : { L"ann", L"An", L"Ann ", L"Zed" }) {
        Type(typed);
        EXPECT_FALSE(FrameIsEnabled(Yes())) << typed;
    }
    Type(L"Ann");
    EXPECT_TRUE(FrameIsEnabled(Yes()));

    // No closes the dialog and nothing is sent.
    TakeSent();
    Press(FrameGetChild(Confirm(), VN_ACCT_NAME_CONFIRM_CHILD_NO));
    EXPECT_FALSE(Confirm());
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(FrameIsEnabled(Choose()));

    Press(Choose());
    Type(L"Ann");
    Press(Yes());
    EXPECT_FALSE(Confirm());
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(76u, sent[0].id);
    EXPECT_EQ(0u, sent[0].Word(1));
    EXPECT_EQ(L"Ann", sent[0].Text(8));
    EXPECT_FALSE(FrameIsEnabled(Choose())) << "issued";
}

TEST_F(VnAcctNameTest, DonePostsTheNameAndClosesTheWindow) {
    Control();
    Account({ { L"<i>Ann", 0 } }, L"Zed", nullptr);
    Open();
    Press(Choose());
    Type(L"<i>Ann");
    Press(Yes());
    Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_BUY }));
    EXPECT_TRUE(Dialog()) << "another service's answer";
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_ACCT_NAME_SET }));
    EXPECT_FALSE(Dialog());
    const std::vector<GameStateBroadcast> chat = TakeBroadcasts();
    ASSERT_EQ(1u, chat.size());
    EXPECT_EQ(COMM_CHANNEL_NOTICE, chat[0].words[0]);
    TArray<wchar_t> literal;
    EXPECT_EQ(std::wstring(TextEncodeParams(58769, { { 7, GmTextPlayerLiteral(&literal, L"<i>Ann") } })),
              chat[0].texts[1]);
}

TEST_F(VnAcctNameTest, ARefusalShowsWhyAndThePageIsIdleAgain) {
    Control();
    Account({ { L"Ann", 0 } }, L"Zed", nullptr);
    const struct {
        uint32_t result;
        unsigned text;
    } cases[] = { { 1, 58771 }, { 2, 58770 } };
    Open();
    for (const auto & c : cases) {
        Press(Choose());
        Type(L"Ann");
        Press(Yes());
        ASSERT_FALSE(FrameIsEnabled(Choose()));
        ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_ACCT_NAME_SET, c.result }));
        const FrameId box = Child(VN_ACCT_NAME_CHILD_MSG_BOX);
        ASSERT_TRUE(box);
        EXPECT_EQ(std::wstring(TextEncode(c.text)), BoxText(box)) << c.result;
        EXPECT_TRUE(FrameIsEnabled(Choose())) << c.result;
        EXPECT_TRUE(Dialog());
    }
}

} // namespace
