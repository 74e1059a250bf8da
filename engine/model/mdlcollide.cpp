// Collision layers of live instances, and the collision container of model
// files.

#include "engine/model/mdlcollide.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdldecomp.h"
#include "engine/model/mdldecompio.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlload.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float    QUERY_HEIGHT       = 12000.0f;  // queries start this far above the point
constexpr unsigned LAYER_POINTS_MAX   = 65535;     // a geoset's u16 indices, whole triangles
constexpr unsigned KEY_CHARS          = 64;
constexpr uint32_t INFO_VERSION       = 1;
constexpr uint32_t OUTLINES_VERSION   = 2;
constexpr uint32_t CYLINDERS_VERSION  = 1;
constexpr uint32_t SOLIDS_VERSION     = 1;

const MathVec3 DOWN = { 0, 0, 1 };  // the world's z axis points down

// The layer's graphics geoset (layer from 1), or null when the instance has
// no such layer.
HGrGeoset Layer (const ModelInstance * inst, uint32_t layer) {
    const ModelGeometry * geom = inst->m_geom;
    if (!geom || !layer || layer > geom->m_collisionCount)
        return nullptr;
    return geom->m_collisionGeosets[layer - 1];
}

uint32_t FloatBits (float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return bits;
}

float ReadF32 (const uint8_t * p) {
    const uint32_t bits = DecompReadU32(p);
    float          value;
    memcpy(&value, &bits, 4);
    return value;
}

// The flag value of a solid's kind code; false for an unknown code.
bool SolidFlags (unsigned kind, uint32_t * flags) {
    static constexpr uint32_t FLAGS[5] = { 12, 13, 14, 4, 8 };
    if (kind >= 5)
        return false;
    *flags = FLAGS[kind];
    return true;
}

// A collision container read whole: the data, and the container when it is
// one of type 2.
class Container {
public:
    explicit Container (HFile file) : m_file(file) {
        m_data = file ? FileGetData(file, &m_bytes) : nullptr;
        if (m_data && RiffGetType(m_bytes, m_data) == MODEL_RIFF_TYPE)
            m_riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, m_bytes, m_data);
    }
    ~Container () {
        HandleCloseSafe(m_riff);
        if (m_data)
            FileReleaseData(m_file, m_data);
    }
    Container (const Container &)             = delete;
    Container & operator= (const Container &) = delete;

    // The chunk's bytes when it holds an 8-byte header of that version.
    const uint8_t * Lock (uint32_t id, uint32_t version, unsigned * bytes) {
        const uint8_t * data = m_riff ? (const uint8_t *) RiffChunkReadLock(m_riff, id, bytes) : nullptr;
        if (data && (*bytes < 8 || DecompReadU32(data) != version)) {
            RiffChunkReadUnlock(m_riff, id);
            return nullptr;
        }
        return data;
    }
    void Unlock (uint32_t id) { RiffChunkReadUnlock(m_riff, id); }
    bool Valid () const { return m_riff != nullptr; }

private:
    HFile        m_file;
    const void * m_data  = nullptr;
    unsigned     m_bytes = 0;
    HRiff        m_riff  = nullptr;
};

// {u32 version, u32 count, count 16-byte records}, appended whole or not at all.
void ReadRecords (Container * c, uint32_t id, uint32_t version, bool needsRecords, TArray<ModelRecord16> * list) {
    unsigned        bytes = 0;
    const uint8_t * data  = c->Lock(id, version, &bytes);
    if (!data)
        return;
    const uint32_t count = DecompReadU32(data + 4);
    if ((uint64_t) count * sizeof(ModelRecord16) <= bytes - 8 && (count || !needsRecords)) {
        for (uint32_t r = 0; r < count; ++r) {
            ModelRecord16 record;
            memcpy(record.bytes, data + 8 + sizeof(ModelRecord16) * r, sizeof(ModelRecord16));
            list->Add(record);
        }
    }
    c->Unlock(id);
}

HFile OpenStream (uint32_t fileId, unsigned stream, unsigned * error) {
    return ArchiveOpenFile(nullptr, fileId, stream, FILE_OPEN_READ, error);
}

} // namespace

void ModelGetLayerGeoset (HModel model, const MathVec3 & point, uint32_t layer, float radius, HGrGeoset * geoset,
                          uint32_t * checksum, uint32_t * geosetChanged) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    ASSERT(layer);
    ASSERT(geoset);
    ASSERT(checksum);
    ASSERT(geosetChanged);
    TArray<MathVec3> points;
    // The layer count comes from a download: a layer beyond it has no points.
    if (HGrGeoset surface = Layer(inst, layer)) {
        ModelLoadWorldTransform(inst, false);
        const MathVec3 start = { point.x, point.y, point.z - QUERY_HEIGHT };
        GrGeosetCollectTriangles(surface, start, DOWN, radius, &points);
    }
    unsigned count = points.Count() < LAYER_POINTS_MAX ? points.Count() : LAYER_POINTS_MAX;
    if (!count) {
        *checksum = 0;
        HandleCloseSafe(*geoset);
        *geoset        = nullptr;
        *geosetChanged = 1;
        return;
    }
    GrTransformPoints(GR_TRANSFORM_WORLD, false, count, points.Ptr());
    uint32_t hash = count;
    for (unsigned i = 0; i < count; ++i)
        hash = hash << 4 ^ FloatBits(points[i].x) ^ FloatBits(points[i].y) ^ FloatBits(points[i].z);
    if (hash == *checksum && *geoset) {
        *geosetChanged = 0;
        return;
    }
    TArray<uint16_t> indices;
    for (unsigned i = 0; i < count; ++i)
        indices.Add((uint16_t) i);
    HandleCloseSafe(*geoset);
    *geoset        = GrGeosetCreate(count, GR_FVF_POSITION, points.Ptr(), count, indices.Ptr(), 0);
    *checksum      = hash;
    *geosetChanged = 1;
}

int ModelQueryIntersect (HModel model, const MathVec3 & start, const MathVec3 & direction, float radius, float * dist,
                         uint32_t * layer) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    ASSERT(dist);
    ASSERT(layer);
    ModelLoadWorldTransform(inst, false);
    const float limit = *dist;
    for (uint32_t l = 1; Layer(inst, l); ++l) {
        *dist = limit;
        if (GrGeosetIntersectSegment(Layer(inst, l), start, direction, radius, dist)) {
            *layer = l;
            return 1;
        }
    }
    *dist  = limit;
    *layer = 0;
    return 0;
}

int ModelQueryAltitude (HModel model, const MathVec3 & point, uint32_t layer, float radius, float * height) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    ASSERT(layer);
    ASSERT(height);
    HGrGeoset surface = Layer(inst, layer);
    if (!surface)
        return 0;
    ModelLoadWorldTransform(inst, false);
    float          dist  = INFINITY;
    const MathVec3 start = { point.x, point.y, point.z - QUERY_HEIGHT };
    if (!GrGeosetIntersectSegmentAny(surface, start, DOWN, radius, &dist))
        return 0;
    *height = point.z - QUERY_HEIGHT + dist;
    return 1;
}

HFile ModelOpenCollision (const wchar_t fileName[], unsigned * error) {
    unsigned       code   = 0;
    HFile          file   = nullptr;
    const uint32_t fileId = ExtractArchiveFileId(fileName, nullptr);
    if (fileId) {
        file = OpenStream(fileId, MODEL_STREAM_COLLISION, &code);
        if (!file && ModelBloatFromDownload(fileId))
            file = OpenStream(fileId, MODEL_STREAM_COLLISION, &code);
    }
    else {
        file = FileOpen(fileName, FILE_OPEN_READ, &code);
    }
    if (error)
        *error = code;
    if (!file) {
        wchar_t key[KEY_CHARS];
        GrFileKeyInit(key, KEY_CHARS, fileName);
        LogPrintf(LOG_ERROR, "Model: collision data for model file '%S' could not be opened (%u)", key, code);
    }
    return file;
}

void ModelReadInfo (HFile file, uint32_t * skeletonWord, uint32_t * geometryWord, TArray<ModelRecord16> * outlines,
                    TArray<ModelRecord16> * cylinders) {
    if (!file)
        return;
    Container c(file);
    if (!c.Valid())
        return;
    if (skeletonWord)
        *skeletonWord = 0;
    if (geometryWord)
        *geometryWord = 0;
    unsigned bytes = 0;
    if (skeletonWord || geometryWord) {
        if (const uint8_t * info = c.Lock(MODEL_CHUNK_CLASS_FLAGS, INFO_VERSION, &bytes)) {
            if (bytes >= 12 && skeletonWord)
                *skeletonWord = DecompReadU32(info + 8);
            if (bytes >= 12 && geometryWord)
                *geometryWord = DecompReadU32(info + 4);
            c.Unlock(MODEL_CHUNK_CLASS_FLAGS);
        }
    }
    if (outlines)
        ReadRecords(&c, MODEL_CHUNK_OUTLINES, OUTLINES_VERSION, false, outlines);
    if (cylinders)
        ReadRecords(&c, MODEL_CHUNK_CYLINDERS, CYLINDERS_VERSION, true, cylinders);
}

int ModelReadCollision (HFile file, TArray<uint32_t> * flags, TArray<uint32_t> * planeCounts,
                        TArray<ModelPlane> * planes) {
    ASSERT(flags);
    ASSERT(planeCounts);
    ASSERT(planes);
    if (!file)
        return 0;
    Container       c(file);
    unsigned        bytes = 0;
    const uint8_t * data  = c.Lock(MODEL_CHUNK_SOLIDS, SOLIDS_VERSION, &bytes);
    if (!data)
        return 0;
    const uint32_t count = DecompReadU32(data + 4);
    uint64_t       at    = 8;
    for (uint32_t s = 0; s < count && bytes - at >= DECOMP_SOLID_HEADER_BYTES; ++s) {
        const uint8_t * solid = data + at;
        const uint32_t  n     = DecompReadU32(solid + 4);
        uint32_t        value = 0;
        if ((uint64_t) n * DECOMP_PLANE_BYTES > bytes - at - DECOMP_SOLID_HEADER_BYTES)
            break;
        if (!SolidFlags(solid[0], &value)) {
            LogPrintf(LOG_ERROR, "Model: collision solid of unknown kind %u", solid[0]);
            break;
        }
        flags->Add(value);
        planeCounts->Add(n);
        for (uint32_t p = 0; p < n; ++p) {
            const uint8_t * plane = solid + DECOMP_SOLID_HEADER_BYTES + DECOMP_PLANE_BYTES * p;
            planes->Add({ ReadF32(plane), ReadF32(plane + 4), ReadF32(plane + 8), ReadF32(plane + 12) });
        }
        at += DECOMP_SOLID_HEADER_BYTES + (uint64_t) n * DECOMP_PLANE_BYTES;
    }
    c.Unlock(MODEL_CHUNK_SOLIDS);
    return 0;
}
