// The guild faction page over the real character and guild clients: the
// status text for each standing, the typed confirmation, the donation the
// peer records and the broadcasts that refresh the page. The player's name
// is decoded from a string file the bench writes.

#include "client/char/charquest.h"
#include "client/guild/guildcli.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnguildfaction.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/text/tests/textrecordbuild.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr unsigned VNF_STRINGS      = 4096;
constexpr uint32_t VNF_GUILD        = 5;
constexpr uint8_t  VNF_GUID_SEED    = 7;
const wchar_t      VNF_PLAYER[]     = L"Ayla Stone";
const wchar_t      VNF_GUILD_NAME[] = L"<b>Ours";

class VnGuildFactionTest : public VnFixture {
protected:
    // The display name's string shows its literal: the page reads the name
    // from it.
    void SetUp () override {
        VnFixture::SetUp();
        m_strings = (std::filesystem::path(TestDataDir()) / "vnfaction_strings.dat").wstring();
        std::vector<TextBytes> records(CHAR_DISPLAY_NAME_STRING + 1, TextRecordRaw(L"-"));
        records[CHAR_DISPLAY_NAME_STRING] = TextRecordRaw(L"%str1%");
        const TextBytes file              = TextFileBuild(records);
        std::ofstream(std::filesystem::path(m_strings), std::ios::binary)
            .write((const char *) file.data(), (std::streamsize) file.size());
        const wchar_t * files[] = { m_strings.c_str() };
        TextSetDownloadFunc(nullptr, VNF_STRINGS);
        TextSetLanguageFiles(TextGetLanguage(), 1, files);
        ASSERT_TRUE(Receive({ 87, OWN_PLAYER, (uintptr_t) VNF_PLAYER }));
        CharCliPlayerGrow(CharCliContextGet(), OWN_PLAYER, "bench")->agent = OWN_AGENT;
    }
    void TearDown () override {
        VnFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }

    // The character's points in factions 0 and 1, and stat 5.
    void Points (uint32_t first, uint32_t second, uint32_t stat5 = 1) {
        ASSERT_TRUE(Receive({ 232, 0, first, 0, second, 0, stat5, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    }
    // The own guild, its alliance (itself) of that faction and points.
    void Join (uint32_t faction, uint32_t points = 7000) {
        uint8_t guid[16];
        std::fill(std::begin(guid), std::end(guid), VNF_GUID_SEED);
        ASSERT_TRUE(Receive({ 287, VNF_GUILD, (uintptr_t) guid, (uintptr_t) VNF_GUILD_NAME, (uintptr_t) L"OUR", 50, 1,
                              2, 3, 4, 5, 600, 7, 1, 10, 0 }));
        ASSERT_TRUE(Receive({ 279, VNF_GUILD, (uintptr_t) guid, 1 }));
        AllianceFaction(faction, points);
    }
    void AllianceFaction (uint32_t faction, uint32_t points = 7000) {
        ASSERT_TRUE(Receive({ 289, VNF_GUILD, faction, points }));
    }
    // The page of a new conversation, once the player's name is decoded.
    FrameId Open (uint32_t faction) {
        Talk();
        EXPECT_TRUE(Receive({ 200, CHAR_TRANSACTION_GUILD_ADJUST_FACTION, faction }));
        const FrameId page = Page(0, ROW_NPC);
        if (const FrameId prompt = FrameGetChild(Box(), VN_FACTION_BOX_CHILD_PROMPT)) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (CodedMl(prompt).empty() && std::chrono::steady_clock::now() < deadline) {
                TextUpdate(32);
                std::this_thread::yield();
            }
            EXPECT_FALSE(CodedMl(prompt).empty()) << "the name is decoded";
        }
        return page;
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0, ROW_NPC), code); }
    FrameId Box () const { return Child(VN_FACTION_CHILD_BOX); }
    FrameId Donate () const { return Child(VN_FACTION_CHILD_DONATE); }
    FrameId Edit () const { return FrameGetChild(Box(), VN_FACTION_BOX_CHILD_EDIT); }
    void    Type (const wchar_t text[]) {
        CtlEditSetText(Edit(), L"");
        for (const wchar_t * ch = text; *ch; ++ch) {
            FrameCharMsg msg = { (uint16_t) *ch, 0, 0 };
            FrameMsgSend(FrameLookup(Edit()), FRAME_MSG_CHAR, &msg, nullptr);
        }
    }
    void Enter () { FrameNotify(Edit(), CTL_EDIT_NOTIFY_ENTER, 0, nullptr); }
    // Whether the status text is that string, whatever its parameters.
    bool StatusIs (unsigned textId) const {
        const std::wstring id = TextEncode(textId);
        return CodedMl(Child(VN_FACTION_CHILD_STATUS)).compare(0, id.size() - 1, id, 0, id.size() - 1) == 0;
    }
    bool CanDonate () const { return FrameIsShown(Box()) && FrameIsShown(Donate()); }

    std::wstring m_strings;
};

TEST_F(VnGuildFactionTest, TheStatusTellsWhereThePlayerStands) {
    struct Case {
        const char * what;
        uint32_t     faction, first, second;
        bool         guild;
        uint32_t     alliance;
        unsigned     status;
        bool         eligible, canDonate;
    };
    const Case cases[] = {
        { "no guild though the leaning fits", 0, 6000, 0, false, 0, 1017, false, false },
        { "the other leaning without a guild", 0, 10, 6000, false, 0, 1013, false, false },
        { "no guild, faction 1", 1, 0, 6000, false, 0, 31195, false, false },
        { "2499 points", 0, 2499, 0, true, 0, 1014, true, false },
        { "2499 points, faction 1", 1, 0, 2499, true, 1, 31192, true, false },
        { "2500 points", 0, 2500, 0, true, 0, 1016, true, false },
        { "4999 points", 0, 4999, 0, true, 0, 1016, true, false },
        { "5000 points", 0, 5000, 0, true, 0, 1011, true, true },
        { "even leaning fits faction 0", 0, 5000, 5000, true, 0, 1011, true, true },
        { "even leaning fits faction 1", 1, 5000, 5000, true, 1, 31190, true, true },
        { "the other leaning in a guild", 1, 6000, 5000, true, 1, 31191, false, false },
        { "the alliance of the other faction", 0, 6000, 0, true, 1, 1015, false, false },
    };
    bool joined = false;
    for (const Case & c : cases) {
        if (c.guild && !joined) {
            Join(c.alliance);
            joined = true;
        } else if (c.guild) {
            AllianceFaction(c.alliance);
        }
        Points(c.first, c.second);
        Open(c.faction);
        EXPECT_TRUE(StatusIs(c.status)) << c.what;
        EXPECT_EQ(c.eligible, FrameIsShown(Child(VN_FACTION_CHILD_REQUIREMENT))) << c.what;
        EXPECT_EQ(c.canDonate, CanDonate()) << c.what;
        EXPECT_FALSE(FrameIsEnabled(Donate())) << c.what << ": not before the name is typed";
    }
}

TEST_F(VnGuildFactionTest, TheStatusNamesThePlayerAndTheLeadingGuildAsTyped) {
    Join(0, 7000);
    Points(5000, 0);
    Open(0);
    TArray<wchar_t> player;
    TArray<wchar_t> guild;
    const std::wstring want = TextEncodeParams(
        1011, { { 1, 7000u }, { 2, 5000u }, { 3, 5000u }, { 7, GmTextPlayerLiteral(&player, VNF_PLAYER) },
                { 8, GmTextPlayerLiteral(&guild, VNF_GUILD_NAME) } });
    EXPECT_EQ(want, CodedMl(Child(VN_FACTION_CHILD_STATUS)));
}

TEST_F(VnGuildFactionTest, OnlyTheOwnNameTypedExactlyConfirmsTheDonation) {
    Control();
    Join(1);
    Points(0, 12000);
    Open(1);
    ASSERT_TRUE(CanDonate());
    TakeSent();
    for (const wchar_t * typed : { L"ayla stone", L"Ayla Ston", L"Ayla Stone ", L"AYLA STONE" }) {
        Type(typed);
        EXPECT_FALSE(FrameIsEnabled(Donate())) << typed;
        Enter();
        EXPECT_TRUE(TakeSent().empty()) << typed;
    }
    Type(VNF_PLAYER);
    EXPECT_TRUE(FrameIsEnabled(Donate()));
    Enter();
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(51u, sent[0].id);
    EXPECT_EQ(0u, sent[0].Word(1));
    EXPECT_EQ(1u, sent[0].Word(2));
    EXPECT_EQ(VN_FACTION_DONATION, sent[0].Word(3));
    EXPECT_FALSE(FrameIsEnabled(Donate())) << "issued";
    EXPECT_FALSE(FrameIsEnabled(Box()));
    Enter();
    EXPECT_TRUE(TakeSent().empty()) << "one request at a time";

    // Done: the page stays and another donation may follow at once.
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_GUILD_ADJUST_FACTION }));
    EXPECT_TRUE(Page(0, ROW_NPC));
    EXPECT_TRUE(FrameIsEnabled(Donate()));
    FrameSendMsg(Donate(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    ASSERT_EQ(1u, TakeSent().size());
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_GUILD_ADJUST_FACTION, 15 }));
    const FrameId box = Child(VN_FACTION_CHILD_MSG_BOX);
    ASSERT_TRUE(box);
    EXPECT_EQ(std::wstring(TextEncode(1091)), BoxText(box));
    EXPECT_TRUE(FrameIsEnabled(Donate()));
}

TEST_F(VnGuildFactionTest, NoDonationIsPendingWhenTheCharacterCannotAct) {
    Join(0);
    Points(5000, 0);
    Open(0);
    Type(VNF_PLAYER);
    ASSERT_TRUE(FrameIsEnabled(Donate()));
    TakeSent();
    FrameSendMsg(Donate(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(FrameIsEnabled(Donate())) << "nothing left";
}

TEST_F(VnGuildFactionTest, EitherFactionsPointsRefreshThePageAndOtherStatsDoNot) {
    Join(0);
    Points(0, 1);
    Open(0);
    ASSERT_TRUE(StatusIs(1013));
    // From 0 the character client announces nothing: the page cannot know.
    Points(6000, 1);
    EXPECT_TRUE(StatusIs(1013));
    Points(6000, 1, 2);
    EXPECT_TRUE(StatusIs(1013)) << "stat 5 is no faction's";
    Points(6000, 2, 2);
    EXPECT_TRUE(StatusIs(1011)) << "the other faction's points changed";
    EXPECT_TRUE(CanDonate());
    AllianceFaction(1);
    EXPECT_TRUE(StatusIs(1015)) << "the alliance's faction changed";
    EXPECT_FALSE(CanDonate());
}

TEST_F(VnGuildFactionTest, AFactionPastTheTableShowsNothingToDonate) {
    Join(0);
    Points(6000, 0);
    Open(7);
    EXPECT_TRUE(CodedMl(Child(VN_FACTION_CHILD_STATUS)).empty());
    EXPECT_FALSE(Box());
    EXPECT_FALSE(FrameIsShown(Donate()));
    EXPECT_FALSE(FrameIsShown(Child(VN_FACTION_CHILD_REQUIREMENT)));
    EXPECT_TRUE(FrameIsShown(Child(VN_FACTION_CHILD_CANCEL)));
}

} // namespace
