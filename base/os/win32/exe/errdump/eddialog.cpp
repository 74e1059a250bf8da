// The crash dialog: explains the crash, takes the player's notes, shows the
// report on request and mails it while the send button counts down. Built
// from an in-memory template; nothing here uses the program's heap.

#include "base/os/win32/exe/errdump/eddialog.h"
#include "base/os/win32/exe/errdump/edmail.h"
#include "base/os/errdump.h"
#include "base/os/oswindow.h"

#include <cstdio>
#include <cstring>

namespace {

enum : unsigned {
    STR_SEND,
    STR_DONT_SEND,
    STR_PARAGRAPH1,
    STR_PARAGRAPH2,
    STR_NOTES_LABEL,
    STR_REPLY_CHECK,
    STR_SENT,
    STR_NOT_SENT,
    STR_SENDING,
    STR_DETAILS,
};

const char * s_strings[ERR_DUMP_STRINGS] = {
    "&Send report to Kellomar",
    "Don't send",
    "A serious error has occurred that prevents the program from continuing to run; however, your help can "
    "help prevent this error from occurring in the future by reporting the error to Kellomar. Please press "
    "the send button to report this error.",
    "Your assistance in tracking this error is greatly appreciated, and your email address will not be used "
    "for any purpose other than in relation to this error report.",
    "&Please enter any notes you think might be helpful to solving this problem.",
    "&Include email reply address",
    "Your error log has been sent to Kellomar. Your help is appreciated!",
    "An error prevented your email from being sent to Kellomar!",
    "Cancel send:%u",
    "Sho&w details >>",
};

bool s_enabled = true;

constexpr UINT_PTR TIMER_ID       = 1;
constexpr unsigned TIMER_MS       = 50;
constexpr unsigned TEMPLATE_WORDS = 1024;
constexpr WORD     CLASS_BUTTON   = 0x0080;
constexpr WORD     CLASS_EDIT     = 0x0081;
constexpr WORD     CLASS_STATIC   = 0x0082;
constexpr DWORD    STOP_WAIT_MS   = 2000;

struct ErrDialog {
    bool             endsProcess;
    bool             notesClicked;
    WNDPROC          notesProc;
    unsigned         attempts;
    HANDLE           thread;
    DWORD            deadline;
    unsigned         secondsShown;
    const char *     label;
    const char *     sourceFile;
    unsigned         line;
    unsigned         capacity;
    char *           text;
    const char *     title;
    ErrMailRequest * request;
    HFONT            reportFont;
};

class CTemplate {
public:
    CTemplate () { memset(m_words, 0, sizeof(m_words)); }

    void Dialog (DWORD style, DWORD exStyle, short cx, short cy, const wchar_t font[], WORD points) {
        auto * header = (DLGTEMPLATE *) m_words;
        header->style           = style;
        header->dwExtendedStyle = exStyle;
        header->cx              = cx;
        header->cy              = cy;
        m_used = sizeof(DLGTEMPLATE) / sizeof(WORD);
        Word(0);  // menu
        Word(0);  // class
        Word(0);  // title, set when shown
        Word(points);
        Text(font);
    }
    void Item (WORD id, WORD classAtom, DWORD style, short x, short y, short cx, short cy) {
        m_used = (m_used + 1) & ~1u;
        auto * item = (DLGITEMTEMPLATE *) (m_words + m_used);
        item->style = style | WS_CHILD | WS_VISIBLE;
        item->x     = x;
        item->y     = y;
        item->cx    = cx;
        item->cy    = cy;
        item->id    = id;
        m_used += sizeof(DLGITEMTEMPLATE) / sizeof(WORD);
        Word(0xFFFF);
        Word(classAtom);
        Word(0);  // text, set when shown
        Word(0);  // no creation data
        ++((DLGTEMPLATE *) m_words)->cdit;
    }
    const DLGTEMPLATE * Get () const { return (const DLGTEMPLATE *) m_words; }

private:
    void Word (WORD word) {
        if (m_used < TEMPLATE_WORDS)
            m_words[m_used++] = word;
    }
    void Text (const wchar_t text[]) {
        do
            Word(*text);
        while (*text++);
    }
    alignas(4) WORD m_words[TEMPLATE_WORDS];
    unsigned m_used = 0;
};

void BuildTemplate (CTemplate * dlg) {
    dlg->Dialog(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOPMOST,
                420, 122, L"MS Shell Dlg", 8);
    dlg->Item(ERR_DIALOG_PARAGRAPH1, CLASS_STATIC, SS_LEFT, 10, 3, 399, 24);
    dlg->Item(ERR_DIALOG_PARAGRAPH2, CLASS_STATIC, SS_LEFT, 10, 30, 399, 16);
    dlg->Item(ERR_DIALOG_DETAILS, CLASS_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 10, 49, 66, 14);
    dlg->Item(ERR_DIALOG_SEND, CLASS_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, 212, 49, 120, 14);
    dlg->Item(ERR_DIALOG_DONT_SEND, CLASS_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 339, 49, 70, 14);
    dlg->Item(ERR_DIALOG_REPLY, CLASS_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, 212, 64, 185, 10);
    dlg->Item(ERR_DIALOG_NOTES_TEXT, CLASS_STATIC, SS_LEFT, 10, 73, 399, 8);
    dlg->Item(ERR_DIALOG_NOTES, CLASS_EDIT,
              ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 10, 84, 399, 33);
    dlg->Item(ERR_DIALOG_REPORT, CLASS_EDIT, ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL, 10, 121, 399, 126);
}

// The game's window owns the dialog, but only one of this process.
HWND FindOwner () {
    HWND window = FindWindowA("Kellomar_Dx_Window_Class", nullptr);
    DWORD process = 0;
    if (!window || !GetWindowThreadProcessId(window, &process) || process != GetCurrentProcessId())
        return nullptr;
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) {
        HWND next = GetWindow(window, GW_HWNDNEXT);
        ShowWindow(window, SW_HIDE);
        if (next)
            SetForegroundWindow(next);
    }
    return window;
}

// Closing ends a send that still runs: its socket first, so that it ends by
// itself; only one stuck in the name lookup is cut off.
void StopSend (ErrDialog * record) {
    if (!record->thread)
        return;
    if (WaitForSingleObject(record->thread, 0) != WAIT_OBJECT_0) {
        ErrMailAbort();
        if (WaitForSingleObject(record->thread, STOP_WAIT_MS) != WAIT_OBJECT_0)
            TerminateThread(record->thread, 1);
    }
    CloseHandle(record->thread);
    record->thread = nullptr;
}

// When the process is failing, closing the dialog ends it at once: giving
// the game's window back its activation would run the game's code again in
// the state that failed.
void Close (HWND dlg, ErrDialog * record, INT_PTR result) {
    if (record->endsProcess) {
        StopSend(record);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    EndDialog(dlg, result);
}

void ShowResult (HWND dlg, ErrDialog * record, const char text[]) {
    KillTimer(dlg, TIMER_ID);
    ShowWindow(GetDlgItem(dlg, ERR_DIALOG_SEND), SW_HIDE);
    MessageBoxA(dlg, text, record->title, MB_OK | MB_TASKMODAL);
}

void ShowSecondsLeft (HWND dlg, ErrDialog * record) {
    int left = (int) (record->deadline - GetTickCount());
    unsigned seconds = left > 0 ? ((unsigned) left + 999) / 1000 : 0;
    if (seconds == record->secondsShown)
        return;
    record->secondsShown = seconds;
    char text[128];
    snprintf(text, sizeof(text), s_strings[STR_SENDING], seconds);
    SetDlgItemTextA(dlg, ERR_DIALOG_SEND, text);
}

// The notes as UTF-8, cut at a whole character to fit.
void ReadNotes (HWND dlg, char notes[ERR_MAIL_NOTES_BYTES]) {
    wchar_t wide[ERR_MAIL_NOTES_UNITS + 1];
    int units = GetDlgItemTextW(dlg, ERR_DIALOG_NOTES, wide, ERR_MAIL_NOTES_UNITS + 1);
    notes[0] = 0;
    for (; units > 0; --units) {
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, notes, ERR_MAIL_NOTES_BYTES - 1, nullptr, nullptr);
        if (bytes > 0) {
            notes[bytes] = 0;
            break;
        }
    }
}

void StartSend (HWND dlg, ErrDialog * record) {
    record->attempts = 1;
    SetTimer(dlg, TIMER_ID, TIMER_MS, nullptr);
    HWND check = GetDlgItem(dlg, ERR_DIALOG_REPLY);
    ShowWindow(check, SW_HIDE);
    ShowWindow(GetDlgItem(dlg, ERR_DIALOG_DONT_SEND), SW_HIDE);
    bool includeReply = IsDlgButtonChecked(dlg, ERR_DIALOG_REPLY) == BST_CHECKED;
    EnableWindow(check, FALSE);

    char notes[ERR_MAIL_NOTES_BYTES];
    ReadNotes(dlg, notes);
    EnableWindow(GetDlgItem(dlg, ERR_DIALOG_NOTES), FALSE);

    record->request = ErrMailPlaceRequest(record->text, record->capacity);
    ErrMailFillRequest(record->request, record->text,
                       { record->label, record->title, record->sourceFile, record->line, includeReply, notes });
    record->thread = CreateThread(nullptr, 0, ErrMailThread, record->request, 0, nullptr);
    record->deadline     = GetTickCount() + ErrMailTimeLimitMs();
    record->secondsShown = (unsigned) -1;
    ShowSecondsLeft(dlg, record);
}

void OnTimer (HWND dlg, ErrDialog * record) {
    ShowSecondsLeft(dlg, record);
    DWORD code = STILL_ACTIVE;
    if (!record->thread || WaitForSingleObject(record->thread, 0) == WAIT_OBJECT_0) {
        if (!record->thread || !GetExitCodeThread(record->thread, &code))
            code = 1;
    }
    if (code == 0) {
        ShowResult(dlg, record, s_strings[STR_SENT]);
        Close(dlg, record, IDOK);
    } else if (code != STILL_ACTIVE || (int) (GetTickCount() - record->deadline) >= 0) {
        ShowResult(dlg, record, s_strings[STR_NOT_SENT]);
    }
}

void ShowDetails (HWND dlg) {
    RECT report, notes, window;
    GetWindowRect(GetDlgItem(dlg, ERR_DIALOG_REPORT), &report);
    GetWindowRect(GetDlgItem(dlg, ERR_DIALOG_NOTES), &notes);
    GetWindowRect(dlg, &window);
    int grow = report.bottom - notes.bottom;
    MoveWindow(dlg, window.left, window.top - grow / 2, window.right - window.left,
               window.bottom - window.top + grow, TRUE);
    ShowWindow(GetDlgItem(dlg, ERR_DIALOG_DETAILS), SW_HIDE);
    ShowWindow(GetDlgItem(dlg, ERR_DIALOG_REPORT), SW_SHOW);
}

// The player may still be pressing the game's keys when the dialog takes
// the focus: the notes take keys only once the player has clicked them.
LRESULT CALLBACK NotesProc (HWND notes, UINT message, WPARAM wparam, LPARAM lparam) {
    auto * record = (ErrDialog *) GetWindowLongPtrW(GetParent(notes), DWLP_USER);
    if (!record)
        return DefWindowProcW(notes, message, wparam, lparam);
    if (message == WM_LBUTTONDOWN)
        record->notesClicked = true;
    const bool key = (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_IME_CHAR;
    if (key && !record->notesClicked)
        return 0;
    return CallWindowProcW(record->notesProc, notes, message, wparam, lparam);
}

void OnInit (HWND dlg, ErrDialog * record) {
    SetWindowLongPtrW(dlg, DWLP_USER, (LONG_PTR) record);
    SetWindowTextA(dlg, record->title);
    static const struct { unsigned id; unsigned text; } texts[] = {
        { ERR_DIALOG_PARAGRAPH1, STR_PARAGRAPH1 }, { ERR_DIALOG_PARAGRAPH2, STR_PARAGRAPH2 },
        { ERR_DIALOG_DETAILS, STR_DETAILS },       { ERR_DIALOG_SEND, STR_SEND },
        { ERR_DIALOG_DONT_SEND, STR_DONT_SEND },   { ERR_DIALOG_REPLY, STR_REPLY_CHECK },
        { ERR_DIALOG_NOTES_TEXT, STR_NOTES_LABEL },
    };
    for (const auto & text : texts)
        SetDlgItemTextA(dlg, text.id, s_strings[text.text]);
    CheckDlgButton(dlg, ERR_DIALOG_REPLY, BST_CHECKED);
    SendDlgItemMessageW(dlg, ERR_DIALOG_NOTES, EM_LIMITTEXT, ERR_MAIL_NOTES_UNITS, 0);
    record->notesProc = (WNDPROC) SetWindowLongPtrW(GetDlgItem(dlg, ERR_DIALOG_NOTES), GWLP_WNDPROC,
                                                    (LONG_PTR) NotesProc);

    HWND report = GetDlgItem(dlg, ERR_DIALOG_REPORT);
    record->reportFont = CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     FIXED_PITCH | FF_MODERN, L"Courier New");
    SendMessageW(report, WM_SETFONT, (WPARAM) record->reportFont, FALSE);
    SendMessageW(report, EM_LIMITTEXT, 0, 0);
    SetWindowTextA(report, record->text);
    ShowWindow(report, SW_HIDE);

    OsWindowCenter(dlg);
    SetForegroundWindow(dlg);
    SetFocus(GetDlgItem(dlg, ERR_DIALOG_NOTES));
}

INT_PTR CALLBACK DialogProc (HWND dlg, UINT message, WPARAM wparam, LPARAM lparam) {
    auto * record = (ErrDialog *) GetWindowLongPtrW(dlg, DWLP_USER);
    switch (message) {
        case WM_INITDIALOG:
            OnInit(dlg, (ErrDialog *) lparam);
            return FALSE;
        case WM_TIMER:
            if (wparam == TIMER_ID && record)
                OnTimer(dlg, record);
            return TRUE;
        case WM_COMMAND:
            if (!record)
                return FALSE;
            switch (LOWORD(wparam)) {
                case ERR_DIALOG_SEND:
                    if (record->attempts)
                        Close(dlg, record, IDCANCEL);
                    else
                        StartSend(dlg, record);
                    return TRUE;
                case ERR_DIALOG_DONT_SEND:
                    Close(dlg, record, IDCANCEL);
                    return TRUE;
                case ERR_DIALOG_DETAILS:
                    ShowDetails(dlg);
                    return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            if (record) {
                KillTimer(dlg, TIMER_ID);
                StopSend(record);
                if (record->reportFont)
                    DeleteObject(record->reportFont);
            }
            return FALSE;
    }
    return FALSE;
}

} // namespace

void ErrDumpEnableDialog (bool enable) {
    s_enabled = enable;
}

void ErrDumpSetString (unsigned index, const char text[]) {
    if (index < ERR_DUMP_STRINGS)
        s_strings[index] = text;
}

void ErrDialogShow (const char title[], const char label[], const char sourceFile[], unsigned line,
                    unsigned capacity, char text[], bool endsProcess) {
    if (!s_enabled)
        return;
    ErrDialog record = {};
    record.endsProcess = endsProcess;
    record.label      = label;
    record.sourceFile = sourceFile;
    record.line       = line;
    record.capacity   = capacity;
    record.text       = text;
    record.title      = title;

    CTemplate dlg;
    BuildTemplate(&dlg);
    HWND owner = FindOwner();
    while (ShowCursor(TRUE) < 0) {
    }
    DialogBoxIndirectParamA(GetModuleHandleW(nullptr), dlg.Get(), owner, DialogProc, (LPARAM) &record);
}
