#pragma once
// Private to the file-server layer (fcsrv*.cpp) and its tests.

#include "net/filecli/fclocal.h"

#include "base/os/exeaddr.h"
#include "base/os/exesock.h"
#include "base/os/oslock.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"

struct ExeTimer;

constexpr unsigned FCSRV_NUM_GROUPS   = 3;
constexpr unsigned FCSRV_ALL_GROUPS   = 3;
constexpr unsigned FCSRV_NUM_NAMES    = 12;
constexpr unsigned FCSRV_DNS_RESOLVED = 3;
constexpr int      FCSRV_TICK_MS      = 300;

// FileServer::flags.
constexpr unsigned FCSRV_FLAG_READY       = 1;  // hello received
constexpr unsigned FCSRV_FLAG_SWITCH_PORT = 4;  // switch the port before the next attempt
constexpr unsigned FCSRV_FLAG_ANSWERED    = 8;  // hello received on this connection, kept past a loss

// One per IPv4 address.
struct FileServer : THashKeyVal<uint32_t> {
    explicit FileServer (const NetAddress & address, unsigned group, unsigned now);

    THashLink  hashLink;
    TLink      groupLink;
    NetAddress addr;
    unsigned   lookupPort;       // the port the name lookup gave
    unsigned   group;
    unsigned   flags       = 0;
    unsigned   connectId   = 0;  // of a pending connect
    unsigned   latency     = 0;
    unsigned   lastAttempt;      // or the last loss
    bool       mayTryNow   = true;  // no delay owed since lastAttempt: new, or ended by a test
    IoSocket * sock        = nullptr;
    unsigned   ackBytes    = 0;  // file bytes since the last acknowledgement
    unsigned   idleClock   = 0;  // last receive
    unsigned   keepAliveClock = 0;  // last receive or keep-alive sent
    uint32_t   wordA       = 0;
    uint32_t   depTableFileId = 0;
    uint32_t   exeFileId   = 0;
    uint8_t    sendSerial  = FILECLI_SERIAL_INITIAL;
    uint8_t    recvSerial  = FILECLI_SERIAL_INITIAL;
    unsigned   fastCount   = 0;
    unsigned   slowCount   = 0;
    unsigned   serialTime  = 0;  // of the last send-serial step
    unsigned   windowSent  = FILECLI_WINDOW_INITIAL;
    unsigned   window[FILECLI_NUM_MODES] = { FILECLI_WINDOW_INITIAL, FILECLI_WINDOW_MIN };
    // Records longer than FILECLI_RECORD_IN_PLACE_BYTES are assembled here.
    uint8_t *  msgAlloc    = nullptr;
    unsigned   msgFill     = 0;
    unsigned   msgEnd      = 0;  // length of the record being assembled; 0 when none

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

// The file in transfer.
struct FcSrvFile {
    uint32_t  fileId;
    unsigned  outputBytes;
    unsigned  compressedBytes;  // 0 when no file is in transfer
    uint32_t  crc;
    uint8_t * data;
    unsigned  fill;
};

// All under lock.
struct FcSrvState {
    CCritSect                              lock;
    FileServer *                           currSrv = nullptr;
    THash<FileServer, THashKeyVal<uint32_t>> servers{ &FileServer::hashLink };
    TList<FileServer>                      groups[FCSRV_NUM_GROUPS];
    unsigned                               connecting = 0;  // overall
    unsigned                               groupCount[FCSRV_NUM_GROUPS] = {};  // connecting or connected
    unsigned                               mode = 0;
    bool                                   transferActive = false;
    bool                                   shuttingDown = false;
    unsigned                               pendingLookups = 0;  // one bit per name
    unsigned                               unlockedCalls = 0;   // callbacks in FcSrvUnlocked
    unsigned                               lastLookup = 0;
    bool                                   fqdn = false;
    uint8_t                                dns2dc[FCSRV_NUM_NAMES] = {};
    FcSrvFile                              file = {};
    unsigned                               totalBytes = 0;
    unsigned                               clientPort = FILECLI_DEFAULT_PORT;
    unsigned                               portSaveTicks = 0;
    ExeTimer *                             timer = nullptr;
    PropContext *                          context = nullptr;
    bool                                   manualTimer = false;

    FcSrvState ();
};

extern FcSrvState s_fcSrv;

// With the lock held.
void         FcSrvLost (FileServer * srv);
void         FcSrvSelect ();
void         FcSrvConnect (unsigned group);
FileServer * FcSrvFindOrAdd (const NetAddress & addr, unsigned group);
// Consumes what it can of the bytes; false on a protocol error.
bool         FcSrvReceive (FileServer * srv, const uint8_t * data, unsigned bytes, unsigned * consumed);
void         FcSrvSendRecord (FileServer * srv, uint8_t type, const void * body, unsigned bodyBytes);
void         FcSrvSendWindowIfChanged (FileServer * srv);
void         FcSrvBumpSerial (FileServer * srv);
void         FcSrvFreeFile ();
// Runs fn with the lock released. The caller goes on with its server after
// fn: FcSrvStop waits for it rather than destroy the server under it.
template <class F> void FcSrvUnlocked (F fn) {
    ++s_fcSrv.unlockedCalls;
    s_fcSrv.lock.Leave();
    fn();
    s_fcSrv.lock.Enter();
    --s_fcSrv.unlockedCalls;
}

// The timer procedure. For tests: with the manual timer set before
// FcSrvStart the timer is created disarmed and the test runs the ticks.
int  FcSrvOnTimer (void * param);
void FcSrvSetManualTimer (bool manual);
// For tests: every dropped server may be tried again at the next tick, as
// if its reconnection delay had passed.
void FcSrvEndReconnectDelays ();
