#include "testing/gamestatetest.h"
#include "client/chat/ctchat.h"

#include "base/os/install.h"
#include "base/rtl/file.h"
#include "base/rtl/path.h"
#include "base/rtl/time.h"
#include "base/services/profile.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using CtRules = std::vector<std::pair<const wchar_t *, const wchar_t *>>;

class ChatFilter : public GameStateTest {
protected:
    // The game's rule file lives in an archive of the test's own.
    static void SetUpTestSuite () {
        std::filesystem::path path = std::filesystem::path(TestDataDir()) / "chat_filter_game.dat";
        std::error_code       ignored;
        std::filesystem::remove(path, ignored);
        s_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(s_archive);
        ArchiveSetDefault(s_archive);
    }
    static void TearDownTestSuite () {
        if (s_archive)
            HandleClose(s_archive);
        s_archive = nullptr;
    }

    // The player's rule file goes to a user data folder of the test's own.
    void SetUp () override {
        GameStateTest::SetUp();
        // The filter's state is the process's, the clock each test's own:
        // it goes on a second past where the last test left it, as the
        // game's would, or a check that test made would count as recent.
        m_start = TimeGetMs();
        Advance(s_clockMs + 1000);
        std::filesystem::path folder = std::filesystem::path(TestDataDir()) / "chat_filter_user";
        std::error_code       ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder);
        InstallSetUserDataPath(folder.wstring().c_str());
        PathCombine(m_path, folder.wstring().c_str(), L"ChatFilter.ini", 260);
    }
    void TearDown () override {
        s_clockMs = TimeGetMs() - m_start;
        InstallSetUserDataPath(nullptr);
        GameStateTest::TearDown();
    }

    static void Write (const wchar_t path[], const CtRules & rules) {
        HProfile profile = ProfileCreate();
        ProfileSetString(profile, L"Other", L"cat", L"Suppress", 0);
        for (const auto & [key, value] : rules)
            ProfileSetString(profile, L"ChatFilter", key, value, 0);
        ASSERT_TRUE(ProfileSave(profile, path));
        HandleClose(profile);
    }
    // Writes the player's rules and lets the next filter call look at them.
    void Rules (const CtRules & rules) {
        Write(m_path, rules);
        Advance(1000);
    }
    static std::wstring Filter (const wchar_t text[], unsigned level, bool * suppressed = nullptr) {
        std::wstring copy = text;
        bool         hit  = ChatFilterApply(copy.data(), level);
        if (suppressed)
            *suppressed = hit;
        return copy.c_str();
    }

    wchar_t  m_path[260] = {};
    unsigned m_start     = 0;
    static inline HArchive s_archive = nullptr;
    static inline unsigned s_clockMs = 0;
};

TEST_F(ChatFilter, PlayerRulesCensorOrSuppress) {
    const struct {
        CtRules         rules;
        const wchar_t * text;
        const wchar_t * shown;
        bool            suppressed;
    } cases[] = {
        { { { L"cat", L"Censor,Word" } }, L"concatenate", L"concatenate", false },
        { { { L"cat", L"censor,word" } }, L"a cat.", L"a ---.", false },
        { { { L"cat", L"Censor,Word" } }, L"cats and cat", L"cats and cat", false },
        { { { L"cat", L"Censor,Word" } }, L"cat", L"---", false },
        { { { L"cat", L"Censor,Word" } }, L"\"cat\"-<cat>", L"\"---\"-<cat>", false },
        { { { L"cat", L"Censor" } }, L"Cat cat", L"--- cat", false },
        { { { L"cat", L"" } }, L"concatenate", L"con---enate", false },
        { { { L"cat", L"Delete" } }, L"a cat", L"a cat", false },
        { { { L"cat", L"Censor" }, { L"darn", L"Suppress,Word" } }, L"darn cat", L"", true },
        { { { L"darn", L"SUPPRESS" } }, L"undarned", L"", true },
        { { { L"darn", L"Suppress,Word" } }, L"undarned", L"undarned", false },
        { { { L"cat", L"Censor" }, { L"dog", L"Censor" } }, L"dog cat dog", L"--- --- dog", false },
    };
    for (const auto & c : cases) {
        Rules(c.rules);
        bool suppressed = !c.suppressed;
        EXPECT_EQ(c.shown, Filter(c.text, 0, &suppressed)) << c.text;
        EXPECT_EQ(c.suppressed, suppressed) << c.text;
    }
}

TEST_F(ChatFilter, AnEditIsSeenAtTheNextCheckAfterASecond) {
    Rules({ { L"cat", L"Censor" } });
    EXPECT_EQ(L"--- dog", Filter(L"cat dog", 0));

    Write(m_path, { { L"dog", L"Censor" } });
    Advance(500);
    EXPECT_EQ(L"--- dog", Filter(L"cat dog", 0));
    Advance(499);
    EXPECT_EQ(L"--- dog", Filter(L"cat dog", 0));  // 999 ms after the check
    Advance(1);
    EXPECT_EQ(L"cat ---", Filter(L"cat dog", 0));

    // A missing file keeps the rules in force.
    FileDelete(m_path, nullptr);
    Advance(1000);
    EXPECT_EQ(L"cat ---", Filter(L"cat dog", 0));
}

// The game's rules load once: only this test loads them.
TEST_F(ChatFilter, GameRulesWaitForTheNetworkClientAndSkipLevelZero) {
    Rules({});
    wchar_t gamePath[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(gamePath, 10);
    Write(gamePath, { { L"newt", L"Censor" }, { L"toad", L"Suppress" } });

    GameStateAccount().serverFileState = -1;
    EXPECT_EQ(L"newt", Filter(L"newt", 1));
    GameStateAccount().serverFileState = 0;
    EXPECT_EQ(L"newt", Filter(L"newt", 0));
    EXPECT_EQ(L"----", Filter(L"newt", 1));
    bool suppressed = false;
    EXPECT_EQ(L"", Filter(L"a toad", 2, &suppressed));
    EXPECT_TRUE(suppressed);

    // Once loaded they stay, whatever the file does.
    Write(gamePath, {});
    EXPECT_EQ(L"----", Filter(L"newt", 3));
}

} // namespace
