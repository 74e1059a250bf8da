// The client against the local world, both as their own processes: the
// login of the demo account, the file road, and a refused password.

#include "testing/world/win32/tests/worldtest.h"
#include "testing/qvtest.h"
#include "testing/world/worldcontent.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto WORLDRUN_WAIT = 120s;
const wchar_t  WORLDRUN_REG_KEY[] = L"Software\\Kellomar\\Quenmark";

class WorldRun : public ::testing::Test {
protected:
    void SetUp () override {
        m_folder = WorldTestMakeFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(WorldTestBuildContent(m_folder), 0u);
        ASSERT_TRUE(WorldTestStartWorld(m_world, m_folder, L"world.log", &m_port, &m_portalPort));
        ASSERT_EQ(WorldTestContent(m_folder, L"-client Qv.dat -from content.dat -port " + std::to_wstring(m_port)),
                  0u);
        SetInstalledPath();
    }
    void TearDown () override {
        m_client.End();
        m_world.End();
        HKEY key;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, WORLDRUN_REG_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr))
            return;
        if (m_savedPath.empty())
            RegDeleteValueW(key, L"Path");
        else
            RegSetValueExW(key, L"Path", 0, REG_SZ, (const BYTE *) m_savedPath.c_str(),
                           (DWORD) ((m_savedPath.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    // The copy in the test's folder is the installed one: it runs there.
    void SetInstalledPath () {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WORLDRUN_REG_KEY, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        wchar_t saved[MAX_PATH] = {};
        DWORD   bytes           = sizeof(saved) - sizeof(wchar_t);
        if (!RegQueryValueExW(key, L"Path", nullptr, nullptr, (BYTE *) saved, &bytes))
            m_savedPath = saved;
        std::wstring path = m_folder + L"Qv.exe";
        RegSetValueExW(key, L"Path", 0, REG_SZ, (const BYTE *) path.c_str(), (DWORD) ((path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    // The credentials in a response file, as the run command passes them.
    void StartClient (const char password[]) {
        std::ofstream args(std::filesystem::path(m_folder + L"login.args"));
        args << "-authsrv 127.0.0.1:" << m_port << " -portal 127.0.0.1:" << m_portalPort
             << " -email demo@example.com -password \"" << password << "\" -character \"Ayla Demo\"\n";
        args.close();
        ASSERT_TRUE(m_client.Start(m_folder, L"\"" + m_folder + L"Qv.exe\" @login.args"));
    }

    std::vector<std::string> Transcript () { return WorldTestLines(m_folder + L"world.log"); }

    // The first transcript line that starts with text, once it is there.
    std::string WaitForLine (const std::string & text) {
        auto deadline = std::chrono::steady_clock::now() + WORLDRUN_WAIT;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string & line : Transcript())
                if (!line.rfind(text, 0))
                    return line;
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }

    // Until the line is there count times.
    bool WaitForCount (const std::string & line, size_t count) {
        auto deadline = std::chrono::steady_clock::now() + WORLDRUN_WAIT;
        while (Count(line) < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }

    size_t IndexOf (const std::string & line) {
        std::vector<std::string> lines = Transcript();
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    }
    size_t Count (const std::string & line) {
        std::vector<std::string> lines = Transcript();
        return std::count(lines.begin(), lines.end(), line);
    }

    std::wstring      m_folder;
    std::wstring      m_savedPath;
    unsigned          m_port       = 0;
    unsigned          m_portalPort = 0;
    CWorldTestProcess m_world;
    CWorldTestProcess m_client;
};

bool Fetched (const std::vector<std::string> & transcript, uint32_t fileId) {
    char line[48];
    snprintf(line, sizeof(line), "file: request %#x", fileId);
    return std::find(transcript.begin(), transcript.end(), line) != transcript.end();
}

} // namespace

TEST_F(WorldRun, TheDemoAccountLogsInWithTheFilesItLacksAndAGoneFileComesBack) {
    StartClient("demo-password-1");
    ASSERT_EQ(WaitForLine("auth: character selected"), "auth: character selected: Ayla Demo");
    // Message 15 answers the account reply; give it time to come.
    ASSERT_FALSE(WaitForLine("auth <- 15").empty());
    std::this_thread::sleep_for(1s);
    std::vector<std::string> transcript = Transcript();

    EXPECT_FALSE(WaitForLine("portal: login of demo@example.com").empty());
    EXPECT_FALSE(WaitForLine("auth: session (build 37276)").empty());
    // The session's first messages, right after the key exchange; the
    // portal's lines come from its own thread and may fall between them.
    std::vector<std::string> auth;
    std::copy_if(transcript.begin(), transcript.end(), std::back_inserter(auth),
                 [] (const std::string & line) { return !line.rfind("auth", 0); });
    const auto first = std::find(auth.begin(), auth.end(), "auth <- 1");
    ASSERT_NE(first, auth.end());
    ASSERT_NE(first + 1, auth.end());
    EXPECT_EQ(first[1], "auth <- 2");
    EXPECT_LT(IndexOf("auth <- 35"), transcript.size());
    EXPECT_LT(IndexOf("auth <- 56"), IndexOf("auth: login of demo@example.com with the portal's user id and token"));
    EXPECT_EQ(Count("auth <- 15"), 1u);
    EXPECT_LT(IndexOf("auth: login replies sent"), IndexOf("auth <- 15"));
    EXPECT_EQ(Count("auth <- 14"), 0u) << "a character was named: no online status";

    // The file road: the greeting, then only what the client's archive lacked.
    EXPECT_EQ(Count("file: greeting and hello"), 1u);
    EXPECT_FALSE(Fetched(transcript, WORLD_CONTENT_STRINGS.fileId));
    for (uint32_t fileId : { WORLD_CONTENT_GLYPHS.fileId, WORLD_CONTENT_FORMS.fileId, WORLD_CONTENT_TEXTURE_A.fileId,
                             WORLD_CONTENT_TEXTURE_B.fileId })
        EXPECT_TRUE(Fetched(transcript, fileId)) << fileId;

    m_client.End();
    // The UI's forms come with the start-up files: the client's pages have
    // their layouts from the first start on.
    for (uint32_t fileId : { WORLD_CONTENT_GLYPHS.fileId, WORLD_CONTENT_FORMS.fileId })
        EXPECT_EQ(WorldTestArchiveFile(m_folder + L"Qv.dat", fileId),
                  WorldTestArchiveFile(m_folder + L"content.dat", fileId)) << fileId;

    // A file gone from the client's archive comes back, byte for byte.
    HArchive archive = ArchiveOpen((m_folder + L"Qv.dat").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(ArchiveDeleteFile(archive, WORLD_CONTENT_STRINGS.fileId));
    HandleClose(archive);
    StartClient("demo-password-1");
    ASSERT_TRUE(WaitForCount("auth: login replies sent", 2));
    ASSERT_TRUE(Fetched(Transcript(), WORLD_CONTENT_STRINGS.fileId));
    m_client.End();
    EXPECT_EQ(WorldTestArchiveFile(m_folder + L"Qv.dat", WORLD_CONTENT_STRINGS.fileId),
              WorldTestArchiveFile(m_folder + L"content.dat", WORLD_CONTENT_STRINGS.fileId));
    EXPECT_TRUE(m_world.Running());
}

TEST_F(WorldRun, AWrongPasswordEndsWithThePortalsErrorAndNothingCrashes) {
    StartClient("not-the-password");
    EXPECT_EQ(WaitForLine("portal: login"), "portal: login refused: wrong e-mail or password");
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(Count("auth: login replies sent"), 0u);
    EXPECT_TRUE(m_client.Running());
    EXPECT_TRUE(m_world.Running());

    // A second world beside the first takes ports of its own.
    CWorldTestProcess second;
    unsigned port, portalPort;
    ASSERT_TRUE(WorldTestStartWorld(second, m_folder, L"second.log", &port, &portalPort));
    EXPECT_NE(port, m_port);
    EXPECT_NE(portalPort, m_portalPort);
}
