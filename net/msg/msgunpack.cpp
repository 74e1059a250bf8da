// The resumable unpacker. Messages carry no length, so a message may end in
// any later read: every step that finds too few bytes returns with the
// cursor intact, and the next read resumes at the same byte, even inside an
// id, a count or a single word. The record area is sized for the channel's
// largest receive record and every limit is checked before a write, so no
// received value can move a read or a write outside its buffer.

#include "net/msg/msglocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <cstring>

namespace {

// False when the bytes of this call ran out; the bytes read so far stay in
// the accumulator.
bool ReadInt (MsgConn * mc, unsigned bytes, uint32_t * value) {
    unsigned bits = 8 * bytes;
    if (!mc->readAccBits && (size_t) (mc->readEnd - mc->readPos) >= bytes) {
        uint32_t v = 0;
        for (unsigned b = 0; b < bytes; ++b)
            v |= (uint32_t) mc->readPos[b] << (8 * b);
        mc->readPos += bytes;
        *value = v;
        return true;
    }
    while (mc->readAccBits < bits) {
        if (mc->readPos == mc->readEnd)
            return false;
        mc->readAcc |= (uint32_t) *mc->readPos++ << mc->readAccBits;
        mc->readAccBits += 8;
    }
    *value          = mc->readAcc;
    mc->readAcc     = 0;
    mc->readAccBits = 0;
    return true;
}

// Copies the rest of a field's bytes, recvFieldOffset counting those done.
bool ReadBytes (MsgConn * mc, uint8_t * dest, unsigned bytes) {
    unsigned want  = bytes - mc->recvFieldOffset;
    unsigned avail = (unsigned) (mc->readEnd - mc->readPos);
    unsigned take  = want < avail ? want : avail;
    memcpy(dest + mc->recvFieldOffset, mc->readPos, take);
    mc->readPos += take;
    mc->recvFieldOffset += take;
    return mc->recvFieldOffset == bytes;
}

void Store32 (uint8_t * dest, uint32_t value) {
    memcpy(dest, &value, sizeof(value));
}

bool ProtocolError (MsgConn * mc, const char what[], unsigned value) {
    unsigned messageId = mc->recvMsg ? mc->recvMsg->cmds[0] : value;
    unsigned field     = mc->recvMsg ? (unsigned) (mc->recvCmd - mc->recvMsg->cmds) : 0;
    LogPrintf(LOG_ERROR, "MsgConn: protocol %u message %u field %u: %s %u", mc->protocol, messageId, field, what,
              value);
    return false;
}

void ClearCursor (MsgConn * mc) {
    mc->recvMsg           = nullptr;
    mc->recvCmd           = nullptr;
    mc->recvStructCmd     = nullptr;
    mc->recvStructCount   = 0;
    mc->recvFieldOffset   = 0;
    mc->recvFieldBytes    = 0;
    mc->recvFieldMaxBytes = 0;
    mc->recordPos         = mc->record;
}

} // namespace

bool MsgConnUnpack (MsgConn * mc, void * param) {
    for (;;) {
        if (!mc->recvMsg) {
            uint32_t messageId;
            if (!ReadInt(mc, sizeof(uint16_t), &messageId))
                return true;
            const MsgRecvDef * recvMsg = MsgChannelGetRecvDef(mc->channel, messageId);
            if (!recvMsg)
                return ProtocolError(mc, "unknown message id", messageId);
            ASSERT(!mc->recvFieldOffset);
            ASSERT(!mc->recvFieldBytes);
            ASSERT(!mc->recvFieldMaxBytes);
            ASSERT(!mc->recvStructCount);
            mc->recvMsg   = recvMsg;
            mc->recvCmd   = recvMsg->cmds + 1;
            mc->recordPos = mc->record;
            Store32(mc->recordPos, messageId);
            mc->recordPos += sizeof(dword);
        }

        const MsgField * cmdEnd = mc->recvMsg->cmds + mc->recvMsg->count;
        while (mc->recvCmd < cmdEnd) {
            MsgField cmd        = *mc->recvCmd;
            unsigned fieldCount = MSG_FIELD_COUNT_GET(cmd);
            switch (MSG_FIELD_TYPE_GET(cmd)) {
                case MSG_FIELD_WORD: {
                    uint32_t value;
                    if (!ReadInt(mc, sizeof(dword), &value))
                        return true;
                    Store32(mc->recordPos, value);
                    mc->recordPos += sizeof(dword);
                    break;
                }
                case MSG_FIELD_VEC1:
                case MSG_FIELD_VEC2:
                case MSG_FIELD_VEC3: {
                    unsigned words = MSG_FIELD_TYPE_GET(cmd);
                    while (mc->recvFieldOffset < words) {
                        uint32_t value;
                        if (!ReadInt(mc, sizeof(dword), &value))
                            return true;
                        Store32(mc->recordPos + mc->recvFieldOffset * sizeof(dword), value);
                        ++mc->recvFieldOffset;
                    }
                    mc->recordPos += words * sizeof(dword);
                    mc->recvFieldOffset = 0;
                    break;
                }
                case MSG_FIELD_INT:
                case MSG_FIELD_XINT: {
                    uint32_t value;
                    if (!ReadInt(mc, fieldCount, &value))
                        return true;
                    if (fieldCount < sizeof(dword))
                        value &= ((uint32_t) 1 << (8 * fieldCount)) - 1;
                    Store32(mc->recordPos, value);
                    mc->recordPos += sizeof(dword);
                    break;
                }
                case MSG_FIELD_BYTES:
                case MSG_FIELD_XBYTES:
                    if (!ReadBytes(mc, mc->recordPos, fieldCount))
                        return true;
                    mc->recordPos += fieldCount;
                    mc->recvFieldOffset = 0;
                    break;
                case MSG_FIELD_COUNT: {
                    uint32_t elements;
                    if (!ReadInt(mc, sizeof(uint16_t), &elements))
                        return true;
                    if (elements > fieldCount)
                        return ProtocolError(mc, "element count", elements);
                    Store32(mc->recordPos, elements);
                    mc->recordPos += sizeof(dword);
                    mc->recvFieldBytes    = elements << MSG_FIELD_INDEX_GET(cmd);
                    mc->recvFieldMaxBytes = fieldCount << MSG_FIELD_INDEX_GET(cmd);
                    break;
                }
                case MSG_FIELD_VAR:
                case MSG_FIELD_XVAR:
                    if (!ReadBytes(mc, mc->recordPos, mc->recvFieldBytes))
                        return true;
                    mc->recordPos += mc->recvFieldMaxBytes;
                    mc->recvFieldOffset   = 0;
                    mc->recvFieldBytes    = 0;
                    mc->recvFieldMaxBytes = 0;
                    break;
                case MSG_FIELD_STR: {
                    if (!mc->recvFieldMaxBytes) {
                        uint32_t strLen;
                        if (!ReadInt(mc, sizeof(uint16_t), &strLen))
                            return true;
                        if (strLen >= fieldCount)
                            return ProtocolError(mc, "text length", strLen);
                        mc->recvFieldBytes    = strLen * sizeof(wchar);
                        mc->recvFieldMaxBytes = fieldCount << MSG_FIELD_INDEX_GET(cmd);
                    }
                    if (!ReadBytes(mc, mc->recordPos, mc->recvFieldBytes))
                        return true;
                    ASSERT(mc->recvFieldOffset + sizeof(wchar) <= mc->recvFieldMaxBytes);
                    memset(mc->recordPos + mc->recvFieldOffset, 0, sizeof(wchar));
                    mc->recordPos += mc->recvFieldMaxBytes;
                    mc->recvFieldOffset   = 0;
                    mc->recvFieldBytes    = 0;
                    mc->recvFieldMaxBytes = 0;
                    break;
                }
                case MSG_FIELD_STRUCT: {
                    uint32_t items;
                    if (!ReadInt(mc, 1, &items))
                        return true;
                    if (items > fieldCount)
                        return ProtocolError(mc, "item count", items);
                    Store32(mc->recordPos, items);
                    mc->recordPos += sizeof(dword);
                    if (!items) {
                        mc->recvCmd = cmdEnd;
                        continue;
                    }
                    mc->recvStructCount = items;
                    mc->recvStructCmd   = mc->recvCmd + 1;
                    break;
                }
                default:
                    ASSERT_SWITCH(MsgField);
            }
            if (++mc->recvCmd == cmdEnd && mc->recvStructCount > 1) {
                --mc->recvStructCount;
                mc->recvCmd = mc->recvStructCmd;
            }
        }

        const MsgRecvDef * recvMsg = mc->recvMsg;
        mc->recvStructCount = 0;
        if (!recvMsg->dispatch(mc->record, param))
            return ProtocolError(mc, "refused by its handler", 0);
        ClearCursor(mc);
    }
}
