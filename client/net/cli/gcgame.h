#pragma once
// The game-server connection (protocol 0): its opening through the connect
// request, its leaving, and the network client's own few messages on it.
// Every game-state module sends on GcApiGetGameConnection().

#include "base/os/exeaddr.h"
#include "base/rtl/error.h"

#include <cstdint>

struct MsgConn;

constexpr uint32_t GC_GAME_PREAMBLE_WORD  = 0x000C0500;
constexpr unsigned GC_GAME_PREAMBLE_BYTES = 64;
constexpr float    GC_GAME_LEAVE_SECONDS  = 4.0f;

// The result of the connect request (event 30): 48 bytes.
struct GcConnectGameResult {
    int32_t    error;
    uint32_t   words[2];
    NetAddress address;
    uint32_t   moreWords[3];
};
STATIC_ASSERT(sizeof(GcConnectGameResult) == 48);

void GcGameRegister ();
void GcGameUnregister ();

// Opens the game connection: asserts that none is being opened.
void GcGameConnect (uint32_t serial, const NetAddress & address, unsigned preambleBytes, const void * preamble);
bool GcGameIsConnecting ();
// 0 none; 5 connect failed; 7 closed; 1 leaving; else the server's error.
int  GcGameGetError ();
MsgConn * GcApiGetGameConnection ();
// Says goodbye once (message 8), then closes the sockets after 4 seconds,
// at once without a message connection.
void GcGameLeave ();

// Cancels earlier map transfers and game connections and leaves the game
// server, then queues the connect request. words: the request's first,
// second, fourth, fifth and sixth words (the third is the address).
void GcApiConnectGame (uint32_t word1, uint32_t word2, const NetAddress & address, uint32_t word4, uint32_t word5,
                       uint32_t word6);
