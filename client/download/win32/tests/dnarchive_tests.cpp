#include "testing/qvtest.h"
#include "testing/win32/qvtestwindow.h"
#include "base/os/install.h"
#include "base/os/win32/install/inlocal.h"
#include "base/os/win32/osreg.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/file.h"
#include "client/const/consttext.h"
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records of one test: what the wrapped operations saw.
struct Record {
    unsigned                 sleeps      = 0;
    unsigned                 adminChecks = 0;
    bool                     admin       = true;
    int                      patch       = 1;
    bool                     running     = false;
    bool                     unsure      = false;
    HANDLE                   lock        = INVALID_HANDLE_VALUE;
    unsigned                 unlockAfter = 0;  // sleeps; 0 never
    std::vector<std::string> errors;           // texts of the error windows shown
    std::vector<unsigned>    prompts;          // discs asked for
    std::function<void(HWND, unsigned)> onPrompt;
};
Record s_record;

void Click (HWND window, int x, int y) {
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The system does not post a device change: it is sent, here before the
// prompt's message loop starts.
void Arrive (HWND window) {
    SendMessageA(window, WM_DEVICECHANGE, 0x8000, 0);
}

void Waiting (DnDialog * dialog, unsigned what, unsigned value) {
    HWND window = TestFindOwnDialog();
    if (what == DN_WAIT_ERROR) {
        for (CAlertControl * control : dialog->Controls())
            if (dynamic_cast<DnCtlLabel *>(control))
                s_record.errors.push_back(control->Text());
        Click(window, 400, 270);
    } else {
        s_record.prompts.push_back(value);
        s_record.onPrompt(window, value);
    }
}

class DnArchiveTest : public ::testing::Test {
protected:
    void SetUp () override {
        s_record        = {};
        m_saved         = DnGetHooks();
        DnHooks & hooks = DnGetHooks();
        hooks.patchStartup   = [] { return s_record.patch; };
        hooks.singleInstance = [](const wchar_t title[], bool * timedOut) {
            EXPECT_STREQ(L"Quenmark", title);
            *timedOut = s_record.unsure;
            return s_record.running;
        };
        hooks.checkAdmin = [] {
            ++s_record.adminChecks;
            return s_record.admin;
        };
        hooks.sleep = [](unsigned ms) {
            EXPECT_EQ(500u, ms);
            if (++s_record.sleeps == s_record.unlockAfter) {
                CloseHandle(s_record.lock);
                s_record.lock = INVALID_HANDLE_VALUE;
            }
        };
        hooks.waiting = Waiting;
        m_root        = fs::path(TestDataDir()) / "dnarchive";
        RemoveFolder(m_root);
        fs::create_directories(m_root);
        m_archivePath     = (m_root / "Qv.dat").wstring();
        hooks.archivePath = m_archivePath.c_str();
    }
    void TearDown () override {
        if (s_record.lock != INVALID_HANDLE_VALUE)
            CloseHandle(s_record.lock);
        DnGetHooks() = m_saved;
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    }
    void CreateArchive () {
        ExeArchive * archive = ExeArchiveOpen(m_archivePath.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(archive);
        ExeArchiveWaitSaved(archive);
        ExeArchiveRelease(archive);
    }
    // The archive closes its file once its last write has ended, which may
    // be a moment after the release (the previous test's too), and the close
    // sends no notice: the file is looked at until a deadline.
    static HANDLE OpenAlone (const fs::path & path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION
                || std::chrono::steady_clock::now() > deadline)
                return file;
            Sleep(50);
        }
    }
    static void RemoveFolder (const fs::path & folder) {
        std::error_code error;
        for (const fs::directory_entry & entry : fs::recursive_directory_iterator(folder, error)) {
            if (!entry.is_regular_file())
                continue;
            HANDLE file = OpenAlone(entry.path());
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(file);
        }
        fs::remove_all(folder, error);
        ASSERT_FALSE(error) << error.message();
    }
    void Lock () {
        s_record.lock = OpenAlone(m_archivePath);
        ASSERT_NE(INVALID_HANDLE_VALUE, s_record.lock);
    }

    DnHooks      m_saved;
    fs::path     m_root;
    std::wstring m_archivePath;
};

TEST_F(DnArchiveTest, LockedForAWhileTheFifthAttemptSucceedsQuietly) {
    CreateArchive();
    Lock();
    s_record.unlockAfter = 4;
    EXPECT_TRUE(DownloadOpenArchive());
    EXPECT_EQ(4u, s_record.sleeps) << "four failures, 500 ms apart";
    EXPECT_EQ(1u, s_record.adminChecks) << "after the first failure only";
    EXPECT_TRUE(s_record.errors.empty());
    EXPECT_TRUE(DownloadGetArchiveInterface());
    EXPECT_TRUE(DownloadArchiveOpen(true)) << "already open: one more reference";
    DownloadArchiveSetAutoFlush(false);
    DownloadArchiveRelease();
    EXPECT_TRUE(DownloadGetArchiveInterface());
    DownloadArchiveRelease();
    EXPECT_ASSERT(DownloadGetArchiveInterface(), "s_archiveInterface");
    EXPECT_ASSERT(DownloadArchiveRelease(), "s_archiveRefCount");
}

TEST_F(DnArchiveTest, TenFailuresShowTheErrorWithThePath) {
    CreateArchive();
    Lock();
    EXPECT_FALSE(DownloadOpenArchive());
    EXPECT_EQ(9u, s_record.sleeps);
    ASSERT_EQ(1u, s_record.errors.size());
    std::string expected = ConstTextEmbGetString(10);
    size_t      at       = expected.find("%S");
    ASSERT_NE(std::string::npos, at);
    expected.replace(at, 2, fs::path(m_archivePath).string());
    EXPECT_EQ(expected, s_record.errors[0]);
    EXPECT_NE(std::string::npos, s_record.errors[0].find("Qv.dat"));
    EXPECT_EQ(nullptr, OsWindowGetCurrent()) << "the error window is gone";
    DownloadArchiveRelease();  // the failed open kept its reference
}

TEST_F(DnArchiveTest, NoRightsEndAfterTheFirstAttempt) {
    CreateArchive();
    Lock();
    s_record.admin = false;
    EXPECT_FALSE(DownloadArchiveOpen(true));
    EXPECT_EQ(0u, s_record.sleeps);
    EXPECT_TRUE(s_record.errors.empty());
    DownloadArchiveRelease();
}

TEST_F(DnArchiveTest, HandOverAndSecondCopiesTakeAReferenceWithoutOpening) {
    struct Case {
        int         patch;
        bool        running, unsure;
        const char * error;
    } cases[] = {
        { 0, false, false, nullptr },                    // handed over to the updated executable
        { 1, true, false, nullptr },                     // another copy came to the front
        { 1, true, true, ConstTextEmbGetString(11) },    // the check could not tell
        { 1, false, true, ConstTextEmbGetString(11) },
    };
    for (const Case & c : cases) {
        s_record.errors.clear();
        s_record.patch   = c.patch;
        s_record.running = c.running;
        s_record.unsure  = c.unsure;
        EXPECT_FALSE(DownloadOpenArchive());
        EXPECT_FALSE(fs::exists(m_archivePath)) << "nothing opened";
        if (c.error) {
            ASSERT_EQ(1u, s_record.errors.size());
            EXPECT_EQ(c.error, s_record.errors[0]);
        } else {
            EXPECT_TRUE(s_record.errors.empty());
        }
        DownloadArchiveRelease();
    }
}

TEST_F(DnArchiveTest, RepairWindowFollowsTheProgress) {
    DnArchiveRepairProgress(5, 5);
    EXPECT_EQ(nullptr, DnGetRepairWindow()) << "nothing to repair, no window";

    DnArchiveRepairProgress(1, 3);
    DnDialog * window = DnGetRepairWindow();
    ASSERT_TRUE(window);
    auto * bar = static_cast<DnCtl *>(window->FindId(1));
    EXPECT_EQ(1365u, bar->Value());
    EXPECT_STREQ(ConstTextEmbGetString(7), window->Controls()[2]->Text());
    DnArchiveRepairProgress(3000000000u, 4000000000u);
    EXPECT_EQ(window, DnGetRepairWindow());
    EXPECT_EQ(3072u, bar->Value()) << "64-bit arithmetic";
    DnArchiveRepairProgress(4000000000u, 4000000000u);
    EXPECT_EQ(nullptr, DnGetRepairWindow());
    EXPECT_EQ(nullptr, OsWindowGetCurrent());
}

//============================================================================
// Install discs
//============================================================================
const char * const TEST_TEXTS[INSTR_COUNT] = {
    "Dn Test", "&Location", "&Folders", "Select", "Invalid", "Error", "OK", "Cancel", "C:\\Program Files",
    "Site", "Support", "http://www.example.com/", "http://www.example.com/support/", "%u %u", "Done",
};
const uint8_t TEST_GUID[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

std::wstring RegistryFolder () {
    return L"Software\\Kellomar\\QvDnTest-" + std::to_wstring(GetCurrentProcessId());
}

class DnDiscTest : public DnArchiveTest {
protected:
    static void SetUpTestSuite () {
        static std::wstring s_product = L"QvDnTest-" + std::to_wstring(GetCurrentProcessId());
        InstallSetProductStrings(s_product.c_str(), TEST_TEXTS, TEST_GUID);
    }
    void SetUp () override {
        DnArchiveTest::SetUp();
        CreateArchive();
        ASSERT_TRUE(DownloadArchiveOpen(true));
        m_cd = m_root / "cd";
        fs::create_directories(m_cd / "data");
        m_key = RegKeyCreate(HKEY_CURRENT_USER, RegistryFolder().c_str(), KEY_ALL_ACCESS);
        RegValueWriteString(m_key, L"Path", (m_root / "Qv.exe").wstring().c_str());
        RegValueWriteString(m_key, L"CD", (m_cd / "data").wstring().c_str());
    }
    void TearDown () override {
        RegKeyClose(m_key);
        RegKeyDelete(HKEY_CURRENT_USER, RegistryFolder().c_str());
        DownloadArchiveRelease();
        DnArchiveTest::TearDown();
    }
    // Puts disc number of a series of count discs in the drive: its
    // CDROM.ini and its archive holding file id 0x5000 + number. The
    // archives of earlier discs stay, as the copy may still hold them.
    void Insert (unsigned number, unsigned count, unsigned chapter, unsigned archiveNumber = 0) {
        fs::create_directories(m_cd / "data");
        std::ofstream ini(m_cd / "CDROM.ini");
        ini << "[CDROM]\nBytes=1000," << 1000 * count << "\nDisc=" << number << "," << count
            << "\nChapter=" << chapter << "\n";
        ini.close();
        unsigned     n    = archiveNumber ? archiveNumber : number;
        std::wstring name = n == 1 ? L"Qv.dat" : L"Qv" + std::to_wstring(n) + L".dat";
        ExeArchive * disc = ExeArchiveOpen((m_cd / "data" / name).wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE,
                                           nullptr, nullptr);
        ASSERT_TRUE(disc);
        std::string data = "disc " + std::to_string(number);
        bool        opened = false;
        ExeArchiveWriteFile(disc, 0x5000 + number, 0, data.data(), (unsigned) data.size(), 0, &opened);
        ExeArchiveCloseFile(disc, 0x5000 + number, 0, &opened);
        ExeArchiveWaitSaved(disc);
        ExeArchiveRelease(disc);
    }
    std::wstring Chapter (unsigned chapter) {
        wchar_t value[16];
        RegValueReadString(m_key, (L"Chapter " + std::to_wstring(chapter)).c_str(), 16, value);
        return value;
    }

    fs::path m_cd;
    HKEY     m_key = nullptr;
};

TEST_F(DnDiscTest, WithoutTheValueNothingHappens) {
    RegValueWriteString(m_key, L"CD", L"");
    s_record.onPrompt = [](HWND, unsigned) { ADD_FAILURE() << "no prompt"; };
    EXPECT_TRUE(DnArchiveInstallFromCd());
    EXPECT_EQ(nullptr, OsWindowGetCurrent());
}

TEST_F(DnDiscTest, ThreeDiscsInOrderThenTheChapter) {
    Insert(1, 3, 7);
    // The test swaps the disc while the prompt shows: the first time by OK,
    // then by the device-arrival record alone.
    s_record.onPrompt = [this](HWND window, unsigned disc) {
        EXPECT_EQ(L"", Chapter(7)) << "not before the last disc";
        Insert(disc, 3, 7);
        if (disc == 2)
            Click(window, 400, 320);
        else
            Arrive(window);
    };
    EXPECT_TRUE(DnArchiveInstallFromCd());
    EXPECT_EQ((std::vector<unsigned>{ 2, 3 }), s_record.prompts);
    for (unsigned disc = 1; disc <= 3; ++disc)
        EXPECT_TRUE(ArchiveFileExists(nullptr, 0x5000 + disc, 0)) << disc;
    EXPECT_EQ(L"1", Chapter(7));
    EXPECT_EQ(nullptr, OsWindowGetCurrent());
}

TEST_F(DnDiscTest, TheWrongDiscBringsThePromptForTheAskedOne) {
    Insert(2, 2, 4);
    s_record.onPrompt = [this](HWND window, unsigned disc) {
        if (s_record.prompts.size() == 1) {
            EXPECT_EQ(1u, disc);
            Insert(1, 2, 5);  // right number, other chapter: asked again
        } else {
            Insert(disc, 2, 4);
        }
        Arrive(window);
    };
    EXPECT_TRUE(DnArchiveInstallFromCd());
    EXPECT_EQ((std::vector<unsigned>{ 1, 1, 2 }), s_record.prompts);
    EXPECT_EQ(L"1", Chapter(4));
    EXPECT_EQ(L"", Chapter(5));
}

TEST_F(DnDiscTest, GivingUpRecordsNoChapter) {
    Insert(1, 2, 9);
    s_record.onPrompt = [](HWND window, unsigned) { PostMessageA(window, WM_CLOSE, 0, 0); };
    EXPECT_FALSE(DnArchiveInstallFromCd());
    EXPECT_EQ(std::vector<unsigned>{ 2 }, s_record.prompts);
    EXPECT_TRUE(ArchiveFileExists(nullptr, 0x5001, 0)) << "disc 1 was copied";
    EXPECT_EQ(L"", Chapter(9));

    // A missing disc archive asks too.
    m_cd = m_root / "cd2";
    RegValueWriteString(m_key, L"CD", (m_cd / "data").wstring().c_str());
    Insert(1, 1, 9, 2);
    EXPECT_FALSE(DnArchiveInstallFromCd());
    EXPECT_EQ((std::vector<unsigned>{ 2, 1 }), s_record.prompts);
    EXPECT_EQ(L"", Chapter(9));
}

TEST_F(DnDiscTest, ByteCountsThatCannotDescribeTheDiscAreRefused) {
    Insert(1, 2, 3);
    s_record.onPrompt = [this](HWND window, unsigned disc) {
        Insert(disc, 2, 3);
        std::ofstream ini(m_cd / "CDROM.ini");
        ini << "[CDROM]\nBytes=5000,2000\nDisc=2,2\nChapter=3\n";  // disc 1 said 1000 of 2000
        ini.close();
        Arrive(window);
    };
    // Disc 1 adds its 1000 bytes; the series counts from disc 1 stay: 1000 < 2000 passes.
    EXPECT_TRUE(DnArchiveInstallFromCd());

    s_record.prompts.clear();
    Insert(1, 1, 3);
    std::ofstream ini(m_cd / "CDROM.ini");
    ini << "[CDROM]\nBytes=1000,0\nDisc=1,1\nChapter=6\n";
    ini.close();
    EXPECT_FALSE(DnArchiveInstallFromCd()) << "a series of 0 bytes";
    EXPECT_EQ(L"", Chapter(6));
}

} // namespace
