// The animation files a compressed model borrows sequences from: each is
// read from the archive, checked against the model and followed into the
// files it names in turn.

#include "engine/model/mdldecomp.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "engine/model/mdldecompio.h"
#include "engine/model/mdlload.h"
#include "engine/model/mdlloadlocal.h"

namespace {

constexpr unsigned ANIM_BONE_BYTES            = 16;

uint64_t BoneTrackBytes (const uint8_t * rec, uint64_t left) {
    if (left < 6)
        return 0;
    const auto u16 = [rec] (unsigned at) { return (uint64_t) (rec[at] | rec[at + 1] << 8); };
    return 6 + 16 * u16(0) + 20 * u16(2) + 16 * u16(4);
}

uint64_t VisTrackBytes (const uint8_t * rec, uint64_t left) {
    return left < 12 ? 0 : 12 + 4ull * DecompReadU32(rec + 4);
}

bool SkipRecords (MdlCursor * in, uint32_t count, uint64_t (*measure)(const uint8_t *, uint64_t)) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t bytes = measure(in->Pos(), in->Left());
        if (!bytes || !in->Take(bytes))
            return false;
    }
    return true;
}

// The expanded skeleton up to its sequences: the signatures, the bone count,
// and copies of the sequence events and sequences.
bool ReadPartialSkeleton (const uint8_t * data, unsigned bytes, ModelAnimSource * out) {
    MdlCursor       in(data, data + bytes);
    const uint8_t * h = in.Take(MDL_SKELETON_HDR_BYTES);
    if (!h || DecompReadU32(h) != MDL_VERSION)
        return false;
    out->skelSig   = DecompReadU32(h + 12);
    out->visSig    = DecompReadU32(h + 16);
    out->boneCount = DecompReadU32(h + 44);
    const uint32_t seqs   = DecompReadU32(h + 24);
    const uint32_t events = h[60] | h[61] << 8;
    in.TakeArray(DecompReadU32(h + 20), DECOMP_CYLINDER_BYTES);
    in.TakeArray(DecompReadU32(h + 52), DECOMP_ATTACH_BYTES);
    in.TakeArray(out->boneCount, ANIM_BONE_BYTES);
    if (in.Failed() || !SkipRecords(&in, out->boneCount, BoneTrackBytes)
        || !SkipRecords(&in, DecompReadU32(h + 56), VisTrackBytes))
        return false;
    const uint8_t * times = in.TakeArray(events, 4);
    const uint8_t * kinds = in.TakeArray(events, 1);
    const uint8_t * seq   = in.TakeArray(seqs, DECOMP_SEQ_BYTES);
    if (in.Failed())
        return false;
    out->times.assign(times, times + 4 * events);
    out->kinds.assign(kinds, kinds + events);
    out->seqs.assign(seq, seq + (size_t) DECOMP_SEQ_BYTES * seqs);
    return true;
}

// The archive stream's bytes, with the log lines of a file that is missing
// or empty.
bool ReadStream (uint32_t fileId, unsigned stream, std::vector<uint8_t> * bytes) {
    HFile file = ArchiveOpenFile(nullptr, fileId, stream, FILE_OPEN_READ, nullptr);
    if (!file) {
        LogPrintf(LOG_ERROR, "MdlBloat: unable to find anim file 0x%x", fileId);
        return false;
    }
    unsigned     count = 0;
    const void * data  = FileGetData(file, &count);
    if (data && count)
        bytes->assign((const uint8_t *) data, (const uint8_t *) data + count);
    else
        LogPrintf(LOG_ERROR, "MdlBloat: unable to lock file %x", fileId);
    FileReleaseData(file, data);
    HandleClose(file);
    return !bytes->empty();
}

// Chunk chunkId of a stored container, copied; false when the container
// does not open.
bool ReadChunk (const std::vector<uint8_t> & file, uint32_t chunkId, std::vector<uint8_t> * chunk) {
    HRiff riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, (unsigned) file.size(), file.data());
    if (!riff) {
        LogPrintf(LOG_ERROR, "failed to create riff");
        return false;
    }
    unsigned        bytes = 0;
    const uint8_t * data  = (const uint8_t *) RiffChunkReadLock(riff, chunkId, &bytes);
    if (data) {
        chunk->assign(data, data + bytes);
        RiffChunkReadUnlock(riff, chunkId);
    }
    HandleClose(riff);
    return true;
}

bool LoadSource (uint32_t fileId, ModelAnimSource * source) {
    std::vector<uint8_t> file, skeleton;
    if (!ReadStream(fileId, MODEL_STREAM_EXPANDED, &file) || !ReadChunk(file, MODEL_CHUNK_SKELETON, &skeleton))
        return false;
    if (!ReadPartialSkeleton(skeleton.data(), (unsigned) skeleton.size(), source)) {
        LogPrintf(LOG_ERROR, "PartialSkeleton decomp error");
        return false;
    }
    return true;
}

bool Matches (const ModelAnimSource & model, const ModelAnimSource & file) {
    if (file.skelSig != model.skelSig)
        LogPrintf(LOG_ERROR, "MdlBloat: Model signatures differ");
    else if (file.boneCount != model.boneCount)
        LogPrintf(LOG_ERROR, "MdlBloat: Animation counts differ");
    else if (file.visSig != model.visSig)
        LogPrintf(LOG_ERROR, "MdlBloat: Vis signatures differ");
    else
        return true;
    return false;
}

// The animation files a list chunk names, depth first; false when the
// sources outgrow a bank byte.
bool AddFiles (const std::vector<std::wstring> & names, std::vector<ModelAnimSource> * sources,
               std::vector<std::wstring> * lineage) {
    for (const std::wstring & name : names) {
        if (sources->size() >= DECOMP_MAX_SOURCES)
            return false;
        // Every bloated model lives in the archive, so its animation files must too.
        const uint32_t  fileId = ExtractArchiveFileId(name.c_str(), nullptr);
        ModelAnimSource source = {};
        const bool      loaded = fileId && LoadSource(fileId, &source);
        if (!loaded)
            LogPrintf(LOG_ERROR, "MdlBloat: Parse error");
        if (!loaded || !Matches(sources->front(), source)) {
            LogPrintf(LOG_ERROR, "failed to combine skeleton %S", name.c_str());
            continue;
        }
        sources->push_back(std::move(source));
        lineage->push_back(name);
        std::vector<uint8_t>      compressed, list;
        std::vector<std::wstring> children;
        if (!ReadStream(fileId, MODEL_STREAM_COMPRESSED, &compressed)
            || !ReadChunk(compressed, DECOMP_CHUNK_ANIM_FILES, &list))
            continue;
        if (!ModelReadAnimFileList(list.data(), (unsigned) list.size(), &children)) {
            LogPrintf(LOG_ERROR, "MdlBloat: Parse error");
            continue;
        }
        if (!AddFiles(children, sources, lineage))
            return false;
    }
    return true;
}

} // namespace

bool ModelLoadAnimFiles (const uint8_t * list, unsigned listBytes, std::vector<ModelAnimSource> * sources,
                         std::vector<std::wstring> * lineage) {
    std::vector<std::wstring> names;
    return ModelReadAnimFileList(list, listBytes, &names) && AddFiles(names, sources, lineage);
}
