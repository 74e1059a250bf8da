// The crash report's mail and dialog, against the loopback mail servers that
// errmailservers.py starts around this executable.

#include "testing/qvtest.h"
#include "base/os/errdump.h"
#include "base/os/win32/exe/errdump/eddialog.h"
#include "base/os/win32/exe/errdump/edmail.h"
#include "base/rtl/error.h"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string Env (const char name[]) {
    const char * value = getenv(name);
    return value ? value : "";
}

std::string ReadFile (const std::string & path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string MailDir () {
    return Env("QV_SMTP_DIR");
}

// The relay logs what the client sends as it passes it on, so the last
// command can reach the transcript after the send has returned.
std::string ReadTranscriptThrough (const std::string & last) {
    std::string text;
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
        text = ReadFile(MailDir() + "\\transcript.txt");
        if (text.find(last) != std::string::npos)
            break;
        std::this_thread::sleep_for(20ms);
    }
    return text;
}

unsigned MailCount () {
    return (unsigned) atoi(ReadFile(MailDir() + "\\count").c_str());
}

std::string Server (const char portVariable[]) {
    return "127.0.0.1:" + Env(portVariable);
}

void UseServer (const std::string & server, unsigned timeLimitMs = 60000) {
    ErrDumpSetMailSettings({ server.c_str(), timeLimitMs, "noreply@qv.example", "a@one.example; b@two.example",
                             "qv.example" });
}

// A report area the way the crash reporter hands it over.
struct ReportArea {
    explicit ReportArea (const std::string & report, unsigned capacity = 16384) : text(capacity) {
        memcpy(text.data(), report.c_str(), report.size() + 1);
    }
    unsigned Capacity () const { return (unsigned) text.size(); }
    std::vector<char> text;
};

DWORD Send (ReportArea & area, const ErrMailFacts & facts) {
    ErrMailRequest * request = ErrMailPlaceRequest(area.text.data(), area.Capacity());
    ErrMailFillRequest(request, area.text.data(), facts);
    return ErrMailThread(request);
}

class ErrMail : public ::testing::Test {
protected:
    void SetUp () override {
        if (MailDir().empty())
            GTEST_SKIP() << "run through errmailservers.py";
        ErrDumpSetReplyAddress(L"player@example.com");
    }
};

TEST_F(ErrMail, TheRequestSitsAlignedAtTheEndOfTheReportArea) {
    ReportArea area(std::string(20000, 'r'), 20001);
    char * text = area.text.data();
    ErrMailRequest * request = ErrMailPlaceRequest(text, area.Capacity());
    EXPECT_EQ((uintptr_t) request % 8, 0u);
    EXPECT_LE((char *) (request + 1), text + area.Capacity());
    EXPECT_GT((char *) request + 8, text + area.Capacity() - sizeof(ErrMailRequest));
    EXPECT_EQ(((char *) request)[-1], 0);
    EXPECT_EQ(strlen(text), (size_t) ((char *) request - text - 1));
}

TEST_F(ErrMail, RelayedPortSendsTheServiceByteAndTakesMultiLineReplies) {
    UseServer(Server("QV_SMTP_RELAY_PORT"));
    unsigned before = MailCount();
    ReportArea area("*--> Crash <--*\r\n.starts with a dot\r\nlast line");
    ASSERT_EQ(Send(area, { "Assertion", "Qv.exe", "base\\os\\thing.cpp", 42, true, "caf\xc3\xa9\r\n." }), 0u);
    ASSERT_EQ(MailCount(), before + 1);

    std::string name = MailDir() + "\\" + std::to_string(before + 1);
    EXPECT_EQ(ReadFile(name + ".env"), "qv.example\nnoreply@qv.example\na@one.example\nb@two.example\n");
    EXPECT_EQ(ReadFile(name + ".eml"),
              "From: noreply@qv.example <noreply@qv.example>\r\n"
              "To: a@one.example; b@two.example\r\n"
              "Subject: Error:Assertion Qv.exe (thing.cpp:42) (notes)\r\n"
              "Content-Type: text/plain; charset=\"utf-8\"\r\n"
              "\r\n"
              "*--> Crash <--*\r\n.starts with a dot\r\nlast line\r\n"
              "*--> Email from <--*\r\nplayer@example.com\r\n\r\n"
              "User notes:\r\ncaf\xc3\xa9\r\n.\r\n\r\n");

    // Each command waits for the reply to the one before.
    TestFindInOrder(ReadTranscriptThrough("C: quit\r\n"), {
        "S: 220 ", "C: helo qv.example\r\n", "S: 250 ", "C: mail from:<noreply@qv.example>\r\n", "S: 250 ",
        "C: rcpt to:<a@one.example>\r\n", "S: 250 ", "C: rcpt to:<b@two.example>\r\n", "S: 250 ",
        "C: data\r\n", "S: 354 ", "C: From: ", "S: 250 ", "C: quit\r\n",
    });
}

TEST_F(ErrMail, Port25SendsNoServiceByteAndTheNoReplyAddressWhenCleared) {
    if (Env("QV_SMTP_PORT25").empty())
        GTEST_SKIP() << "port 25 of the loopback address is taken";
    UseServer("127.0.0.1");
    unsigned before = MailCount();
    ReportArea area("report");
    ASSERT_EQ(Send(area, { "Exception", "Qv.exe", "", 0, false, "" }), 0u);
    ASSERT_EQ(MailCount(), before + 1);
    std::string mail = ReadFile(MailDir() + "\\" + std::to_string(before + 1) + ".eml");
    EXPECT_THAT(mail, ::testing::HasSubstr("\r\nSubject: Error:Exception Qv.exe (:0)\r\n"));
    EXPECT_THAT(mail, ::testing::EndsWith("report\r\n*--> Email from <--*\r\nnoreply@qv.example\r\n\r\n\r\n"));
}

TEST_F(ErrMail, FailuresEndWithExitCodeOne) {
    const std::string servers[] = {
        "nohost.invalid:25",
        Server("QV_SMTP_CLOSED_PORT"),
        Server("QV_SMTP_REFUSE_PORT"),
    };
    for (const std::string & server : servers) {
        UseServer(server);
        ReportArea area("report");
        EXPECT_EQ(Send(area, { "Assertion", "Qv.exe", "a.cpp", 1, true, "" }), 1u) << server;
    }
}

// The dialog's windows of this process, found from a driving thread.
struct DialogWindows {
    struct Search { const std::function<bool (HWND)> * accept; HWND * found; };
    // A named callback: the window enumerator calls it with the system's convention.
    static BOOL CALLBACK Visit (HWND window, LPARAM param) {
        auto * s = (Search *) param;
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char className[32] = {};
        GetClassNameA(window, className, sizeof(className));
        if (process == GetCurrentProcessId() && IsWindowVisible(window) && !strcmp(className, "#32770")
            && (*s->accept)(window)) {
            *s->found = window;
            return FALSE;
        }
        return TRUE;
    }

    static HWND Find (const std::function<bool (HWND)> & accept) {
        for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
            HWND found = nullptr;
            Search search = { &accept, &found };
            EnumWindows(Visit, (LPARAM) &search);
            if (found)
                return found;
            std::this_thread::sleep_for(20ms);
        }
        return nullptr;
    }
    static HWND Crash () {
        return Find([] (HWND window) { return GetDlgItem(window, ERR_DIALOG_NOTES) != nullptr; });
    }
    static HWND MessageBoxWith (const std::string & text) {
        return Find([&text] (HWND window) { return Text(GetDlgItem(window, 0xFFFF)) == text; });
    }
    static std::string Text (HWND window) {
        char text[256] = {};
        if (window)
            GetWindowTextA(window, text, sizeof(text));
        return text;
    }
    static bool WaitFor (const std::function<bool ()> & condition) {
        for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
            if (condition())
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
};

void Press (HWND dialog, unsigned id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM) GetDlgItem(dialog, id));
}

// Shows the dialog on this thread while drive runs on another.
void ShowDriven (const std::string & report, const std::function<void ()> & drive) {
    ErrDumpEnableDialog(true);
    ReportArea area(report);
    std::thread driver(drive);
    ErrDialogShow("Qv.exe", "Assertion", "base/os/thing.cpp", 7, area.Capacity(), area.text.data(), false);
    driver.join();
    ErrDumpEnableDialog(false);
}

class ErrDialogTest : public ErrMail {
protected:
    void TearDown () override {
        for (unsigned i = 0; i < ERR_DUMP_STRINGS; ++i)
            ErrDumpSetString(i, m_defaults[i]);
    }
    const char * m_defaults[ERR_DUMP_STRINGS] = {
        "&Send report to Kellomar", "Don't send", "", "", "", "&Include email reply address",
        "Your error log has been sent to Kellomar. Your help is appreciated!",
        "An error prevented your email from being sent to Kellomar!", "Cancel send:%u", "Sho&w details >>",
    };
};

TEST_F(ErrDialogTest, DetailsGrowTheDialogAndShowTheReportInAFixedPitchBox) {
    ErrDumpSetString(9, "Details!");
    ErrDumpSetString(10, "never shown");
    ErrDumpSetString(0xFFFFFFFF, "never shown");
    std::string report = "*--> Crash <--*\r\nAssertion: x\r\n";
    ShowDriven(report, [&report] {
        HWND dialog = DialogWindows::Crash();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(DialogWindows::Text(dialog), "Qv.exe");
        HWND details = GetDlgItem(dialog, ERR_DIALOG_DETAILS);
        HWND box = GetDlgItem(dialog, ERR_DIALOG_REPORT);
        EXPECT_EQ(DialogWindows::Text(details), "Details!");
        EXPECT_FALSE(IsWindowVisible(box));
        EXPECT_EQ(IsDlgButtonChecked(dialog, ERR_DIALOG_REPLY), BST_CHECKED);
        RECT before, after, boxRect, notesRect;
        GetWindowRect(dialog, &before);

        Press(dialog, ERR_DIALOG_DETAILS);
        EXPECT_TRUE(DialogWindows::WaitFor([box] { return IsWindowVisible(box) != 0; }));
        EXPECT_FALSE(IsWindowVisible(details));
        GetWindowRect(dialog, &after);
        GetWindowRect(box, &boxRect);
        GetWindowRect(GetDlgItem(dialog, ERR_DIALOG_NOTES), &notesRect);
        int grow = boxRect.bottom - notesRect.bottom;
        EXPECT_GT(grow, 0);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + grow);
        EXPECT_EQ(after.top, before.top - grow / 2);
        EXPECT_LE(boxRect.bottom, after.bottom);

        char text[256] = {};
        GetWindowTextA(box, text, sizeof(text));
        EXPECT_EQ(std::string(text), report);
        LOGFONTW font = {};
        GetObjectW((HFONT) SendMessageW(box, WM_GETFONT, 0, 0), sizeof(font), &font);
        EXPECT_STREQ(font.lfFaceName, L"Courier New");
        EXPECT_EQ(font.lfPitchAndFamily & 3, FIXED_PITCH);

        for (unsigned id : { 1000u, 1001u, 1002u, 1u, 2u, 1005u })
            EXPECT_NE(DialogWindows::Text(GetDlgItem(dialog, id)), "never shown");
        Press(dialog, ERR_DIALOG_DONT_SEND);
    });
}

// Keys the player goes on pressing for the game once it has failed do not
// end up in the notes; once the player clicks the notes, typing does.
TEST_F(ErrDialogTest, TheNotesTakeKeysOnlyOnceClicked) {
    ShowDriven("report", [] {
        HWND dialog = DialogWindows::Crash();
        ASSERT_TRUE(dialog);
        HWND notes = GetDlgItem(dialog, ERR_DIALOG_NOTES);
        const LPARAM w = 1 | (LPARAM) MapVirtualKeyW('W', MAPVK_VK_TO_VSC) << 16;
        for (int i = 0; i < 3; ++i) {
            SendMessageW(notes, WM_KEYDOWN, 'W', w | (i ? 1 << 30 : 0));
            SendMessageW(notes, WM_CHAR, 'w', w);
        }
        SendMessageW(notes, WM_KEYUP, 'W', w | 3u << 30);
        EXPECT_EQ(DialogWindows::Text(notes), "");
        SendMessageW(notes, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessageW(notes, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        SendMessageW(notes, WM_CHAR, 'x', w);
        EXPECT_EQ(DialogWindows::Text(notes), "x");
        Press(dialog, ERR_DIALOG_DONT_SEND);
    });
}

TEST_F(ErrDialogTest, ASentReportShowsString6AndClosesTheDialog) {
    UseServer(Server("QV_SMTP_RELAY_PORT"));
    ErrDumpSetString(6, "sent fine");
    unsigned before = MailCount();
    ShowDriven("report", [] {
        HWND dialog = DialogWindows::Crash();
        ASSERT_TRUE(dialog);
        SetDlgItemTextW(dialog, ERR_DIALOG_NOTES, L"it froze \u00fcber\r\nsecond line");
        CheckDlgButton(dialog, ERR_DIALOG_REPLY, BST_UNCHECKED);
        Press(dialog, ERR_DIALOG_SEND);
        HWND box = DialogWindows::MessageBoxWith("sent fine");
        ASSERT_TRUE(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(MailCount(), before + 1);
    std::string mail = ReadFile(MailDir() + "\\" + std::to_string(before + 1) + ".eml");
    EXPECT_THAT(mail, ::testing::HasSubstr("Subject: Error:Assertion Qv.exe (thing.cpp:7) (notes)\r\n"));
    EXPECT_THAT(mail, ::testing::EndsWith("*--> Email from <--*\r\nnoreply@qv.example\r\n\r\n"
                                          "User notes:\r\nit froze \xc3\xbc" "ber\r\nsecond line\r\n\r\n"));
}

TEST_F(ErrDialogTest, FailuresAndTheTimeLimitShowString7AndKeepTheDialogOpen) {
    ErrDumpSetString(7, "not sent");
    ErrDumpSetString(8, "Cancel send:%u");
    const std::string servers[] = { Server("QV_SMTP_CLOSED_PORT"), Server("QV_SMTP_SILENT_PORT") };
    for (const std::string & server : servers) {
        UseServer(server, 2500);
        ShowDriven("report", [] {
            HWND dialog = DialogWindows::Crash();
            ASSERT_TRUE(dialog);
            HWND send = GetDlgItem(dialog, ERR_DIALOG_SEND);
            Press(dialog, ERR_DIALOG_SEND);
            EXPECT_TRUE(DialogWindows::WaitFor([send] {
                std::string text = DialogWindows::Text(send);
                return text == "Cancel send:3" || text == "Cancel send:2" || !IsWindowVisible(send);
            }));
            HWND box = DialogWindows::MessageBoxWith("not sent");
            ASSERT_TRUE(box);
            EXPECT_FALSE(IsWindowVisible(send));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, ERR_DIALOG_DONT_SEND)));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(DialogWindows::WaitFor([box] { return !IsWindow(box); }));
            EXPECT_TRUE(IsWindow(dialog));
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
    }
}

TEST_F(ErrDialogTest, SendPressedTwiceClosesTheDialog) {
    UseServer(Server("QV_SMTP_SILENT_PORT"));
    auto start = std::chrono::steady_clock::now();
    ShowDriven("report", [] {
        HWND dialog = DialogWindows::Crash();
        ASSERT_TRUE(dialog);
        HWND send = GetDlgItem(dialog, ERR_DIALOG_SEND);
        Press(dialog, ERR_DIALOG_SEND);
        EXPECT_TRUE(DialogWindows::WaitFor([send] {
            return DialogWindows::Text(send).rfind("Cancel send:", 0) == 0;
        }));
        Press(dialog, ERR_DIALOG_SEND);
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

// Runs in the child process of an assertion check; tells what it saw through a file.
[[noreturn]] void FailWithDialog (const std::string & seen) {
    ErrDumpEnableDialog(true);
    std::thread([seen] {
        HWND dialog = DialogWindows::Crash();
        std::ofstream(seen) << DialogWindows::Text(GetDlgItem(dialog, ERR_DIALOG_REPORT)).substr(0, 15);
        Press(dialog, ERR_DIALOG_DONT_SEND);
    }).detach();
    ASSERT(2 + 2 == 5);
    abort();
}

// The assertion path itself: the dialog comes between the crash log and the
// end of the process.
TEST_F(ErrDialogTest, AnAssertionShowsTheDialogBeforeTheProcessEnds) {
    std::string seen = TestDataDir() + "\\dialog-seen.txt";
    DeleteFileA(seen.c_str());
    EXPECT_ASSERT(FailWithDialog(seen), "2 + 2 == 5");
    EXPECT_EQ(ReadFile(seen), "*--> Crash <--*");
}

} // namespace
