// The six tests of the diagnostic tool. Lookups and connections are
// asynchronous: their procedures append under the report's lock and set the
// test event, while the "Diag" thread waits for it or for a cancel.

#include "net/diaglib/win32/diaglocal.h"
#include "net/diaglib/diag.h"
#include "base/os/exesock.h"
#include "base/os/exethread.h"
#include "base/os/ossysteminfo.h"
#include "base/rtl/file.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr unsigned WAIT_MS        = 10000;
constexpr unsigned WEB_PORT       = 80;
constexpr unsigned MAX_ADDRS      = 16;
constexpr unsigned COMMAND_LINE_CHARS = 1024;
constexpr unsigned MAX_PAGE_BYTES = 1 << 20;  // an address page is tiny; more is not one

// ---- lookups ----

struct Lookup {
    unsigned   count;
    NetAddress addrs[MAX_ADDRS];
};
Lookup s_lookup;

void LookupDone (void * param, const wchar_t[], unsigned addrCount, const NetAddress addrs[]) {
    Lookup * lookup = (Lookup *) param;
    lookup->count = addrCount < MAX_ADDRS ? addrCount : MAX_ADDRS;
    for (unsigned i = 0; i < lookup->count; ++i)
        lookup->addrs[i] = addrs[i];
    SetEvent(g_diag.testEvent);
}

void CancelLookups (void *) {
    IoLookupCancel(LookupDone, 0);
}

// The host's addresses; none when it did not resolve or the tool was canceled.
const Lookup & LookUp (const wchar_t host[], unsigned defaultPort) {
    s_lookup.count = 0;
    IoLookupStart(nullptr, LookupDone, host, defaultPort, &s_lookup);
    if (!DiagWaitTest(WAIT_MS))
        DiagWaitTestDone(CancelLookups, nullptr);
    return s_lookup;
}

bool LookUpOrSay (const wchar_t host[], unsigned defaultPort, const Lookup ** lookup) {
    *lookup = &LookUp(host, defaultPort);
    if ((*lookup)->count)
        return true;
    DiagPrintf(&g_diag.report, "%S - address lookup failed\n", host);
    return false;
}

// ---- sockets shared by the web and connect tests ----

// Connected sockets of the running test, so that a wait that ends early can
// close them.
struct OpenSockets {
    CCritSect  lock;
    IoSocket * list[2 * MAX_ADDRS + 1];
    unsigned   count;
    void Add (IoSocket * sock) {
        CLockGuard guard(lock);
        if (count < arrsize(list))
            list[count++] = sock;
    }
    void Remove (IoSocket * sock) {
        CLockGuard guard(lock);
        for (unsigned i = 0; i < count; ++i) {
            if (list[i] == sock) {
                list[i] = list[--count];
                return;
            }
        }
    }
    void ShutdownAll () {
        CLockGuard guard(lock);
        for (unsigned i = 0; i < count; ++i)
            IoSocketShutdown(list[i], true);
    }
} s_open;

void CloseSockets (void * notifyProc) {
    IoSocketCloseByOwner((FIoSocketNotify) notifyProc, 0);
    s_open.ShutdownAll();
}

// ---- web ----

struct WebPage {
    TArray<char> received;
};
WebPage s_page;

const char * FindNoCase (const char * begin, const char * end, const char word[]) {
    unsigned length = StrLenA(word);
    for (const char * at = begin; at + length <= end; ++at) {
        if (!StrCmpIA(at, word, length))
            return at;
    }
    return nullptr;
}

void WriteBody () {
    const char * begin = s_page.received.Ptr();
    const char * end   = begin + s_page.received.Count();
    const char * body  = begin ? FindNoCase(begin, end, "<body>") : nullptr;
    const char * close = body ? FindNoCase(body + 6, end, "</body>") : nullptr;
    if (close)
        DiagPrintf(&g_diag.report, "%.*s\n\n", (int) (close - body - 6), body + 6);
    else
        DiagPrintf(&g_diag.report, "Invalid http response\n");
}

unsigned WebNotify (IoSocket * sock, unsigned code, IoSocketNotify * notify, void **) {
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECTED:
            s_open.Add(sock);
            return 1;
        case IO_SOCKET_NOTIFY_DATA: {
            IoSocketDataNotify & data = notify->data;
            unsigned at = s_page.received.Count();
            if (at + data.bytes > MAX_PAGE_BYTES)
                return 0;
            s_page.received.SetCount(at + data.bytes);
            memcpy(s_page.received.Ptr() + at, data.buffer, data.bytes);
            data.consumed = data.bytes;
            return 1;
        }
        case IO_SOCKET_NOTIFY_CLOSED:
            s_open.Remove(sock);
            IoSocketDelete(sock);
            WriteBody();
            SetEvent(g_diag.testEvent);
            return 0;
        case IO_SOCKET_NOTIFY_FAILED:
            DiagPrintf(&g_diag.report, "Connect failed\n");
            SetEvent(g_diag.testEvent);
            return 0;
    }
    return 1;
}

// ---- connect ----

struct ConnectTest {
    volatile LONG pending;
};
ConnectTest s_connect;

struct Attempt {
    NetAddress addr;
};
Attempt s_attempts[2 * MAX_ADDRS];

void ConnectSettle () {
    if (!InterlockedDecrement(&s_connect.pending)) {
        DiagPrintf(&g_diag.report, "\n");
        SetEvent(g_diag.testEvent);
    }
}

void PrintAttempt (const Attempt & attempt, bool succeeded) {
    wchar_t address[32];
    AddrToString(attempt.addr, address, arrsize(address), ADDR_FORMAT_IP_PORT);
    DiagPrintf(&g_diag.report, "% 20S - connect %s\n", address, succeeded ? "succeeded" : "failed");
}

unsigned ConnectNotify (IoSocket * sock, unsigned code, IoSocketNotify * notify, void ** userData) {
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECTED:
            PrintAttempt(*(const Attempt *) notify->connect.argument, true);
            s_open.Add(sock);
            *userData = notify->connect.argument;
            return 1;
        case IO_SOCKET_NOTIFY_DATA:
            notify->data.consumed = notify->data.bytes;
            return 1;
        case IO_SOCKET_NOTIFY_CLOSED:
            s_open.Remove(sock);
            IoSocketDelete(sock);
            ConnectSettle();
            return 0;
        case IO_SOCKET_NOTIFY_FAILED:
            PrintAttempt(*(const Attempt *) notify->connect.argument, false);
            ConnectSettle();
            return 0;
    }
    return 1;
}

// ---- commands ----

void RunCommand (unsigned command, const wchar_t argument[]) {
    wchar_t line[COMMAND_LINE_CHARS];
    if (!DiagCommandLine(command, line, arrsize(line))) {
        DiagPrintf(&g_diag.report, "Bad command setting\n");
        return;
    }
    if (argument) {
        unsigned length = StrLen(line);
        StrPrintf(line + length, arrsize(line) - length, L" %s", argument);
    }
    DiagExec(&g_diag.report, line, g_diag.cancelEvent);
}

} // namespace

void DiagTestAdapters () {
    RunCommand(DIAG_COMMAND_ADAPTERS, nullptr);
}

void DiagTestConnections () {
    RunCommand(DIAG_COMMAND_CONNECTIONS, nullptr);
}

void DiagTestWeb () {
    const wchar_t * host = DiagHost(DIAG_HOST_ADDRESS_SERVICE);
    const Lookup * lookup;
    if (!LookUpOrSay(host, WEB_PORT, &lookup))
        return;
    wchar_t hostName[256];
    const wchar_t * cursor = host;
    StrTokenize(&cursor, hostName, arrsize(hostName), L":");
    char request[512];
    unsigned bytes = StrPrintfA(request, arrsize(request), "GET /index.html HTTP/1.1\r\nHost: %S\r\n\r\n", hostName);

    s_page.received.SetCount(0);
    unsigned socketId;
    IoSocketConnect(&socketId, lookup->addrs[0], WebNotify, nullptr, request, bytes, 0, 0);
    if (!DiagWaitTest(WAIT_MS))
        DiagWaitTestDone(CloseSockets, (void *) WebNotify);
}

void DiagTestConnect () {
    const unsigned hosts[] = { DIAG_HOST_DIAG_SERVER, DIAG_HOST_FILE_SERVER, DIAG_HOST_AUTH_SERVER,
                               DIAG_HOST_PORTAL_GATEWAY };
    unsigned ports[2];
    DiagConnectPorts(ports);
    for (unsigned host : hosts) {
        if (g_diag.canceled)
            return;
        const Lookup * lookup;
        if (!LookUpOrSay(DiagHost(host), ports[0], &lookup))
            continue;
        DiagPrintf(&g_diag.report, "%S\n", DiagHost(host));
        s_connect.pending = 1;
        unsigned attempts = 0;
        for (unsigned port : ports) {
            for (unsigned i = 0; i < lookup->count; ++i) {
                Attempt & attempt = s_attempts[attempts++];
                attempt.addr = lookup->addrs[i];
                AddrSetPort(&attempt.addr, port);
                InterlockedIncrement(&s_connect.pending);
                unsigned socketId;
                IoSocketConnect(&socketId, attempt.addr, ConnectNotify, &attempt, nullptr, 0, 0, 0);
            }
        }
        ConnectSettle();
        if (!DiagWaitTest(WAIT_MS))
            DiagWaitTestDone(CloseSockets, (void *) ConnectNotify);
    }
}

void DiagTestTrace () {
    const Lookup * lookup;
    if (!LookUpOrSay(DiagHost(DIAG_HOST_ICMP), WEB_PORT, &lookup))
        return;
    wchar_t command[COMMAND_LINE_CHARS];
    if (!DiagCommandLine(DIAG_COMMAND_TRACE, command, arrsize(command))) {
        DiagPrintf(&g_diag.report, "Bad command setting\n");
        return;
    }
    Lookup addresses = *lookup;
    DiagReport * outputs = new DiagReport[addresses.count];
    HThread * threads = new HThread[addresses.count];
    for (unsigned i = 0; i < addresses.count; ++i) {
        wchar_t address[32], line[COMMAND_LINE_CHARS + 32];
        AddrToString(addresses.addrs[i], address, arrsize(address), ADDR_FORMAT_IP);
        StrPrintf(line, arrsize(line), L"%s %s", command, address);
        threads[i] = DiagExecThreaded(&outputs[i], line, g_diag.cancelEvent);
    }
    for (unsigned i = 0; i < addresses.count; ++i) {
        if (threads[i])
            ThreadWaitClose(threads[i]);
        DiagAppend(&g_diag.report, outputs[i].text.Ptr(), DiagLength(&outputs[i]));
    }
    delete[] threads;
    delete[] outputs;
}

void DiagTestDirectX () {
    wchar_t folder[MAX_PATH], file[MAX_PATH];
    if (!GetTempPathW(arrsize(folder), folder) || !GetTempFileNameW(folder, L"QVT", 0, file)) {
        DiagPrintf(&g_diag.report, "Error %u: unable to read file %S\n", (unsigned) GetLastError(), L"");
        return;
    }
    wchar_t command[COMMAND_LINE_CHARS], line[COMMAND_LINE_CHARS + MAX_PATH];
    if (DiagCommandLine(DIAG_COMMAND_DIRECTX, command, arrsize(command))) {
        // The setting is text, not a format: only its first "%s" is replaced.
        const wchar_t * slot = wcsstr(command, L"%s");
        if (slot)
            StrPrintf(line, arrsize(line), L"%.*s%s%s", (int) (slot - command), command, file, slot + 2);
        else
            StrCopy(line, command, arrsize(line));
        DiagExec(&g_diag.report, line, g_diag.cancelEvent);
    } else {
        DiagPrintf(&g_diag.report, "Bad command setting\n");
    }

    unsigned error = 0;
    if (HFile handle = FileOpen(file, FILE_OPEN_READ, &error)) {
        unsigned bytes = 0;
        const void * data = FileGetData(handle, &bytes);
        DiagAppend(&g_diag.report, (const char *) data, bytes);
        FileReleaseData(handle, data);
        HandleClose(handle);
    } else {
        DiagPrintf(&g_diag.report, "Error %u: unable to read file %S\n", error, file);
    }
    FileDelete(file, nullptr);
}
