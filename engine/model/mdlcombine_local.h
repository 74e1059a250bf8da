#pragma once
// What the combine's files share: its sets, vertex groups, copy runs and
// seam records, all owned by the one Tables of a combine and freed with it.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/cloth/mdlcloth.h"
#include "engine/model/mdlcombine.h"

namespace MdlCombine {

constexpr unsigned MAX_TRANSFORM_IDS = 4;
constexpr unsigned MAX_VERTICES      = 0xFFFF;  // 16-bit indexes
constexpr unsigned MAX_GROUPS        = 256;
// Emitters name their cloud and their action point by a byte.
constexpr unsigned MAX_CLOUDS        = 256;
constexpr unsigned MAX_ACTION_POINTS = 256;
// A bone's flags count its action points in five bits.
constexpr unsigned MAX_BONE_POINTS   = 30;

enum : unsigned {
    GROUP_FLAG_VERTICES = 0x1,
    GROUP_FLAG_CLOTH    = 0x2,
};

// Vertices of a combined geoset: position, group word, normal, texture sets.
constexpr unsigned VERTEX_GROUP_OFFSET  = 12;
constexpr unsigned VERTEX_NORMAL_OFFSET = 16;
constexpr uint32_t VIS_GEOSET           = 0;
constexpr uint32_t VIS_CLOUD            = 2;
constexpr uint32_t VIS_POINT            = 3;
constexpr uint32_t VIS_CLOTH            = 4;

// Bone flags.
enum : uint32_t {
    BONE_POP_MASK     = 0xFF,
    BONE_POINT_SHIFT  = 8,
    BONE_POINT_MASK   = 0x1F,
};

// The bone that carries each attach point of the skeleton, by the counts in
// the bones' flags; -1 for a point no bone carries.
std::vector<int32_t> PointCarriers (const ModelSkeleton & skel);

// Fields of an expanded cloth record.
constexpr unsigned CLOTH_GROUP_COUNT    = 0;
constexpr unsigned CLOTH_MATRIX_COUNT   = 4;
constexpr unsigned CLOTH_MATERIAL       = 8;
constexpr unsigned CLOTH_COLLIDER_COUNT = 30;

// The offset of the first collider of a cloth record.
uint64_t ClothColliders (const uint8_t * cloth);

// Where material mtl's run starts in one of its table's per-material runs.
enum class MtlRun { LAYERS, TEXTURES, UV_ANIMS };
inline unsigned MtlRunFirst (const ModelGeometry & geom, unsigned mtl, MtlRun run) {
    unsigned first = 0;
    for (unsigned m = 0; m < mtl; ++m) {
        first += run == MtlRun::LAYERS     ? geom.m_layeredMtls.mtls[m].layerCount
                 : run == MtlRun::TEXTURES ? geom.m_binaryMtls.mtls[m].texCount
                                           : geom.m_binaryMtls.mtls[m].uvAnimCount;
    }
    return first;
}

// count zeroed records in the destination's blocks.
template <class T>
T * Alloc (ModelGeometry * dest, uint64_t count) {
    return (T *) dest->Alloc(count * sizeof(T) + 1);
}

struct SeamVertex;
struct SeamCopyCmd;

struct CopyVertex {
    unsigned      geoset;  // in the set's list
    unsigned      first;
    unsigned      length;
    SeamCopyCmd * cmd = nullptr;
};

using TransformIds = std::array<uint32_t, MAX_TRANSFORM_IDS>;

struct GroupData {
    TransformIds              ids {};
    unsigned                  count    = 0;
    unsigned                  flags    = 0;
    int                       outIndex = -1;
    std::vector<CopyVertex *> runs;
};

struct ComboSet;

struct SeamCopyCmd {
    CopyVertex *  copy;
    GroupData *   group;
    ComboSet *    set;
    SeamVertex *  seam;
    std::vector<std::pair<unsigned, unsigned>> merged;  // {geoset, vertex} sharing the output vertex
};

struct SeamVertex {
    float                      position[3];
    float                      normal[3];
    std::vector<GroupData *>   groups;
    std::vector<SeamCopyCmd *> cmds;
};

// One geoset of a part in its set.
struct SetGeoset {
    const ModelGeosetHdr * hdr;
    ModelGeosetView        view;
    std::vector<GroupData *> groupMap;   // by source group
    std::vector<uint32_t>    vertexMap;  // output vertex of each source vertex
};

// The material of a set as its names and words, compared between parts.
struct MtlDesc {
    bool                         binary = false;
    const ModelGeometry *        geom   = nullptr;
    unsigned                     index  = 0;  // in its table
    std::vector<const wchar_t *> texPaths;    // per layer or texture, resolved; null for none
    const wchar_t *              mtlPath = nullptr;
};

// An emitter of a part's cloud and the action point made for it.
struct SetEmitter {
    const uint32_t * record;  // the part's
    unsigned         point;   // in Tables::emitterPoints
};

// A cloud of a part: its emitters in their order within it, and its run of
// the part's obstacles.
struct SetCloud {
    const ModelGeometry *   part;
    const uint32_t *        record;
    std::vector<SetEmitter> emitters;
    unsigned                firstObstacle;
};

// An action point of the combined skeleton: one of the copy's own, or one
// a cloud emitter rides on.
struct ActionPoint {
    unsigned         transform;  // the skeleton copy's, before compaction
    ModelAttachPoint point;
    unsigned         index = 0;  // in the written list
};

struct ComboSet {
    MtlDesc                  mtl;
    unsigned                 visIndex  = 0;
    unsigned                 outMtl    = 0;
    uint32_t                 fvf       = 0;
    unsigned                 vertexSize = 0;
    uint64_t                 vertexTotal = 0;
    uint64_t                 indexTotals[3] = {};
    std::vector<SetGeoset>   geosets;
    std::vector<const uint8_t *> cloths;  // expanded cloth records of the parts
    std::vector<SetCloud>        clouds;
    std::map<std::pair<unsigned, TransformIds>, GroupData *> groupIndex;
    std::vector<GroupData *> groups;  // table order
    std::vector<uint8_t>     verts;
    std::vector<uint16_t>    tris[3];
};

// The whole combine's records; freed with it.
struct Tables {
    ModelGeometry *                           dest;
    ModelSkeleton *                           skel;
    std::vector<std::unique_ptr<ComboSet>>    sets;
    std::vector<std::unique_ptr<GroupData>>   groupPool;
    std::vector<std::unique_ptr<CopyVertex>>  copyPool;
    std::vector<std::unique_ptr<SeamCopyCmd>> cmdPool;
    std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<SeamVertex>> seams;
    std::vector<std::unique_ptr<std::wstring>> ownedPaths;
    std::vector<const wchar_t *>              texNames;  // combined, in order of first use
    std::vector<const wchar_t *>              mtlNames;
    std::vector<uint8_t>                      used;  // per skeleton transform: 0, 1 used, 2 kept as ancestor
    // The copy's own action points with their transforms, and one per
    // emitter of the gathered clouds; each learns its place in the written
    // list, which runs in transform order.
    std::vector<ActionPoint>                  ownPoints;
    std::vector<ActionPoint>                  emitterPoints;
    std::vector<unsigned>                     pointsOn;  // per skeleton transform, both kinds
    unsigned                                  cloudCount = 0;
    const bool *                              texSlots;  // per blit slot: the instance supplies a texture
    const wchar_t *                           slotPaths[MODEL_NUM_TEX_BLITIDS] = {};  // each slot's texture name
};

GroupData * FindGroup (Tables * tables, ComboSet * set, unsigned count, const uint32_t ids[]);
void        CollectCopies (Tables * tables);
void        MergeGroupSeams (Tables * tables);
// The action points the combined skeleton keeps, in transform order, their
// transforms kept.
void        GatherActionPoints (Tables * tables);
// The skeleton copy keeps the used transforms and their ancestors; skin
// receives the new skin index of every old transform (-1 for none).
void        CompactTransforms (Tables * tables, std::vector<int32_t> * skin);
void        WriteGeometry (Tables * tables, const std::vector<int32_t> & skin);
// After the materials are written: the skeleton copy keeps the texture
// animations a combined layer or uv animation names, in their order.
void        PruneTexAnims (Tables * tables);

} // namespace MdlCombine
