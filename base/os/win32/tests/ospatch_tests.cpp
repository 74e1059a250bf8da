#include "testing/qvtest.h"
#include "base/os/win32/ospatch.h"
#include "base/os/win32/tests/child/ospatchchild.h"

#include <windows.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An empty folder of its own for one test.
fs::path FreshDir (const wchar_t name[]) {
    fs::path dir = fs::path(TestDataDir()) / name;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    return dir;
}

std::string ReadAll (const fs::path & path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteAll (const fs::path & path, const std::string & data) {
    std::ofstream(path, std::ios::binary) << data;
}

fs::path ChildExe () {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return fs::path(exe).parent_path() / L"ospatch_child.exe";
}

std::string Pattern (size_t bytes) {
    std::string data(bytes, 0);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = (char) (i * 7 + i / 251);
    return data;
}

HANDLE StartProcess (const std::wstring & commandLine) {
    std::wstring command = commandLine;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// The test's own unique name for a kernel object.
std::wstring ObjectName (const wchar_t what[]) {
    return std::wstring(L"QvPatchTest-") + what + L"-" + std::to_wstring(GetCurrentProcessId());
}

} // namespace

TEST(OsPatchArguments, PasswordOptionsAreLeftOut) {
    const struct {
        const wchar_t * commandLine;
        const wchar_t * arguments;
    } cases[] = {
        {L"A.exe", L""},
        {L"\"C:\\Program Files\\A.exe\"", L""},
        {L"\"C:\\Program Files\\A.exe\" -windowed -image", L" -windowed -image"},
        {L"C:\\A.exe  -x  \"two words\"  ", L"  -x  \"two words\"  "},
        {L"A.exe -x -password secret -y", L" -x -y"},
        {L"A.exe -password=secret -y", L" -y"},
        {L"A.exe /PASSWORD:secret -y", L" -y"},
        {L"A.exe -passwordsecret -y", L" -y"},
        {L"A.exe -password \"two words\" -map \"m n\"", L" -map \"m n\""},
        {L"A.exe -password\"quoted\" -y", L" -y"},
        {L"A.exe \"-password=secret\" -y", L" -y"},
        {L"A.exe -nosoundpassword secret -y", L" -y"},
        {L"A.exe -nosound-password secret -y", L" -y"},
        {L"A.exe -password -image", L""},
        {L"A.exe -y -password", L" -y"},
        {L"A.exe -email=a-password@b.c -y", L" -email=a-password@b.c -y"},
        {L"A.exe -map password", L" -map password"},
    };
    for (const auto & c : cases) {
        wchar_t arguments[520];
        OsPatchArguments(c.commandLine, arguments, 520);
        EXPECT_STREQ(c.arguments, arguments) << c.commandLine;
    }
    wchar_t small[6];
    OsPatchArguments(L"A.exe -windowed", small, 6);
    EXPECT_STREQ(L" -win", small);
}

TEST(OsPatch, OverwritesReadOnlyFilesAndCutsThem) {
    fs::path dir = FreshDir(L"patch-write");
    fs::path file = dir / L"data.bin";
    WriteAll(file, Pattern(300000));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);

    std::string data = Pattern(140000).substr(1000);
    ASSERT_TRUE(OsPatch(file.c_str(), data.data(), (unsigned) data.size(), 0));
    EXPECT_EQ(data, ReadAll(file)) << "written in chunks, the longer old file cut";
    EXPECT_FALSE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(fs::exists(dir / L"data.000")) << "nothing moved aside";

    ASSERT_TRUE(OsPatch(file.c_str(), nullptr, 0, 0));
    EXPECT_EQ(0u, fs::file_size(file));
    fs::path fresh = dir / L"fresh.bin";
    ASSERT_TRUE(OsPatch(fresh.c_str(), "abc", 3, 0));
    EXPECT_EQ("abc", ReadAll(fresh));
}

TEST(OsPatch, RunningProgramIsMovedAside) {
    fs::path dir = FreshDir(L"patch-running");
    fs::path exe = dir / L"run.exe";
    fs::copy_file(ChildExe(), exe);
    std::string original = ReadAll(exe);
    WriteAll(dir / L"run.000", "stale leftover");

    std::wstring hold = ObjectName(L"hold");
    HANDLE ready   = CreateEventW(nullptr, TRUE, FALSE, (hold + L"-ready").c_str());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, (hold + L"-release").c_str());
    SetEnvironmentVariableW(PATCH_CHILD_HOLD, hold.c_str());
    HANDLE process = StartProcess(L"\"" + exe.wstring() + L"\"");
    SetEnvironmentVariableW(PATCH_CHILD_HOLD, nullptr);
    ASSERT_TRUE(process);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 30000));

    std::string image = Pattern(5000);
    EXPECT_TRUE(OsPatch(exe.c_str(), image.data(), (unsigned) image.size(), 0));
    EXPECT_EQ(image, ReadAll(exe));
    EXPECT_EQ(original, ReadAll(dir / L"run.000"));

    SetEvent(release);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 30000));
    CloseHandle(process);
    CloseHandle(ready);
    CloseHandle(release);
}

TEST(OsPatch, SharingViolationIsWaitedOut) {
    fs::path dir = FreshDir(L"patch-shared");
    fs::path file = dir / L"held.bin";
    WriteAll(file, "old");
    // Held without sharing, the file can be neither opened nor moved aside.
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    EXPECT_FALSE(OsPatch(file.c_str(), "new", 3, 0));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(OsPatch(file.c_str(), "new", 3, 120));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "waited before failing";

    std::thread closer([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        CloseHandle(held);
    });
    EXPECT_TRUE(OsPatch(file.c_str(), "new", 3, 2000));
    closer.join();
    EXPECT_EQ("new", ReadAll(file));
    EXPECT_FALSE(fs::exists(dir / L"held.000"));
}

// The whole update: program A writes image B beside itself and starts it;
// the copy waits for A to end, overwrites A.exe and starts it; the new A.exe
// cleans up and reports its command line.
class OsPatchHandOver : public ::testing::Test {
protected:
    void SetUp () override {
        m_dir = FreshDir(L"patch-handover");
        fs::copy_file(ChildExe(), m_dir / L"A.exe");
        m_image = ReadAll(ChildExe()) + PATCH_CHILD_MARKER;
        WriteAll(m_dir / L"image.bin", m_image);
        m_doneName = ObjectName(L"done");
        m_done = CreateEventW(nullptr, TRUE, FALSE, m_doneName.c_str());
    }
    void TearDown () override { CloseHandle(m_done); }

    // Runs A.exe with arguments; the command line the new A.exe reported,
    // or "" when none did.
    std::wstring RunUpdate (const std::wstring & arguments) {
        SetEnvironmentVariableW(PATCH_CHILD_IMAGE, (m_dir / L"image.bin").c_str());
        SetEnvironmentVariableW(PATCH_CHILD_RESULT, (m_dir / L"result.txt").c_str());
        SetEnvironmentVariableW(PATCH_CHILD_DONE, m_doneName.c_str());
        HANDLE process = StartProcess(L"\"" + (m_dir / L"A.exe").wstring() + L"\"" + arguments);
        for (const wchar_t * name : {PATCH_CHILD_IMAGE, PATCH_CHILD_RESULT, PATCH_CHILD_DONE})
            SetEnvironmentVariableW(name, nullptr);
        if (!process)
            return L"";
        CloseHandle(process);
        if (WaitForSingleObject(m_done, 60000) != WAIT_OBJECT_0)
            return L"";
        std::string bytes = ReadAll(m_dir / L"result.txt");
        return std::wstring((const wchar_t *) bytes.data(), bytes.size() / sizeof(wchar_t));
    }

    std::wstring ExpectedCommandLine (const wchar_t arguments[]) {
        return L"\"" + (m_dir / L"A.exe").wstring() + L"\"" + arguments;
    }

    fs::path     m_dir;
    std::string  m_image;
    std::wstring m_doneName;
    HANDLE       m_done = nullptr;
};

TEST_F(OsPatchHandOver, CopyReplacesTheExecutable) {
    WriteAll(m_dir / L"A.000", "leftover");
    WriteAll(m_dir / L"A.001", "leftover");
    std::wstring reported = RunUpdate(L" -windowed -password secret /map:x \"two words\" -PASSWORD=abc");
    EXPECT_EQ(ExpectedCommandLine(L" -windowed /map:x \"two words\""), reported);
    EXPECT_TRUE(m_image == ReadAll(m_dir / L"A.exe"));
    ASSERT_TRUE(fs::exists(m_dir / L"A.tmp"));
    EXPECT_EQ(0u, fs::file_size(m_dir / L"A.tmp")) << "the copy is truncated";
    EXPECT_FALSE(fs::exists(m_dir / L"A.000"));
    EXPECT_FALSE(fs::exists(m_dir / L"A.001"));
}

TEST_F(OsPatchHandOver, CopyGoesToANumberedNameWhenTmpIsInUse) {
    WriteAll(m_dir / L"A.tmp", "in use");
    HANDLE held = CreateFileW((m_dir / L"A.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::wstring reported = RunUpdate(L" -image");
    CloseHandle(held);
    EXPECT_EQ(ExpectedCommandLine(L" -image"), reported);
    EXPECT_TRUE(m_image == ReadAll(m_dir / L"A.exe"));
    EXPECT_FALSE(fs::exists(m_dir / L"A.000")) << "the copy that ran as A.000 is removed";
    EXPECT_EQ("in use", ReadAll(m_dir / L"A.tmp"));
}
