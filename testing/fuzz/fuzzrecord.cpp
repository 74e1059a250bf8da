// Received records of the message layer laid out from fuzz input.

#include "testing/fuzz/fuzzrecord.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Put32 (std::vector<uint8_t> * record, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        record->push_back(uint8_t(value >> (8 * i)));
}

void PutBytes (std::vector<uint8_t> * record, FuzzInput & in, unsigned bytes, unsigned slotBytes) {
    size_t got = 0;
    const uint8_t * p = in.Bytes(bytes, &got);
    record->insert(record->end(), p, p + got);
    record->resize(record->size() + slotBytes - got);
}

// One field command's slot, read from the input as the unpacker reads it from
// the wire: counts and lengths within their limits, short ints zero-extended.
void PutField (std::vector<uint8_t> * record, FuzzInput & in, MsgField cmd, unsigned * varBytes, unsigned * varMax) {
    const unsigned count = MSG_FIELD_COUNT_GET(cmd);
    const unsigned index = MSG_FIELD_INDEX_GET(cmd);
    switch (MSG_FIELD_TYPE_GET(cmd)) {
        case MSG_FIELD_WORD:
            Put32(record, in.U32());
            break;
        case MSG_FIELD_VEC1:
        case MSG_FIELD_VEC2:
        case MSG_FIELD_VEC3:
            for (unsigned i = 0; i < MSG_FIELD_TYPE_GET(cmd); ++i)
                Put32(record, in.U32());
            break;
        case MSG_FIELD_INT:
        case MSG_FIELD_XINT: {
            uint32_t value = 0;
            for (unsigned i = 0; i < count; ++i)
                value |= in.U8() << (8 * i);
            Put32(record, value);
            break;
        }
        case MSG_FIELD_BYTES:
        case MSG_FIELD_XBYTES:
            PutBytes(record, in, count, count);
            break;
        case MSG_FIELD_COUNT: {
            const unsigned elements = in.U16() % (count + 1);
            Put32(record, elements);
            *varBytes = elements << index;
            *varMax   = count << index;
            break;
        }
        case MSG_FIELD_VAR:
        case MSG_FIELD_XVAR:
            PutBytes(record, in, *varBytes, *varMax);
            break;
        case MSG_FIELD_STR: {
            const size_t   start = record->size();
            const unsigned units = in.U16() % count;
            PutBytes(record, in, units * 2, count << index);
            (*record)[start + units * 2] = (*record)[start + units * 2 + 1] = 0;
            break;
        }
        default:
            fprintf(stderr, "Field type %u: the target lays out no such field\n", MSG_FIELD_TYPE_GET(cmd));
            abort();
    }
}

} // namespace

std::vector<uint8_t> FuzzMakeRecord (const MsgRecvDef & def, FuzzInput & in) {
    std::vector<uint8_t> record;
    Put32(&record, def.cmds[0]);
    unsigned varBytes = 0, varMax = 0;
    for (unsigned i = 1; i < def.count; ++i) {
        if (MSG_FIELD_TYPE_GET(def.cmds[i]) != MSG_FIELD_STRUCT) {
            PutField(&record, in, def.cmds[i], &varBytes, &varMax);
            continue;
        }
        // The last top-level field: its members follow, once per item.
        const unsigned items = in.U8() % (MSG_FIELD_COUNT_GET(def.cmds[i]) + 1);
        Put32(&record, items);
        for (unsigned item = 0; item < items; ++item)
            for (unsigned member = i + 1; member < def.count; ++member)
                PutField(&record, in, def.cmds[member], &varBytes, &varMax);
        break;
    }
    return record;
}
