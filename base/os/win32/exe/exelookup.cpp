// Asynchronous name lookup: one thread with a hidden window asks Windows
// Sockets to resolve each name and receives the answer as a window message.
// A cancelled request keeps its record until its own cancel message arrives,
// so every lookup completes exactly once and a late answer finds no record.

#include "base/os/exeaddr.h"
#include "base/os/exeio.h"
#include "base/os/exethread.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/os/oslock.h"
#include "base/rtl/error.h"
#include "base/rtl/list.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <windows.h>
#include <winsock.h>
#include <atomic>
#include <new>

namespace {

constexpr unsigned IOPERF_LOOKUPS_PENDING = 14;
constexpr unsigned IOPERF_LOOKUPS_STARTED = 15;

constexpr UINT MSG_LOOKUP_QUIT   = WM_APP;
constexpr UINT MSG_LOOKUP_ANSWER = WM_APP + 1;

// The error of a lookup that was cancelled or could not be started.
constexpr unsigned LOOKUP_ERROR_FAILED = 0xFFFF;
constexpr LPARAM   LOOKUP_REPLY_FAILED = (LPARAM) -1;

constexpr unsigned LOOKUP_NAME_CHARS = 128;
constexpr unsigned LOOKUP_TEST_ADDRS = 16;

struct ExeLookup {
    TLink     link;
    unsigned  cancelId;
    HANDLE    request;    // 0 when no request is pending
    bool      simulated;  // answered by the fixed table or the test hook, not by the network
    FIoLookup lookupProc;
    unsigned  port;
    void *    param;
    wchar_t   name[LOOKUP_NAME_CHARS];
    alignas(void *) char answer[MAXGETHOSTSTRUCT];
};

CCritSect                      s_lookupLock;
TList<ExeLookup>               s_lookups(&ExeLookup::link);
HWND                           s_lookupWindow;
HThread                        s_lookupThread;
unsigned                       s_nextLookupCancelId = 1;
std::atomic<FIoLookupTestHook> s_testHook;
IoLookupHost *                 s_hosts;  // under s_lookupLock
unsigned                       s_hostCount;

// The fixed address of the host part of name (the text before ':').
bool FindFixedHost (const wchar_t name[], uint32_t * ip) {
    unsigned chars = 0;
    while (name[chars] && name[chars] != L':')
        ++chars;
    CLockGuard guard(s_lookupLock);
    for (unsigned i = 0; i < s_hostCount; ++i)
        if (StrLen(s_hosts[i].name) == chars && !StrCmpI(s_hosts[i].name, name, chars)) {
            *ip = s_hosts[i].ip;
            return true;
        }
    return false;
}

// Lays out the host entry that Windows Sockets would write for the addresses.
void FillTestAnswer (char answer[], const uint32_t addrs[], unsigned count) {
    hostent * host    = (hostent *) answer;
    char **   aliases = (char **) (host + 1);
    char **   list    = aliases + 1;
    char *    data    = (char *) (list + count + 1);
    STATIC_ASSERT(sizeof(hostent) + (LOOKUP_TEST_ADDRS + 2) * sizeof(char *) + LOOKUP_TEST_ADDRS * 4 + 1
                  <= MAXGETHOSTSTRUCT);
    aliases[0] = nullptr;
    for (unsigned i = 0; i < count; ++i) {
        uint32_t ip = htonl(addrs[i]);
        MemCopy(data, &ip, 4);
        list[i] = data;
        data += 4;
    }
    list[count] = nullptr;
    *data = 0;
    host->h_name      = data;
    host->h_aliases   = aliases;
    host->h_addrtype  = AF_INET;
    host->h_length    = 4;
    host->h_addr_list = list;
}

void Complete (ExeLookup * lookup, unsigned error) {
    const hostent * host  = (const hostent *) lookup->answer;
    NetAddress *    addrs = nullptr;
    unsigned        count = 0;
    if (!error && host->h_addrtype == AF_INET && host->h_length == 4 && host->h_addr_list) {
        while (host->h_addr_list[count])
            ++count;
        if (count) {
            addrs = (NetAddress *) MEM_ALLOC_ZERO(count * sizeof(NetAddress));
            for (unsigned i = 0; i < count; ++i) {
                addrs[i].family = NET_ADDRESS_FAMILY_IPV4;
                addrs[i].port   = htons((u_short) lookup->port);
                MemCopy(&addrs[i].ip, host->h_addr_list[i], 4);
            }
        }
    }
    // Answered: no longer pending by the time its caller hears of it.
    IoPerfCounterAdd(IOPERF_LOOKUPS_PENDING, -1);
    lookup->lookupProc(lookup->param, lookup->name, count, addrs);
    MemFree(addrs);

    ASSERT(!lookup->link.IsLinked());
    lookup->~ExeLookup();
    MemFree(lookup);
}

unsigned LookupThreadProc (ExeThread * thread) {
    WNDCLASSW windowClass;
    MemZero(&windowClass, sizeof(windowClass));
    windowClass.lpfnWndProc   = DefWindowProcW;
    windowClass.hInstance     = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"IoLookupWnd";
    RegisterClassW(&windowClass);
    // Message-only: the window only receives the answers, and its caller
    // waits for it (under Wine a top-level one costs some 30 ms to make).
    HWND window = CreateWindowW(L"IoLookupWnd", L"IoLookupWnd", WS_OVERLAPPED, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
    if (!window)
        ExeFatal("CreateWindow %#x", (unsigned) GetLastError());
    s_lookupWindow = window;
    SetEvent((HANDLE) ThreadGetParam(thread));

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != MSG_LOOKUP_QUIT) {
        if (msg.message != MSG_LOOKUP_ANSWER) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        ExeLookup * lookup;
        {
            CLockGuard guard(s_lookupLock);
            for (lookup = s_lookups.Head(); lookup; lookup = s_lookups.Next(lookup))
                if (lookup->request == (HANDLE) msg.wParam)
                    break;
            if (lookup) {
                lookup->request = 0;
                s_lookups.Unlink(lookup);
            }
        }
        if (lookup)
            Complete(lookup, WSAGETASYNCERROR(msg.lParam));
    }

    for (;;) {
        ExeLookup * lookup;
        {
            CLockGuard guard(s_lookupLock);
            lookup = s_lookups.Head();
            if (!lookup)
                break;
            if (lookup->request && !lookup->simulated)
                WSACancelAsyncRequest(lookup->request);
            lookup->request = 0;
            s_lookups.Unlink(lookup);
        }
        Complete(lookup, LOOKUP_ERROR_FAILED);
    }
    DestroyWindow(window);
    s_lookupWindow = nullptr;
    return 0;
}

// Called with s_lookupLock held.
void ThreadStart () {
    if (s_lookupThread)
        return;
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT(started);
    s_lookupThread = ThreadCreate(LookupThreadProc, started, L"ExeLookup");
    WaitForSingleObject(started, INFINITE);
    CloseHandle(started);
    ASSERT(s_lookupWindow);
}

} // namespace

void IoLookupStart (unsigned * cancelId, FIoLookup lookupProc, const wchar_t name[], unsigned defaultPort,
                    void * param) {
    ASSERT(lookupProc);
    ASSERT(name);
    IoInitialize();
    IoPerfCounterAdd(IOPERF_LOOKUPS_PENDING, 1);
    IoPerfCounterAdd(IOPERF_LOOKUPS_STARTED, 1);

    char host[LOOKUP_NAME_CHARS];
    unsigned chars = StrLen(name);
    if (chars > LOOKUP_NAME_CHARS - 1)
        chars = LOOKUP_NAME_CHARS - 1;
    int bytes = chars ? WideCharToMultiByte(CP_ACP, 0, name, (int) chars, host, sizeof(host) - 1, nullptr, nullptr)
                      : 0;
    host[bytes > 0 ? bytes : 0] = 0;
    unsigned port = defaultPort;
    if (char * colon = StrChrA(host, ':')) {
        *colon = 0;
        if (unsigned given = StrToUnsignedA(colon + 1, nullptr, 0))
            port = given;
    }

    ExeLookup * lookup  = new (MEM_ALLOC(sizeof(ExeLookup))) ExeLookup;
    lookup->request    = 0;
    lookup->simulated  = false;
    lookup->lookupProc = lookupProc;
    lookup->port       = port;
    lookup->param      = param;
    StrCopy(lookup->name, name, LOOKUP_NAME_CHARS);
    lookup->answer[0] = 0;

    unsigned testError = 0;
    uint32_t fixedIp;
    if (FindFixedHost(name, &fixedIp)) {
        FillTestAnswer(lookup->answer, &fixedIp, 1);
        lookup->simulated = true;
    }
    else if (FIoLookupTestHook hook = s_testHook.load()) {
        uint32_t addrs[LOOKUP_TEST_ADDRS];
        unsigned count = hook(host, addrs, LOOKUP_TEST_ADDRS);
        if (count > LOOKUP_TEST_ADDRS)
            count = LOOKUP_TEST_ADDRS;
        FillTestAnswer(lookup->answer, addrs, count);
        lookup->simulated = true;
        testError         = count ? 0 : WSAHOST_NOT_FOUND;
    }

    CLockGuard guard(s_lookupLock);
    ThreadStart();
    s_lookups.LinkTail(lookup);
    ASSERT(s_nextLookupCancelId & 1);
    s_nextLookupCancelId += 2;
    lookup->cancelId = s_nextLookupCancelId;
    if (cancelId)
        *cancelId = s_nextLookupCancelId;

    if (lookup->simulated) {
        // The record's address stands in for the request handle of the system.
        lookup->request = (HANDLE) lookup;
        PostMessageW(s_lookupWindow, MSG_LOOKUP_ANSWER, (WPARAM) lookup->request,
                     WSAMAKEASYNCREPLY(0, testError));
        return;
    }
    lookup->request = WSAAsyncGetHostByName(s_lookupWindow, MSG_LOOKUP_ANSWER, host, lookup->answer,
                                            sizeof(lookup->answer));
    if (!lookup->request)
        PostMessageW(s_lookupWindow, MSG_LOOKUP_ANSWER, 0, LOOKUP_REPLY_FAILED);
}

void IoLookupCancel (FIoLookup lookupProc, unsigned cancelId) {
    CLockGuard guard(s_lookupLock);
    for (ExeLookup * lookup = s_lookups.Head(); lookup; lookup = s_lookups.Next(lookup)) {
        if (lookupProc && lookup->lookupProc != lookupProc)
            continue;
        if (cancelId && lookup->cancelId != cancelId)
            continue;
        if (!lookup->request)
            continue;
        if (!lookup->simulated)
            WSACancelAsyncRequest(lookup->request);
        lookup->request = 0;
        PostMessageW(s_lookupWindow, MSG_LOOKUP_ANSWER, 0, LOOKUP_REPLY_FAILED);
    }
}

void IoLookupSetHosts (unsigned count, const IoLookupHost hosts[]) {
    IoLookupHost * copy = count ? (IoLookupHost *) MEM_ALLOC(count * sizeof(IoLookupHost)) : nullptr;
    for (unsigned i = 0; i < count; ++i) {
        StrCopy(copy[i].name, hosts[i].name, IO_LOOKUP_HOST_CHARS);
        copy[i].ip = hosts[i].ip;
    }
    IoLookupHost * old;
    {
        CLockGuard guard(s_lookupLock);
        old         = s_hosts;
        s_hosts     = copy;
        s_hostCount = count;
    }
    MemFree(old);
}

void IoLookupSetTestHook (FIoLookupTestHook hook) {
    s_testHook.store(hook);
}

void ExeLookupStop (unsigned timeoutMs) {
    HThread thread;
    {
        CLockGuard guard(s_lookupLock);
        thread = s_lookupThread;
        if (thread)
            PostMessageW(s_lookupWindow, MSG_LOOKUP_QUIT, 0, 0);
    }
    if (!thread)
        return;
    WaitForSingleObject((HANDLE) thread, timeoutMs);
    CloseHandle((HANDLE) thread);
    {
        CLockGuard guard(s_lookupLock);
        s_lookupThread = nullptr;
    }
    ASSERT(!s_lookupWindow);
}
