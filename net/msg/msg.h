#pragma once
// The message layer: messages described as lists of field commands, packed
// little-endian onto an enciphered TCP stream and unpacked into flat records
// that the receiving module's handler reads.
//
// A module states its messages as MsgSendDef and MsgRecvDef tables,
// registers them per protocol with MsgChannelRegister (from a static
// initializer), fills a record laid out by the description and sends it with
// MsgConnSendPacked. Received messages reach the handler of their id as a
// record of the same layout. Errors in descriptions or records are assertions;
// errors in received data end the connection.

#include <cstddef>
#include <cstdint>

struct Bignum;
struct IoSocket;

// ---------------------------------------------------------------------------
// Field commands
// ---------------------------------------------------------------------------

// Bits 0-3 type, 4-7 index, 8-31 count.
using MsgField = uint32_t;

#define MSG_FIELD_TYPE_GET(cmd)  ((cmd) & 0xF)
#define MSG_FIELD_INDEX_GET(cmd) (((cmd) >> 4) & 0xF)
#define MSG_FIELD_COUNT_GET(cmd) ((cmd) >> 8)

// Field types. Wire bytes / record slot per type:
//   WORD, VEC1      4 / 4            one 32-bit value (index: a tag, ignored)
//   VEC2, VEC3      8, 12 / same     two or three 32-bit values
//   INT, XINT       N / 4            the low N (1 to 4) bytes, zero-extended on receipt
//   BYTES, XBYTES   N / N            N bytes as stored
//   COUNT           2 / 4 + N x E    element count C <= N of the variable field after it,
//                                    whose elements (E = 1 << index bytes) fill its slot
//   VAR, XVAR       C x E / none     the elements counted by the count field before it
//   STR             2 + 2 x L / 2 x N  UTF-16 text of L < N units, NUL-terminated in the record
//   STRUCT          1 + items / 4 + N items  the last top-level field; all later
//                                    commands are its members, repeated per item
enum : unsigned {
    MSG_FIELD_WORD   = 0,
    MSG_FIELD_VEC1   = 1,
    MSG_FIELD_VEC2   = 2,
    MSG_FIELD_VEC3   = 3,
    MSG_FIELD_INT    = 4,
    MSG_FIELD_BYTES  = 5,
    MSG_FIELD_VAR    = 6,
    MSG_FIELD_STR    = 7,
    MSG_FIELD_XINT   = 8,
    MSG_FIELD_XBYTES = 9,
    MSG_FIELD_XVAR   = 10,
    MSG_FIELD_COUNT  = 11,
    MSG_FIELD_STRUCT = 12,
};

constexpr unsigned MSG_MAX_BUFFER_SIZE        = 8192;  // largest record of any description
constexpr unsigned MSG_FIELD_MAX_STRUCT_COUNT = 128;

constexpr MsgField MsgFieldMake (unsigned type, unsigned index, unsigned count) {
    return (MsgField) (type | index << 4 | count << 8);
}
constexpr unsigned MsgFieldLog2 (unsigned bytes) {
    unsigned index = 0;
    while (bytes > 1) {
        bytes >>= 1;
        ++index;
    }
    return index;
}

// The notation of the message catalogue: int4 is MsgFieldInt(4), str32
// MsgFieldStr(32), count16x4 MsgFieldCount(16, 4), word:1 MsgFieldWord(1).
constexpr MsgField MsgFieldWord (unsigned tag = 0) { return MsgFieldMake(MSG_FIELD_WORD, tag, 0); }
constexpr MsgField MsgFieldVec1 (unsigned tag = 0) { return MsgFieldMake(MSG_FIELD_VEC1, tag, 0); }
constexpr MsgField MsgFieldVec2 (unsigned tag = 0) { return MsgFieldMake(MSG_FIELD_VEC2, tag, 0); }
constexpr MsgField MsgFieldVec3 (unsigned tag = 0) { return MsgFieldMake(MSG_FIELD_VEC3, tag, 0); }
constexpr MsgField MsgFieldInt (unsigned bytes) { return MsgFieldMake(MSG_FIELD_INT, 0, bytes); }
constexpr MsgField MsgFieldXInt (unsigned bytes) { return MsgFieldMake(MSG_FIELD_XINT, 0, bytes); }
constexpr MsgField MsgFieldBytes (unsigned bytes) { return MsgFieldMake(MSG_FIELD_BYTES, 0, bytes); }
constexpr MsgField MsgFieldXBytes (unsigned bytes) { return MsgFieldMake(MSG_FIELD_XBYTES, 0, bytes); }
constexpr MsgField MsgFieldVar () { return MsgFieldMake(MSG_FIELD_VAR, 0, 0); }
constexpr MsgField MsgFieldXVar () { return MsgFieldMake(MSG_FIELD_XVAR, 0, 0); }
constexpr MsgField MsgFieldStr (unsigned chars) { return MsgFieldMake(MSG_FIELD_STR, 1, chars); }
// elementBytes must be a power of two.
constexpr MsgField MsgFieldCount (unsigned count, unsigned elementBytes) {
    return MsgFieldMake(MSG_FIELD_COUNT, MsgFieldLog2(elementBytes), count);
}
constexpr MsgField MsgFieldStruct (unsigned count) { return MsgFieldMake(MSG_FIELD_STRUCT, 0, count); }

// ---------------------------------------------------------------------------
// Descriptions
// ---------------------------------------------------------------------------

// cmds[0] is the message id, cmds[1 .. count - 1] the field commands; a
// message without fields has count 1. Descriptions live for the whole run.
struct MsgSendDef {
    const MsgField * cmds;
    unsigned         count;
};

// The record of a received message: the id word, then one slot per field,
// no padding. It is overwritten by the next message: copy out what you keep.
// param is the one given to MsgConnReceive. Nonzero goes on; 0 is a protocol
// error that ends the connection.
using FMsgRecvDispatch = int (*)(const void * record, void * param);

struct MsgRecvDef {
    const MsgField * cmds;
    unsigned         count;
    FMsgRecvDispatch dispatch;
};

#define MSG_SEND_DEF(cmds)           { (cmds), (unsigned) (sizeof(cmds) / sizeof((cmds)[0])) }
#define MSG_RECV_DEF(cmds, dispatch) { (cmds), (unsigned) (sizeof(cmds) / sizeof((cmds)[0])), (dispatch) }

// Validates one description (assertions) and returns the size of its largest
// record, counting one struct item more than the record holds. maxFieldBytes
// limits every single field.
unsigned MsgDefCalcMaxBytes (const MsgField cmds[], unsigned count, unsigned maxFieldBytes);

// ---------------------------------------------------------------------------
// Channels: the descriptions of one protocol, indexed by message id
// ---------------------------------------------------------------------------

enum : unsigned {
    MSG_PROTOCOL_GAME = 0,
    MSG_PROTOCOL_AUTH = 3,
};

struct MsgChannel;

// Adds tables to the channel of (protocol, owner); either may be empty. Ids
// are unique per direction. The client registers with owner 0: its fields
// are limited to 512 bytes when sent and 4096 bytes when received. Safe from
// static initializers; not allowed while a connection holds the channel.
void MsgChannelRegister (unsigned protocol, uintptr_t owner, const MsgSendDef sendDefs[], unsigned sendCount,
                         const MsgRecvDef recvDefs[], unsigned recvCount);
// Removes the channel from the registry; connections keep theirs.
void MsgChannelUnregister (unsigned protocol, uintptr_t owner);
// A reference for a connection, and the size of the channel's largest
// receive record; null and 0 when nothing is registered. Any thread.
MsgChannel * MsgChannelAcquire (unsigned protocol, uintptr_t owner, unsigned * maxRecvBytes);
void         MsgChannelRelease (MsgChannel * channel);
// The id must be described (assertion).
const MsgSendDef * MsgChannelGetSendDef (MsgChannel * channel, unsigned messageId);
// Null for an undescribed id.
const MsgRecvDef * MsgChannelGetRecvDef (MsgChannel * channel, unsigned messageId);
// At exit: releases every channel and the registry.
void MsgChannelReleaseAll ();

// ---------------------------------------------------------------------------
// Connections
// ---------------------------------------------------------------------------

enum : unsigned {
    MSGCONN_MODE_HANDSHAKE = 1,
    MSGCONN_MODE_ENCRYPTED = 2,
};

constexpr unsigned MSG_SEND_BUFFER_BYTES = 1460;  // one TCP segment
constexpr unsigned MSG_KEY_PARAMS_BYTES  = 136;
constexpr unsigned MSG_SESSION_KEY_BYTES = 20;

struct MsgConn;
struct MsgQueue;

// Called once the handshake ends: errorCode 0 when the session starts, else
// the server's code. param is the one given to MsgConnReceive. 0 fails the
// receive call.
using FMsgConnHandshake = int (*)(void * param, unsigned errorCode);

// Null when no channel of (protocol, owner 0) exists. Otherwise sends the
// client's handshake record on the socket (which may be null: then nothing is
// written). keyParams is the server's key-exchange block (see
// MsgConnGetKeyParams); the seed (up to 20 bytes) makes the client's secret,
// random when seedBytes is 0. A connection belongs to one thread.
MsgConn * MsgConnCreate (IoSocket * sock, unsigned protocol, FMsgConnHandshake callback, unsigned keyParamBytes,
                         const void * keyParams, unsigned seedBytes, const void * seed);
// disconnect deletes the socket too; a playerId other than 0 clears that
// entry of the per-player table. Unsent bytes are dropped.
void MsgConnDestroy (MsgConn * msgConn, bool disconnect, unsigned playerId);
// Consumes bytes received on the socket, in pieces of any size. False is a
// protocol error (the connection refuses all later data); the caller closes
// the connection.
bool MsgConnReceive (MsgConn * mc, const void * data, unsigned bytes, void * param);
// Enciphers and sends the buffered bytes, if any.
void MsgConnFlush (MsgConn * mc);
void MsgConnSetNagle (MsgConn * mc, bool enable);
// Null detaches. A connection joins its queue's list when it packs a message.
void MsgConnSetQueue (MsgConn * mc, MsgQueue * queue);
// Appends raw bytes to the send buffer; a full buffer is sent at once.
void MsgConnWrite (MsgConn * mc, unsigned bytes, const void * data);

// Both drop the message while the handshake runs. The record is laid out by
// the send description of its first word; bytes is its full size, with room
// for every item of a struct.
void MsgConnSendPacked (MsgConn * mc, unsigned bytes, const void * data);
// msg: the id, then per field its arguments: one value per WORD, VEC1, INT,
// COUNT; two or three for VEC2, VEC3; a pointer for BYTES, VAR (C x E bytes)
// and STR (NUL-terminated text); for STRUCT the item count, then each item's
// arguments. Words are pointer-sized so that pointers fit.
void MsgConnSend (MsgConn * mc, const uintptr_t msg[], unsigned count);

// The server's key-exchange block: 32-bit version 1, 32-bit generator, 64-byte
// prime and 64-byte server public value, all little-endian. The built-in one
// is a default: operators set the block of their servers at start-up.
const void * MsgConnGetKeyParams (unsigned * bytes);
void         MsgConnSetKeyParams (unsigned bytes, const void * params);
// The client's step of the key exchange: a 512-bit secret x drawn from the
// seed; shared = server public ^ x mod p, pub = g ^ x mod p. A block of
// another size or version leaves both empty.
void MsgConnCalcKeyExchange (unsigned paramBytes, const void * params, unsigned seedBytes, const void * seed,
                             Bignum * shared, Bignum * pub);

// ---------------------------------------------------------------------------
// Session cipher
// ---------------------------------------------------------------------------

struct MsgCrypt {
    uint32_t i;
    uint32_t j;
    uint8_t  s[256];
};

// At most 20 key bytes.
void MsgCryptInit (MsgCrypt * cipher, unsigned keyBytes, const void * key);
// out may be in.
void MsgCryptProcess (MsgCrypt * cipher, unsigned bytes, const void * in, void * out);

// ---------------------------------------------------------------------------
// Send queue: connections that packed messages, flushed together
// ---------------------------------------------------------------------------

MsgQueue * MsgQueueCreate (unsigned intervalMs);
void       MsgQueueDestroy (MsgQueue * msgQ);
// Sends every listed connection's buffer, in the order they last queued.
void       MsgQueueFlush (MsgQueue * msgQ);
// Seconds until the next flush is due, negative when overdue, +infinity when
// no connection waits.
float      MsgQueueGetTimeToFlush (MsgQueue * msgQ);
void       MsgQueueSetInterval (MsgQueue * msgQ, unsigned intervalMs);

// ---------------------------------------------------------------------------
// Traffic counters (bytes plus 52 per socket read or write); any thread
// ---------------------------------------------------------------------------

enum : unsigned {
    MSG_PERF_RECV = 0,
    MSG_PERF_SEND = 1,
};

void     MsgPerfAddBytes (unsigned counter, unsigned bytes);
// Over the last four seconds or so.
unsigned MsgPerfGetBytesPerSecond (unsigned counter);
