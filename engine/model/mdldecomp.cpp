// The table chunks of compressed model files. The bytes come from a
// download: every count and size is checked before it is used.

#include "engine/model/mdldecomp.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "engine/model/mdldecompio.h"
#include "engine/model/mdlload.h"

#include <cstring>

namespace {

enum : uint32_t {
    COMPRESSED_OUTLINES       = 3002,
    COMPRESSED_TEXTURE_NAMES  = 3003,
    COMPRESSED_SOUND_NAMES    = 3004,
    COMPRESSED_TAIL           = 3006,
    COMPRESSED_SOLIDS         = 3007,
    COMPRESSED_MATERIAL_NAMES = 3008,
    COMPRESSED_SPAWN_NAMES    = 3009,
};

constexpr uint32_t CHECKSUM_SEED         = 0xA20B56F5;
constexpr unsigned OUTLINE_BYTES         = 16;

// An expander appends the expanded form of in to out; false on bad data.
using FExpand = bool (*)(const uint8_t * in, unsigned bytes, TArray<uint8_t> * out);

// {u32 version 1, names}: the names without the version; empty stays empty.
bool ExpandVersioned (const uint8_t * in, unsigned bytes, TArray<uint8_t> * out, bool keepVersion) {
    if (!bytes)
        return true;
    if (bytes < 4 || DecompReadU32(in) != 1)
        return false;
    const unsigned skip = keepVersion ? 0 : 4;
    DecompAppend(out, in + skip, bytes - skip);
    return true;
}

bool ExpandNames (const uint8_t * in, unsigned bytes, TArray<uint8_t> * out) {
    return ExpandVersioned(in, bytes, out, false);
}

bool ExpandTail (const uint8_t * in, unsigned bytes, TArray<uint8_t> * out) {
    return ExpandVersioned(in, bytes, out, true);
}

// {u32 version 2, u32 count, count outlines}, copied whole.
bool ExpandOutlines (const uint8_t * in, unsigned bytes, TArray<uint8_t> * out) {
    if (!bytes)
        return true;
    if (bytes < 8 || DecompReadU32(in) != 2 || (uint64_t) DecompReadU32(in + 4) * OUTLINE_BYTES != bytes - 8)
        return false;
    DecompAppend(out, in, bytes);
    return true;
}

// {u32 version 1, u32 count, count solids of a header and its planes}.
bool ExpandSolids (const uint8_t * in, unsigned bytes, TArray<uint8_t> * out) {
    if (!bytes)
        return true;
    if (bytes < 8 || DecompReadU32(in) != 1 || !DecompReadU32(in + 4))
        return false;
    const uint32_t count = DecompReadU32(in + 4);
    uint64_t       at    = 8;
    for (uint32_t s = 0; s < count; ++s) {
        if (bytes - at < DECOMP_SOLID_HEADER_BYTES)
            return false;
        at += DECOMP_SOLID_HEADER_BYTES + (uint64_t) DecompReadU32(in + at + 4) * DECOMP_PLANE_BYTES;
        if (at > bytes)
            return false;
    }
    if (at != bytes)
        return false;
    DecompAppend(out, in, bytes);
    return true;
}

struct TableChunk {
    uint32_t from;
    uint32_t to;
    bool     collision;
    FExpand  expand;
};

constexpr TableChunk TABLES[] = {
    { COMPRESSED_TEXTURE_NAMES, MODEL_CHUNK_TEXTURE_NAMES, false, ExpandNames },
    { COMPRESSED_SOUND_NAMES, MODEL_CHUNK_SOUND_NAMES, false, ExpandNames },
    { COMPRESSED_MATERIAL_NAMES, MODEL_CHUNK_MATERIAL_NAMES, false, ExpandNames },
    { COMPRESSED_SPAWN_NAMES, MODEL_CHUNK_SPAWN_NAMES, false, ExpandNames },
    { COMPRESSED_TAIL, MODEL_CHUNK_COMPRESSED_TAIL, false, ExpandTail },
    { COMPRESSED_OUTLINES, MODEL_CHUNK_OUTLINES, true, ExpandOutlines },
    { COMPRESSED_SOLIDS, MODEL_CHUNK_SOLIDS, true, ExpandSolids },
};

// The u32 at offset of a chunk, 0 when the chunk is shorter.
uint32_t ChunkWord (HRiff src, uint32_t id, unsigned offset) {
    unsigned        bytes = 0;
    const uint8_t * data  = (const uint8_t *) RiffChunkReadLock(src, id, &bytes);
    const uint32_t  value = data && bytes >= offset + 4 ? DecompReadU32(data + offset) : 0;
    if (data)
        RiffChunkReadUnlock(src, id);
    return value;
}

void WriteClassFlags (HRiff src, HRiff collision) {
    TArray<uint8_t> * out = RiffChunkWriteLock(collision, MODEL_CHUNK_CLASS_FLAGS);
    if (!out)
        return;
    DecompAppendU32(out, 1);
    DecompAppendU32(out, ChunkWord(src, DECOMP_CHUNK_GEOMETRY, DECOMP_GEOMETRY_CLASS_FLAGS));
    DecompAppendU32(out, ChunkWord(src, DECOMP_CHUNK_SKELETON, DECOMP_SKELETON_CLASS_FLAGS));
    RiffChunkWriteUnlock(collision, MODEL_CHUNK_CLASS_FLAGS);
}

// Writes the chunk's bytes as the whole stream; false without the chunk.
bool CopyChunkToStream (uint32_t fileId, HRiff src, uint32_t chunk, unsigned stream) {
    unsigned     bytes = 0;
    const void * data  = RiffChunkReadLock(src, chunk, &bytes);
    if (!data)
        return false;
    if (HFile file = ArchiveOpenFile(nullptr, fileId, stream, FILE_OPEN_WRITE, nullptr)) {
        FileWrite(file, data, bytes);
        HandleClose(file);
    }
    RiffChunkReadUnlock(src, chunk);
    return true;
}

} // namespace

uint32_t ModelDecompChecksum (const void * data, unsigned bytes) {
    const uint8_t * p = (const uint8_t *) data;
    uint32_t        c = CHECKSUM_SEED;
    for (unsigned i = 0; i < bytes; ++i)
        c = (c ^ (uint32_t) p[i] * 4 ^ p[i]) * 2;
    return c;
}

void ModelDecompLogFailure (const wchar_t name[], uint32_t chunkId, const void * data, unsigned bytes, uint32_t flags) {
    LogPrintf(LOG_ERROR, "Model Decomp failed on '%S' chunk %u size %u flags %x", name, chunkId, bytes, flags);
    LogPrintf(LOG_ERROR, "checksum %x", ModelDecompChecksum(data, bytes));
}

bool ModelCopyTables (const uint8_t ** in, const uint8_t * end, unsigned count, unsigned headerBytes, unsigned countAt,
                      unsigned entryBytes, TArray<uint8_t> * out) {
    const uint8_t * p = *in;
    for (unsigned t = 0; t < count; ++t) {
        if ((size_t) (end - p) < headerBytes || countAt + 4 > headerBytes)
            return false;
        const uint64_t bytes = headerBytes + (uint64_t) DecompReadU32(p + countAt) * entryBytes;
        if (bytes > (uint64_t) (end - p))
            return false;
        p += bytes;
    }
    DecompAppend(out, *in, (size_t) (p - *in));
    *in = p;
    return true;
}

bool ModelReadAnimFileList (const void * data, unsigned bytes, std::vector<std::wstring> * names) {
    names->clear();
    if (!bytes)
        return true;
    const uint8_t * p = (const uint8_t *) data;
    if (bytes < 8 || DecompReadU32(p) != 1)
        return false;
    const uint32_t  count = DecompReadU32(p + 4);
    const uint8_t * end   = p + bytes;
    p += 8;
    for (uint32_t n = 0; n < count; ++n) {
        std::wstring name;
        for (;; p += 2) {
            if (end - p < 2) {
                names->clear();
                return false;
            }
            const wchar_t unit = (wchar_t) (p[0] | p[1] << 8);
            if (!unit)
                break;
            name += unit;
        }
        p += 2;
        names->push_back(name);
    }
    if (p != end)
        names->clear();
    return p == end;
}

bool ModelDecompExpandTables (const wchar_t name[], HRiff src, HRiff expanded, HRiff collision) {
    bool ok = true;
    for (const TableChunk & t : TABLES) {
        unsigned        bytes = 0;
        const uint8_t * in    = (const uint8_t *) RiffChunkReadLock(src, t.from, &bytes);
        HRiff             dest  = t.collision ? collision : expanded;
        TArray<uint8_t> * out   = RiffChunkWriteLock(dest, t.to);
        if (out && !t.expand(in, bytes, out)) {
            ModelDecompLogFailure(name, t.from, in, bytes, 0);
            out->SetCount(0);
            ok = false;
        }
        if (out)
            RiffChunkWriteUnlock(dest, t.to);
        if (in)
            RiffChunkReadUnlock(src, t.from);
    }
    WriteClassFlags(src, collision);
    return ok;
}

bool ModelUnpackUiPictures (uint32_t fileId, HRiff src) {
    const bool first = CopyChunkToStream(fileId, src, MODEL_CHUNK_UI_IMPOSTOR, MODEL_STREAM_UI_IMPOSTOR);
    CopyChunkToStream(fileId, src, MODEL_CHUNK_UI_IMPOSTOR_2, MODEL_STREAM_UI_IMPOSTOR_2);
    return first;
}

bool IMdlDecompUnpackUiImpostor (uint32_t fileId) {
    HFile file = FileOpenById(fileId, FILE_OPEN_READ, nullptr);
    if (!file)
        return false;
    unsigned     bytes  = 0;
    const void * data   = FileGetData(file, &bytes);
    bool         result = false;
    if (!data || !bytes) {
        LogPrintf(LOG_ERROR, "IMdlDecompUnpackUiImpostor: unable to lock file %x", fileId);
    }
    else if (HRiff src = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, bytes, data)) {
        result = ModelUnpackUiPictures(fileId, src);
        HandleClose(src);
    }
    FileReleaseData(file, data);
    HandleClose(file);
    return result;
}
