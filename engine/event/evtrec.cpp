// Event recordings. File: the magic "rtve" and the build number, then one
// record per delivered event: an id byte (bit 7 the source flag), a 16-bit
// byte count for ids of variable size only, and the data. Little-endian,
// no padding.

#include "engine/event/evtlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/program.h"

#include <cstring>
#include <new>

namespace {

constexpr unsigned V                  = EVT_RECORD_VARIABLE;
constexpr unsigned RECORD_BLOCK_BYTES = 8192;
constexpr unsigned HDR_ID_FLAG_SOURCE = EVT_RECORD_SOURCE_FLAG;

// Data bytes of each id; V: a 16-bit count precedes the data.
const unsigned s_sizeof[EVENT_RECORD_IDS] = {
    4, 4, 4, 12, V, 4, 0, 16, 0, 0,     //  0 -  9
    4, 4, 28, 8, 8, V, 0, V, 12, 12,    // 10 - 19
    V, 0, 12, V, 4, 12, 12, 0, 24, 24,  // 20 - 29
    0, 24, 24, 24, 8, V, 0, 8, 0, 8,    // 30 - 39
    4, 8,                               // 40 - 41
};

} // namespace

CEvtRecorder::CEvtRecorder ()
: m_bytes(0)
, m_limit(EVT_RECORD_LIMIT)
, m_blocks(&EvtRecordBlock::link) {
}

void CEvtRecorder::Clear () {
    while (EvtRecordBlock * block = m_blocks.Head()) {
        block->~EvtRecordBlock();
        MemFree(block);
    }
    m_bytes = 0;
}

bool CEvtRecorder::Record (unsigned id, unsigned bytes, const void * data, bool source, unsigned blankOffset,
                           unsigned blankBytes) {
    ASSERT(id < arrsize(s_sizeof));
    ASSERT(s_sizeof[id] == (unsigned)-1 || s_sizeof[id] == bytes);
    ASSERT(!bytes || data);
    bool variable = s_sizeof[id] == V;
    ASSERT(!variable || bytes <= 0xFFFF);
    unsigned size = 1 + bytes + (variable ? 2 : 0);
    if (size > m_limit || m_bytes > m_limit - size)
        return false;

    EvtRecordBlock * block = m_blocks.Tail();
    if (!block || block->capacity - block->used < size) {
        unsigned capacity = size > RECORD_BLOCK_BYTES ? EvtRoundUp(size, 1024) : RECORD_BLOCK_BYTES;
        block = new (MEM_ALLOC(sizeof(EvtRecordBlock) + capacity)) EvtRecordBlock;
        block->used     = 0;
        block->capacity = capacity;
        m_blocks.LinkTail(block);
    }

    ASSERT(id < HDR_ID_FLAG_SOURCE);
    uint8_t * dest = block->Data() + block->used;
    *dest++ = (uint8_t) (source ? id | HDR_ID_FLAG_SOURCE : id);
    if (variable) {
        *dest++ = (uint8_t) bytes;
        *dest++ = (uint8_t) (bytes >> 8);
    }
    if (bytes)
        memcpy(dest, data, bytes);
    if (blankOffset < bytes) {
        unsigned blank = blankBytes < bytes - blankOffset ? blankBytes : bytes - blankOffset;
        memset(dest + blankOffset, 0, blank);
    }
    block->used += size;
    m_bytes += size;
    return true;
}

bool CEvtRecorder::WriteFile (const wchar_t filename[]) const {
    ASSERT(filename);
    uint8_t header[EVT_FILE_HEADER_BYTES];
    const uint32_t words[2] = { EVT_FILE_MAGIC, ProgramGetBuild() };
    for (unsigned i = 0; i < EVT_FILE_HEADER_BYTES; ++i)
        header[i] = (uint8_t) (words[i / 4] >> (i % 4 * 8));

    TArray<const void *> data;
    TArray<unsigned>     bytes;
    data.Add(header);
    bytes.Add(sizeof(header));
    for (EvtRecordBlock * block = m_blocks.Head(); block; block = m_blocks.Next(block)) {
        data.Add(block->Data());
        bytes.Add(block->used);
    }
    return EvtFileWriteAll(filename, data.Count(), data.Ptr(), bytes.Ptr());
}

const void * EvtRecordRead (const uint8_t ** ptr, const uint8_t * term, unsigned * id, unsigned * bytes,
                            bool * source) {
    ASSERT(ptr);
    ASSERT(term);
    ASSERT(id);
    ASSERT(bytes);
    const uint8_t * cursor = *ptr;
    if (term - cursor < 1)
        return nullptr;
    unsigned recordId = *cursor & ~HDR_ID_FLAG_SOURCE;
    if (recordId >= EVENT_RECORD_IDS) {
        LogPrintf(LOG_ERROR, "Event log file invalid");
        return nullptr;
    }
    ++cursor;
    unsigned size = s_sizeof[recordId];
    if (size == V) {
        if (term - cursor < 2)
            return nullptr;
        size = cursor[0] | (unsigned) cursor[1] << 8;
        cursor += 2;
    }
    if ((size_t) (term - cursor) < size)
        return nullptr;
    *id    = recordId;
    *bytes = size;
    if (source)
        *source = (**ptr & HDR_ID_FLAG_SOURCE) != 0;
    *ptr = cursor + size;
    return cursor;
}

bool EvtRecordReadHeader (const uint8_t ** cursor, const uint8_t * end, unsigned * buildId) {
    const uint8_t * ptr = *cursor;
    if (end - ptr < (ptrdiff_t) EVT_FILE_HEADER_BYTES)
        return false;
    *cursor = ptr + EVT_FILE_HEADER_BYTES;
    uint32_t magic = ptr[0] | (uint32_t) ptr[1] << 8 | (uint32_t) ptr[2] << 16 | (uint32_t) ptr[3] << 24;
    if (magic != EVT_FILE_MAGIC)
        return false;
    *buildId = ptr[4] | (uint32_t) ptr[5] << 8 | (uint32_t) ptr[6] << 16 | (uint32_t) ptr[7] << 24;
    return true;
}
