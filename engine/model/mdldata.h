#pragma once
// The shared model data: one geometry and one skeleton record per model
// file, filled once by the loader (mdlload.h) and read by every instance of
// the file. The records own every block they point to; records with pointers
// take their sizes from sizeof, the 32-bit build checks the file's.
//
// Everything read from a file has been checked by the loader: counts match
// their arrays, indexes lie inside the tables they name.

#include <cstdint>

#include "base/rtl/hash.h"
#include "base/rtl/list.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grtex.h"

struct ModelDebugGeosets;

constexpr unsigned MODEL_NUM_TEX_BLITIDS  = 6;
constexpr unsigned MODEL_TEX_BLITID_SKIN  = 0;

enum : uint32_t {
    MODEL_DATA_SKELETON = 0,
    MODEL_DATA_GEOMETRY = 1,
};

// A name list: count pointers to zero-terminated strings. A null entry is a
// name the loader refused (logged): it stands for a missing file.
struct ModelNameList {
    unsigned         count = 0;
    const wchar_t ** names = nullptr;
};

// Records of varying size: one pointer per record into the record's block.
struct ModelRecords {
    unsigned         count   = 0;
    const uint8_t ** records = nullptr;
};

// The cache key: kind and file name, the name compared without case.
class ModelDataKey {
public:
    ModelDataKey (uint32_t kind, const wchar_t name[]) : m_kind(kind), m_name(name) {}
    uint32_t GetHash () const { return StrHashI(m_name); }
    bool     operator== (const ModelDataKey & key) const {
        return m_kind == key.m_kind && !StrCmpI(m_name, key.m_name);
    }
    const wchar_t * Name () const { return m_name; }

protected:
    uint32_t        m_kind;
    const wchar_t * m_name;  // owned by ModelData
};

struct ModelBlock;

class ModelData : public ModelDataKey {
public:
    ModelData (uint32_t kind, const wchar_t name[]);
    virtual ~ModelData ();
    ModelData (const ModelData &) = delete;
    ModelData & operator= (const ModelData &) = delete;

    // A zero-filled block that lives until the record is cleared.
    void * Alloc (uint64_t bytes);
    // Frees every block.
    void   FreeBlocks ();

    uint32_t     m_instanceCount = 0;
    uint32_t     m_expiry        = 0;
    bool         m_loading       = false;  // inside its file's load: a lineage loop finds it so
    ModelBlock * m_blocks        = nullptr;
    THashLink    m_cacheLink;
    TLink        m_unusedLink;

    static void * operator new (size_t bytes);
    static void   operator delete (void * block);
};

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

enum : uint32_t {
    MODEL_GEOMETRY_FLAG_TRANSFORM_NONE                 = 0x01,  // a part uses transform -1, or lightning
    MODEL_GEOMETRY_FLAG_ANIMATED                       = 0x02,  // clouds, cloths or lightning
    MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM = 0x04,
    MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM = 0x08,
    MODEL_GEOMETRY_FLAG_SLOT_TEXTURES                  = 0x10,  // combining: objects need their slot textures
    MODEL_GEOMETRY_FLAG_CLASS_1000                     = 0x20,
    MODEL_GEOMETRY_FLAG_DISK_FILE                      = 0x40,
};

// The header before each geoset's data, its format in the graphics encoding.
struct ModelGeosetHdr {
    uint16_t mtlIndex;
    uint16_t flags;
    uint32_t indexCount[3];  // levels of detail 1, 2 and 4
    uint32_t vertexCount;
    uint32_t fvf;
    uint32_t groupCount;
    uint32_t transformCount;
    uint32_t seamCount;
};
STATIC_ASSERT(sizeof(ModelGeosetHdr) == 36);

constexpr unsigned MODEL_SEAM_BYTES = 12;

// The arrays behind a geoset header. Levels whose indices the file does not
// store share those of the level before.
struct ModelGeosetView {
    const uint16_t * indices[3];
    const uint8_t *  vertices;
    const uint32_t * groups;      // groupCount words
    const uint32_t * transforms;  // transformCount indices
    const uint8_t *  seams;       // seamCount records of MODEL_SEAM_BYTES
};
void ModelGeosetLocate (const ModelGeosetHdr * hdr, ModelGeosetView * view);

struct ModelLayeredMtl {
    uint32_t grFlags;
    uint32_t state;
    uint32_t layerCount;
    uint32_t blendMode;
    uint32_t colorTrackHash;
    uint32_t colorTrack;
    uint32_t pixelShader;
};
STATIC_ASSERT(sizeof(ModelLayeredMtl) == 28);

// Layers of all materials in material order.
struct ModelLayeredMtls {
    unsigned          mtlCount   = 0;
    unsigned          layerCount = 0;
    unsigned          uvSetCount = 0;
    ModelLayeredMtl * mtls       = nullptr;
    uint32_t *        texFlags   = nullptr;  // graphics texture flags
    int32_t *         texSlot    = nullptr;  // 0 and above, or a special texture -1 to -3
    uint32_t *        texTransformHash = nullptr;
    uint32_t *        texOp      = nullptr;  // graphics texture operation
    uint8_t *         texName    = nullptr;  // the file's name byte
    uint32_t *        uvSource   = nullptr;  // graphics uv source
};

struct ModelBinaryMtl {
    uint32_t grFlags;
    uint32_t state;
    uint32_t nameIndex;
    uint32_t texCount;
    uint32_t colorTrackHash;
    uint32_t colorTrack;
    uint32_t constFirst;
    uint32_t constEnd;
    uint32_t uvAnimCount;
};
STATIC_ASSERT(sizeof(ModelBinaryMtl) == 36);

// Bit 0: sampled at the main time, else on the clock; bit 1: a scalar,
// from a byte track with bit 2, else a float track; without bit 1 a colour
// track with bit 2, else a 4-float track.
enum : uint32_t {
    MODEL_CONST_FLAG_MAIN_TIME = 0x1,
    MODEL_CONST_FLAG_SCALAR    = 0x2,
    MODEL_CONST_FLAG_BYTES     = 0x4,
};

struct ModelBinaryConst {
    uint32_t     first;    // flags
    uint32_t     second;   // track hash
    uint32_t     track;    // 1-based in its kind's list, 0 for none: set by the first build
    uint32_t     constId;
    const char * name;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(ModelBinaryConst) == 20);
#endif

struct ModelUvAnim {
    uint32_t first;
    uint32_t zero;
    uint32_t second;
};

struct ModelBinaryMtls {
    unsigned           mtlCount    = 0;
    unsigned           texCount    = 0;
    unsigned           constCount  = 0;
    unsigned           uvAnimCount = 0;
    unsigned           uvSetCount  = 0;
    ModelBinaryMtl *   mtls        = nullptr;
    uint32_t *         texFlags    = nullptr;
    uint8_t *          texName     = nullptr;
    uint32_t *         uvSource    = nullptr;
    ModelBinaryConst * consts      = nullptr;
    ModelUvAnim *      uvAnims     = nullptr;
};

constexpr unsigned MODEL_LIGHT_BYTES          = 28;
constexpr unsigned MODEL_CLOUD_WORDS          = 22;
constexpr unsigned MODEL_CLOUD_EMITTER_WORDS  = 20;
constexpr unsigned MODEL_LIGHTNING_BYTES      = 48;
constexpr unsigned MODEL_LIGHTNING_SOURCE_BYTES = 24;
constexpr unsigned MODEL_LIGHTNING_TARGET_BYTES = 16;
constexpr unsigned MODEL_STREAK_BYTES         = 16;
constexpr unsigned MODEL_STREAK_EMITTER_BYTES = 84;

// Words of a cloud record and of an emitter record.
enum : unsigned {
    MODEL_CLOUD_TRANSFORM = 1,  // i32; -1 for the transform after the geometry's own
    MODEL_CLOUD_MATERIAL  = 2,
    MODEL_CLOUD_SCALE     = 3,  // float
    MODEL_CLOUD_EMITTERS  = 20,
    MODEL_CLOUD_OBSTACLES = 21,
    MODEL_EMITTER_ATTACH  = 4,  // the attach point it rides on; its low byte orders the emitters
};

class ModelGeometry : public ModelData {
public:
    explicit ModelGeometry (const wchar_t name[]) : ModelData(MODEL_DATA_GEOMETRY, name) {}
    ~ModelGeometry () override;
    // Back to the empty record, graphics geosets closed.
    void Clear ();

    uint32_t m_geometryFlags   = 0;
    uint32_t m_skeletonSig     = 0;
    uint32_t m_visSig          = 0;
    uint32_t classFlags        = 0;
    uint32_t m_transformCount  = 0;

    unsigned        m_lightCount = 0;
    const uint8_t * m_lights     = nullptr;  // MODEL_LIGHT_BYTES each
    ModelRecords    m_lightAnims;            // times in ticks

    unsigned   m_cloudCount    = 0;
    uint32_t * m_sClouds       = nullptr;  // MODEL_CLOUD_WORDS each
    unsigned   m_emitterCount  = 0;
    uint32_t * m_emitters      = nullptr;  // MODEL_CLOUD_EMITTER_WORDS each, in attach byte order
    uint8_t *  m_emitterOwner  = nullptr;  // the cloud of each emitter
    uint8_t *  m_emitterRank   = nullptr;  // its place among that cloud's emitters
    unsigned   m_obstacleCount = 0;
    float *    obPlanes        = nullptr;  // four floats each
    float *    obDrags         = nullptr;
    uint32_t * obTypes         = nullptr;  // 0 to 3

    unsigned      m_clothCount = 0;
    ModelRecords  m_clothHdrs;  // MODEL_CLOTH_EXPANDED_HDR_BYTES and the cloth's data each

    unsigned        m_lightningSystemCount = 0;
    const uint8_t * m_lightningSystems     = nullptr;
    unsigned        m_lightningSourceCount = 0;
    const uint8_t * m_lightningSources     = nullptr;
    unsigned        m_lightningTargetCount = 0;
    const uint8_t * m_lightningTargets     = nullptr;

    unsigned        m_streakSystemCount = 0;
    const uint8_t * m_streakSystems     = nullptr;
    unsigned        m_streakCount       = 0;  // streak emitters
    const uint8_t * m_streakEmitters    = nullptr;

    unsigned          m_geoCount = 0;
    ModelGeosetHdr ** m_geoHdrs  = nullptr;

    unsigned     m_meshCount = 0;
    HGrGeoset *  m_meshGeosets = nullptr;
    ModelRecords m_meshes;  // {index count, vertex count, indices, positions} each

    ModelRecords m_visObjectTables;  // {n, n pairs {type 0 to 5, index}} each

    ModelNameList m_texNames;
    ModelNameList m_mtlNames;

    ModelLayeredMtls m_layeredMtls;
    ModelBinaryMtls  m_binaryMtls;

    // Built by the first instance and kept for every later one: three
    // graphics geosets per geoset (levels 1, 2 and 4), each layer's texture
    // transform index, the textures as loaded, and the material sets.
    HGrGeoset *  m_geosets        = nullptr;
    // The walkable surfaces: one graphics geoset per collision layer,
    // owned (MemAlloc'd array of handles).
    unsigned     m_collisionCount    = 0;
    HGrGeoset *  m_collisionGeosets  = nullptr;
    uint32_t *   m_texTransformIndex = nullptr;
    uint32_t     m_effectTexTransform = 0;  // the texture transform of projected effect layers
    HGrTexture * m_baseTexs       = nullptr;
    HGrTexture   m_blitDefaults[MODEL_NUM_TEX_BLITIDS] = {};
    HGrTexture   m_blitSeconds[MODEL_NUM_TEX_BLITIDS]  = {};
    HGrTexture * m_mipTexs        = nullptr;  // the mip-level view's, one per texture
    ModelDebugGeosets * m_debugGeosets = nullptr;  // the debug views', built on first use
    TListBase    m_mtlSets;  // ModelMtlSet, most recently used last
};

// ---------------------------------------------------------------------------
// Skeleton
// ---------------------------------------------------------------------------

enum : uint32_t {
    MODEL_SKELETON_FLAG_IMPOSTOR   = 0x1,
    MODEL_SKELETON_FLAG_ANIMATED   = 0x2,
    MODEL_SKELETON_FLAG_COMPOSITED = 0x4,
};

struct ModelCylinder {
    float radius;
    float top;
    float bottom;
};

struct ModelSeqEvent {
    uint32_t kind;
    float    seconds;
};

struct ModelSeq {
    uint32_t              id;
    uint32_t              bank;  // 0: this skeleton; k: lineage entry k - 1
    uint32_t              start;
    uint32_t              end;
    float                 value;
    uint32_t              loopOffset;
    uint32_t              eventCount;
    const ModelSeqEvent * events;
};

struct ModelAttachPoint {
    uint32_t key;
    float    position[3];  // in the space of the bone that carries it
    uint32_t word;         // passed on as the file gives it
    uint32_t visIndex;     // 0 always shown, else 1 + the visibility track that shows it
};
STATIC_ASSERT(sizeof(ModelAttachPoint) == 24);

struct ModelBone {
    float    pivot[3];
    uint32_t flags;
};

struct ModelSpawnEntry {
    uint32_t done;
    uint32_t nameIndex;
};

constexpr unsigned MODEL_SOUND_EVENT_BYTES  = 18;
constexpr unsigned MODEL_SOUND_RECORD_BYTES = 12;
constexpr unsigned MODEL_TEX_TRANSFORM_BYTES = 20;

enum : unsigned {
    MODEL_KEY_TRACK_COLOR,
    MODEL_KEY_TRACK_CLOUD_SCALE,
    MODEL_KEY_TRACK_SCALAR,
    MODEL_KEY_TRACK_BYTE,
    MODEL_KEY_TRACK_VECTOR,
    MODEL_KEY_TRACK_KINDS,
};

// The kind of key track an animated constant of these flags reads.
inline unsigned ModelConstTrackKind (uint32_t flags) {
    if (flags & MODEL_CONST_FLAG_SCALAR)
        return (flags & MODEL_CONST_FLAG_BYTES) ? MODEL_KEY_TRACK_BYTE : MODEL_KEY_TRACK_SCALAR;
    return (flags & MODEL_CONST_FLAG_BYTES) ? MODEL_KEY_TRACK_COLOR : MODEL_KEY_TRACK_VECTOR;
}

class ModelSkeleton : public ModelData {
public:
    explicit ModelSkeleton (const wchar_t name[]);
    ~ModelSkeleton () override;
    // Back to the empty record with the default bounds; lineage released.
    void Clear ();

    uint32_t      m_skeletonFlags = 0;
    uint32_t      m_skeletonSig   = 0;
    uint32_t      m_visSig        = 0;
    uint32_t      classFlags      = 0;
    ModelCylinder m_bounds[3];

    unsigned        m_seqCount = 0;
    ModelSeq *      m_seqs     = nullptr;
    unsigned        m_seqEventCount = 0;
    ModelSeqEvent * m_seqEvents     = nullptr;

    unsigned     m_boneCount = 0;
    ModelBone *  m_bones     = nullptr;
    ModelRecords m_boneTracks;  // per bone {u16 a, b, c, then the keys}
    int32_t      m_finalRestoreCount = 0;

    unsigned           m_attachCount  = 0;
    ModelAttachPoint * m_attachPoints = nullptr;

    ModelRecords m_visTracks;
    ModelRecords m_deformerSets;

    unsigned        m_soundEventCount  = 0;
    unsigned        m_soundRecordCount = 0;
    const uint8_t * m_soundEvents      = nullptr;  // keys, entries, then the sound records

    unsigned        m_texTransformCount = 0;
    const uint8_t * m_texTransforms     = nullptr;  // MODEL_TEX_TRANSFORM_BYTES each
    ModelRecords    m_texTransformTracks;

    ModelRecords m_keyTracks[MODEL_KEY_TRACK_KINDS];

    unsigned          m_spawnCount   = 0;
    const uint32_t *  m_spawnTimes   = nullptr;
    ModelSpawnEntry * m_spawnEntries = nullptr;

    uint32_t m_idWord       = 0;
    float    m_baseScale    = 0;
    float    m_impostorDist = 0;

    ModelNameList    m_soundNames;  // m_soundPathCount = m_soundNames.count
    ModelNameList    m_spawnNames;
    ModelNameList    m_lineageNames;
    ModelSkeleton ** m_lineage = nullptr;  // one per lineage name, each referenced
    ModelSkeleton *  m_parent  = nullptr;
};

// ---------------------------------------------------------------------------
// The cache
// ---------------------------------------------------------------------------

// The record of that kind and name, or null.
ModelData * ModelDataFind (uint32_t kind, const wchar_t name[]);
// A new empty record, added to the cache.
ModelData * ModelDataCreate (uint32_t kind, const wchar_t name[]);
// Takes the record out of the cache and deletes it.
void        ModelDataDestroy (ModelData * data);
bool        ModelDataIsCached (uint32_t kind, const wchar_t name[]);
// A user more: the record leaves the unused list.
void        ModelDataAddRef (ModelData * data);
// A user less: at none the record joins the unused list, to be deleted once
// MODEL_UNUSED_GRACE_MS have passed, by a purge.
void        ModelDataRelease (ModelData * data);
