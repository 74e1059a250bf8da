// The socket front of the I/O layer: argument checks in front of the
// operation table.

#include "base/os/exesock.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/rtl/error.h"

unsigned IoSocketConnect (unsigned * socketId, const NetAddress & addr, FIoSocketNotify notifyProc, void * argument,
                          const void * initialData, unsigned initialBytes, unsigned sendBufferSize,
                          unsigned recvBufferSize) {
    ASSERT(socketId);
    ASSERT(notifyProc);
    ASSERT(initialData || !initialBytes);
    IoInitialize();
    return ExeApi().socketConnect(socketId, addr, notifyProc, argument, initialData, initialBytes, sendBufferSize,
                                  recvBufferSize);
}

void IoSocketCloseByOwner (FIoSocketNotify notifyProc, unsigned socketId) {
    ExeApi().socketCloseByOwner(notifyProc, socketId);
}

bool IoSocketSend (IoSocket * sock, const void * data, unsigned bytes) {
    ASSERT(sock);
    ASSERT(data || !bytes);
    return ExeApi().socketSend(sock, data, bytes);
}

void IoSocketShutdown (IoSocket * sock, bool postClose) {
    ASSERT(sock);
    ExeApi().socketShutdown(sock, postClose);
}

void IoSocketDelete (IoSocket * sock) {
    ASSERT(sock);
    ExeApi().socketDelete(sock);
}

void IoSocketSetNagle (IoSocket * sock, bool enable) {
    ASSERT(sock);
    ExeApi().socketSetNagle(sock, enable);
}
