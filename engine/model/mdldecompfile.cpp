// Expanding a downloaded model file into its expanded stream (2) and its
// collision container (stream 11); a UI model's pictures go to streams 1
// and 12, on a second call when the caller keeps a state.

#include "engine/model/mdldecomp.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/mem.h"
#include "engine/gr/grtex.h"
#include "engine/model/mdldecompio.h"
#include "engine/model/mdlload.h"

namespace {

constexpr unsigned BLOAT_KEY_CHARS            = 64;

// A locked chunk of the source container, unlocked when it goes.
class SourceChunk {
public:
    SourceChunk (HRiff src, uint32_t id) : m_src(src), m_id(id) {
        m_data = (const uint8_t *) RiffChunkReadLock(src, id, &m_bytes);
    }
    ~SourceChunk () {
        if (m_data)
            RiffChunkReadUnlock(m_src, m_id);
    }
    SourceChunk (const SourceChunk &)             = delete;
    SourceChunk & operator= (const SourceChunk &) = delete;

    const uint8_t * Data () const { return m_data; }
    unsigned        Bytes () const { return m_bytes; }
    uint32_t        ClassFlags (unsigned at) const {
        return m_data && m_bytes >= at + 4 ? DecompReadU32(m_data + at) : 0;
    }

private:
    HRiff           m_src;
    uint32_t        m_id;
    const uint8_t * m_data  = nullptr;
    unsigned        m_bytes = 0;
};

bool ExpandGeometry (const wchar_t name[], HRiff src, HRiff expanded) {
    SourceChunk       in(src, DECOMP_CHUNK_GEOMETRY);
    TArray<uint8_t> * out = RiffChunkWriteLock(expanded, MODEL_CHUNK_GEOMETRY);
    bool              ok  = true;
    if (out && !ModelExpandGeometry(in.Data(), in.Bytes(), out)) {
        ModelDecompLogFailure(name, DECOMP_CHUNK_GEOMETRY, in.Data(), in.Bytes(), in.ClassFlags(DECOMP_GEOMETRY_CLASS_FLAGS));
        out->SetCount(0);
        ok = false;
    }
    if (out)
        RiffChunkWriteUnlock(expanded, MODEL_CHUNK_GEOMETRY);
    return ok;
}

// The lineage chunk: {u32 count, zero-terminated UTF-16 names}.
void WriteLineage (HRiff expanded, const std::vector<std::wstring> & names) {
    if (names.empty())
        return;
    TArray<uint8_t> * out = RiffChunkWriteLock(expanded, MODEL_CHUNK_LINEAGE);
    if (!out)
        return;
    DecompAppendU32(out, (uint32_t) names.size());
    for (const std::wstring & name : names) {
        for (size_t i = 0; i <= name.size(); ++i) {
            const unsigned unit     = i < name.size() ? (unsigned) name[i] : 0;
            const uint8_t  bytes[2] = { (uint8_t) unit, (uint8_t) (unit >> 8) };
            DecompAppend(out, bytes, 2);
        }
    }
    RiffChunkWriteUnlock(expanded, MODEL_CHUNK_LINEAGE);
}

bool ExpandSkeleton (const wchar_t name[], HRiff src, HRiff expanded, HRiff collision) {
    SourceChunk               in(src, DECOMP_CHUNK_SKELETON);
    SourceChunk               list(src, DECOMP_CHUNK_ANIM_FILES);
    TArray<uint8_t>           skeleton, cylinders;
    std::vector<std::wstring> lineage;
    const bool ok = ModelExpandSkeleton(name, in.Data(), in.Bytes(), list.Data(), list.Bytes(), &skeleton, &cylinders,
                                        &lineage);
    if (!ok) {
        ModelDecompLogFailure(name, DECOMP_CHUNK_SKELETON, in.Data(), in.Bytes(), in.ClassFlags(DECOMP_SKELETON_CLASS_FLAGS));
        return false;
    }
    const std::pair<HRiff, uint32_t> targets[2] = { { expanded, MODEL_CHUNK_SKELETON },
                                                    { collision, MODEL_CHUNK_CYLINDERS } };
    const TArray<uint8_t> *          blocks[2]  = { &skeleton, &cylinders };
    for (unsigned t = 0; t < 2; ++t) {
        if (!blocks[t]->Count())
            continue;
        if (TArray<uint8_t> * out = RiffChunkWriteLock(targets[t].first, targets[t].second)) {
            DecompAppend(out, blocks[t]->Ptr(), blocks[t]->Count());
            RiffChunkWriteUnlock(targets[t].first, targets[t].second);
        }
    }
    WriteLineage(expanded, lineage);
    return true;
}

// Saves the container as the whole archive stream; false when the stream
// cannot be opened.
bool WriteStream (uint32_t fileId, unsigned stream, HRiff riff) {
    HFile file = ArchiveOpenFile(nullptr, fileId, stream, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return false;
    TArray<uint8_t> bytes;
    RiffSave(riff, &bytes);
    FileWrite(file, bytes.Ptr(), bytes.Count());
    HandleClose(file);
    return true;
}

// Both containers, expanded and written; false when a chunk failed or a
// stream could not be written.
bool ExpandFile (uint32_t fileId, unsigned type, HRiff src) {
    wchar_t path[FILE_ID_MAX_PATH], name[BLOAT_KEY_CHARS];
    MakeArchiveFilePath(path, fileId);
    GrFileKeyInit(name, BLOAT_KEY_CHARS, path);
    HRiff expanded  = RiffCreate(type);
    HRiff collision = RiffCreate(MODEL_RIFF_TYPE);
    bool  ok        = expanded && collision;
    if (ok) {
        ok = ExpandGeometry(name, src, expanded);
        ok = ModelDecompExpandTables(name, src, expanded, collision) && ok;
        ok = ExpandSkeleton(name, src, expanded, collision) && ok;
        ok = WriteStream(fileId, MODEL_STREAM_EXPANDED, expanded) && ok;
        ok = WriteStream(fileId, MODEL_STREAM_COLLISION, collision) && ok;
    }
    HandleCloseSafe(expanded);
    HandleCloseSafe(collision);
    return ok;
}

} // namespace

// Only what outlives a call: the container given on each call is opened
// anew, since the caller's bytes need not stay where they were.
struct ModelBloatState {
    bool expanded;
    bool failed;
};

bool ModelBloatFile (uint32_t fileId, unsigned bytes, const void * data, ModelBloatState ** state) {
    ModelBloatState local = {};
    ModelBloatState * s   = state && *state ? *state : &local;
    const unsigned type   = RiffGetType(bytes, data);
    HRiff          src    = nullptr;
    if (type == MODEL_RIFF_TYPE || type == MODEL_RIFF_TYPE_UI)
        src = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, bytes, data);
    if (!src)
        s->failed = true;
    if (src && !s->expanded) {
        s->failed   = !ExpandFile(fileId, type, src);
        s->expanded = true;
        if (state && type == MODEL_RIFF_TYPE_UI) {
            if (!*state) {
                *state  = (ModelBloatState *) MEM_ALLOC_ZERO(sizeof(ModelBloatState));
                **state = local;
            }
            HandleClose(src);
            return !(*state)->failed;
        }
    }
    if (src && type == MODEL_RIFF_TYPE_UI)
        ModelUnpackUiPictures(fileId, src);
    HandleCloseSafe(src);
    const bool ok = !s->failed;
    if (state && *state) {
        MemFree(*state);
        *state = nullptr;
    }
    return ok;
}

bool ModelBloatFromDownload (uint32_t fileId) {
    HFile compressed = ArchiveOpenFile(nullptr, fileId, MODEL_STREAM_COMPRESSED, FILE_OPEN_READ, nullptr);
    if (!compressed)
        return false;
    unsigned     bytes = 0;
    const void * data  = FileGetData(compressed, &bytes);
    if (data && bytes)
        ModelBloatFile(fileId, bytes, data, nullptr);
    FileReleaseData(compressed, data);
    HandleClose(compressed);
    return true;
}
