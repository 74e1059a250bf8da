// Sockets: non-blocking TCP sockets that report their events as window
// messages to one hidden window of the socket thread, which turns each event
// into a call of the owner's notify procedure. Every socket has a message id
// of its own, so an event of a socket that is already gone finds no table
// entry and is dropped. Sending is buffered per socket, so bytes leave in the
// order given, also those given before the connection stands.

#include "base/os/win32/exe/w9x/w9xlocal.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/os/exesock.h"
#include "base/os/exethread.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/list.h"
#include "base/rtl/mem.h"

#include <windows.h>
#include <winsock.h>
#include <new>

namespace {

constexpr unsigned RECV_BUFFER_BYTES = 2920;
constexpr UINT     MSG_SOCKET_FIRST  = 0x8000;
constexpr unsigned MSG_SOCKET_MASK   = 0x3FFF;
constexpr UINT     MSG_CLOSE_BY_OWNER = WM_USER;

constexpr unsigned SOCKET_FLAG_CONNECTED    = 1;
constexpr unsigned SOCKET_FLAG_DISCONNECTED = 2;

constexpr unsigned COMMAND_CONNECT = 0;

struct W9xCommand {
    TLink    link;
    unsigned code;
    void *   argument;
    unsigned firstByte;
};

struct W9xSocketEntry {
    unsigned        id;
    SOCKET          sock;
    UINT            msgId;
    IoSocket *      object;
    FIoSocketNotify notifyProc;
};

} // namespace

// The flags change on the socket thread only, under the socket's lock.
struct IoSocket {
    CCritSect          m_lock;
    TList<W9xCommand>  m_commands{ &W9xCommand::link };
    TArray<uint8_t>    m_sendBuffer{ 256 };
    UINT               m_msgId = 0;
    FIoSocketNotify    m_notifyProc = nullptr;
    unsigned           m_id = 0;
    SOCKET             m_sock = INVALID_SOCKET;
    unsigned           m_flags = 0;
    uint8_t            m_recvBuffer[RECV_BUFFER_BYTES];
    unsigned           m_recvCount = 0;
    void *             m_userData = nullptr;

    bool IsConnected () const { return m_flags & SOCKET_FLAG_CONNECTED; }
    bool IsDisconnected () const { return m_flags & SOCKET_FLAG_DISCONNECTED; }
    void AssertNew () const { ASSERT(!IsConnected() && !IsDisconnected()); }
    void AssertDeletable () const { ASSERT(IsDisconnected() || !IsConnected()); }
    void SetFlag (unsigned flag) {
        CLockGuard guard(m_lock);
        m_flags |= flag;
    }
};

namespace {

CCritSect              s_socketLock;
TArray<W9xSocketEntry> s_sockets(12);
HWND                   s_window;
HANDLE                 s_readyEvent;
HThread                s_thread;
unsigned               s_lastSocketId;
unsigned               s_msgCounter;

// Called with s_socketLock held.
int FindEntry (const IoSocket * object) {
    for (unsigned i = 0; i < s_sockets.Count(); ++i)
        if (s_sockets[i].object == object)
            return (int) i;
    return -1;
}

IoSocket * FindByMessage (UINT msgId, SOCKET sock) {
    CLockGuard guard(s_socketLock);
    for (const W9xSocketEntry & entry : s_sockets)
        if (entry.msgId == msgId && entry.sock == sock)
            return entry.object;
    return nullptr;
}

IoSocket * FindById (unsigned id) {
    CLockGuard guard(s_socketLock);
    for (const W9xSocketEntry & entry : s_sockets)
        if (entry.id == id)
            return entry.object;
    return nullptr;
}

void RemoveEntry (const IoSocket * object) {
    CLockGuard guard(s_socketLock);
    int index = FindEntry(object);
    if (index >= 0)
        s_sockets.DeleteUnordered((unsigned) index);
}

void PostClose (IoSocket * object) {
    CLockGuard guard(s_socketLock);
    if (s_window)
        PostMessageW(s_window, object->m_msgId, (WPARAM) object->m_sock, WSAMAKESELECTREPLY(FD_CLOSE, 0));
}

void Delete (IoSocket * object) {
    CLockGuard guard(s_socketLock);
    object->AssertDeletable();
    int index = FindEntry(object);
    if (index >= 0)
        s_sockets.DeleteUnordered((unsigned) index);
    if (object->m_sock != INVALID_SOCKET) {
        closesocket(object->m_sock);
        object->m_sock = INVALID_SOCKET;
    }
    while (W9xCommand * command = object->m_commands.Head()) {
        object->m_commands.Unlink(command);
        MemFree(command);
    }
    object->~IoSocket();
    MemFree(object);
}

// Called with the socket's lock held. Sends from the front of the buffer
// until all of it is gone or the system takes no more: the system announces
// the next write event only after a send that would block. False on an
// error other than a full system buffer.
bool SendBuffered (IoSocket * object) {
    unsigned count = object->m_sendBuffer.Count();
    unsigned sent  = 0;
    bool     ok    = true;
    while (sent < count) {
        int bytes = send(object->m_sock, (const char *) object->m_sendBuffer.Ptr() + sent, (int) (count - sent), 0);
        if (bytes == SOCKET_ERROR) {
            ok = WSAGetLastError() == WSAEWOULDBLOCK;
            break;
        }
        sent += (unsigned) bytes;
    }
    if (sent == count) {
        object->m_sendBuffer.Destroy();
    }
    else if (sent) {
        MemMove(object->m_sendBuffer.Ptr(), object->m_sendBuffer.Ptr() + sent, count - sent);
        object->m_sendBuffer.ShrinkCount(count - sent);
    }
    return ok;
}

void OnClose (IoSocket * object);

// Ends the connection from this side and delivers the closed notification now.
void CloseNow (IoSocket * object) {
    shutdown(object->m_sock, 2);
    PostClose(object);
    OnClose(object);
}

void OnWrite (IoSocket * object) {
    if (!object->IsConnected() || object->IsDisconnected())
        return;
    object->m_lock.Enter();
    bool ok = SendBuffered(object);
    object->m_lock.Leave();
    if (!ok)
        CloseNow(object);
}

// The connect event, a close or read end before the connection, or the owner
// abandoning the attempt: whichever comes first reports the outcome.
void ConnectComplete (IoSocket * object) {
    if (object->IsConnected())
        return;
    object->m_lock.Enter();
    W9xCommand * command = object->m_commands.Head();
    if (command)
        object->m_commands.Unlink(command);
    object->m_lock.Leave();
    if (!command)
        return;
    ASSERT(command->code == COMMAND_CONNECT);

    int error  = 0;
    int length = sizeof(error);
    if (getsockopt(object->m_sock, SOL_SOCKET, SO_ERROR, (char *) &error, &length) == SOCKET_ERROR)
        error = WSAGetLastError();
    IoSocketNotify notify;
    MemZero(&notify, sizeof(notify));
    sockaddr_in peer;
    MemZero(&peer, sizeof(peer));
    int peerLength = sizeof(peer);
    if (getpeername(object->m_sock, (sockaddr *) &peer, &peerLength) == SOCKET_ERROR) {
        if (WSAGetLastError() == WSAENOTCONN)
            error = WSAENOTCONN;
    }
    else {
        notify.connect.peer.family = NET_ADDRESS_FAMILY_IPV4;
        notify.connect.peer.port   = peer.sin_port;
        notify.connect.peer.ip     = peer.sin_addr.s_addr;
    }
    notify.connect.argument  = command->argument;
    notify.connect.firstByte = command->firstByte;
    MemFree(command);

    if (error) {
        object->m_notifyProc(nullptr, IO_SOCKET_NOTIFY_FAILED, &notify, &object->m_userData);
        Delete(object);
        return;
    }
    unsigned result = object->m_notifyProc(object, IO_SOCKET_NOTIFY_CONNECTED, &notify, &object->m_userData);
    object->SetFlag(SOCKET_FLAG_CONNECTED);
    if (!result)
        CloseNow(object);
    else
        OnWrite(object);
}

void OnClose (IoSocket * object) {
    if (!object->IsConnected()) {
        ConnectComplete(object);
        return;
    }
    if (object->IsDisconnected())
        return;
    RemoveEntry(object);
    object->SetFlag(SOCKET_FLAG_DISCONNECTED);
    object->m_notifyProc(object, IO_SOCKET_NOTIFY_CLOSED, nullptr, &object->m_userData);
}

void OnRead (IoSocket * object) {
    for (;;) {
        int bytes = recv(object->m_sock, (char *) object->m_recvBuffer + object->m_recvCount,
                         (int) (RECV_BUFFER_BYTES - object->m_recvCount), 0);
        if (bytes == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
            return;
        // A full buffer of which nothing was consumed reads 0 bytes too.
        if (bytes <= 0)
            break;
        object->m_recvCount += (unsigned) bytes;

        IoSocketNotify notify;
        MemZero(&notify, sizeof(notify));
        notify.data.buffer = object->m_recvBuffer;
        notify.data.bytes  = object->m_recvCount;
        unsigned result = object->m_notifyProc(object, IO_SOCKET_NOTIFY_DATA, &notify, &object->m_userData);
        if (notify.data.consumed >= object->m_recvCount) {
            object->m_recvCount = 0;
        }
        else if (notify.data.consumed) {
            object->m_recvCount -= notify.data.consumed;
            MemMove(object->m_recvBuffer, object->m_recvBuffer + notify.data.consumed, object->m_recvCount);
        }
        // The owner is done with the connection: it learns of the close now,
        // not only once the peer closes its end, which a peer may never do.
        if (!result) {
            shutdown(object->m_sock, 2);
            PostClose(object);
            return;
        }
    }
    CloseNow(object);
}

LRESULT CALLBACK SocketWndProc (HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= MSG_SOCKET_FIRST && msg <= MSG_SOCKET_FIRST + MSG_SOCKET_MASK) {
        IoSocket * object = FindByMessage(msg, (SOCKET) wParam);
        ASSERT(!object || !object->IsDisconnected());
        if (!object)
            return 0;
        switch (WSAGETSELECTEVENT(lParam)) {
            case FD_READ:
                OnRead(object);
                break;
            case FD_WRITE:
                OnWrite(object);
                break;
            case FD_CONNECT:
                ConnectComplete(object);
                break;
            case FD_CLOSE:
                OnClose(object);
                break;
        }
        return 0;
    }
    if (msg == MSG_CLOSE_BY_OWNER) {
        if (IoSocket * object = FindById((unsigned) lParam))
            ConnectComplete(object);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

unsigned SocketThreadProc (ExeThread *) {
    ASSERT(!s_window);
    HWND window;
    {
        CLockGuard guard(s_socketLock);
        WNDCLASSW windowClass;
        MemZero(&windowClass, sizeof(windowClass));
        windowClass.lpfnWndProc   = SocketWndProc;
        windowClass.hInstance     = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"IoSelectWindow";
        RegisterClassW(&windowClass);
        window = CreateWindowW(L"IoSelectWindow", L"IoSelectWindow", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                               windowClass.hInstance, nullptr);
        if (!window)
            ExeFatal("CreateWindow %#x", (unsigned) GetLastError());
        s_window = window;
    }
    SetEvent(s_readyEvent);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != WM_CLOSE) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    {
        CLockGuard guard(s_socketLock);
        if (s_window == window)
            s_window = nullptr;
    }
    DestroyWindow(window);
    return 0;
}

// Returns the socket window, starting the socket thread on first use.
HWND WindowGet () {
    CLockGuard guard(s_socketLock);
    if (!s_window) {
        if (!s_thread) {
            ASSERT(!s_readyEvent);
            s_readyEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            ASSERT(s_readyEvent);
            s_thread = ThreadCreate(SocketThreadProc, nullptr, L"W9xSock");
        }
        HANDLE ready = s_readyEvent;
        s_socketLock.Leave();
        WaitForSingleObject(ready, INFINITE);
        s_socketLock.Enter();
    }
    return s_window;
}

bool Send (IoSocket * object, const void * data, unsigned bytes) {
    CLockGuard guard(object->m_lock);
    if (object->IsDisconnected())
        return false;
    unsigned sent = 0;
    if (object->IsConnected() && !object->m_sendBuffer.Count()) {
        while (sent < bytes) {
            int result = send(object->m_sock, (const char *) data + sent, (int) (bytes - sent), 0);
            if (result == SOCKET_ERROR)
                break;
            sent += (unsigned) result;
        }
    }
    if (sent < bytes) {
        unsigned count = object->m_sendBuffer.Count();
        object->m_sendBuffer.SetCount(count + (bytes - sent));
        MemCopy(object->m_sendBuffer.Ptr() + count, (const uint8_t *) data + sent, bytes - sent);
    }
    return true;
}

unsigned Connect (unsigned * socketId, const NetAddress & addr, FIoSocketNotify notifyProc, void * argument,
                  const void * initialData, unsigned initialBytes, unsigned sendBufferSize,
                  unsigned recvBufferSize) {
    HWND window = WindowGet();

    SOCKET   sock        = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    unsigned socketError = sock == INVALID_SOCKET ? (unsigned) WSAGetLastError() : 0;
    if (sock != INVALID_SOCKET) {
        if (sendBufferSize)
            setsockopt(sock, SOL_SOCKET, SO_SNDBUF, (const char *) &sendBufferSize, sizeof(sendBufferSize));
        if (recvBufferSize)
            setsockopt(sock, SOL_SOCKET, SO_RCVBUF, (const char *) &recvBufferSize, sizeof(recvBufferSize));
    }

    IoSocket * object    = new (MEM_ALLOC(sizeof(IoSocket))) IoSocket;
    object->m_notifyProc = notifyProc;
    object->m_sock       = sock;
    unsigned id;
    {
        CLockGuard guard(s_socketLock);
        id = ++s_lastSocketId;
        if (!id)
            id = ++s_lastSocketId;
        *socketId       = id;
        object->m_id    = id;
        object->m_msgId = MSG_SOCKET_FIRST + (s_msgCounter++ & MSG_SOCKET_MASK);
        s_sockets.Add({ id, sock, object->m_msgId, object, notifyProc });
    }

    object->AssertNew();
    W9xCommand * command = new (MEM_ALLOC(sizeof(W9xCommand))) W9xCommand;
    command->code      = COMMAND_CONNECT;
    command->argument  = argument;
    command->firstByte = initialBytes ? *(const uint8_t *) initialData : 0;
    {
        CLockGuard guard(object->m_lock);
        object->m_commands.LinkTail(command);
    }
    if (initialBytes)
        Send(object, initialData, initialBytes);

    // From here on the socket belongs to the socket thread, which may report
    // and destroy it at any moment.
    unsigned result = 0;
    if (sock == INVALID_SOCKET) {
        result = socketError ? socketError : WSAENOTSOCK;
    }
    else if (WSAAsyncSelect(sock, window, object->m_msgId, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE)
             == SOCKET_ERROR) {
        result = (unsigned) WSAGetLastError();
    }
    else {
        sockaddr_in sin;
        MemZero(&sin, sizeof(sin));
        sin.sin_family      = AF_INET;
        sin.sin_port        = addr.port;
        sin.sin_addr.s_addr = addr.ip;
        if (connect(sock, (const sockaddr *) &sin, sizeof(sin)) == SOCKET_ERROR)
            result = (unsigned) WSAGetLastError();
    }
    // The system reports no connect event for an attempt that failed at
    // once; the owner still learns the outcome from the socket thread.
    if (result && result != WSAEWOULDBLOCK)
        PostMessageW(window, MSG_CLOSE_BY_OWNER, 0, (LPARAM) id);
    return result;
}

void CloseByOwner (FIoSocketNotify notifyProc, unsigned socketId) {
    CLockGuard guard(s_socketLock);
    if (!s_window)
        return;
    if (socketId) {
        PostMessageW(s_window, MSG_CLOSE_BY_OWNER, 0, (LPARAM) socketId);
        return;
    }
    for (const W9xSocketEntry & entry : s_sockets)
        if (entry.notifyProc == notifyProc)
            PostMessageW(s_window, MSG_CLOSE_BY_OWNER, 0, (LPARAM) entry.id);
}

void Shutdown (IoSocket * object, bool postClose) {
    if (object->m_sock == INVALID_SOCKET)
        return;
    shutdown(object->m_sock, 2);
    if (postClose)
        PostClose(object);
}

void SetNagle (IoSocket * object, bool enable) {
    BOOL noDelay = !enable;
    setsockopt(object->m_sock, IPPROTO_TCP, TCP_NODELAY, (const char *) &noDelay, sizeof(noDelay));
}

void SetNotifyProc (IoSocket *, FIoSocketNotify) {
    ErrorAssert("SocketSetNotifyProc", __FILE__, __LINE__);
}

void Reserved () {
    ErrorAssert("Not implemented", __FILE__, __LINE__);
}

void SocketNothing () {
}

} // namespace

void W9xSocketFillApi (IoApi * api) {
    api->socketConnect       = Connect;
    api->socketCloseByOwner  = CloseByOwner;
    api->socketSend          = Send;
    api->socketReserved21    = Reserved;
    api->socketShutdown      = Shutdown;
    api->socketDelete        = Delete;
    api->socketSetNotifyProc = SetNotifyProc;
    api->socketNothing       = SocketNothing;
    api->socketSetNagle      = SetNagle;
}

void W9xSocketStop () {
    HThread thread;
    HANDLE  ready;
    {
        CLockGuard guard(s_socketLock);
        thread = s_thread;
        ready  = s_readyEvent;
    }
    if (!thread)
        return;
    WaitForSingleObject(ready, INFINITE);
    {
        CLockGuard guard(s_socketLock);
        PostMessageW(s_window, WM_CLOSE, 0, 0);
        s_window = nullptr;
        s_thread = nullptr;
    }
    ThreadWaitClose(thread);
    CloseHandle(s_readyEvent);
    s_readyEvent = nullptr;
}
