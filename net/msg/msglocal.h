#pragma once
// Private to the message layer (and its loopback test peer, which runs the
// same engine as the server side).

#include "net/msg/msg.h"

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "base/rtl/list.h"

// The units the descriptions are measured in: a 32-bit word and a UTF-16 unit.
using dword = uint32_t;
using wchar = uint16_t;

// A protocol id with bit 7 set allows 4096-byte fields both ways.
constexpr unsigned MSG_PROTOCOL_FLAG_LARGE   = 0x80;
constexpr unsigned MSG_FIELD_BYTES_SMALL     = 512;
constexpr unsigned MSG_FIELD_BYTES_LARGE     = 4096;
constexpr unsigned MSG_HANDSHAKE_MAX_BYTES   = 255;
constexpr unsigned MSG_PUBLIC_MAX_BYTES      = 64;
// Counted per socket read or write on top of its bytes: the headers of one
// TCP/IP packet.
constexpr unsigned MSG_PERF_PACKET_OVERHEAD  = 52;

struct MsgChannel : public RefObject {
    TLink              m_link;
    unsigned           m_protocol = 0;
    uintptr_t          m_owner = 0;
    unsigned           m_maxRecvBytes = 0;
    TArray<MsgSendDef> m_sendMsgs;
    TArray<MsgRecvDef> m_recvMsgs;

    int32_t GetRefCount () const { return RefCount(); }
};

// Writes enciphered bytes in place of the socket; false when they were not taken.
using FMsgConnOutput = bool (*)(void * param, const void * data, unsigned bytes);

struct MsgConn {
    IoSocket *         socket;
    unsigned           protocol;
    MsgChannel *       channel;
    TLink              queueLink;
    MsgQueue *         queue;

    // Unpacking cursor; all 0 between messages.
    const MsgRecvDef * recvMsg;
    const MsgField *   recvCmd;
    const MsgField *   recvStructCmd;
    unsigned           recvStructCount;
    unsigned           recvFieldOffset;
    unsigned           recvFieldBytes;
    unsigned           recvFieldMaxBytes;

    unsigned           valid;
    uint8_t *          recordPos;
    uint8_t *          sendPos;

    // Reader over the current call's deciphered bytes; the accumulator keeps
    // the bytes of a value cut between two calls.
    const uint8_t *    readPos;
    const uint8_t *    readEnd;
    uint32_t           readAcc;
    unsigned           readAccBits;

    unsigned           mode;
    FMsgConnHandshake  callback;
    uint8_t            keyBlock[MSG_SESSION_KEY_BYTES];
    MsgCrypt           recvCipher;
    MsgCrypt           sendCipher;
    uint8_t            sendBuffer[MSG_SEND_BUFFER_BYTES];

    // A handshake record gathered over several reads.
    uint8_t            handshake[MSG_HANDSHAKE_MAX_BYTES];
    unsigned           handshakeBytes;

    FMsgConnOutput     output;
    void *             outputParam;

    uint8_t *          record;  // the channel's largest receive record
};

// MsgConnCreate for any owner.
MsgConn * MsgConnCreateOwned (IoSocket * sock, unsigned protocol, uintptr_t owner, FMsgConnHandshake callback,
                              unsigned keyParamBytes, const void * keyParams, unsigned seedBytes, const void * seed);
// Enters the encrypted mode with both ciphers keyed by the session key.
void MsgConnStartSession (MsgConn * mc, const uint8_t sessionKey[MSG_SESSION_KEY_BYTES]);
// Sends through proc instead of the socket (a test peer's, or a test's probe).
void MsgConnSetOutput (MsgConn * mc, FMsgConnOutput proc, void * param);
bool MsgConnIsEncrypted (const MsgConn * mc);

// Unpacks the bytes between readPos and readEnd; false on a protocol error.
bool MsgConnUnpack (MsgConn * mc, void * param);
// After a message was packed: joins the tail of the connection's queue.
void MsgConnQueueLink (MsgConn * mc);
void MsgQueueUnlink (MsgConn * mc);
// Clears the per-player table's entry of the connection.
void MsgPropClearConn (MsgConn * msgConn, unsigned playerId);

// The limit of a single field for a channel's direction.
unsigned MsgChannelMaxFieldBytes (unsigned protocol, uintptr_t owner, bool send);
