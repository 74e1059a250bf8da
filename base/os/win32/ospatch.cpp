// Writing files that may be in use, and the hand-over of the running
// executable to a new image through a temporary copy.

#include "base/os/win32/ospatch.h"
#include "base/os/exeio.h"
#include "base/os/oscmd.h"
#include "base/os/osmachine.h"
#include "base/os/ospath.h"
#include "base/os/osstr.h"
#include "base/os/win32/osansi.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

constexpr char     MUTEX_NAME[]           = "KM-Mutex-OsPatch";
constexpr unsigned MAX_WRITE_CHUNK        = 65536;
constexpr unsigned RETRY_STEP_MS          = 50;
constexpr unsigned MUTEX_RETRY_MS         = 100;
constexpr unsigned HANDOVER_WAIT_MS       = 2000;
constexpr unsigned MAX_MOVED_ASIDE        = 100;
constexpr unsigned MAX_NUMBERED_COPIES    = 1000;
constexpr unsigned MAX_COMMAND_LINE       = 520;
constexpr unsigned PASSWORD_OPTION_LENGTH = 8;

// Held from the first OsPatchLock until the hand-over is done, or for the
// rest of the process once it has written a new image.
HANDLE s_mutex;

// The word delimiters of the command-line parser, which the started copy
// parses its arguments with.
const wchar_t WORD_DELIMITERS[] = L" \"\t\r\n\x1A";

// path with its extension replaced by ext.
void ReplaceExtension (wchar_t dest[], const wchar_t path[], const wchar_t ext[]) {
    unsigned stem = (unsigned) (PathGetExtension(path) - path);
    StrCopy(dest, path, stem + 1 < OS_MAX_PATH ? stem + 1 : OS_MAX_PATH);
    StrCat(dest, ext, OS_MAX_PATH);
}

void NumberedName (wchar_t dest[], const wchar_t path[], unsigned number) {
    wchar_t ext[8];
    StrPrintf(ext, 8, L".%03u", number);
    ReplaceExtension(dest, path, ext);
}

// Frees the name for a fresh file: the first numbered name the file can be
// moved to takes it.
void MoveAside (const wchar_t path[]) {
    wchar_t aside[OS_MAX_PATH];
    for (unsigned number = 0; number < MAX_MOVED_ASIDE; ++number) {
        NumberedName(aside, path, number);
        OsDeleteFile(aside);
        if (OsMoveFile(path, aside))
            return;
    }
}

HANDLE OpenOnce (const wchar_t path[], bool write) {
    if (write)
        return OsCreateFile(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return OsCreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The whole file at path, or false.
bool ReadWholeFile (const wchar_t path[], TArray<uint8_t> * data) {
    HANDLE file = OsPatchOpenFile(path, false, 0);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool complete = GetFileSizeEx(file, &size) && (uint64_t) size.QuadPart < MAX_ALLOC;
    if (complete) {
        data->SetCount((unsigned) size.QuadPart);
        DWORD read = 0;
        complete = !data->Count() || (ReadFile(file, data->Ptr(), data->Count(), &read, nullptr) && read == data->Count());
    }
    CloseHandle(file);
    return complete;
}

// How an argument word carries the password option: 0 not at all, 1 with
// its value in the word, 2 with its value in the next word. Any option word
// with "password" in its name part counts, since the parser lets run-together
// switches come before it.
unsigned PasswordOption (TArray<wchar_t> * word) {
    wchar_t * text = word->Ptr();
    if (text[0] != L'-' && text[0] != L'/')
        return 0;
    wchar_t * nameEnd = text + 1;
    while (*nameEnd && *nameEnd != L'=' && *nameEnd != L':')
        ++nameEnd;
    wchar_t terminator = *nameEnd;
    *nameEnd = 0;
    const wchar_t * found = StrStrI(text + 1, L"password");
    *nameEnd = terminator;
    if (!found)
        return 0;
    const wchar_t * after = found + PASSWORD_OPTION_LENGTH;
    if (after == nameEnd)
        return terminator ? 1 : 2;
    return StrChr(L"-/+", *after) ? 2 : 1;
}

[[noreturn]] void FatalWithPath (const char format[], const wchar_t path[]) {
    char message[2 * OS_MAX_PATH];
    StrPrintfA(message, sizeof(message), format, path);
    ExeFatal("%s", message);
}

} // namespace

void OsPatchArguments (const wchar_t commandLine[], wchar_t dest[], unsigned chars) {
    ASSERT(commandLine);
    ASSERT(dest);
    ASSERT(chars);
    const wchar_t * args = commandLine;
    if (*args == L'"') {
        const wchar_t * close = StrChr(args + 1, L'"');
        args = close ? close + 1 : args + StrLen(args);
    }
    args = StrChr(args, L' ');
    dest[0] = 0;
    if (!args)
        return;

    TArray<wchar_t> kept(64);
    TArray<wchar_t> word(64);
    bool skipValue = false;
    for (const wchar_t * cursor = args; *cursor;) {
        const wchar_t * start = cursor;
        word.SetCount(0);
        bool found = StrTokenizeArray(&cursor, &word, WORD_DELIMITERS);
        if (found && skipValue) {
            skipValue = false;
            continue;
        }
        unsigned password = found ? PasswordOption(&word) : 0;
        if (password) {
            skipValue = password == 2;
            continue;
        }
        for (const wchar_t * ch = start; ch < cursor; ++ch)
            kept.Add(*ch);
    }
    kept.Add(0);
    StrCopy(dest, kept.Ptr(), chars);
}

HANDLE OsPatchOpenFile (const wchar_t path[], bool write, unsigned waitMs) {
    ASSERT(path);
    HANDLE file = OpenOnce(path, write);
    if (file != INVALID_HANDLE_VALUE)
        return file;
    // A file that is only read must stay where it is.
    if (write)
        MoveAside(path);
    for (;;) {
        file = OpenOnce(path, write);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION || !waitMs)
            return file;
        unsigned step = waitMs < RETRY_STEP_MS ? waitMs : RETRY_STEP_MS;
        Sleep(step);
        waitMs -= step;
    }
}

bool OsPatch (const wchar_t path[], const void * data, unsigned bytes, unsigned waitMs) {
    ASSERT(path);
    ASSERT(data || !bytes);
    unsigned attributes = OsGetFileAttributes(path);
    if (attributes != OS_INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        OsSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    HANDLE file = OsPatchOpenFile(path, true, waitMs);
    if (file == INVALID_HANDLE_VALUE)
        return false;

    bool result = true;
    const uint8_t * next = (const uint8_t *) data;
    for (unsigned left = bytes; left;) {
        DWORD chunk   = left < MAX_WRITE_CHUNK ? left : MAX_WRITE_CHUNK;
        DWORD written = 0;
        if (!WriteFile(file, next, chunk, &written, nullptr) || written != chunk) {
            LogPrintf(LOG_ERROR, "OsPatch: write failed [%u]", (unsigned) GetLastError());
            result = false;
            break;
        }
        next += chunk;
        left -= chunk;
    }
    // Cutting the file is part of the write: an old longer file would keep its tail.
    if (result && !SetEndOfFile(file)) {
        LogPrintf(LOG_ERROR, "OsPatch: write failed [%u]", (unsigned) GetLastError());
        result = false;
    }
    if (!CloseHandle(file))
        LogPrintf(LOG_ERROR, "OsPatch: close failed [%u]", (unsigned) GetLastError());
    OsGrantFileAccess(path);
    return result;
}

void OsPatchLock () {
    if (s_mutex)
        return;
    s_mutex = CreateMutexA(nullptr, TRUE, MUTEX_NAME);
    ASSERT(s_mutex);
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return;
    if (WaitForSingleObject(s_mutex, INFINITE) != WAIT_ABANDONED)
        return;
    // The holder ended without letting go; its handle goes only when its
    // process has fully exited, and the files it used with it.
    for (;;) {
        CloseHandle(s_mutex);
        s_mutex = CreateMutexA(nullptr, TRUE, MUTEX_NAME);
        ASSERT(s_mutex);
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return;
        Sleep(MUTEX_RETRY_MS);
    }
}

bool OsPatchLaunch (const wchar_t exe[], bool imageFlag) {
    ASSERT(exe);
    wchar_t args[MAX_COMMAND_LINE];
    OsPatchArguments(CmdLineGet(), args, MAX_COMMAND_LINE);
    wchar_t command[MAX_COMMAND_LINE];
    StrPrintf(command, MAX_COMMAND_LINE, L"\"%s\"%s%s", exe, args, imageFlag ? L" -image" : L"");
    char ansi[MAX_COMMAND_LINE];
    StrWideToAnsi(ansi, command, MAX_COMMAND_LINE);

    PROCESS_INFORMATION process;
    BOOL created;
    if (OsIsNarrowMode()) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        created = CreateProcessA(nullptr, ansi, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    } else {
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        created = CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    }
    if (created) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }
    LogPrintfW(LOG_ERROR, L"CreateProcess(%s) failed [%u]", command, (unsigned) GetLastError());
    UINT started = WinExec(ansi, SW_SHOW);
    if (started >= 32)
        return true;
    LogPrintfW(LOG_ERROR, L"WinExec(%s) failed [%u, %u]", command, started, (unsigned) GetLastError());
    return false;
}

void OsPatchWriteAndRun (const void * data, unsigned bytes, const wchar_t target[], bool imageFlag) {
    OsPatchLock();
    wchar_t base[OS_MAX_PATH];
    if (target && OsFileExists(target))
        StrCopy(base, target, OS_MAX_PATH);
    else
        PathGetExeFile(base, OS_MAX_PATH);

    wchar_t path[OS_MAX_PATH];
    StrCopy(path, base, OS_MAX_PATH);
    if (bytes) {
        // A copy that cannot be written because it is in use gets the next
        // name; one that cannot even be created ends the search.
        ReplaceExtension(path, base, L".tmp");
        for (unsigned number = 0; !OsPatch(path, data, bytes, 0); ++number) {
            if (!OsFileExists(path) || number == MAX_NUMBERED_COPIES)
                FatalWithPath("Unable to write patch file '%S'", path);
            NumberedName(path, base, number);
        }
    }
    if (!OsPatchLaunch(path, imageFlag))
        FatalWithPath("Unable to execute patch file '%S'", path);
}

int OsPatchStartup () {
    OsPatchLock();
    wchar_t exe[OS_MAX_PATH];
    PathGetExeFile(exe, OS_MAX_PATH);
    bool isExe = !StrCmpI(PathGetExtension(exe), L".exe");
    if (!isExe) {
        // A temporary copy: the process that wrote it has ended.
        wchar_t target[OS_MAX_PATH];
        ReplaceExtension(target, exe, L".exe");
        TArray<uint8_t> image(MAX_WRITE_CHUNK);
        if (ReadWholeFile(exe, &image) && OsPatch(target, image.Ptr(), image.Count(), HANDOVER_WAIT_MS) &&
            OsPatchLaunch(target, false))
            return 0;
    } else {
        wchar_t leftover[OS_MAX_PATH];
        ReplaceExtension(leftover, exe, L".tmp");
        OsPatch(leftover, nullptr, 0, 0);
        for (unsigned number = 0; number < MAX_MOVED_ASIDE; ++number) {
            NumberedName(leftover, exe, number);
            if (!OsDeleteFile(leftover))
                break;
        }
    }
    BOOL result = ReleaseMutex(s_mutex);
    ASSERT(result);
    CloseHandle(s_mutex);
    s_mutex = nullptr;
    return 1;
}
