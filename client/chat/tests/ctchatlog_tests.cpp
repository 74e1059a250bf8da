#include "testing/gamestatetest.h"
#include "client/chat/ctchat.h"
#include "client/chat/ctchat_local.h"

#include "base/os/install.h"
#include "client/char/chcliui.h"
#include "client/comm/commcli.h"
#include "client/friend/friend.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/trade/trdcli.h"
#include "engine/text/tests/textrecordbuild.h"
#include "testing/standintest.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned CT_TEST_STRING_A = 3;
constexpr unsigned CT_TEST_STRING_B = 4;
constexpr unsigned CT_TEST_STRINGS  = 8;

// The chat log's files go to a folder of the test's own in place of the
// player's documents; string 2 is a line feed, 3 "a" and 4 "b".
class ChatLog : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInit();
        // Filter level 0: the game's rule file, loaded once per process, is
        // left to the filter's own tests.
        PrefSetFlag(PREF_FLAG_CHAT_FILTER_2, 0);
        PrefSetFlag(PREF_FLAG_CHAT_FILTER_0, 1);
        m_root = fs::path(TestDataDir()) /
                 ("ct_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        fs::create_directories(m_root);
        InstallSetUserDataPath(m_root.wstring().c_str());
        m_strings = (m_root / "strings.dat").wstring();
        std::vector<TextBytes> records(CT_TEST_STRINGS, TextRecordRaw(L"-"));
        records[2]                = TextRecordRaw(L"\n");
        records[CT_TEST_STRING_A] = TextRecordRaw(L"a");
        records[CT_TEST_STRING_B] = TextRecordRaw(L"b");
        TextBytes file            = TextFileBuild(records);
        std::ofstream(fs::path(m_strings), std::ios::binary).write((const char *) file.data(), (std::streamsize) file.size());
        const wchar_t * files[] = { m_strings.c_str() };
        TextSetDownloadFunc(nullptr, CT_TEST_STRINGS);
        TextSetLanguageFiles(TextGetLanguage(), 1, files);
        FriendsStart();
        ChatInit();
        Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
        Watch(UI_MSG_PROMOTION_POPUP, { GsField::WORD, GsField::WORD, GsField::WORD });
        StandInLogClear();
    }
    void TearDown () override {
        ChatReset();
        FriendsStop();
        TextReleaseBuffers();
        for (unsigned flag : { 4u, 85u, (unsigned) PREF_FLAG_CHAT_FILTER_0 })
            PrefSetFlag(flag, 0);
        InstallSetUserDataPath(nullptr);
        GameStateTest::TearDown();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path Dumps () const { return m_root / "ChatDumps"; }
    void Touch (unsigned number) {
        char name[16];
        snprintf(name, sizeof(name), "qv%03u.txt", number);
        std::ofstream(Dumps() / name) << "x";
    }
    static std::string ReadFile (const fs::path & path) {
        std::ifstream     file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Runs the text system until the file is there.
    std::string WaitForFile (const fs::path & path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline) {
            TextUpdate(32);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ReadFile(path);
    }
    static std::string Utf16 (const std::wstring & text) {
        std::string bytes;
        for (wchar_t unit : text) {
            bytes.push_back((char) (unit & 0xff));
            bytes.push_back((char) (unit >> 8));
        }
        return bytes;
    }
    // The chat lines posted since the last call: channel and coded text.
    std::vector<std::pair<uint32_t, std::wstring>> Posted () {
        std::vector<std::pair<uint32_t, std::wstring>> posted;
        for (const GameStateBroadcast & broadcast : TakeBroadcasts())
            if (broadcast.msgId == UI_MSG_CHAT_MESSAGE)
                posted.push_back({ broadcast.words[0], broadcast.texts[1] });
        return posted;
    }
    void Whisper (const std::wstring & name, const std::wstring & text, unsigned cutBytes = 0) {
        std::vector<uint8_t> data(44 + 2 * (text.size() + 1));
        memcpy(data.data() + 4, name.c_str(), 2 * std::min<size_t>(name.size(), 19));
        memcpy(data.data() + 44, text.c_str(), 2 * (text.size() + 1));
        PostEvent(45, 0, data.data(), cutBytes ? cutBytes : (unsigned) data.size());
    }
    static std::wstring WhisperLine (const wchar_t name[], const wchar_t text[]) {
        return TextEncodeParams(1645, { { 7, name }, { 8, text } });
    }
    static unsigned Sounds () {
        unsigned count = 0;
        for (const std::string & line : StandInTake())
            count += line.rfind("SndPlay(", 0) == 0;
        return count;
    }

    fs::path     m_root;
    std::wstring m_strings;
};

TEST_F(ChatLog, RingKeepsTheLast512LinesOldestFirst) {
    std::vector<std::wstring> added;
    for (unsigned i = 0; i < CHAT_LOG_LINES + 1; ++i) {
        added.push_back(TextEncodeParams(CT_TEST_STRING_A, { { 1, i } }));
        ChatLogAdd(added.back().c_str(), i % COMM_TYPES == CHAT_COMM_NOT_LOGGED ? 0 : i % COMM_TYPES);
        TextReleaseBuffers();
    }
    ChatLogAdd(L"\x103", CHAT_COMM_NOT_LOGGED);
    unsigned index = 0, commType = 0, n = 1;
    uint64_t time = 0;
    for (CodedText text; (text = ChatLogEnum(&index, &commType, &time)) != nullptr; ++n) {
        ASSERT_LT(n, added.size());
        EXPECT_EQ(text, added[n]);
        EXPECT_EQ(commType, n % COMM_TYPES == CHAT_COMM_NOT_LOGGED ? 0 : n % COMM_TYPES);
        EXPECT_NE(time, 0u);
    }
    EXPECT_EQ(n, CHAT_LOG_LINES + 1);
    EXPECT_EQ(commType, COMM_TYPES);
    EXPECT_EQ(time, 0u);

    ChatReset();
    ChatLogAdd(added[0].c_str(), 0);
    index = 0;
    EXPECT_EQ(ChatLogEnum(&index, &commType, nullptr), nullptr);
}

TEST_F(ChatLog, FileNumbersFollowTheHighestOrFillAGap) {
    const struct {
        std::vector<unsigned> present;
        unsigned              missing;  // with present empty: all of 1..999 but this one
        unsigned              expected;
    } cases[] = {
        { {}, 0, 1 },
        { { 1, 7 }, 0, 8 },
        { { 999 }, 0, 1 },  // 000 is never taken
        { {}, 5, 5 },
    };
    for (const auto & c : cases) {
        std::error_code ignored;
        fs::remove_all(Dumps(), ignored);
        fs::create_directories(Dumps());
        for (unsigned number : c.present)
            Touch(number);
        if (c.missing)
            for (unsigned number = 1; number < CHAT_LOG_NUMBERS; ++number)
                if (number != c.missing)
                    Touch(number);
        std::ofstream(Dumps() / "qvabc.txt") << "x";
        wchar_t path[OS_MAX_PATH];
        ASSERT_EQ(ChatLogMakeFilePath(OS_MAX_PATH, path), CHAT_LOG_PATH_OK);
        char name[16];
        snprintf(name, sizeof(name), "qv%03u.txt", c.expected);
        EXPECT_EQ(fs::path(path), Dumps() / name);
    }

    Touch(5);
    wchar_t path[OS_MAX_PATH];
    EXPECT_EQ(ChatLogMakeFilePath(OS_MAX_PATH, path), CHAT_LOG_PATH_NO_NUMBER);
    EXPECT_TRUE(fs::equivalent(fs::path(path), Dumps()));
    ChatLogWriteFile(nullptr, L"a");
    std::vector<std::pair<uint32_t, std::wstring>> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_pair(10u, std::wstring(TextEncodeParams(37651, { { 7, path } }))));
}

TEST_F(ChatLog, SaveWritesVisibleLinesAsUtf16WithCrLf) {
    ChatLogAdd(TextEncode(CT_TEST_STRING_A), 0);
    ChatLogAdd(TextEncode(CT_TEST_STRING_B), 20);
    ChatLogSave();
    std::string first = WaitForFile(Dumps() / "qv001.txt");
    EXPECT_EQ(first, Utf16(std::wstring(L"a\r\n\r\nb\r\n\r\n") + L'\0'));
    EXPECT_EQ(first.size(), 2u * (10 + 1));
    std::vector<std::pair<uint32_t, std::wstring>> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, 10u);

    // Comm type 0 hidden: out of the file, still in the ring; a channel
    // beyond the comm types has no hide flag.
    PrefSetFlag(ChatGetCommTypePrefFlag(0), 1);
    EXPECT_NE(ChatIsCommTypeHidden(0), 0u);
    ChatLogSave();
    EXPECT_EQ(WaitForFile(Dumps() / "qv002.txt"), Utf16(std::wstring(L"b\r\n\r\n") + L'\0'));
    unsigned index = 0, commType = 0;
    EXPECT_NE(ChatLogEnum(&index, &commType, nullptr), nullptr);
    EXPECT_EQ(commType, 0u);
}

TEST_F(ChatLog, FileThatCannotBeWrittenIsNotAnnounced) {
    fs::create_directories(Dumps() / "qv001.txt");
    ChatLogWriteFile(nullptr, L"a\n");
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(fs::is_directory(Dumps() / "qv001.txt"));
}

TEST_F(ChatLog, HeldWhispersArriveInOrderAndSoundOncePerQuietSender) {
    Whisper(L"Ann", L"hi");
    Whisper(L"Bob", L"yo");
    EXPECT_TRUE(Posted().empty());
    ChatLogReleaseWhispers();
    EXPECT_EQ(Posted(), (std::vector<std::pair<uint32_t, std::wstring>>{ { 14, WhisperLine(L"Ann", L"hi") },
                                                                          { 14, WhisperLine(L"Bob", L"yo") } }));
    EXPECT_EQ(Sounds(), 2u);

    Advance(179999);
    Whisper(L"Ann", L"again");
    EXPECT_EQ(Sounds(), 0u);
    Advance(180000);
    Whisper(L"Ann", L"later");
    EXPECT_EQ(Sounds(), 1u);
    EXPECT_EQ(Posted().size(), 2u);

    // Only the posted bytes are read, and units no literal may hold are left
    // out.
    Whisper(L"Cid", L"hello", 44 + 2 * 3);
    Whisper(L"De\x01" L"e", L"ba\x01\x09" L"d");
    EXPECT_EQ(Posted(), (std::vector<std::pair<uint32_t, std::wstring>>{ { 14, WhisperLine(L"Cid", L"hel") },
                                                                          { 14, WhisperLine(L"Dee", L"bad") } }));
    Whisper(L"Eve", L"", 40);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ChatLog, FriendsOnlyWhispersPassByFriendType) {
    ChatLogReleaseWhispers();
    PrefSetFlag(85, 1);
    FriendAdd(L"Local", L"Local", FRIEND_CATEGORY_LOCAL_A);
    FriendAdd(L"Trader", L"Trader", FRIEND_CATEGORY_LOCAL_B);
    for (const wchar_t * name : { L"Stranger", L"Local", L"Trader" })
        Whisper(name, L"hi");
    TradeCliSetPartnerName(L"Trader");
    Whisper(L"Trader", L"deal");
    TradeCliSetPartnerName(nullptr);
    EXPECT_EQ(Posted(), (std::vector<std::pair<uint32_t, std::wstring>>{ { 14, WhisperLine(L"Local", L"hi") },
                                                                          { 14, WhisperLine(L"Trader", L"deal") } }));
}

TEST_F(ChatLog, AccountNoticesBecomeChatLines) {
    struct Notice {
        uint32_t code;
        uint32_t number;
        wchar_t  first[512];
        wchar_t  second[512];
    };
    Notice named = { 118, 4, L"Ann", L"x" };
    PostEvent(46, 0, &named, sizeof(named));
    Notice login = { 123, 0, L"", L"" };
    PostEvent(46, 0, &login, sizeof(login));
    Notice promotion = { 231, 0, L"", L"" };
    PostEvent(46, 0, &promotion, sizeof(promotion));
    Notice unknown = { 9999, 0, L"", L"" };
    PostEvent(46, 0, &unknown, sizeof(unknown));
    uint32_t flag = 1, count = 30;
    PostEvent(47, 0, &flag, sizeof(flag));
    PostEvent(50, 0, &count, sizeof(count));
    uint8_t text[60] = {};
    memcpy(text + 44, L"note", 10);
    PostEvent(49, 0, text, sizeof(text));
    uint8_t id[16] = { 7 };
    GameStateAccount().knownPlayers.push_back({ std::vector<uint8_t>(id, id + 16), L"Zed" });
    PostEvent(48, 0, id, sizeof(id));

    std::vector<GameStateBroadcast> all = TakeBroadcasts();
    std::vector<std::pair<uint32_t, std::wstring>> posted;
    unsigned popups = 0;
    for (const GameStateBroadcast & broadcast : all) {
        if (broadcast.msgId == UI_MSG_CHAT_MESSAGE)
            posted.push_back({ broadcast.words[0], broadcast.texts[1] });
        else
            popups += broadcast.words == std::vector<uint32_t>{ 0, 0, 1 };
    }
    auto notice = [] (unsigned id) { return std::wstring(TextEncodeParams(id, { { 1, 0 }, { 7, L"" }, { 8, L"" } })); };
    EXPECT_EQ(posted, (std::vector<std::pair<uint32_t, std::wstring>>{
                          { 10, TextEncodeParams(1917, { { 7, L"Ann" } }) },
                          { 10, TextEncodeParams(1646, { { 1, 4 }, { 7, L"Ann" }, { 8, L"x" } }) },
                          { 10, notice(83574) },
                          { 13, TextEncode(1925) },
                          { 10, TextEncodeParams(1892, { { 1, 30 } }) },
                          { 10, TextEncode(1926) },
                          { 10, TextEncodeParams(1890, { { 7, L"note" } }) },
                          { 10, TextEncodeParams(1891, { { 7, L"Zed" } }) },
                      }));
    EXPECT_EQ(popups, 1u);
    EXPECT_EQ(GameStateAccount().gameCalls, std::vector<std::string>{ "GcApiLogin(null, null, null)" });
}

TEST(ChatName, LeadingWordsUpToATag) {
    const struct {
        const wchar_t * source;
        unsigned        room;
        const wchar_t * copy;
    } cases[] = {
        { L"Ayla", 32, L"Ayla" },
        { L"  Ayla Storm (2) ", 32, L"  Ayla Storm" },
        { L"Ann Lee [tag]", 32, L"Ann Lee" },
        { L"Bren[guild] x", 32, L"Bren[guild] x" },
        { L"Zed(x)", 32, L"Zed(x)" },
        { L"(all)", 32, L"" },
        { L"Ayla", 1, L"" },
        { L"Ayla Storm", 7, L"Ayla S" },
    };
    for (const auto & c : cases) {
        wchar_t copy[32];
        wmemset(copy, L'#', 32);
        ChatCopyPlayerName(copy, c.source, c.room);
        EXPECT_STREQ(copy, c.copy) << c.source;
    }
}

} // namespace
