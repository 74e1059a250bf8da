// Loading a model file into its shared records: opening the expanded stream
// (expanding the download first when it is missing), the name lists, the
// lineage of animation files, the one rebloat of a stored file that no longer
// parses, and the impostor decision that needs both records.

#include "engine/model/mdlload.h"
#include "engine/model/mdlloadlocal.h"
#include "engine/model/mdldecomp.h"

#include "base/os/ospath.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "engine/gr/grtex.h"

#include <cmath>

namespace {

constexpr unsigned MDL_KEY_CHARS          = 260;
constexpr unsigned MDL_LINEAGE_DEPTH_MAX  = 8;
constexpr unsigned MDL_IMPOSTOR_MIN_INDICES = 300;
constexpr float    MDL_IMPOSTOR_MIN_HEIGHT  = 2.0f;

unsigned s_lineageDepth;

struct FileKey {
    explicit FileKey (const wchar_t name[]) { GrFileKeyInit(text, MDL_KEY_CHARS, name); }
    wchar_t text[MDL_KEY_CHARS];
};

bool IsArchiveName (const wchar_t name[]) {
    return ExtractArchiveFileId(name, nullptr) != 0;
}

// Names an archive model may hold are archive file ids; a disk model's are
// relative to its folder. Others become missing files.
void CheckNames (ModelNameList * list, const wchar_t fileName[]) {
    const bool archive = IsArchiveName(fileName);
    for (unsigned i = 0; i < list->count; ++i) {
        const wchar_t * name = list->names[i];
        if (archive ? IsArchiveName(name) : PathIsContained(name))
            continue;
        LogPrintf(LOG_ERROR, "Model: name '%S' in '%S' refused", name, FileKey(fileName).text);
        list->names[i] = nullptr;
    }
}

void ReadNames (ModelData * data, HRiff riff, uint32_t chunkId, const wchar_t fileName[], ModelNameList * list) {
    ModelFileNameList(data, riff, chunkId, list);
    CheckNames(list, fileName);
}

HFile OpenArchiveStream (uint32_t fileId, unsigned stream, unsigned flags, unsigned * error) {
    return ArchiveOpenFile(nullptr, fileId, stream, flags, error);
}

HFile OpenExpanded (const wchar_t fileName[], unsigned flags) {
    unsigned       error  = 0;
    HFile          file   = nullptr;
    const uint32_t fileId = ExtractArchiveFileId(fileName, nullptr);
    if (fileId) {
        file = OpenArchiveStream(fileId, MODEL_STREAM_EXPANDED, flags, &error);
        if (!file && !(flags & FILE_OPEN_WRITE) && ModelBloatFromDownload(fileId))
            file = OpenArchiveStream(fileId, MODEL_STREAM_EXPANDED, flags, &error);
    }
    else {
        file = FileOpen(fileName, flags, &error);
    }
    if (!file && !(flags & FILE_OPEN_WRITE))
        LogPrintf(LOG_ERROR, "Model: file '%S' could not be opened (%u)", FileKey(fileName).text, error);
    return file;
}

// The chunk's data when it is there; result 6 when it is too short for a
// version or of another version.
unsigned LockVersioned (HRiff riff, uint32_t chunkId, const uint8_t ** data, unsigned * bytes) {
    *data = (const uint8_t *) RiffChunkReadLock(riff, chunkId, bytes);
    if (!*data)
        return MDL_OK;
    return *bytes < 4 || MdlU32(*data) != MDL_VERSION ? MDL_ERR_VERSION : MDL_OK;
}

unsigned LoadGeometry (ModelGeometry * geom, const wchar_t fileName[], HRiff riff) {
    ReadNames(geom, riff, MODEL_CHUNK_TEXTURE_NAMES, fileName, &geom->m_texNames);
    ReadNames(geom, riff, MODEL_CHUNK_MATERIAL_NAMES, fileName, &geom->m_mtlNames);
    const uint8_t * data;
    unsigned        bytes  = 0;
    unsigned        result = LockVersioned(riff, MODEL_CHUNK_GEOMETRY, &data, &bytes);
    if (data && !result)
        result = ModelGeometryParse(geom, data, data + bytes);
    if (data)
        RiffChunkReadUnlock(riff, MODEL_CHUNK_GEOMETRY);
    return result;
}

// Lineage name i of the skeleton as a file name to load.
bool LineagePath (const ModelSkeleton & skel, unsigned i, wchar_t path[], unsigned chars) {
    const wchar_t * name = skel.m_lineageNames.names[i];
    if (!name)
        return false;
    if (IsArchiveName(name)) {
        StrCopy(path, name, chars);
        return true;
    }
    wchar_t directory[OS_MAX_PATH];
    PathRemoveFileName(directory, skel.Name(), OS_MAX_PATH);
    PathCombine(path, directory, name, chars);
    return true;
}

unsigned LoadLineage (ModelSkeleton * skel) {
    for (unsigned i = 0; i < skel->m_lineageNames.count; ++i) {
        wchar_t         path[OS_MAX_PATH];
        ModelSkeleton * child = nullptr;
        if (LineagePath(*skel, i, path, OS_MAX_PATH) && s_lineageDepth < MDL_LINEAGE_DEPTH_MAX) {
            ++s_lineageDepth;
            ModelFileLoad(path, nullptr, &child, nullptr);
            --s_lineageDepth;
        }
        if (child && child != skel && !child->m_loading && child->m_seqCount) {
            ModelDataAddRef(child);
            skel->m_lineage[i] = child;
            continue;
        }
        LogPrintf(LOG_ERROR, "Model: load failed on '%S' (%u)", FileKey(child ? child->Name() : skel->Name()).text,
                  MDL_ERR_LINEAGE_CHILD);
        // A skeleton still loading is one of this lineage's own: a loop.
        if (child && child != skel && !child->m_loading && !child->m_instanceCount)
            ModelDataDestroy(child);
        skel->Clear();
        return MDL_ERR_EXTRA;
    }
    return MDL_OK;
}

// Too small or too flat for an impostor to pay.
bool ImpostorUnfit (const ModelGeometry & geom, const ModelSkeleton & skel) {
    const ModelCylinder & bound = skel.m_bounds[0];
    if (std::fabs(bound.top - bound.bottom) < MDL_IMPOSTOR_MIN_HEIGHT)
        return true;
    uint64_t indices = 0;
    for (unsigned i = 0; i < geom.m_geoCount; ++i)
        indices += geom.m_geoHdrs[i]->indexCount[2];
    const uint64_t parts = (uint64_t) geom.m_geoCount + geom.m_cloudCount + geom.m_clothCount
                           + geom.m_lightningSystemCount + geom.m_streakSystemCount;
    return indices < MDL_IMPOSTOR_MIN_INDICES && parts <= 1;
}

// A container over the open expanded file's data; null, logged, when the
// data are no model container.
HRiff OpenContainer (HFile file, const wchar_t fileName[], const void ** data) {
    unsigned bytes = 0;
    *data          = FileGetData(file, &bytes);
    const unsigned type = *data ? RiffGetType(bytes, *data) : RIFF_TYPE_INVALID;
    HRiff riff = nullptr;
    if (type == MODEL_RIFF_TYPE || type == MODEL_RIFF_TYPE_UI)
        riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, bytes, *data);
    if (!riff)
        LogPrintf(LOG_ERROR, "Model: invalid model file '%S'", FileKey(fileName).text);
    return riff;
}

void CloseContainer (HFile file, HRiff * riff, const void ** data) {
    if (*riff)
        HandleClose(*riff);
    FileReleaseData(file, *data);
    *riff = nullptr;
    *data = nullptr;
}

// Skeleton load with the one rebloat of a stored file that no longer parses.
void LoadSkeletonOrRebloat (ModelSkeleton * skel, const wchar_t fileName[], HFile * file, HRiff * riff,
                            const void ** data) {
    if (!ModelSkeletonLoad(skel, fileName, *riff))
        return;
    LogPrintf(LOG_INFO, "Model: rebloating '%S'", FileKey(fileName).text);
    skel->Clear();
    CloseContainer(*file, riff, data);
    if (const uint32_t fileId = ExtractArchiveFileId(fileName, nullptr)) {
        // The expansion rewrites stream 2: read it anew.
        ModelBloatFromDownload(fileId);
        HandleClose(*file);
        *file = OpenArchiveStream(fileId, MODEL_STREAM_EXPANDED, FILE_OPEN_READ, nullptr);
        if (!*file)
            return;
    }
    *riff = OpenContainer(*file, fileName, data);
    if (*riff)
        ModelSkeletonLoad(skel, fileName, *riff);
}

template <class T>
T * Request (uint32_t kind, const wchar_t fileName[], T ** out, bool * load) {
    *load = false;
    if (!out)
        return nullptr;
    ModelData * data = ModelDataFind(kind, fileName);
    if (!data) {
        data  = ModelDataCreate(kind, fileName);
        *load = true;
    }
    *out = static_cast<T *>(data);
    return *load ? *out : nullptr;
}

} // namespace

const uint8_t * MdlCopy (ModelData * data, const void * source, uint64_t bytes) {
    auto * copy = (uint8_t *) data->Alloc(bytes);
    if (copy && bytes)
        memcpy(copy, source, bytes);
    return copy;
}

bool MdlTakeRecords (ModelData * data, MdlCursor * cursor, unsigned count, FMdlMeasure measure, const void * param,
                     ModelRecords * records) {
    // Measure first: the count is the file's, the bytes are not.
    const uint8_t * start = cursor->Pos();
    uint64_t        total = 0;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t * rec  = cursor->Pos();
        const uint64_t  size = measure(rec, cursor->Left(), param);
        if (!size || !cursor->Take(size))
            return false;
        total += (size + 7) & ~7ull;
    }
    const uint64_t pointerBytes = ((uint64_t) count * sizeof(uint8_t *) + 7) & ~7ull;
    auto *         pointers     = (const uint8_t **) data->Alloc(pointerBytes + total);
    if (!pointers)
        return false;
    auto *          block = (uint8_t *) pointers + pointerBytes;
    const uint8_t * rec   = start;
    for (unsigned i = 0; i < count; ++i) {
        const uint64_t size = measure(rec, (uint64_t) (cursor->Pos() - rec), param);
        memcpy(block, rec, size);
        pointers[i] = block;
        block += (size + 7) & ~7ull;
        rec += size;
    }
    records->count   = count;
    records->records = pointers;
    return true;
}

bool MdlKeyTimesValid (const uint8_t * times, unsigned count) {
    if (count == 1)
        return false;
    for (unsigned i = 1; i < count; ++i) {
        if (MdlI32(times + 4 * i) <= MdlI32(times + 4 * (i - 1)))
            return false;
    }
    return true;
}

void ModelFileNameList (ModelData * data, HRiff riff, uint32_t chunkId, ModelNameList * list) {
    *list = {};
    unsigned        bytes = 0;
    const uint8_t * chunk = (const uint8_t *) RiffChunkReadLock(riff, chunkId, &bytes);
    if (!chunk)
        return;
    // Units of every string, terminators included, before anything is held.
    const uint8_t * end   = chunk + bytes;
    const uint8_t * at    = chunk + 4;
    const uint32_t  count = bytes >= 4 ? MdlU32(chunk) : 0;
    bool            fits  = bytes >= 4;
    for (uint32_t i = 0; fits && i < count; ++i) {
        for (;;) {
            if (end - at < 2) {
                fits = false;
                break;
            }
            at += 2;
            if (!MdlU16(at - 2))
                break;
        }
    }
    if (fits && count) {
        const uint64_t units    = (uint64_t) (at - chunk - 4) / 2;
        auto *         names    = (const wchar_t **) data->Alloc((uint64_t) count * sizeof(wchar_t *) + 2 * units);
        auto *         text     = (wchar_t *) (names + count);
        const uint8_t * source  = chunk + 4;
        for (uint32_t i = 0; i < count; ++i) {
            names[i] = text;
            do {
                *text = (wchar_t) MdlU16(source);
                source += 2;
            } while (*text++);
        }
        list->count = count;
        list->names = names;
    }
    RiffChunkReadUnlock(riff, chunkId);
}

unsigned ModelSkeletonLoad (ModelSkeleton * skel, const wchar_t fileName[], HRiff riff) {
    ReadNames(skel, riff, MODEL_CHUNK_SOUND_NAMES, fileName, &skel->m_soundNames);
    ReadNames(skel, riff, MODEL_CHUNK_LINEAGE, fileName, &skel->m_lineageNames);
    ReadNames(skel, riff, MODEL_CHUNK_SPAWN_NAMES, fileName, &skel->m_spawnNames);
    skel->m_lineage = (ModelSkeleton **) skel->Alloc((uint64_t) skel->m_lineageNames.count * sizeof(ModelSkeleton *));

    const uint8_t * data;
    unsigned        bytes  = 0;
    unsigned        result = LockVersioned(riff, MODEL_CHUNK_SKELETON, &data, &bytes);
    if (data && !result)
        result = ModelSkeletonParse(skel, data, data + bytes);
    if (data)
        RiffChunkReadUnlock(riff, MODEL_CHUNK_SKELETON);
    if (result) {
        LogPrintf(LOG_ERROR, "Model: load failed on '%S' (%u)", FileKey(fileName).text, result);
        skel->Clear();
        return result;
    }
    // A lineage that leads back here finds the skeleton loading.
    const bool loading = skel->m_loading;
    skel->m_loading    = true;
    result             = LoadLineage(skel);
    skel->m_loading    = loading;
    return result;
}

void ModelFileLoad (const wchar_t fileName[], ModelGeometry ** geomOut, ModelSkeleton ** skelOut, HFile * fileOut) {
    if (fileOut)
        *fileOut = nullptr;
    bool            loadGeom, loadSkel;
    ModelGeometry * geom = Request(MODEL_DATA_GEOMETRY, fileName, geomOut, &loadGeom);
    ModelSkeleton * skel = Request(MODEL_DATA_SKELETON, fileName, skelOut, &loadSkel);
    if (!geom && !skel)
        return;

    HFile file = OpenExpanded(fileName, FILE_OPEN_READ);
    if (!file)
        return;
    if (geom)
        geom->m_loading = true;
    if (skel)
        skel->m_loading = true;
    const void * data = nullptr;
    HRiff        riff = OpenContainer(file, fileName, &data);
    if (riff && skel)
        LoadSkeletonOrRebloat(skel, fileName, &file, &riff, &data);
    if (riff && geom) {
        if (unsigned result = LoadGeometry(geom, fileName, riff)) {
            LogPrintf(LOG_ERROR, "Model: load failed on '%S' (%u)", FileKey(fileName).text, result);
            geom->Clear();
        }
        if (!IsArchiveName(fileName))
            geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_DISK_FILE;
    }
    if (riff && geom && skel && geom->m_geoCount && (skel->m_skeletonFlags & MODEL_SKELETON_FLAG_IMPOSTOR)
        && ImpostorUnfit(*geom, *skel))
        skel->m_skeletonFlags &= ~MODEL_SKELETON_FLAG_IMPOSTOR;

    if (geom)
        geom->m_loading = false;
    if (skel)
        skel->m_loading = false;
    if (file)
        CloseContainer(file, &riff, &data);
    if (fileOut)
        *fileOut = file;
    else if (file)
        HandleClose(file);
}

HFile ModelFileOpen (const wchar_t fileName[], unsigned openFlags) {
    return OpenExpanded(fileName, openFlags);
}
