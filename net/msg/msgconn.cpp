// The message connection: a one-round Diffie-Hellman handshake in the clear,
// then every byte of both directions enciphered with RC4 under the session
// key that the server sends masked with the shared secret.
//
// Both directions start from the same cipher state: the peer must do the
// same, so it is kept, although it puts one key stream under two texts.
// Handshake records may arrive cut over several reads; they are gathered
// before they are judged.

#include "net/msg/msglocal.h"

#include "base/os/exesock.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/services/bignum/bignum.h"
#include "net/gamelib/randompool.h"

#include <cstring>
#include <new>

namespace {

enum : unsigned {
    HANDSHAKE_CLIENT_PUBLIC = 0,
    HANDSHAKE_SESSION_KEY   = 1,
    HANDSHAKE_ERROR         = 2,
};

constexpr unsigned HANDSHAKE_HEADER_BYTES      = 2;
constexpr unsigned HANDSHAKE_SESSION_KEY_BYTES = HANDSHAKE_HEADER_BYTES + MSG_SESSION_KEY_BYTES;
constexpr unsigned HANDSHAKE_ERROR_MIN_BYTES   = HANDSHAKE_HEADER_BYTES + 4;
// Received bytes are deciphered on the stack in pieces of this size.
constexpr unsigned RECV_CHUNK_BYTES = 4096;

constexpr size_t RecordOffset () {
    return (sizeof(MsgConn) + 7) & ~(size_t) 7;
}

void WriteOut (MsgConn * mc, const void * data, unsigned bytes) {
    if (mc->output)
        mc->output(mc->outputParam, data, bytes);
    else if (mc->socket)
        IoSocketSend(mc->socket, data, bytes);
}

void FlushBuffer (MsgConn * mc) {
    ASSERT(mc->mode == MSGCONN_MODE_ENCRYPTED);
    unsigned bytes = (unsigned) (mc->sendPos - mc->sendBuffer);
    uint8_t  cipher[MSG_SEND_BUFFER_BYTES];
    MsgCryptProcess(&mc->sendCipher, bytes, mc->sendBuffer, cipher);
    WriteOut(mc, cipher, bytes);
    mc->sendPos = mc->sendBuffer;
    if (PropIsInteractive())
        MsgPerfAddBytes(MSG_PERF_SEND, bytes + MSG_PERF_PACKET_OVERHEAD);
}

// One complete handshake record. False fails the receive call.
bool HandshakeRecord (MsgConn * mc, void * param) {
    const uint8_t * record = mc->handshake;
    switch (record[0]) {
        case HANDSHAKE_SESSION_KEY: {
            uint8_t sessionKey[MSG_SESSION_KEY_BYTES];
            for (unsigned k = 0; k < MSG_SESSION_KEY_BYTES; ++k)
                sessionKey[k] = record[HANDSHAKE_HEADER_BYTES + k] ^ mc->keyBlock[k];
            MsgConnStartSession(mc, sessionKey);
            MemZero(sessionKey, sizeof(sessionKey));
            return !mc->callback || mc->callback(param, 0);
        }
        case HANDSHAKE_ERROR: {
            const uint8_t * body  = record + HANDSHAKE_HEADER_BYTES;
            unsigned        error = body[0] | body[1] << 8 | body[2] << 16 | (unsigned) body[3] << 24;
            LogPrintf(LOG_ERROR, "MsgConn: protocol %u handshake refused by the server, error %u", mc->protocol, error);
            if (mc->callback)
                mc->callback(param, error);
            return false;
        }
        default:
            ASSERT_SWITCH(record[0]);
    }
}

// Gathers handshake records from the front of the data. Returns false on a
// malformed record; otherwise *used is the bytes taken, which stop at the end
// of the record that starts the session.
bool Handshake (MsgConn * mc, const uint8_t data[], unsigned bytes, unsigned * used, void * param) {
    unsigned pos = 0;
    while (pos < bytes && mc->mode != MSGCONN_MODE_ENCRYPTED) {
        while (mc->handshakeBytes < HANDSHAKE_HEADER_BYTES && pos < bytes)
            mc->handshake[mc->handshakeBytes++] = data[pos++];
        unsigned type = mc->handshake[0];
        if (type > HANDSHAKE_ERROR || type == HANDSHAKE_CLIENT_PUBLIC) {
            LogPrintf(LOG_ERROR, "MsgConn: protocol %u handshake record of type %u", mc->protocol, type);
            return false;
        }
        if (mc->handshakeBytes < HANDSHAKE_HEADER_BYTES)
            break;
        unsigned length = mc->handshake[1];
        if ((type == HANDSHAKE_SESSION_KEY && length != HANDSHAKE_SESSION_KEY_BYTES)
            || (type == HANDSHAKE_ERROR && length < HANDSHAKE_ERROR_MIN_BYTES)) {
            LogPrintf(LOG_ERROR, "MsgConn: protocol %u handshake record of type %u with length %u", mc->protocol,
                      type, length);
            return false;
        }
        unsigned take = length - mc->handshakeBytes;
        if (take > bytes - pos)
            take = bytes - pos;
        memcpy(mc->handshake + mc->handshakeBytes, data + pos, take);
        mc->handshakeBytes += take;
        pos += take;
        if (mc->handshakeBytes < length)
            break;
        mc->handshakeBytes = 0;
        if (!HandshakeRecord(mc, param))
            return false;
    }
    *used = pos;
    return true;
}

} // namespace

MsgConn * MsgConnCreateOwned (IoSocket * sock, unsigned protocol, uintptr_t owner, FMsgConnHandshake callback,
                              unsigned keyParamBytes, const void * keyParams, unsigned seedBytes, const void * seed) {
    unsigned     maxRecvBytes;
    MsgChannel * channel = MsgChannelAcquire(protocol, owner, &maxRecvBytes);
    if (!channel)
        return nullptr;

    void *    block = MEM_ALLOC_ZERO(RecordOffset() + maxRecvBytes);
    MsgConn * mc    = new (block) MsgConn();
    mc->socket      = sock;
    mc->protocol    = protocol;
    mc->channel     = channel;
    mc->valid       = 1;
    mc->record      = (uint8_t *) block + RecordOffset();
    mc->recordPos   = mc->record;
    mc->sendPos     = mc->sendBuffer;
    mc->mode        = MSGCONN_MODE_HANDSHAKE;
    mc->callback    = callback;

    if (seedBytes) {
        ASSERT(seed);
        memcpy(mc->keyBlock, seed, seedBytes < MSG_SESSION_KEY_BYTES ? seedBytes : MSG_SESSION_KEY_BYTES);
    }
    else {
        RandomPoolFill(sizeof(mc->keyBlock), mc->keyBlock);
    }

    Bignum shared;
    Bignum pub;
    MsgConnCalcKeyExchange(keyParamBytes, keyParams, sizeof(mc->keyBlock), mc->keyBlock, &shared, &pub);

    MemZero(mc->keyBlock, sizeof(mc->keyBlock));
    unsigned        sharedBytes;
    const uint8_t * sharedData = (const uint8_t *) BignumGetBytes(&shared, &sharedBytes);
    if (sharedBytes)
        memcpy(mc->keyBlock, sharedData, sharedBytes < MSG_SESSION_KEY_BYTES ? sharedBytes : MSG_SESSION_KEY_BYTES);

    if (sock) {
        unsigned pubBytes;
        const void * pubData = BignumGetBytes(&pub, &pubBytes);
        ASSERT(pubBytes <= MSG_PUBLIC_MAX_BYTES);
        uint8_t record[HANDSHAKE_HEADER_BYTES + MSG_PUBLIC_MAX_BYTES];
        record[0] = HANDSHAKE_CLIENT_PUBLIC;
        record[1] = (uint8_t) (HANDSHAKE_HEADER_BYTES + pubBytes);
        if (pubBytes)
            memcpy(record + HANDSHAKE_HEADER_BYTES, pubData, pubBytes);
        IoSocketSend(sock, record, HANDSHAKE_HEADER_BYTES + pubBytes);
    }

    if (sharedBytes)
        MemZero((void *) sharedData, sharedBytes);
    BignumFree(&shared);
    BignumFree(&pub);
    return mc;
}

MsgConn * MsgConnCreate (IoSocket * sock, unsigned protocol, FMsgConnHandshake callback, unsigned keyParamBytes,
                         const void * keyParams, unsigned seedBytes, const void * seed) {
    return MsgConnCreateOwned(sock, protocol, 0, callback, keyParamBytes, keyParams, seedBytes, seed);
}

void MsgConnDestroy (MsgConn * msgConn, bool disconnect, unsigned playerId) {
    ASSERT(msgConn);
    MsgChannelRelease(msgConn->channel);
    if (disconnect && msgConn->socket)
        IoSocketDelete(msgConn->socket);
    if (playerId)
        MsgPropClearConn(msgConn, playerId);
    MsgQueueUnlink(msgConn);
    MemZero(msgConn->keyBlock, sizeof(msgConn->keyBlock));
    msgConn->~MsgConn();
    MemFree(msgConn);
}

void MsgConnStartSession (MsgConn * mc, const uint8_t sessionKey[MSG_SESSION_KEY_BYTES]) {
    ASSERT(mc->mode == MSGCONN_MODE_HANDSHAKE);
    MsgCryptInit(&mc->recvCipher, MSG_SESSION_KEY_BYTES, sessionKey);
    mc->sendCipher = mc->recvCipher;
    mc->mode       = MSGCONN_MODE_ENCRYPTED;
}

bool MsgConnReceive (MsgConn * mc, const void * data, unsigned bytes, void * param) {
    ASSERT(mc);
    ASSERT(data || !bytes);
    if (PropIsInteractive())
        MsgPerfAddBytes(MSG_PERF_RECV, bytes + MSG_PERF_PACKET_OVERHEAD);
    if (!mc->valid)
        return false;

    const uint8_t * in = (const uint8_t *) data;
    if (mc->mode != MSGCONN_MODE_ENCRYPTED) {
        unsigned used;
        if (!Handshake(mc, in, bytes, &used, param))
            return false;
        in += used;
        bytes -= used;
    }

    while (bytes) {
        uint8_t  plain[RECV_CHUNK_BYTES];
        unsigned chunk = bytes < RECV_CHUNK_BYTES ? bytes : RECV_CHUNK_BYTES;
        MsgCryptProcess(&mc->recvCipher, chunk, in, plain);
        mc->readPos = plain;
        mc->readEnd = plain + chunk;
        bool ok     = MsgConnUnpack(mc, param);
        mc->readPos = nullptr;
        mc->readEnd = nullptr;
        if (!ok) {
            mc->valid = 0;
            return false;
        }
        in += chunk;
        bytes -= chunk;
    }
    return true;
}

void MsgConnWrite (MsgConn * mc, unsigned bytes, const void * data) {
    ASSERT(mc);
    ASSERT(data || !bytes);
    const uint8_t * src = (const uint8_t *) data;
    while (bytes) {
        unsigned room = (unsigned) (mc->sendBuffer + MSG_SEND_BUFFER_BYTES - mc->sendPos);
        unsigned take = bytes < room ? bytes : room;
        memcpy(mc->sendPos, src, take);
        mc->sendPos += take;
        src += take;
        bytes -= take;
        if (mc->sendPos == mc->sendBuffer + MSG_SEND_BUFFER_BYTES)
            FlushBuffer(mc);
    }
}

void MsgConnFlush (MsgConn * mc) {
    ASSERT(mc);
    if (mc->sendPos != mc->sendBuffer)
        FlushBuffer(mc);
}

void MsgConnSetNagle (MsgConn * mc, bool enable) {
    ASSERT(mc);
    if (mc->socket)
        IoSocketSetNagle(mc->socket, enable);
}

void MsgConnSetOutput (MsgConn * mc, FMsgConnOutput proc, void * param) {
    ASSERT(mc);
    mc->output      = proc;
    mc->outputParam = param;
}

bool MsgConnIsEncrypted (const MsgConn * mc) {
    ASSERT(mc);
    return mc->mode == MSGCONN_MODE_ENCRYPTED;
}
