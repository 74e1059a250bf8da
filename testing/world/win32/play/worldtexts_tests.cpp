// The whole client against a world that sends hostile names and texts, one
// set a run (testing/world/worldtexts.h): names holding units below 10,
// which no literal of a coded text may carry, and coded texts that do not
// decode. Each run is a child process of its own, the client in it against
// its own world: the player enters the map and says a line, the world
// answers with its set, and the client lives on to the world's closing line,
// its log naming what it screened or refused and its chat log or guild
// window showing the names screened. The table below runs every set.

#include "testing/world/win32/play/worldplay.h"

#include "client/comm/commcli.h"
#include "client/guild/guildcli.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctltext.h"
#include "testing/world/worldtexts.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr char    TEXTS_SHOTS_DIR[] = QV_TEXTS_SHOTS_DIR;
const wchar_t     TEXTS_LINE[]      = L"Anyone about?";
const char        TEXTS_CHILD[]     = "DISABLED_";
constexpr wchar_t S                 = TEXT_LITERAL_SCREENED;
// The client's seconds for a window to fade in.
constexpr double  TEXTS_SETTLE_S    = 1.0;

// A run of one set: the set is the test's name after its DISABLED_ mark.
class WorldTextsRun : public WorldPlayTest {
protected:
    bool PrepareWorld (const std::wstring & iniPath) override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::ofstream     out(std::filesystem::path(iniPath), std::ios::binary | std::ios::app);
        out << "\r\n[Hostile]\r\nTexts=" << name.substr(sizeof(TEXTS_CHILD) - 1) << "\r\n";
        return out.good();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    // On the map, a line said, the world's set and its closing line in the
    // chat log.
    void ReceiveTheSet () {
        ASSERT_TRUE(ClickWhenEnabled(L"Play"));
        ASSERT_TRUE(WaitForLines("game: map loaded by Ayla Demo"));
        ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
        ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
        WorldPlayOnContext<bool>([] {
            CommCliSendText(TEXTS_LINE, 0);
            return true;
        });
        ASSERT_TRUE(WaitForLine("game: hostile texts sent"));
        ASSERT_TRUE(WaitOnContext(
            [] { return WorldPlayChatLines({ WORLD_TEXTS_END_SENDER, WORLD_TEXTS_END_LINE }) == 1; }))
            << "the world's closing line";
    }

    static size_t ChatLines (std::initializer_list<std::wstring> texts) {
        return WorldPlayOnContext<size_t>([texts] { return WorldPlayChatLines(texts); });
    }

    // The drawn frame, saved for a look.
    void Shoot (const std::string & name) {
        std::filesystem::create_directories(WorldPlayWinPath(TEXTS_SHOTS_DIR));
        ShootAfter(TEXTS_SETTLE_S, std::string(TEXTS_SHOTS_DIR) + "/" + name + ".bmp");
    }
};

} // namespace

// Players added with and without an agent chat under their names, screened.
TEST_F(WorldTextsRun, DISABLED_Players) {
    ReceiveTheSet();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ChatLines({ std::wstring(L"Mal") + S + L"lory", L"Hello from Mallory" }), 1u);
    EXPECT_EQ(ChatLines({ std::wstring(L"Tr") + S + S + L"ent", L"Hello from Trent" }), 1u);
    EXPECT_EQ(ClientLogLines(L"Player name of message 87: 1 units below 10 screened"), 1u);
    EXPECT_EQ(ClientLogLines(L"Player name of message 88: 2 units below 10 screened"), 1u);
    Shoot("players");
}

// A chat line's sender and tag are screened; a sender in plain text, where
// the line nests a coded text, refuses its line alone.
TEST_F(WorldTextsRun, DISABLED_Chat) {
    ReceiveTheSet();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ChatLines({ std::wstring(L"Ev") + S + L"e", std::wstring(L"T") + S + L"g", L"Tagged and named" }), 1u);
    EXPECT_EQ(ClientLogLines(L"Chat sender of message 95: 1 units below 10 screened"), 1u);
    EXPECT_EQ(ClientLogLines(L"Chat sender's tag of message 95: 1 units below 10 screened"), 1u);
    EXPECT_EQ(ChatLines({ L"From a plain sender" }), 0u);
    EXPECT_EQ(ClientLogLines(L"Chat sender of message 94: malformed coded text refused"), 1u);
    EXPECT_EQ(ChatLines({ L"From a coded sender" }), 1u);
    Shoot("chat");
}

// The villager's speech under a plain-text name is refused; under its
// coded name it shows and goes to the chat log.
TEST_F(WorldTextsRun, DISABLED_Speech) {
    ReceiveTheSet();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ClientLogLines(L"Speaker's name of message 157: malformed coded text refused"), 1u);
    EXPECT_TRUE(WaitOnContext([] { return WorldPlayChatLines({ L"Said under my own name" }) == 1; }))
        << "the speech's line in the chat log";
    EXPECT_EQ(ChatLines({ L"Said under a plain name" }), 0u);
    Shoot("speech");
}

// The own guild's name and tag, a member, an invitation and an event: the
// names screened, the member's note and the plain event refused; the guild
// window lists them.
TEST_F(WorldTextsRun, DISABLED_Guild) {
    ReceiveTheSet();
    if (HasFatalFailure())
        return;
    struct GuildSeen {
        std::wstring name, tag, note, inviter;
        bool         member = false;
        unsigned     events = 0;
    };
    const GuildSeen seen = WorldPlayOnContext<GuildSeen>([] {
        GuildSeen guild;
        guild.name = GuildCliGetGuildName(0) ? GuildCliGetGuildName(0) : L"";
        guild.tag  = GuildCliGetGuildTag(0) ? GuildCliGetGuildTag(0) : L"";
        if (const GuildMember * member = GuildCliFindMember((std::wstring(L"Me") + S + L"mber").c_str())) {
            guild.member = true;
            guild.note   = member->text;
        }
        unsigned slot = 0;
        if (const GuildInvitation * invitation = GuildCliEnumInvitations(&slot))
            guild.inviter = invitation->characterName;
        while (GuildCliGetEvent(guild.events))
            ++guild.events;
        return guild;
    });
    EXPECT_EQ(seen.name, std::wstring(L"Gu") + S + L"ild of Ta" + S + L"les");
    EXPECT_EQ(seen.tag, std::wstring(L"T") + S + L"g");
    EXPECT_TRUE(seen.member);
    EXPECT_EQ(seen.note, L"");
    EXPECT_EQ(seen.inviter, std::wstring(L"Ch") + S + L"ar");
    EXPECT_EQ(seen.events, 1u);
    EXPECT_EQ(ClientLogLines(L"Member note of message 294: malformed coded text refused"), 1u);
    EXPECT_EQ(ClientLogLines(L"Guild event of message 286: malformed coded text refused"), 1u);
    EXPECT_EQ(ClientLogLines(L"Guild name of message 288: 2 units below 10 screened"), 1u);

    // The window's title names the guild by its screened name, once decoded.
    Press('G');
    const WorldPlayFrame title = WaitForFrame(L"TxtGuild");
    ASSERT_TRUE(title.id);
    std::wstring shown;
    EXPECT_TRUE(WaitOnContext([id = title.id, &shown] {
        TArray<wchar_t> decoded;
        CtlTextGetDecodedText(id, &decoded);
        shown.assign(decoded.Ptr(), decoded.Count());
        return shown.find(std::wstring(L"Gu") + S + L"ild of Ta" + S + L"les") != std::wstring::npos;
    })) << WorldPlayNarrow(shown);
    Shoot("guild");
}

namespace {

// Each set in a child process of its own: one client start a process.
class WorldTextsSets : public ::testing::TestWithParam<const char *> {
protected:
    static void SetUpTestSuite () { WorldPlayEmptyFolder(TEXTS_SHOTS_DIR); }
};

} // namespace

TEST_P(WorldTextsSets, TheClientLivesThroughTheSet) {
    const std::string set = GetParam();
    wchar_t           exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring log    = std::filesystem::path(TestDataDir() + "/texts-" + set + ".log").wstring();
    const std::wstring filter = L"WorldTextsRun." + std::wstring(TEXTS_CHILD, TEXTS_CHILD + sizeof(TEXTS_CHILD) - 1)
                              + std::wstring(set.begin(), set.end());
    CWorldTestProcess  run;
    ASSERT_TRUE(run.Start(WorldTestExeFolder(),
                          L"\"" + std::wstring(exe) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + filter,
                          log));
    TestWaiting  waiting("the run of the set " + set);
    const DWORD  exitCode = run.Wait(INFINITE);
    if (exitCode)
        for (const std::string & line : WorldTestLines(log))
            printf("%s: %s\n", set.c_str(), line.c_str());
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sets, WorldTextsSets, ::testing::Values("Players", "Chat", "Speech", "Guild"));
