// Descriptions: their validation and the two packers. A message is packed
// into a stack buffer first and handed to the send buffer in one piece, so
// that a message never leaves half-packed.

#include "net/msg/msglocal.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

[[noreturn]] void DefError (unsigned messageId, const char file[], int line) {
    char text[32];
    StrPrintfA(text, sizeof(text), "MsgDefErr: %u", messageId);
    ErrorAssert(text, file, line);
}
#define MSG_DEF_ERROR(messageId) DefError((messageId), __FILE__, __LINE__)

uint32_t Load32 (const uint8_t * p) {
    uint32_t value;
    memcpy(&value, p, sizeof(value));
    return value;
}

uint16_t Load16 (const uint8_t * p) {
    uint16_t value;
    memcpy(&value, p, sizeof(value));
    return value;
}

// Every message fits: the wire form of a field is never larger than its
// record slot, and records are at most MSG_MAX_BUFFER_SIZE bytes.
class CPacker {
public:
    void PutInt (uint32_t value, unsigned bytes) {
        for (unsigned b = 0; b < bytes; ++b)
            m_data[m_bytes++] = (uint8_t) (value >> (8 * b));
    }
    void PutBytes (const void * data, unsigned bytes) {
        memcpy(m_data + m_bytes, data, bytes);
        m_bytes += bytes;
    }
    void Send (MsgConn * mc) { MsgConnWrite(mc, m_bytes, m_data); }

private:
    uint8_t  m_data[MSG_MAX_BUFFER_SIZE];
    unsigned m_bytes = 0;
};

} // namespace

unsigned MsgDefCalcMaxBytes (const MsgField cmds[], unsigned count, unsigned maxFieldBytes) {
    ASSERT(count);
    ASSERT(cmds);
    if (count == 1)
        return sizeof(dword);

    unsigned total                = sizeof(dword);
    uint64_t lastFieldMaxVarBytes = 0;
    unsigned structCmdStartBytes  = 0;
    unsigned structMaxCount       = 0;
    for (unsigned i = 1; i < count; ++i) {
        unsigned type = MSG_FIELD_TYPE_GET(cmds[i]);
        if (type != MSG_FIELD_VAR && type != MSG_FIELD_XVAR)
            ASSERT(!lastFieldMaxVarBytes);
        switch (type) {
            case MSG_FIELD_WORD:
            case MSG_FIELD_VEC1:
                total += sizeof(dword);
                break;
            case MSG_FIELD_VEC2:
                total += 2 * sizeof(dword);
                break;
            case MSG_FIELD_VEC3:
                total += 3 * sizeof(dword);
                break;
            case MSG_FIELD_INT:
            case MSG_FIELD_XINT: {
                unsigned cmdBytes = MSG_FIELD_COUNT_GET(cmds[i]);
                ASSERT(cmdBytes && (cmdBytes <= maxFieldBytes));
                ASSERT(cmdBytes <= sizeof(dword));
                total += sizeof(dword);
                break;
            }
            case MSG_FIELD_BYTES:
            case MSG_FIELD_XBYTES: {
                unsigned cmdBytes = MSG_FIELD_COUNT_GET(cmds[i]);
                ASSERT(cmdBytes && (cmdBytes <= maxFieldBytes));
                total += cmdBytes;
                break;
            }
            case MSG_FIELD_COUNT: {
                uint64_t currFieldMaxVarBytes = (uint64_t) MSG_FIELD_COUNT_GET(cmds[i]) << MSG_FIELD_INDEX_GET(cmds[i]);
                ASSERT(currFieldMaxVarBytes && (currFieldMaxVarBytes <= maxFieldBytes));
                lastFieldMaxVarBytes = currFieldMaxVarBytes;
                total += sizeof(dword);
                break;
            }
            case MSG_FIELD_VAR:
            case MSG_FIELD_XVAR:
                ASSERT(lastFieldMaxVarBytes && (lastFieldMaxVarBytes <= maxFieldBytes));
                total += (unsigned) lastFieldMaxVarBytes;
                lastFieldMaxVarBytes = 0;
                break;
            case MSG_FIELD_STR: {
                unsigned strChars = MSG_FIELD_COUNT_GET(cmds[i]);
                ASSERT(strChars && (strChars <= maxFieldBytes / sizeof(wchar)));
                ASSERT(! (strChars & (sizeof(dword) / sizeof(wchar) - 1)));
                ASSERT(1 << MSG_FIELD_INDEX_GET(cmds[i]) == sizeof(wchar));
                total += strChars * (unsigned) sizeof(wchar);
                break;
            }
            case MSG_FIELD_STRUCT:
                ASSERT(!structCmdStartBytes);
                structMaxCount = MSG_FIELD_COUNT_GET(cmds[i]);
                ASSERT(structMaxCount && (structMaxCount <= MSG_FIELD_MAX_STRUCT_COUNT));
                total += sizeof(dword);
                structCmdStartBytes = total;
                break;
            default:
                ASSERT_SWITCH(cmds[i]);
        }
    }
    ASSERT(!lastFieldMaxVarBytes);

    if (structCmdStartBytes) {
        unsigned structItemBytes = total - structCmdStartBytes;
        ASSERT(structItemBytes);
        total += structItemBytes * structMaxCount;
    }
    return total;
}

void MsgConnSendPacked (MsgConn * mc, unsigned bytes, const void * data) {
    ASSERT(mc);
    ASSERT(data);
    ASSERT(bytes >= sizeof(dword));
    if (mc->mode != MSGCONN_MODE_ENCRYPTED)
        return;

    const uint8_t *    record    = (const uint8_t *) data;
    const uint8_t *    recordEnd = record + bytes;
    unsigned           messageId = Load32(record);
    const MsgSendDef * sendMsg   = MsgChannelGetSendDef(mc->channel, messageId);

    CPacker packer;
    packer.PutInt(messageId, sizeof(uint16_t));

    const uint8_t *  pos         = record + sizeof(dword);
    const MsgField * cmd         = sendMsg->cmds + 1;
    const MsgField * cmdEnd      = sendMsg->cmds + sendMsg->count;
    const MsgField * structCmd   = nullptr;
    const uint8_t *  structStart = nullptr;
    unsigned         structCount = 0;
    unsigned         structMax   = 0;
    unsigned         sendVarBytes = 0;
    unsigned         skipVarBytes = 0;

    // The bytes of a slot must lie inside the record.
    auto slot = [&] (size_t slotBytes) {
        if (pos >= recordEnd || slotBytes > (size_t) (recordEnd - pos))
            MSG_DEF_ERROR(messageId);
    };

    while (cmd < cmdEnd) {
        unsigned fieldCount = MSG_FIELD_COUNT_GET(*cmd);
        switch (MSG_FIELD_TYPE_GET(*cmd)) {
            case MSG_FIELD_WORD:
            case MSG_FIELD_VEC1:
            case MSG_FIELD_VEC2:
            case MSG_FIELD_VEC3: {
                unsigned words = MSG_FIELD_TYPE_GET(*cmd) == MSG_FIELD_WORD ? 1 : MSG_FIELD_TYPE_GET(*cmd);
                slot(words * sizeof(dword));
                for (unsigned w = 0; w < words; ++w, pos += sizeof(dword))
                    packer.PutInt(Load32(pos), sizeof(dword));
                break;
            }
            case MSG_FIELD_INT:
            case MSG_FIELD_XINT:
                slot(sizeof(dword));
                packer.PutInt(Load32(pos), fieldCount);
                pos += sizeof(dword);
                break;
            case MSG_FIELD_BYTES:
            case MSG_FIELD_XBYTES:
                slot(fieldCount);
                packer.PutBytes(pos, fieldCount);
                pos += fieldCount;
                break;
            case MSG_FIELD_COUNT: {
                unsigned index = MSG_FIELD_INDEX_GET(*cmd);
                uint64_t maxVarBytes = (uint64_t) fieldCount << index;
                slot(sizeof(dword) + maxVarBytes);
                uint32_t elements = Load32(pos);
                uint64_t varBytes = (uint64_t) elements << index;
                ASSERT(varBytes <= maxVarBytes);
                packer.PutInt(elements, sizeof(uint16_t));
                pos += sizeof(dword);
                sendVarBytes = (unsigned) varBytes;
                skipVarBytes = (unsigned) maxVarBytes;
                break;
            }
            case MSG_FIELD_VAR:
            case MSG_FIELD_XVAR:
                packer.PutBytes(pos, sendVarBytes);
                pos += skipVarBytes;
                sendVarBytes = 0;
                skipVarBytes = 0;
                break;
            case MSG_FIELD_STR: {
                slot(fieldCount * sizeof(wchar));
                unsigned strLen = 0;
                while (strLen < fieldCount && Load16(pos + strLen * sizeof(wchar)))
                    ++strLen;
                ASSERT(strLen < MSG_FIELD_COUNT_GET(*cmd));
                packer.PutInt(strLen, sizeof(uint16_t));
                for (unsigned u = 0; u < strLen; ++u)
                    packer.PutInt(Load16(pos + u * sizeof(wchar)), sizeof(wchar));
                pos += fieldCount * sizeof(wchar);
                break;
            }
            case MSG_FIELD_STRUCT:
                slot(sizeof(dword));
                structCount = Load32(pos);
                ASSERT(structCount <= MSG_FIELD_COUNT_GET(*cmd));
                packer.PutInt(structCount, 1);
                pos += sizeof(dword);
                if (!structCount) {
                    pos = recordEnd;
                    cmd = cmdEnd;
                    continue;
                }
                structStart = pos;
                structCmd   = cmd + 1;
                structMax   = fieldCount;
                break;
            default:
                ASSERT_SWITCH(MsgField);
        }
        if (++cmd == cmdEnd && structCmd && --structCount)
            cmd = structCmd;
    }

    // The record reserves room for every item of the struct.
    if (structStart) {
        unsigned items = Load32(structStart - sizeof(dword));
        pos = structStart + (size_t) (pos - structStart) * structMax / items;
    }
    if (pos != recordEnd)
        MSG_DEF_ERROR(messageId);

    packer.Send(mc);
    MsgConnQueueLink(mc);
}

void MsgConnSend (MsgConn * mc, const uintptr_t msg[], unsigned count) {
    ASSERT(mc);
    ASSERT(msg);
    ASSERT(count);
    if (mc->mode != MSGCONN_MODE_ENCRYPTED)
        return;

    const uintptr_t *  msgEnd    = msg + count;
    unsigned           messageId = (unsigned) *msg++;
    const MsgSendDef * sendMsg   = MsgChannelGetSendDef(mc->channel, messageId);

    CPacker packer;
    packer.PutInt(messageId, sizeof(uint16_t));

    const MsgField * cmd          = sendMsg->cmds + 1;
    const MsgField * cmdEnd       = sendMsg->cmds + sendMsg->count;
    const MsgField * structCmd    = nullptr;
    unsigned         structCount  = 0;
    unsigned         sendVarBytes = 0;

    auto next = [&] () -> uintptr_t {
        if (msg >= msgEnd)
            MSG_DEF_ERROR(messageId);
        return *msg++;
    };

    while (cmd < cmdEnd) {
        unsigned fieldCount = MSG_FIELD_COUNT_GET(*cmd);
        switch (MSG_FIELD_TYPE_GET(*cmd)) {
            case MSG_FIELD_WORD:
            case MSG_FIELD_VEC1:
            case MSG_FIELD_VEC2:
            case MSG_FIELD_VEC3: {
                unsigned words = MSG_FIELD_TYPE_GET(*cmd) == MSG_FIELD_WORD ? 1 : MSG_FIELD_TYPE_GET(*cmd);
                for (unsigned w = 0; w < words; ++w)
                    packer.PutInt((uint32_t) next(), sizeof(dword));
                break;
            }
            case MSG_FIELD_INT:
            case MSG_FIELD_XINT:
                packer.PutInt((uint32_t) next(), fieldCount);
                break;
            case MSG_FIELD_BYTES:
            case MSG_FIELD_XBYTES:
                packer.PutBytes((const void *) next(), fieldCount);
                break;
            case MSG_FIELD_COUNT:
                if (msg >= msgEnd)
                    MSG_DEF_ERROR(messageId);
                ASSERT(*msg <= MSG_FIELD_COUNT_GET(*cmd));
                sendVarBytes = (unsigned) *msg << MSG_FIELD_INDEX_GET(*cmd);
                packer.PutInt((uint32_t) *msg++, sizeof(uint16_t));
                break;
            case MSG_FIELD_VAR:
            case MSG_FIELD_XVAR:
                packer.PutBytes((const void *) next(), sendVarBytes);
                sendVarBytes = 0;
                break;
            case MSG_FIELD_STR: {
                const wchar_t * text   = (const wchar_t *) next();
                unsigned        strLen = StrLen(text);
                ASSERT(strLen < MSG_FIELD_COUNT_GET(*cmd));
                packer.PutInt(strLen, sizeof(uint16_t));
                for (unsigned u = 0; u < strLen; ++u)
                    packer.PutInt((wchar) text[u], sizeof(wchar));
                break;
            }
            case MSG_FIELD_STRUCT:
                structCount = (unsigned) next();
                ASSERT(structCount <= MSG_FIELD_COUNT_GET(*cmd));
                packer.PutInt(structCount, 1);
                if (!structCount) {
                    cmd = cmdEnd;
                    continue;
                }
                structCmd = cmd + 1;
                break;
            default:
                ASSERT_SWITCH(MsgField);
        }
        if (++cmd == cmdEnd && structCmd && --structCount)
            cmd = structCmd;
    }
    if (msg != msgEnd)
        MSG_DEF_ERROR(messageId);

    packer.Send(mc);
    MsgConnQueueLink(mc);
}
