// Guild transactions: the error texts by type and result, ids per window,
// refusals that complete inside Begin, and results told in the chat with
// their own names whatever order they come back in.

#include "base/rtl/file.h"
#include "client/comm/commcli.h"
#include "client/ui/game/guild/tests/guildtest.h"
#include "testing/qvtest.h"

namespace {

using Chat = std::vector<std::pair<uint32_t, std::wstring>>;

class GuildTransactionTest : public GuildFixture {
protected:
    void SetUp () override {
        GuildFixture::SetUp();
        Join(GUILD_RANK_LEADER);
        Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    }
    Chat TakeChat () {
        Chat chat;
        for (const GameStateBroadcast & broadcast : TakeBroadcasts())
            chat.emplace_back(broadcast.words[0], broadcast.texts[1]);
        return chat;
    }
};

TEST_F(GuildTransactionTest, ErrorTextsFollowTheTableThenRefusalThenTheGenericText) {
    const std::wstring name = L"Zed";
    auto Named   = [&] (unsigned text) { return std::wstring(TextEncodeParams(text, { { 7, name.c_str() } })); };
    auto Generic = [&] (unsigned typeText, uint32_t result) {
        return std::wstring(TextEncodeParams(617, { { 10, TextEncode(typeText) }, { 8, name.c_str() }, { 1, result } }));
    };
    const struct {
        unsigned     type;
        uint32_t     result;
        std::wstring text;
    } cases[] = {
        { 3, 10, Named(1852) },   { 3, 19, Named(643) },    { 3, 5, Named(641) },     { 3, 11, Named(641) },
        { 6, 22, Named(31698) },  { 6, 25, Named(632) },    { 1, 29, Named(621) },    { 2, 26, Named(623) },
        { 4, 3, Named(34372) },   { 7, 17, Named(642) },    { 5, 17, Named(1835) },   { 8, 17, Named(1835) },
        { 10, 18, Named(627) },   { 9, 26, Named(633) },    { 13, 19, Named(643) },   { 12, 13, Named(28239) },
        { 14, 20, Named(28240) }, { 15, 20, Named(28241) }, { 16, 29, Named(639) },   { 17, 25, Named(1839) },
        { 18, 17, Named(27928) },
        // Outside the table: 11 is a refusal naming the target, any other
        // code the generic text with the type's name and the code.
        { 1, 11, Named(71292) },  { 8, 11, Named(71292) },  { 1, 99, Generic(595, 99) },
        { 8, 3, Generic(607, 3) }, { 18, 26, Generic(27533, 26) }, { 0, 4, Generic(100298, 4) },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.text, GuildTransactionErrorText(c.type, c.result, name.c_str()))
            << "type " << c.type << " result " << c.result;
    EXPECT_EQ(Named(71292), GuildTransactionErrorText(GUILD_TRANSACTIONS, 11, name.c_str()));
    EXPECT_ASSERT(GuildTransactionErrorText(GUILD_TRANSACTIONS, 5, name.c_str()), "type < TRANSACTIONS");
}

TEST_F(GuildTransactionTest, IdsCountFromOnePerWindowAndResultsNameTheirTargets) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(1, GuildTransactionBegin(GUILD_TRANSACTION_MEMBER_1, (uintptr_t) L"Ann", L"Ann"));
    EXPECT_EQ(2, GuildTransactionBegin(GUILD_TRANSACTION_MEMBER_2, (uintptr_t) L"Bob", L"Bob"));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ((std::vector<uint32_t>{ 177, 1, 178, 2 }),
              (std::vector<uint32_t>{ sent[0].id, sent[0].Word(1), sent[1].id, sent[1].Word(1) }));

    // The second comes back first; a repeated or unknown result finds nothing.
    Done(2, 0);
    Done(1, 0);
    Done(1, 0);
    Done(9, 26);
    EXPECT_EQ((Chat{ { GUILD_TRANSACTION_CHANNEL, TextEncodeParams(1837, { { 7, L"Bob" } }) },
                     { GUILD_TRANSACTION_CHANNEL, TextEncodeParams(1836, { { 7, L"Ann" } }) } }),
              TakeChat());
    EXPECT_FALSE(ErrorBox());

    // Without a name the plain text; a failure shows the box, nothing in the chat.
    EXPECT_EQ(3, GuildTransactionBegin(GUILD_TRANSACTION_LEAVE, 0, nullptr));
    EXPECT_EQ(4, GuildTransactionBegin(GUILD_TRANSACTION_MEMBER_11, (uintptr_t) L"Cy", L"Cy"));
    Done(3, 0);
    Done(4, 26);
    EXPECT_EQ((Chat{ { GUILD_TRANSACTION_CHANNEL, TextEncode(27934) } }), TakeChat());
    ASSERT_TRUE(ErrorBox());
    EXPECT_EQ(std::wstring(TextEncodeParams(635, { { 7, L"Cy" } })), BoxText(ErrorBox()));

    // A new window starts again at 1; the old window's results find nothing.
    EXPECT_EQ(5, GuildTransactionBegin(GUILD_TRANSACTION_MEMBER_1, (uintptr_t) L"Dee", L"Dee"));
    GmFloatingDialogClose(m_view, ROW_GUILD);
    ASSERT_TRUE(Open());
    Done(5, 0);
    EXPECT_TRUE(TakeChat().empty());
    EXPECT_EQ(1, GuildTransactionBegin(GUILD_TRANSACTION_MEMBER_1, (uintptr_t) L"Eve", L"Eve"));
}

TEST_F(GuildTransactionTest, ARefusalOfTheRankCheckEndsInsideBegin) {
    Rank(GUILD_RANK_OFFICER);
    ASSERT_TRUE(Open());
    TakeSent();
    EXPECT_EQ(0, GuildTransactionBegin(GUILD_TRANSACTION_MEMBER_1, (uintptr_t) L"Ann", L"Ann"));
    EXPECT_TRUE(TakeSent().empty());
    ASSERT_TRUE(ErrorBox()) << "shown at once";
    EXPECT_EQ(std::wstring(TextEncodeParams(619, { { 7, L"Ann" } })), BoxText(ErrorBox()));
    // Officers may invite guests: that one goes out.
    EXPECT_EQ(2, GuildTransactionBegin(GUILD_TRANSACTION_INVITE_GUEST, (uintptr_t) L"Gus", L"Gus"));
    EXPECT_EQ(1u, TakeSent().size());
}

TEST_F(GuildTransactionTest, JoiningAGuildPlaysItsSound) {
    Invite(3, GUILD_INVITE_MEMBERSHIP, L"Theirs");
    Invite(4, GUILD_INVITE_ALLIANCE, L"Allies");
    ASSERT_TRUE(Open());
    TakeSounds();
    Done((uint32_t) GuildTransactionBegin(GUILD_TRANSACTION_ACCEPT_ALLIANCE, SlotOf(GUILD_INVITE_ALLIANCE), L"Allies"),
         0);
    EXPECT_TRUE(TakeSounds().empty());
    TakeChat();
    const int32_t joined =
        GuildTransactionBegin(GUILD_TRANSACTION_ACCEPT_MEMBERSHIP, SlotOf(GUILD_INVITE_MEMBERSHIP), L"Theirs");
    ASSERT_NE(0, joined);
    Done((uint32_t) joined, 0);
    EXPECT_EQ((Chat{ { GUILD_TRANSACTION_CHANNEL, TextEncodeParams(1845, { { 7, L"Theirs" } }) } }), TakeChat());
    EXPECT_EQ(1u, TakeSounds().size());
    EXPECT_EQ(134892u, ExtractArchiveFileId(GUILD_SOUND_JOINED, nullptr));
}

TEST_F(GuildTransactionTest, ContractsAreAsserted) {
    EXPECT_ASSERT(GuildTransactionBegin(GUILD_TRANSACTION_MEMBER_1, 0, nullptr), "s_transactionMgr");
    ASSERT_TRUE(Open());
    EXPECT_ASSERT(GuildTransactionMgrCreate(), "!s_transactionMgr");
    EXPECT_ASSERT(GuildTransactionBegin(GUILD_TRANSACTIONS, 0, nullptr),
                  "type > TRANSACTION_NONE && type < TRANSACTIONS");
    EXPECT_ASSERT(GuildTransactionBegin(GUILD_TRANSACTION_LEAVE_ALLIANCE, 1, nullptr), "!operand");
}

} // namespace
