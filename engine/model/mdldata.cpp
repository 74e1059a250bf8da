// The shared model records and ModelDataCache, the table of every record by
// kind and file name.

#include "engine/model/mdldata.h"
#include "engine/model/mdlintern.h"
#include "base/rtl/time.h"

struct ModelBlock {
    ModelBlock * next;
    uint64_t     pad;  // keeps the data 8-byte aligned on both targets
};

namespace {

THash<ModelData, ModelDataKey> & Cache () {
    static THash<ModelData, ModelDataKey> s_cache(&ModelData::m_cacheLink);
    return s_cache;
}

// Records without users, oldest first. At exit they are unlinked, not deleted.
TList<ModelData> & Unused () {
    static TList<ModelData> s_unused(&ModelData::m_unusedLink);
    return s_unused;
}

} // namespace

void * ModelData::operator new (size_t bytes) {
    return MEM_ALLOC(bytes);
}

void ModelData::operator delete (void * block) {
    MemFree(block);
}

ModelData::ModelData (uint32_t kind, const wchar_t name[]) : ModelDataKey(kind, StrDup(name)) {}

ModelData::~ModelData () {
    m_unusedLink.Unlink();
    FreeBlocks();
    MemFree(const_cast<wchar_t *>(m_name));
}

void * ModelData::Alloc (uint64_t bytes) {
    if (bytes > MAX_ALLOC - sizeof(ModelBlock))
        return nullptr;
    auto * block = (ModelBlock *) MEM_ALLOC_ZERO(sizeof(ModelBlock) + (size_t) bytes);
    block->next  = m_blocks;
    m_blocks     = block;
    return block + 1;
}

void ModelData::FreeBlocks () {
    while (ModelBlock * block = m_blocks) {
        m_blocks = block->next;
        MemFree(block);
    }
}

ModelGeometry::~ModelGeometry () {
    Clear();
}

// Here, not with the views that build them: every geometry frees its cache.
ModelDebugGeosets::~ModelDebugGeosets () {
    for (HGrGeoset geoset : solids)
        HandleClose(geoset);
    for (HGrGeoset geoset : walls)
        HandleCloseSafe(geoset);
    for (HGrGeoset geoset : flat)
        HandleCloseSafe(geoset);
}

void ModelGeometry::Clear () {
    for (unsigned i = 0; i < m_meshCount; ++i)
        HandleCloseSafe(m_meshGeosets[i]);
    ModelMtlSetsDestroyAll(this);
    for (unsigned i = 0; m_geosets && i < 3 * m_geoCount; ++i)
        HandleCloseSafe(m_geosets[i]);
    MemFree(m_geosets);
    m_geosets = nullptr;
    for (unsigned i = 0; i < m_collisionCount; ++i)
        HandleCloseSafe(m_collisionGeosets[i]);
    MemFree(m_collisionGeosets);
    m_collisionGeosets = nullptr;
    m_collisionCount   = 0;
    for (unsigned i = 0; m_baseTexs && i < m_texNames.count; ++i)
        HandleCloseSafe(m_baseTexs[i]);
    MemFree(m_baseTexs);
    m_baseTexs = nullptr;
    for (unsigned i = 0; m_mipTexs && i < m_texNames.count; ++i)
        HandleCloseSafe(m_mipTexs[i]);
    MemFree(m_mipTexs);
    m_mipTexs = nullptr;
    delete m_debugGeosets;
    m_debugGeosets = nullptr;
    MemFree(m_texTransformIndex);
    m_texTransformIndex = nullptr;
    for (unsigned i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i) {
        HandleCloseSafe(m_blitDefaults[i]);
        HandleCloseSafe(m_blitSeconds[i]);
        m_blitDefaults[i] = m_blitSeconds[i] = nullptr;
    }
    m_geometryFlags = 0;
    m_skeletonSig = m_visSig = classFlags = m_transformCount = 0;
    m_lightCount = 0;
    m_lights = nullptr;
    m_lightAnims = {};
    m_cloudCount = m_emitterCount = m_obstacleCount = 0;
    m_sClouds = m_emitters = obTypes = nullptr;
    m_emitterOwner = m_emitterRank = nullptr;
    obPlanes = obDrags = nullptr;
    m_clothCount = 0;
    m_clothHdrs = {};
    m_lightningSystemCount = m_lightningSourceCount = m_lightningTargetCount = 0;
    m_lightningSystems = m_lightningSources = m_lightningTargets = nullptr;
    m_streakSystemCount = m_streakCount = 0;
    m_streakSystems = m_streakEmitters = nullptr;
    m_geoCount = 0;
    m_geoHdrs = nullptr;
    m_meshCount = 0;
    m_meshGeosets = nullptr;
    m_meshes = {};
    m_visObjectTables = {};
    m_texNames = m_mtlNames = {};
    m_layeredMtls = {};
    m_binaryMtls = {};
    FreeBlocks();
}

ModelSkeleton::ModelSkeleton (const wchar_t name[]) : ModelData(MODEL_DATA_SKELETON, name) {
    Clear();
}

ModelSkeleton::~ModelSkeleton () {
    Clear();
}

void ModelSkeleton::Clear () {
    for (unsigned i = 0; m_lineage && i < m_lineageNames.count; ++i) {
        if (m_lineage[i])
            ModelDataRelease(m_lineage[i]);
    }
    // A clone shares its parent's arrays and holds the parent.
    if (m_parent)
        ModelDataRelease(m_parent);
    m_skeletonFlags = m_skeletonSig = m_visSig = classFlags = 0;
    for (ModelCylinder & bound : m_bounds)
        bound = { 36.0f, 72.0f, 0.0f };
    m_seqCount = m_seqEventCount = 0;
    m_seqs = nullptr;
    m_seqEvents = nullptr;
    m_boneCount = 0;
    m_bones = nullptr;
    m_boneTracks = {};
    m_finalRestoreCount = 0;
    m_attachCount = 0;
    m_attachPoints = nullptr;
    m_visTracks = m_deformerSets = {};
    m_soundEventCount = m_soundRecordCount = 0;
    m_soundEvents = nullptr;
    m_texTransformCount = 0;
    m_texTransforms = nullptr;
    m_texTransformTracks = {};
    for (ModelRecords & tracks : m_keyTracks)
        tracks = {};
    m_spawnCount = 0;
    m_spawnTimes = nullptr;
    m_spawnEntries = nullptr;
    m_idWord = 0;
    m_baseScale = m_impostorDist = 0;
    m_soundNames = m_spawnNames = m_lineageNames = {};
    m_lineage = nullptr;
    m_parent = nullptr;
    FreeBlocks();
}

ModelData * ModelDataFind (uint32_t kind, const wchar_t name[]) {
    return Cache().Find(ModelDataKey(kind, name));
}

ModelData * ModelDataCreate (uint32_t kind, const wchar_t name[]) {
    ModelData * data;
    if (kind == MODEL_DATA_GEOMETRY)
        data = new ModelGeometry(name);
    else
        data = new ModelSkeleton(name);
    Cache().Add(data);
    return data;
}

void ModelDataDestroy (ModelData * data) {
    Cache().Remove(data);
    delete data;
}

bool ModelDataIsCached (uint32_t kind, const wchar_t name[]) {
    return ModelDataFind(kind, name) != nullptr;
}

void ModelDataAddRef (ModelData * data) {
    data->m_unusedLink.Unlink();
    ++data->m_instanceCount;
}

void ModelDataRelease (ModelData * data) {
    ASSERT(data->m_instanceCount);
    if (--data->m_instanceCount)
        return;
    ASSERT(!data->m_unusedLink.IsLinked());
    Unused().LinkTail(data);
    data->m_expiry = TimeGetMs() + MODEL_UNUSED_GRACE_MS;
}

void ModelPurgeExpired () {
    const unsigned now = TimeGetMs();
    while (ModelData * data = Unused().Head()) {
        if ((int32_t) (now - data->m_expiry) <= 0)
            break;
        ModelDataDestroy(data);
    }
}

void ModelDataDeleteUnused () {
    while (ModelData * data = Unused().Head())
        ModelDataDestroy(data);
}
