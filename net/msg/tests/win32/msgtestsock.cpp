#include "net/msg/tests/msgtestsock.h"

#include <winsock.h>
#include <windows.h>

struct MsgTestSocket {
    SOCKET sock;
};

static bool Startup () {
    static bool s_started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(1, 1), &data) == 0;
    }();
    return s_started;
}

static bool WaitReadable (SOCKET sock, unsigned ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(sock, &set);
    timeval timeout = { (long) (ms / 1000), (long) (ms % 1000 * 1000) };
    return select(0, &set, nullptr, nullptr, &timeout) == 1;
}

MsgTestSocket * MsgTestListen (unsigned * port) {
    if (!Startup())
        return nullptr;
    SOCKET sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (sock == INVALID_SOCKET)
        return nullptr;
    sockaddr_in sin = {};
    sin.sin_family      = AF_INET;
    sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sin.sin_port        = htons((u_short) *port);
    int length          = sizeof(sin);
    if (bind(sock, (sockaddr *) &sin, sizeof(sin)) || listen(sock, 8)
        || getsockname(sock, (sockaddr *) &sin, &length)) {
        closesocket(sock);
        return nullptr;
    }
    *port = ntohs(sin.sin_port);
    return new MsgTestSocket{ sock };
}

MsgTestSocket * MsgTestAccept (MsgTestSocket * listener, unsigned ms) {
    if (!WaitReadable(listener->sock, ms))
        return nullptr;
    SOCKET sock = accept(listener->sock, nullptr, nullptr);
    if (sock == INVALID_SOCKET)
        return nullptr;
    BOOL noDelay = TRUE;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, (const char *) &noDelay, sizeof(noDelay));
    return new MsgTestSocket{ sock };
}

int MsgTestRecv (MsgTestSocket * sock, void * buffer, unsigned bytes, unsigned ms) {
    if (!WaitReadable(sock->sock, ms))
        return 0;
    int got = recv(sock->sock, (char *) buffer, (int) bytes, 0);
    return got > 0 ? got : -1;
}

bool MsgTestSend (MsgTestSocket * sock, const void * data, unsigned bytes) {
    unsigned sent = 0;
    while (sent < bytes) {
        int result = send(sock->sock, (const char *) data + sent, (int) (bytes - sent), 0);
        if (result <= 0)
            return false;
        sent += (unsigned) result;
    }
    return true;
}

void MsgTestShutdown (MsgTestSocket * sock) {
    shutdown(sock->sock, 2);
}

void MsgTestClose (MsgTestSocket * sock) {
    closesocket(sock->sock);
    delete sock;
}
