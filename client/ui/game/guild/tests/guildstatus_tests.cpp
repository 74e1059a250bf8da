// The status page: the message of the day by rank, editing with Submit and
// Cancel, the author line, a refused submission, and the history's order.

#include "client/const/consttime.h"
#include "client/ui/game/guild/tests/guildtest.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "testing/qvtest.h"

namespace {

class GuildStatusTest : public GuildFixture {
protected:
    FrameId Panel () const { return FrameGetChild(Page(GUILD_PAGE_STATUS), GUILD_STATUS_CHILD_MOTD); }
    FrameId MotdChild (FrameChildCode code) const { return FrameGetChild(Panel(), code); }
    void OpenStatus (unsigned rank) {
        Join(rank);
        MissionCliSetPlayerName(L"Me");
        ASSERT_TRUE(Receive({ 279, OWN_GUILD, (uintptr_t) MakeGuid(OWN_SEED).bytes, rank }));  // takes the name
        RosterReady();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(Panel());
    }
    // {Edit, Submit, Cancel} shown, then enabled.
    std::vector<bool> Buttons () const {
        std::vector<bool> flags;
        for (FrameChildCode code : { GUILD_MOTD_CHILD_EDIT_BTN, GUILD_MOTD_CHILD_SUBMIT, GUILD_MOTD_CHILD_CANCEL })
            flags.push_back(FrameIsShown(MotdChild(code)));
        for (FrameChildCode code : { GUILD_MOTD_CHILD_EDIT_BTN, GUILD_MOTD_CHILD_SUBMIT, GUILD_MOTD_CHILD_CANCEL })
            flags.push_back(FrameIsEnabled(MotdChild(code)));
        return flags;
    }
    std::wstring Message () const {
        wchar_t text[GUILD_ANNOUNCEMENT_CHARS];
        CtlEditGetText(MotdChild(GUILD_MOTD_CHILD_EDIT), GUILD_ANNOUNCEMENT_CHARS, text);
        return text;
    }
    bool ReadOnly () const { return CtlEditIsReadOnly(MotdChild(GUILD_MOTD_CHILD_EDIT)); }
    std::wstring Author () const { return Coded(MotdChild(GUILD_MOTD_CHILD_AUTHOR)); }
    static std::wstring By (const wchar_t author[]) { return TextEncodeParams(579, { { 7, author } }); }
    static std::wstring Empty () { return TextEncode(0); }

    static const std::vector<bool> VIEWING, EDITING, HIDDEN;
};

const std::vector<bool> GuildStatusTest::VIEWING = { true, true, true, true, false, false };
const std::vector<bool> GuildStatusTest::EDITING = { true, true, true, false, true, true };
const std::vector<bool> GuildStatusTest::HIDDEN  = { false, false, false, false, false, false };

TEST_F(GuildStatusTest, RankDecidesWhoEditsWithoutReopening) {
    Motd(L"Raid at nine", L"Boss");
    OpenStatus(3);
    EXPECT_EQ(HIDDEN, Buttons());
    EXPECT_TRUE(ReadOnly());
    EXPECT_EQ(L"Raid at nine", Message());
    EXPECT_EQ(By(L"Boss"), Author());

    Rank(4);
    EXPECT_EQ(VIEWING, Buttons());
    Click(MotdChild(GUILD_MOTD_CHILD_EDIT_BTN));
    EXPECT_EQ(EDITING, Buttons());
    EXPECT_FALSE(ReadOnly());
    EXPECT_EQ(std::wstring(TextEncode(578)), Author());

    // While editing a new message waits; a demotion cancels the edit.
    CtlEditSetText(MotdChild(GUILD_MOTD_CHILD_EDIT), L"Mine");
    Motd(L"Raid at ten", L"Boss");
    EXPECT_EQ(L"Mine", Message());
    Rank(3);
    EXPECT_EQ(HIDDEN, Buttons());
    EXPECT_TRUE(ReadOnly());
    EXPECT_EQ(L"Raid at ten", Message());
    EXPECT_EQ(By(L"Boss"), Author());
    // Not editing, a new message shows at once.
    Motd(L"", L"");
    EXPECT_EQ(L"", Message());
    EXPECT_EQ(Empty(), Author());
}

TEST_F(GuildStatusTest, SubmitShowsThePlayerUntilARefusalRestoresTheStoredMessage) {
    Motd(L"Old", L"Boss");
    OpenStatus(GUILD_RANK_OFFICER);
    TakeSent();
    Click(MotdChild(GUILD_MOTD_CHILD_EDIT_BTN));
    CtlEditSetText(MotdChild(GUILD_MOTD_CHILD_EDIT), L"New");
    Click(MotdChild(GUILD_MOTD_CHILD_SUBMIT));
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(188u, sent[0].id);
    EXPECT_EQ(0u, sent[0].Word(1));
    EXPECT_EQ(VIEWING, Buttons());
    EXPECT_TRUE(ReadOnly());
    EXPECT_EQ(By(L"Me"), Author());

    // The server refuses it: the stored message and author come back.
    Done(0, GUILD_RESULT_RANK_TOO_LOW);
    EXPECT_EQ(L"Old", Message());
    EXPECT_EQ(By(L"Boss"), Author());
    EXPECT_FALSE(ErrorBox()) << "no transaction has id 0";

    // Cancel restores too; an empty submission shows no author.
    Click(MotdChild(GUILD_MOTD_CHILD_EDIT_BTN));
    CtlEditSetText(MotdChild(GUILD_MOTD_CHILD_EDIT), L"Draft");
    Click(MotdChild(GUILD_MOTD_CHILD_CANCEL));
    EXPECT_EQ(L"Old", Message());
    EXPECT_EQ(VIEWING, Buttons());
    Click(MotdChild(GUILD_MOTD_CHILD_EDIT_BTN));
    CtlEditSetText(MotdChild(GUILD_MOTD_CHILD_EDIT), L"");
    Click(MotdChild(GUILD_MOTD_CHILD_SUBMIT));
    EXPECT_EQ(Empty(), Author());
    EXPECT_EQ(1u, TakeSent().size());
}

TEST_F(GuildStatusTest, HistoryListsTheNewestEventFirst) {
    ASSERT_TRUE(Receive({ 286, 36000u | (600u << 16), (uintptr_t) TextEncode(101) }));
    ASSERT_TRUE(Receive({ 286, 36001, (uintptr_t) TextEncode(102) }));
    ASSERT_TRUE(Receive({ 286, 36002, (uintptr_t) L"\x0001broken" }));
    OpenStatus(3);
    const FrameId list =
        CtlViewGetPage(FrameGetChild(FrameGetChild(Page(GUILD_PAGE_STATUS), GUILD_STATUS_CHILD_HISTORY),
                                     GUILD_HISTORY_CHILD_LIST));
    auto Lines = [list] {
        std::vector<std::wstring> lines;
        for (FrameId line = FrameGetRelative(list, FRAME_REL_CHILD_FIRST, 0); line;
             line = FrameGetRelative(list, FRAME_REL_CHILD_NEXT, line))
            lines.push_back(Coded(line));
        return lines;
    };
    auto LineOf = [] (uint32_t date, unsigned text) {
        return std::wstring(TextEncodeParams(
            31279, { { 10, ConstTimeFormatDateShort(GuildDateToFileTime(date), true) }, { 11, TextEncode(text) } }));
    };
    EXPECT_EQ((std::vector<std::wstring>{ LineOf(36001, 102), LineOf(36000u | (600u << 16), 101) }), Lines());
    ASSERT_TRUE(Receive({ 286, 36003, (uintptr_t) TextEncode(103) }));
    EXPECT_EQ((std::vector<std::wstring>{ LineOf(36003, 103), LineOf(36001, 102), LineOf(36000u | (600u << 16), 101) }),
              Lines());
}

TEST(GuildDate, PackedDaysAndMinutesFromNineteenHundred) {
    // 2024-02-29 12:00 UTC: 45349 days after 1900-01-01, 720 minutes.
    EXPECT_EQ(133536816000000000ull, GuildDateToFileTime(45349u | (720u << 16)));
    EXPECT_EQ(109207ull * 864000000000ull, GuildDateToFileTime(0));
}

} // namespace
