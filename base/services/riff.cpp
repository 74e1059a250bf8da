#include "base/services/riff.h"

#include "base/rtl/error.h"
#include "base/rtl/hash.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

namespace {

constexpr unsigned CHUNK_FLAG_WRITE_LOCK = 1;

// The serialised chunk header: id and byte count.
struct ChunkHdr {
    uint32_t id;
    uint32_t bytes;
};
STATIC_ASSERT(sizeof(ChunkHdr) == 8);

struct Chunk : THashKeyVal<uint32_t> {
    explicit Chunk (uint32_t id) : THashKeyVal<uint32_t>(id), buffer(256) {}

    unsigned        flags    = 0;
    unsigned        readLock = 0;
    const uint8_t * data     = nullptr;
    unsigned        bytes    = 0;
    TArray<uint8_t> buffer;
    THashLink       link;

    static void * operator new (size_t size) { return MemAlloc(size, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

class CRiff : public RefObject {
public:
    CRiff (unsigned type, unsigned flags) : type(type), flags(flags), chunks(&Chunk::link) {}
    ~CRiff () override {
        while (Chunk * chunk = chunks.Head()) {
            chunks.Remove(chunk);
            delete chunk;
        }
        if (!(flags & RIFF_CREATE_CALLER_DATA))
            MemFree(data);
    }

    Chunk * Find (uint32_t id) const { return chunks.Find(THashKeyVal<uint32_t>(id)); }
    Chunk * Get (uint32_t id) {
        Chunk * chunk = Find(id);
        if (!chunk) {
            chunk = new Chunk(id);
            chunks.Add(chunk);
        }
        return chunk;
    }

    unsigned                              type;
    unsigned                              flags;
    unsigned                              bytes = RIFF_HEADER_BYTES;  // of the serialised form
    uint8_t *                             data = nullptr;
    THash<Chunk, THashKeyVal<uint32_t>>   chunks;
};

uint32_t ReadU32 (const uint8_t * p) {
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

uint8_t * WriteU32 (uint8_t * p, uint32_t value) {
    p[0] = (uint8_t) value;
    p[1] = (uint8_t) (value >> 8);
    p[2] = (uint8_t) (value >> 16);
    p[3] = (uint8_t) (value >> 24);
    return p + 4;
}

CRiff * GetRiff (HRiff handle) {
    CRiff * riff = static_cast<CRiff *>(HandleGet(handle, 0));
    ASSERT(riff);
    return riff;
}

// Every chunk that lies wholly inside the block; the first one that does not
// fit ends the scan. Counts are checked against what remains, so no count
// can reach outside the block.
void ReadChunks (CRiff * riff, const uint8_t * data, unsigned dataBytes) {
    unsigned offset = RIFF_HEADER_BYTES;
    while (dataBytes - offset >= sizeof(ChunkHdr)) {
        uint32_t id    = ReadU32(data + offset);
        uint32_t count = ReadU32(data + offset + 4);
        offset += sizeof(ChunkHdr);
        if (count > dataBytes - offset)
            break;
        if (!count) {
            LogPrintf(LOG_INFO, "Riff: Discarding zero byte chunk %u", id);
            continue;
        }
        Chunk * chunk = riff->Get(id);
        if (chunk->bytes)
            riff->bytes -= sizeof(ChunkHdr) + chunk->bytes;
        chunk->data  = data + offset;
        chunk->bytes = count;
        riff->bytes += sizeof(ChunkHdr) + count;
        offset += count;
    }
}

} // namespace

unsigned RiffGetType (unsigned dataBytes, const void * data) {
    ASSERT(data);
    const uint8_t * hdr = (const uint8_t *) data;
    if (dataBytes < RIFF_HEADER_BYTES || ReadU32(hdr) != RIFF_SIGNATURE || hdr[4] >= RIFF_TYPES)
        return RIFF_TYPE_INVALID;
    return hdr[4];
}

HRiff RiffOpenMemory (unsigned flags, unsigned dataBytes, const void * data) {
    ASSERT(data);
    unsigned type = RiffGetType(dataBytes, data);
    if (type == RIFF_TYPE_INVALID) {
        LogPrintf(LOG_ERROR, "Riff: invalid header (%u bytes)", dataBytes);
        return nullptr;
    }

    CRiff * riff = new CRiff(type, flags);
    if (flags & RIFF_CREATE_CALLER_DATA)
        riff->data = (uint8_t *) data;
    else
        riff->data = (uint8_t *) MEM_DUP(data, dataBytes);
    ReadChunks(riff, riff->data, dataBytes);
    return (HRiff) HandleCreate(riff, "HRiff", 0, nullptr, nullptr);
}

HRiff RiffCreate (unsigned type) {
    ASSERT(type != RIFF_TYPE_INVALID && type < RIFF_TYPES);
    return (HRiff) HandleCreate(new CRiff(type, RIFF_CREATE_WRITE), "HRiff", 0, nullptr, nullptr);
}

const void * RiffChunkReadLock (HRiff handle, uint32_t id, unsigned * bytes) {
    CRiff * riff = GetRiff(handle);
    ASSERT(bytes);
    *bytes = 0;
    Chunk * chunk = riff->Find(id);
    if (!chunk)
        return nullptr;
    ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
    if (!chunk->bytes)
        return nullptr;
    ++chunk->readLock;
    *bytes = chunk->bytes;
    return chunk->data;
}

void RiffChunkReadUnlock (HRiff handle, uint32_t id) {
    CRiff * riff  = GetRiff(handle);
    Chunk * chunk = riff->Find(id);
    ASSERT(chunk);
    ASSERT(chunk->readLock);
    ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
    --chunk->readLock;
}

TArray<uint8_t> * RiffChunkWriteLock (HRiff handle, uint32_t id) {
    CRiff * riff = GetRiff(handle);
    ASSERT(riff->flags & (RIFF_CREATE_WRITE | RIFF_CREATE_APPEND));
    Chunk * chunk = riff->Find(id);
    if (chunk) {
        ASSERT(!(riff->flags & RIFF_CREATE_APPEND));
        ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
        ASSERT(!chunk->readLock);
        if (chunk->bytes) {
            ASSERT(riff->bytes > chunk->bytes + sizeof(ChunkHdr));
            riff->bytes -= chunk->bytes + sizeof(ChunkHdr);
        }
    } else {
        chunk = riff->Get(id);
    }
    // Until the unlock the chunk has no data.
    chunk->flags |= CHUNK_FLAG_WRITE_LOCK;
    chunk->data  = nullptr;
    chunk->bytes = 0;
    chunk->buffer.SetCount(0);
    return &chunk->buffer;
}

void RiffChunkWriteUnlock (HRiff handle, uint32_t id) {
    CRiff * riff  = GetRiff(handle);
    Chunk * chunk = riff->Find(id);
    ASSERT(chunk);
    ASSERT(chunk->flags & CHUNK_FLAG_WRITE_LOCK);
    ASSERT(riff->flags & (RIFF_CREATE_WRITE | RIFF_CREATE_APPEND));
    chunk->flags &= ~CHUNK_FLAG_WRITE_LOCK;
    chunk->data  = chunk->buffer.Ptr();
    chunk->bytes = chunk->buffer.Count();
    if (chunk->bytes)
        riff->bytes += sizeof(ChunkHdr) + chunk->bytes;
}

void RiffSave (HRiff handle, TArray<uint8_t> * buffer) {
    CRiff * riff = GetRiff(handle);
    ASSERT(buffer);
    unsigned start = buffer->Count();
    buffer->SetCount(start + riff->bytes);
    uint8_t * ptr  = buffer->Ptr() + start;
    uint8_t * term = ptr + riff->bytes;
    ptr    = WriteU32(ptr, RIFF_SIGNATURE);
    *ptr++ = (uint8_t) riff->type;
    for (Chunk * chunk = riff->chunks.Head(); chunk; chunk = riff->chunks.Next(chunk)) {
        if (!chunk->bytes)
            continue;
        uint8_t * chunkTerm = ptr + sizeof(ChunkHdr) + chunk->bytes;
        ASSERT(chunkTerm <= term);
        ptr = WriteU32(ptr, chunk->GetValue());
        ptr = WriteU32(ptr, chunk->bytes);
        MemCopy(ptr, chunk->data, chunk->bytes);
        ptr = chunkTerm;
    }
    ASSERT(ptr == term);
}
