#pragma once
// Requests of the authentication server, and the opening of a game
// connection, as transactions in one first-in, first-out queue: only the
// oldest is stepped, so requests are answered strictly one after another.
// Every transaction ends in a result event whose record begins with its
// error word. All of it runs on the application context's thread.

#include "base/rtl/list.h"
#include "base/rtl/mem.h"
#include "base/os/exeaddr.h"

#include <cstdint>

// Transaction codes: bit 31 always; bit 30 map transfers, district counts
// and the game connection; bit 28 asks for the session event at the end;
// bits 0-15 the kind.
using GcTransactionCode = uint32_t;

constexpr uint32_t GC_TRANS_BIT_ALWAYS        = 0x80000000;
constexpr uint32_t GC_TRANS_BIT_GAME          = 0x40000000;
constexpr uint32_t GC_TRANS_MASK_LEAVE_GAME   = 0x20000000;  // cancel masks only
constexpr uint32_t GC_TRANS_BIT_SESSION_EVENT = 0x10000000;
constexpr uint32_t GC_TRANS_KIND_MASK         = 0xFFFF;

enum : unsigned {
    GC_KIND_CREATE_ACCOUNT    = 0x00,
    GC_KIND_LOGIN             = 0x01,
    GC_KIND_CHANGE_EMAIL      = 0x02,
    GC_KIND_VALIDATION_MAIL   = 0x03,
    GC_KIND_RESET_PASSWORD    = 0x04,
    GC_KIND_CHANGE_PASSWORD   = 0x05,
    GC_KIND_SET_ACCOUNT_DATA  = 0x07,
    GC_KIND_DELETE_CHARACTER  = 0x0C,
    GC_KIND_DISTRICT_COUNTS   = 0x0E,
    GC_KIND_MAP_TRANSFER      = 0x0F,
    GC_KIND_CONNECT_GAME      = 0x10,
    GC_KIND_SELECT_CHARACTER  = 0x11,
    GC_KIND_CHARACTER_SUMMARY = 0x12,
    GC_KIND_RENAME_CHARACTER  = 0x13,
    GC_KIND_FRIEND_ADD        = 0x16,
    GC_KIND_FRIEND_RENAME     = 0x18,
    GC_KIND_SHOP_VALUE        = 0x1C,
    GC_KIND_SHOP_CATALOG      = 0x1D,
    GC_KIND_SHOP_BILLING      = 0x1E,
    GC_KIND_SHOP_TEXT         = 0x1F,
    GC_KIND_SHOP_PURCHASE     = 0x20,
    GC_KIND_SHOP_PHONE_CONFIRM = 0x21,
    GC_KIND_SHOP_PHONE_REQUEST = 0x22,
    GC_KIND_SHOP_PRICES       = 0x23,
    GC_KIND_SHOP_CLOSE        = 0x24,
    GC_KIND_SHOP_STATUS       = 0x25,
    GC_KIND_LOGIN_TEXT        = 0x26,
};

enum : int {
    GC_TRANS_STATE_NEW        = 0,
    GC_TRANS_STATE_DONE       = 1,
    GC_TRANS_STATE_CONNECTING = 2,
    GC_TRANS_STATE_REPLY      = 3,
};

// Errors the client itself gives requests.
enum : int {
    NET_ERROR_NONE      = 0,
    NET_ERROR_CANCELLED = 1,
    NET_ERROR_CONNECT   = 5,
    NET_ERROR_LOST      = 7,
    NET_ERROR_SESSION   = 14,  // from the server: the session ended; posts the session event
};

class CGcTransaction {
public:
    CGcTransaction (GcTransactionCode code, unsigned protocol);
    virtual ~CGcTransaction ();
    CGcTransaction (const CGcTransaction &) = delete;
    CGcTransaction & operator= (const CGcTransaction &) = delete;

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }

    // Asks for the connection; false waits for the next run. The base asks
    // for the authentication connection, keeping the name index.
    virtual bool Open ();
    // Sends the request message(s).
    virtual void Send () = 0;
    // Copies the error into the result record and posts the result event.
    virtual void Complete () = 0;
    // A name and an address sent by the server for this request.
    virtual void SetName (const wchar_t text[]);
    virtual void SetAddress (const NetAddress & address, uint32_t value);
    // A reply message of the authentication protocol that carries data for
    // this kind (ids 7, 9, 17, 20, 22, 26 to 31, 34 to 36, 38), as its
    // received record.
    virtual void Receive (unsigned messageId, const void * record);

    unsigned Kind () const { return m_code & GC_TRANS_KIND_MASK; }

    TLink             m_link;
    GcTransactionCode m_code;
    int               m_protocol;
    int               m_state = GC_TRANS_STATE_NEW;
    int               m_error = NET_ERROR_NONE;
    uint32_t          m_connectionId = 0;
    uint32_t          m_serial;
};

// Links a new transaction at the queue's tail. The caller then runs the queue.
void GcTransactionQueue (CGcTransaction * trans);
// Steps the head until it no longer changes.
void GcApiRun ();
// Cancels (error 1) every live transaction whose code shares a bit with
// mask & 0xFFFF0000 or whose kind equals mask & 0xFFFF; bit 29 also leaves
// the game server. They finish at their next step.
void GcApiCancelMatching (uint32_t mask);
void GcApiCancel (unsigned kind);
// Destroys every transaction without completing it.
void GcTransactionDestroyAll ();

// Reply helpers, by the serial that the reply echoes; a serial of no
// transaction waiting for its reply does nothing.
CGcTransaction * GcTransactionFindWaiting (uint32_t serial);
// Completes the waiting transaction with error; true when error is 0.
bool GcTransactionDone (uint32_t serial, int error);
void GcTransactionSetName (uint32_t serial, const wchar_t text[]);
void GcTransactionSetAddress (uint32_t serial, const NetAddress & address, uint32_t value, int error);

// For tests: the serial the next transaction follows.
void GcTransactionTestSetSerial (uint32_t serial);

// Codes of the network client's EVENT_POSTED results and notices (source 0).
enum : unsigned {
    NET_EVENT_SESSION_VALUE   = 10,   // auth message 1: uint32 session value
    NET_EVENT_EMAIL_STATUS    = 15,   // uint32
    NET_EVENT_ACCESS_CHANGED  = 26,   // none
    NET_EVENT_GAME_CONNECTED  = 30,   // GcConnectGameResult
    NET_EVENT_GAME_CLOSED     = 31,   // uint32 error
    NET_EVENT_FRIEND_ADDED    = 38,   // 104 bytes
    NET_EVENT_PLAYER_NOTICE_A = 40,   // 56 bytes
    NET_EVENT_PLAYER_NOTICE_B = 41,
    NET_EVENT_SESSION         = 43,   // uint32: a character is selected and the session logged in
    NET_EVENT_PLAYER_NAMES    = 44,   // 100 bytes
    NET_EVENT_SENDER_TEXT     = 45,   // word, name, text; text bytes with terminator + 46
    NET_EVENT_SERVER_MESSAGE  = 46,   // GcServerMessage
    NET_EVENT_PLAYER_CHANGED  = 48,   // 16-byte player id
    NET_EVENT_PLAYER_COUNT    = 50,   // uint32
    NET_EVENT_SERVER_FILE     = 51,   // none
    NET_EVENT_PING            = 162,  // none
};
