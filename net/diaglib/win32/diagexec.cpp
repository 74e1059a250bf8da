// Runs a system command hidden and gathers its output into a report, whole
// lines at a time, while a cancel can end it at any moment.

#include "net/diaglib/win32/diaglocal.h"
#include "base/os/exethread.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

constexpr unsigned READ_BYTES = 8192;

constexpr DWORD READ_POLL_MS = 10;

struct Reader {
    DiagReport * report;
    HANDLE       pipe;
    HANDLE       process;
};

// Reads what the pipe holds, waiting while the command runs. The pipe ends
// when every writer is gone, or once the command has ended and all it wrote
// is read: a process it leaves behind (a console host among them) may hold
// the pipe's other end open for good.
bool ReadSome (const Reader & reader, char buffer[], DWORD room, DWORD * got) {
    for (bool ended = false;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(reader.pipe, nullptr, 0, nullptr, &waiting, nullptr))
            return false;
        if (waiting)
            return ReadFile(reader.pipe, buffer, waiting < room ? waiting : room, got, nullptr) && *got;
        if (ended)
            return false;
        // What the command wrote before it ended is in the pipe: one more look.
        ended = WaitForSingleObject(reader.process, READ_POLL_MS) == WAIT_OBJECT_0;
    }
}

// Appends whole lines as they come; a full buffer without a line end goes
// as it is, and so does what is left when the pipe ends.
unsigned ReaderProc (ExeThread * thread) {
    Reader * reader = (Reader *) ThreadGetParam(thread);
    char *   buffer = (char *) MEM_ALLOC(READ_BYTES);
    unsigned used   = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadSome(*reader, buffer + used, READ_BYTES - used, &got))
            break;
        used += got;
        unsigned lineEnd = used;
        while (lineEnd && buffer[lineEnd - 1] != '\n')
            --lineEnd;
        if (!lineEnd && used == READ_BYTES)
            lineEnd = used;
        if (lineEnd) {
            DiagAppend(reader->report, buffer, lineEnd);
            memmove(buffer, buffer + lineEnd, used - lineEnd);
            used -= lineEnd;
        }
    }
    if (used)
        DiagAppend(reader->report, buffer, used);
    MemFree(buffer);
    return 0;
}

void PrintSystemError (DiagReport * report, const char function[], DWORD error) {
    char text[128] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   sizeof(text), nullptr);
    DiagPrintf(report, "%s() failed %u\n%s", function, (unsigned) error, text);
}

struct Pipe {
    HANDLE ours   = nullptr;
    HANDLE childs = nullptr;
    ~Pipe () {
        if (ours)
            CloseHandle(ours);
        if (childs)
            CloseHandle(childs);
    }
};

// The child's end is inheritable, ours is not.
bool CreatePipePair (Pipe * pipe, bool childReads) {
    SECURITY_ATTRIBUTES inherit = { sizeof(inherit), nullptr, TRUE };
    HANDLE read, write;
    if (!CreatePipe(&read, &write, &inherit, 0))
        return false;
    pipe->childs = childReads ? read : write;
    pipe->ours   = childReads ? write : read;
    return SetHandleInformation(pipe->ours, HANDLE_FLAG_INHERIT, 0) != 0;
}

struct ExecJob {
    DiagReport * report;
    HANDLE       cancelEvent;
    wchar_t      commandLine[1];
};

unsigned ExecProc (ExeThread * thread) {
    ExecJob * job = (ExecJob *) ThreadGetParam(thread);
    DiagExec(job->report, job->commandLine, job->cancelEvent);
    MemFree(job);
    return 0;
}

} // namespace

void DiagExec (DiagReport * report, const wchar_t commandLine[], HANDLE cancelEvent) {
    DiagPrintf(report, "*--> %S <--*\n", commandLine);

    Pipe input, output, error;
    if (!CreatePipePair(&input, true) || !CreatePipePair(&output, false) || !CreatePipePair(&error, false)) {
        PrintSystemError(report, "CreatePipe", GetLastError());
        return;
    }

    // The program's full path is the first token; the current folder, where
    // anyone may have left a program, is never searched.
    unsigned length = StrLen(commandLine);
    wchar_t * line = (wchar_t *) MEM_ALLOC((length + 1) * sizeof(wchar_t));
    StrCopy(line, commandLine, length + 1);
    wchar_t program[MAX_PATH];
    const wchar_t * cursor = commandLine;
    StrTokenize(&cursor, program, MAX_PATH, L" \"");

    STARTUPINFOW startup = { sizeof(startup) };
    startup.dwFlags     = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput   = input.childs;
    startup.hStdOutput  = output.childs;
    startup.hStdError   = error.childs;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessW(program, line, nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                                  nullptr, &startup, &process);
    DWORD startError = GetLastError();
    MemFree(line);
    if (!started) {
        PrintSystemError(report, "Exec", startError);
        return;
    }
    // Only the child holds its ends now, so the readers see the pipes end with it.
    CloseHandle(input.childs);
    CloseHandle(output.childs);
    CloseHandle(error.childs);
    input.childs = output.childs = error.childs = nullptr;
    ResumeThread(process.hThread);

    Reader readers[2] = { { report, output.ours, process.hProcess }, { report, error.ours, process.hProcess } };
    HThread readerThreads[2];
    for (unsigned i = 0; i < 2; ++i)
        readerThreads[i] = ThreadCreate(ReaderProc, &readers[i], L"Reader");

    HANDLE waits[2] = { process.hProcess, cancelEvent };
    DWORD waited = WaitForMultipleObjects(cancelEvent ? 2 : 1, waits, FALSE, INFINITE);
    bool endedByItself = waited == WAIT_OBJECT_0;
    if (waited == WAIT_FAILED)
        DiagPrintf(report, "'%S' failed to end\n", commandLine);
    if (!endedByItself) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    for (HThread reader : readerThreads) {
        if (reader)
            ThreadWaitClose(reader);
    }

    DWORD exitCode = 0;
    if (endedByItself && GetExitCodeProcess(process.hProcess, &exitCode) && exitCode)
        DiagPrintf(report, "'%S' exit code %d", commandLine, (int) exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

ExeThreadHandle * DiagExecThreaded (DiagReport * report, const wchar_t commandLine[], HANDLE cancelEvent) {
    unsigned length = StrLen(commandLine);
    ExecJob * job = (ExecJob *) MEM_ALLOC(sizeof(ExecJob) + length * sizeof(wchar_t));
    job->report      = report;
    job->cancelEvent = cancelEvent;
    StrCopy(job->commandLine, commandLine, length + 1);
    HThread thread = ThreadCreate(ExecProc, job, L"Exec");
    if (!thread) {
        PrintSystemError(report, "ThreadCreate", GetLastError());
        MemFree(job);
    }
    return thread;
}
