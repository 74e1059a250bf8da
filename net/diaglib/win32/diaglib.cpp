// The diagnostic tool's dialog, its settings and the "Diag" thread that runs
// the tests and writes the report file.

#include "net/diaglib/diag.h"
#include "net/diaglib/win32/diaglocal.h"
#include "base/os/exethread.h"
#include "base/os/oswindow.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/program.h"
#include "base/rtl/str.h"
#include "base/rtl/textfile.h"
#include "base/services/url.h"

#include <cstdarg>
#include <cstring>

DiagShared g_diag;

namespace {

constexpr unsigned HOST_CHARS    = 256;
constexpr unsigned COMMAND_CHARS = 512;
constexpr unsigned DLG_BYTES     = 1024;
constexpr unsigned SEPARATOR     = 78;
constexpr unsigned TESTS         = 6;

constexpr UINT WM_DIAG_CLOSE  = WM_APP;
constexpr UINT WM_DIAG_STATUS = WM_APP + 1;  // test index, done flag
constexpr UINT WM_DIAG_BUTTON = WM_APP + 2;  // button state

enum : unsigned {
    BUTTON_RUNNING,
    BUTTON_CANCELING,
    BUTTON_DONE,
};

enum : WORD {
    ID_TITLE  = 2000,
    ID_STATUS = 3000,
};

const wchar_t * const DEFAULT_HOSTS[DIAG_HOSTS] = {
    L"address.kellomar.example",
    L"diag.kellomar.example",
    L"files.kellomar.example",
    L"auth.kellomar.example",
    L"login.publisher.example",
    L"icmp.kellomar.example",
};
wchar_t s_hosts[DIAG_HOSTS][HOST_CHARS];

const wchar_t * const DEFAULT_COMMANDS[DIAG_COMMANDS] = {
    L"ipconfig /all",
    L"netstat -n",
    nullptr,
    L"dxdiag /whql:off /t %s",
};
wchar_t s_commands[DIAG_COMMANDS][COMMAND_CHARS];
unsigned s_ports[2] = { 6112, 80 };

struct Test {
    const char * title;
    void (*run) ();
};
const Test TESTS_TABLE[TESTS] = {
    { "Gathering adapter settings", DiagTestAdapters },
    { "Detecting network connections", DiagTestConnections },
    { "Discovering external address", DiagTestWeb },
    { "Checking server connectivity", DiagTestConnect },
    { "Tracing network paths", DiagTestTrace },
    { "Running DirectX diagnostic", DiagTestDirectX },
};

// 0 the 9x family; on NT 1 below 5, 2 for 5.0, 3 from 5.1 on.
unsigned OsClass (const OSVERSIONINFOW & version) {
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return 0;
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 3;
    if (version.dwMajorVersion < 5)
        return 1;
    return version.dwMajorVersion == 5 && version.dwMinorVersion == 0 ? 2 : 3;
}
unsigned s_osClass = 3;

const wchar_t * TraceCommand () {
    static const wchar_t * const byClass[] = {
        L"tracert -w 500", L"tracert -w 500", L"pathping -w 500 -q 3", L"pathping -w 500 -q 3 -4",
    };
    return byClass[s_osClass];
}

struct ThreadBlock {
    HWND    dialog;
    wchar_t logPath[MAX_PATH];
};

struct DialogState {
    unsigned    button;
    HThread     thread;
    ThreadBlock block;
    const wchar_t * logPath;
};

void Separator (const char title[]) {
    char line[SEPARATOR + 2];
    memset(line, '=', SEPARATOR);
    line[SEPARATOR]     = '\n';
    line[SEPARATOR + 1] = 0;
    DiagPrintf(&g_diag.report, "\n%s= %s\n%s", line, title, line);
}

void WriteHeader () {
    OSVERSIONINFOW version = { sizeof(version) };
    GetVersionExW(&version);
    s_osClass = OsClass(version);
    DiagPrintf(&g_diag.report, "Kellomar diagnostic utility [%u]\n\n", ProgramGetBuild());
    DiagPrintf(&g_diag.report, "Windows version: %u.%u\nBuild %u\n%S\n\n", (unsigned) version.dwMajorVersion,
               (unsigned) version.dwMinorVersion, (unsigned) version.dwBuildNumber, version.szCSDVersion);
}

// Every "\n" becomes "\r\n"; zero bytes and the commands' own "\r" go. The
// write is done before this returns: the dialog closes or offers the file
// right after.
void WriteReportFile (const wchar_t path[]) {
    const char * text  = g_diag.report.text.Ptr();
    unsigned     bytes = DiagLength(&g_diag.report);
    TArray<char> out(4096);
    out.Reserve(bytes + bytes / 16);
    for (unsigned i = 0; i < bytes; ++i) {
        if (text[i] == 0 || text[i] == '\r')
            continue;
        if (text[i] == '\n')
            out.Add('\r');
        out.Add(text[i]);
    }
    if (!TextFileSave(path, out.Ptr(), out.Count()))
        LogPrintfW(LOG_ERROR, L"Diag: unable to write the report %s", path);
}

unsigned DiagThreadProc (ExeThread * thread) {
    const ThreadBlock & block = *(const ThreadBlock *) ThreadGetParam(thread);
    WriteHeader();
    for (unsigned test = 0; test < TESTS && !g_diag.canceled; ++test) {
        PostMessageW(block.dialog, WM_DIAG_STATUS, test, 0);
        Separator(TESTS_TABLE[test].title);
        DWORD start = GetTickCount();
        TESTS_TABLE[test].run();
        DiagPrintf(&g_diag.report, "Completed in %3.2f seconds\n\n", (GetTickCount() - start) / 1000.0);
        // A canceled test is not complete: its row keeps "Testing...".
        if (!g_diag.canceled)
            PostMessageW(block.dialog, WM_DIAG_STATUS, test, 1);
    }
    bool canceled = g_diag.canceled != 0;
    Separator("Result");
    DiagPrintf(&g_diag.report, "Test %s\n<EOF>\n", canceled ? "canceled" : "complete");
    WriteReportFile(block.logPath);
    if (canceled)
        PostMessageW(block.dialog, WM_DIAG_CLOSE, 0, 0);
    else
        PostMessageW(block.dialog, WM_DIAG_BUTTON, BUTTON_DONE, 0);
    return 0;
}

void SetButton (HWND dialog, DialogState * state, unsigned button) {
    state->button = button;
    HWND control = GetDlgItem(dialog, IDCANCEL);
    switch (button) {
        case BUTTON_RUNNING:
            SetWindowTextW(control, L"&Cancel");
            EnableWindow(control, TRUE);
            break;
        case BUTTON_CANCELING:
            SetWindowTextW(control, L"Canceling");
            EnableWindow(control, FALSE);
            break;
        case BUTTON_DONE:
            SetWindowTextW(control, L"&View results");
            EnableWindow(control, TRUE);
            SetFocus(control);
            break;
        default:
            ASSERT_SWITCH(state);
    }
}

void OnInit (HWND dialog, DialogState * state) {
    SetWindowLongPtrW(dialog, DWLP_USER, (LONG_PTR) state);
    SetWindowTextW(dialog, ProgramGetName());
    SetButton(dialog, state, BUTTON_RUNNING);
    for (unsigned test = 0; test < TESTS; ++test)
        SetDlgItemTextA(dialog, ID_TITLE + test, TESTS_TABLE[test].title);
    SetClassLongPtrW(dialog, GCLP_HICON, (LONG_PTR) LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)));

    g_diag.canceled = 0;
    g_diag.report.text.SetCount(0);
    g_diag.report.text.Reserve(65536);
    g_diag.cancelEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT(g_diag.cancelEvent);
    g_diag.testEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT(g_diag.testEvent);
    state->block.dialog = dialog;
    StrCopy(state->block.logPath, state->logPath, MAX_PATH);
    state->thread = ThreadCreate(DiagThreadProc, &state->block, L"Diag");
}

void OnCancel (HWND dialog, DialogState * state) {
    switch (state->button) {
        case BUTTON_RUNNING:
            g_diag.canceled = 1;
            SetEvent(g_diag.cancelEvent);
            SetButton(dialog, state, BUTTON_CANCELING);
            break;
        case BUTTON_DONE:
            EndDialog(dialog, IDOK);
            break;
    }
}

void OnDestroy (DialogState * state) {
    g_diag.canceled = 1;
    SetEvent(g_diag.cancelEvent);
    if (state->thread)
        ThreadWaitClose(state->thread);
    CloseHandle(g_diag.cancelEvent);
    CloseHandle(g_diag.testEvent);
    g_diag.cancelEvent = g_diag.testEvent = nullptr;
}

INT_PTR CALLBACK DialogProc (HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto * state = (DialogState *) GetWindowLongPtrW(dialog, DWLP_USER);
    switch (message) {
        case WM_INITDIALOG:
            OnInit(dialog, (DialogState *) lparam);
            return TRUE;
        case WM_COMMAND:
            if (state && LOWORD(wparam) == IDCANCEL)
                OnCancel(dialog, state);
            return TRUE;
        case WM_DIAG_STATUS:
            SetDlgItemTextW(dialog, ID_STATUS + (unsigned) wparam, lparam ? L"Complete" : L"Testing...");
            return TRUE;
        case WM_DIAG_BUTTON:
            SetButton(dialog, state, (unsigned) wparam);
            return TRUE;
        case WM_DIAG_CLOSE:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case WM_DESTROY:
            if (state)
                OnDestroy(state);
            return FALSE;
    }
    return FALSE;
}

class CTemplate {
public:
    CTemplate () : m_curr(m_base) { memset(m_base, 0, sizeof(m_base)); }
    void Dialog (short cx, short cy) {
        auto * header = (DLGTEMPLATE *) Take(sizeof(DLGTEMPLATE));
        header->style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        header->cx    = cx;
        header->cy    = cy;
        m_header      = header;
        Words({ 0, 0, 0, 8 });  // menu, class, title, font size
        Text(L"MS Sans Serif");
    }
    void Item (WORD id, WORD classAtom, DWORD style, short x, short y, short cx, short cy) {
        m_curr = m_base + ((m_curr - m_base + 3) & ~3);
        auto * item = (DLGITEMTEMPLATE *) Take(sizeof(DLGITEMTEMPLATE));
        item->style = style | WS_CHILD | WS_VISIBLE;
        item->x     = x;
        item->y     = y;
        item->cx    = cx;
        item->cy    = cy;
        item->id    = id;
        Words({ 0xFFFF, classAtom, 0, 0 });
        ++m_header->cdit;
    }
    const DLGTEMPLATE * Get () const { return m_header; }
private:
    uint8_t * Take (unsigned bytes) {
        uint8_t * dlgCurr = m_curr;
        const uint8_t * dlgBase = m_base;
        ASSERT(dlgCurr + bytes < dlgBase + DLG_BYTES);
        m_curr += bytes;
        return dlgCurr;
    }
    void Words (std::initializer_list<WORD> words) {
        for (WORD word : words)
            memcpy(Take(sizeof(WORD)), &word, sizeof(WORD));
    }
    void Text (const wchar_t text[]) {
        do
            Words({ (WORD) *text });
        while (*text++);
    }
    alignas(4) uint8_t m_base[DLG_BYTES];
    uint8_t *     m_curr;
    DLGTEMPLATE * m_header = nullptr;
};

void BuildTemplate (CTemplate * dlg) {
    dlg->Dialog(320, 100);
    for (unsigned test = 0; test < TESTS; ++test) {
        short y = (short) (10 + 10 * test);
        dlg->Item((WORD) (ID_TITLE + test), 0x0082, SS_LEFT, 10, y, 130, 8);
        dlg->Item((WORD) (ID_STATUS + test), 0x0082, SS_LEFT, 140, y, 170, 8);
    }
    dlg->Item(IDCANCEL, 0x0080, BS_PUSHBUTTON | WS_TABSTOP, 70, 80, 50, 12);
}

} // namespace

// ---- the report and the waits ----

void DiagAppend (DiagReport * report, const char data[], unsigned bytes) {
    CLockGuard guard(report->lock);
    unsigned length = DiagLength(report);
    report->text.SetCount(length + bytes + 1);
    memcpy(report->text.Ptr() + length, data, bytes);
    report->text[length + bytes] = 0;
}

void DiagPrintf (DiagReport * report, const char format[], ...) {
    va_list args;
    va_start(args, format);
    CLockGuard guard(report->lock);
    if (report->text.Count())
        report->text.SetCount(report->text.Count() - 1);
    StrPrintfArrayVA(&report->text, format, args);
    va_end(args);
}

unsigned DiagLength (const DiagReport * report) {
    return report->text.Count() ? report->text.Count() - 1 : 0;
}

bool DiagWaitTest (unsigned ms) {
    HANDLE events[2] = { g_diag.testEvent, g_diag.cancelEvent };
    return WaitForMultipleObjects(2, events, FALSE, ms) == WAIT_OBJECT_0;
}

void DiagWaitTestDone (void (*retry) (void * param), void * param) {
    do
        retry(param);
    while (WaitForSingleObject(g_diag.testEvent, 1000) != WAIT_OBJECT_0);
}

// ---- settings ----

bool DiagCommandLine (unsigned command, wchar_t dest[], unsigned chars) {
    ASSERT(command < DIAG_COMMANDS);
    const wchar_t * setting = s_commands[command][0] ? s_commands[command]
                            : command == DIAG_COMMAND_TRACE ? TraceCommand() : DEFAULT_COMMANDS[command];
    wchar_t program[MAX_PATH];
    const wchar_t * arguments = setting;
    if (!StrTokenize(&arguments, program, arrsize(program), L" ") || wcspbrk(program, L"\\/:\""))
        return false;
    wchar_t system[MAX_PATH];
    if (!GetSystemDirectoryW(system, arrsize(system)))
        return false;
    const wchar_t * extension = wcschr(program, L'.') ? L"" : L".exe";
    return StrPrintf(dest, chars, L"\"%s\\%s%s\"%s", system, program, extension, arguments) < chars - 1;
}

const wchar_t * DiagHost (unsigned host) {
    ASSERT(host < DIAG_HOSTS);
    return s_hosts[host][0] ? s_hosts[host] : DEFAULT_HOSTS[host];
}

void DiagConnectPorts (unsigned ports[2]) {
    ports[0] = s_ports[0];
    ports[1] = s_ports[1];
}

const wchar_t * DiagGetLogFileName () {
    return L"NetworkDiag.log";
}

void DiagSetHost (unsigned host, const wchar_t name[]) {
    ASSERT(host < DIAG_HOSTS);
    StrCopy(s_hosts[host], name ? name : L"", HOST_CHARS);
}

void DiagSetConnectPorts (unsigned first, unsigned second) {
    s_ports[0] = first;
    s_ports[1] = second;
}

void DiagSetCommand (unsigned command, const wchar_t line[]) {
    ASSERT(command < DIAG_COMMANDS);
    StrCopy(s_commands[command], line ? line : L"", COMMAND_CHARS);
}

// ---- the dialog ----

void DiagRun (const wchar_t logPath[]) {
    OsWindowLoadCommonControls();
    CTemplate dlg;
    BuildTemplate(&dlg);
    HWND active = GetActiveWindow();
    if (active)
        ShowWindow(active, SW_HIDE);

    DialogState state = {};
    state.logPath = logPath;
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dlg.Get(), nullptr, DialogProc,
                                             (LPARAM) &state);
    if (result == IDOK) {
        if (active)
            ShowWindow(active, SW_SHOWMINIMIZED);
        UrlOpenUserFileW(logPath);
    } else if (active) {
        ShowWindow(active, SW_SHOW);
    }
}
