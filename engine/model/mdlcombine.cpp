// Combining model files: gathering the parts into sets, their vertex groups,
// copy runs and seam welds. The skeleton's compaction is in
// mdlcombineskel.cpp, the combined geometry's writing in mdlcombinewrite.cpp.

#include "engine/model/mdlcombine_local.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "engine/gr/grvert.h"
#include "engine/model/mdlfvf.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"

namespace MdlCombine {
namespace {

constexpr uint32_t COMBINE_FVF_REQUIRED = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL;
constexpr unsigned MAX_NAMES            = MODEL_TEX_INDEX_MASK;  // the last index stands for none
constexpr uint32_t VIS_LIGHT            = 1;
constexpr uint32_t SLOT_MASK            = 0x1F;  // of a texture's slot word

bool s_combining = false;

const uint8_t * Vertex (const SetGeoset & geoset, unsigned size, unsigned v) {
    return geoset.view.vertices + (size_t) v * size;
}

uint32_t VertexGroup (const SetGeoset & geoset, unsigned size, unsigned v) {
    return MdlU32(Vertex(geoset, size, v) + VERTEX_GROUP_OFFSET);
}

uint32_t SeamField (const SetGeoset & geoset, unsigned seam, unsigned word) {
    return MdlU32(geoset.view.seams + (size_t) MODEL_SEAM_BYTES * seam + 4 * word);
}

bool SameName (const wchar_t * a, const wchar_t * b) {
    return a == b || (a && b && !StrCmpI(a, b));
}

// A name table index, the name added when new.
unsigned NameIndex (std::vector<const wchar_t *> * names, const wchar_t * name) {
    for (unsigned i = 0; i < names->size(); ++i) {
        if (SameName((*names)[i], name))
            return i;
    }
    names->push_back(name);
    return (unsigned) names->size() - 1;
}

// ---------------------------------------------------------------------------
// Checking a part
// ---------------------------------------------------------------------------

bool GeosetUsable (const ModelGeosetHdr & hdr, const ModelSkeleton & skel, const char ** why) {
    if ((hdr.fvf & COMBINE_FVF_REQUIRED) != COMBINE_FVF_REQUIRED
        || (hdr.fvf & ~(COMBINE_FVF_REQUIRED | GR_FVF_TEXCOORD_MASK))) {
        *why = "vertex format";
        return false;
    }
    ModelGeosetView view;
    ModelGeosetLocate(&hdr, &view);
    for (uint32_t t = 0; t < hdr.transformCount; ++t) {
        if (MdlU32((const uint8_t *) (view.transforms + t)) >= skel.m_boneCount) {
            *why = "transform index";
            return false;
        }
    }
    if (hdr.seamCount > hdr.vertexCount) {
        *why = "seam count";
        return false;
    }
    for (uint32_t s = 0; s < hdr.seamCount; ++s) {
        const uint32_t vertex = MdlU32(view.seams + (size_t) MODEL_SEAM_BYTES * s);
        const uint32_t before = s ? MdlU32(view.seams + (size_t) MODEL_SEAM_BYTES * (s - 1)) : 0;
        if (vertex >= hdr.vertexCount || (s && vertex <= before)) {
            *why = "seam vertex";
            return false;
        }
    }
    return true;
}

// The visibility index of each geoset, cloth and cloud: 0 always shown,
// else 1 + its track.
struct PartVis {
    std::vector<unsigned> geosets, cloths, clouds;
};

bool VisIndexes (const ModelGeometry & part, const ModelSkeleton & skel, PartVis * vis, const char ** why) {
    vis->geosets.assign(part.m_geoCount, 0);
    vis->cloths.assign(part.m_clothHdrs.count, 0);
    vis->clouds.assign(part.m_cloudCount, 0);
    if (part.m_visObjectTables.count > skel.m_visTracks.count) {
        *why = "visibility tracks";
        return false;
    }
    for (unsigned t = 0; t < part.m_visObjectTables.count; ++t) {
        const uint8_t * table = part.m_visObjectTables.records[t];
        for (uint32_t k = 0, n = MdlU32(table); k < n; ++k) {
            const uint32_t type  = MdlU32(table + 4 + 8 * k);
            const uint32_t index = MdlU32(table + 8 + 8 * k);
            std::vector<unsigned> * list = type == VIS_GEOSET  ? &vis->geosets
                                           : type == VIS_CLOTH ? &vis->cloths
                                           : type == VIS_CLOUD ? &vis->clouds
                                                               : nullptr;
            if (type == VIS_LIGHT) {
                *why = "unsupported visobject";
                return false;
            }
            if (list && index < list->size() && !(*list)[index])
                (*list)[index] = t + 1;
        }
    }
    return true;
}

// The cloth's material, transforms and collider transforms.
bool ClothUsable (const uint8_t * cloth, const ModelGeometry & part, const ModelSkeleton & skel, const char ** why) {
    if (MdlU32(cloth + CLOTH_MATERIAL) >= part.m_layeredMtls.mtlCount + part.m_binaryMtls.mtlCount) {
        *why = "cloth material";
        return false;
    }
    // Each group names one to four transforms, together the cloth's list.
    uint64_t named = 0;
    for (uint32_t g = 0, n = MdlU32(cloth + CLOTH_GROUP_COUNT); g < n; ++g) {
        const uint32_t count = MdlU32(cloth + MODEL_CLOTH_EXPANDED_HDR_BYTES + 4ull * g);
        if (!count || count > MAX_TRANSFORM_IDS) {
            *why = "cloth group";
            return false;
        }
        named += count;
    }
    if (named != MdlU32(cloth + CLOTH_MATRIX_COUNT)) {
        *why = "cloth group";
        return false;
    }
    const uint8_t * matrices = cloth + MODEL_CLOTH_EXPANDED_HDR_BYTES + 4ull * MdlU32(cloth + CLOTH_GROUP_COUNT);
    for (uint32_t i = 0, n = MdlU32(cloth + CLOTH_MATRIX_COUNT); i < n; ++i) {
        if (MdlU32(matrices + 4 * i) >= skel.m_boneCount) {
            *why = "cloth transform";
            return false;
        }
    }
    const uint8_t * colliders = cloth + ClothColliders(cloth);
    for (uint32_t i = 0, n = MdlU32(cloth + CLOTH_COLLIDER_COUNT); i < n; ++i) {
        if (MdlU32(colliders + MODEL_CLOTH_COLLIDER_BYTES * i) >= skel.m_boneCount) {
            *why = "cloth collider transform";
            return false;
        }
    }
    return true;
}

// The bone of the copy that carries each of the part's emitters: the bone
// of the part's own skeleton that carries its attach point. The part's
// skeleton must be the copy's, or its bones name other transforms.
bool EmitterCarriers (const ModelGeometry & part, const ModelSkeleton * partSkel, const ModelSkeleton & skel,
                      std::vector<int32_t> * carriers, const char ** why) {
    for (unsigned c = 0; c < part.m_cloudCount; ++c) {
        const uint32_t * cloud     = part.m_sClouds + MODEL_CLOUD_WORDS * c;
        const int32_t    transform = (int32_t) cloud[MODEL_CLOUD_TRANSFORM];
        float            scale;
        memcpy(&scale, cloud + MODEL_CLOUD_SCALE, 4);
        if (!(scale >= 0)) {
            *why = "cloud scale";
            return false;
        }
        if (transform >= (int32_t) skel.m_boneCount) {
            *why = "cloud transform";
            return false;
        }
    }
    carriers->clear();
    if (!part.m_emitterCount)
        return true;
    if (!partSkel || partSkel->m_skeletonSig != skel.m_skeletonSig) {
        *why = "cloud emitters without the skeleton they ride on";
        return false;
    }
    const std::vector<int32_t> points = PointCarriers(*partSkel);
    for (unsigned e = 0; e < part.m_emitterCount; ++e) {
        const unsigned point = part.m_emitters[MODEL_CLOUD_EMITTER_WORDS * e + MODEL_EMITTER_ATTACH] & 0xFF;
        if (point >= points.size() || points[point] < 0 || points[point] >= (int32_t) skel.m_boneCount) {
            *why = "cloud emitter attach point";
            return false;
        }
        carriers->push_back(points[point]);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Sets
// ---------------------------------------------------------------------------

const wchar_t * Resolve (Tables * tables, const wchar_t partName[], const wchar_t * name) {
    if (!name)
        return nullptr;
    wchar_t path[OS_MAX_PATH];
    ModelResolvePath(partName, name, path, OS_MAX_PATH);
    tables->ownedPaths.push_back(std::make_unique<std::wstring>(path));
    return tables->ownedPaths.back()->c_str();
}

// A texture of a blit slot is the slot's, named by the first texture of
// that slot the combine meets; others go by their own names.
const wchar_t * TexPath (Tables * tables, const ModelGeometry & part, unsigned nameByte, uint32_t slotWord) {
    const unsigned index = nameByte & MODEL_TEX_INDEX_MASK;
    const unsigned slot  = slotWord & SLOT_MASK;
    if (slot < MODEL_NUM_TEX_BLITIDS && tables->slotPaths[slot])
        return tables->slotPaths[slot];
    const wchar_t * path = index < part.m_texNames.count ? Resolve(tables, part.Name(), part.m_texNames.names[index])
                                                          : nullptr;
    if (slot < MODEL_NUM_TEX_BLITIDS)
        tables->slotPaths[slot] = path;
    return path;
}

MtlDesc Describe (Tables * tables, const ModelGeometry & part, unsigned mtlIndex) {
    MtlDesc desc;
    desc.geom = &part;
    const ModelLayeredMtls & layered = part.m_layeredMtls;
    const ModelBinaryMtls &  binary  = part.m_binaryMtls;
    if (mtlIndex < layered.mtlCount) {
        desc.index           = mtlIndex;
        const unsigned first = MtlRunFirst(part, mtlIndex, MtlRun::LAYERS);
        for (unsigned j = first; j < first + layered.mtls[mtlIndex].layerCount && j < layered.layerCount; ++j)
            desc.texPaths.push_back(TexPath(tables, part, layered.texName[j], layered.uvSource[j]));
        return desc;
    }
    desc.binary = true;
    desc.index  = mtlIndex - layered.mtlCount;
    const ModelBinaryMtl & mtl   = binary.mtls[desc.index];
    const unsigned         first = MtlRunFirst(part, desc.index, MtlRun::TEXTURES);
    for (unsigned t = first; t < first + mtl.texCount && t < binary.texCount; ++t)
        desc.texPaths.push_back(TexPath(tables, part, binary.texName[t], binary.uvSource[t]));
    desc.mtlPath = mtl.nameIndex < part.m_mtlNames.count
                       ? Resolve(tables, part.Name(), part.m_mtlNames.names[mtl.nameIndex])
                       : nullptr;
    return desc;
}

bool SameLayered (const MtlDesc & a, const MtlDesc & b) {
    const ModelLayeredMtls & la = a.geom->m_layeredMtls;
    const ModelLayeredMtls & lb = b.geom->m_layeredMtls;
    const ModelLayeredMtl &  ma = la.mtls[a.index];
    const ModelLayeredMtl &  mb = lb.mtls[b.index];
    if (ma.grFlags != mb.grFlags || ma.state != mb.state || ma.layerCount != mb.layerCount
        || ma.blendMode != mb.blendMode || ma.colorTrackHash != mb.colorTrackHash || ma.pixelShader != mb.pixelShader)
        return false;
    const unsigned fa = MtlRunFirst(*a.geom, a.index, MtlRun::LAYERS), fb = MtlRunFirst(*b.geom, b.index, MtlRun::LAYERS);
    for (unsigned j = 0; j < a.texPaths.size(); ++j) {
        const unsigned ja = fa + j, jb = fb + j;
        if (la.texFlags[ja] != lb.texFlags[jb] || la.texSlot[ja] != lb.texSlot[jb]
            || la.texTransformHash[ja] != lb.texTransformHash[jb] || la.texOp[ja] != lb.texOp[jb]
            || la.uvSource[ja] != lb.uvSource[jb]
            || (la.texName[ja] & ~MODEL_TEX_INDEX_MASK) != (lb.texName[jb] & ~MODEL_TEX_INDEX_MASK))
            return false;
    }
    return true;
}

bool SameBinary (const MtlDesc & a, const MtlDesc & b) {
    const ModelBinaryMtls & ba = a.geom->m_binaryMtls;
    const ModelBinaryMtls & bb = b.geom->m_binaryMtls;
    const ModelBinaryMtl &  ma = ba.mtls[a.index];
    const ModelBinaryMtl &  mb = bb.mtls[b.index];
    if (ma.grFlags != mb.grFlags || ma.state != mb.state || ma.texCount != mb.texCount
        || ma.colorTrackHash != mb.colorTrackHash || ma.constEnd - ma.constFirst != mb.constEnd - mb.constFirst
        || ma.uvAnimCount != mb.uvAnimCount || !SameName(a.mtlPath, b.mtlPath))
        return false;
    const unsigned ta = MtlRunFirst(*a.geom, a.index, MtlRun::TEXTURES), tb = MtlRunFirst(*b.geom, b.index, MtlRun::TEXTURES);
    for (unsigned t = 0; t < a.texPaths.size(); ++t) {
        if (ba.texFlags[ta + t] != bb.texFlags[tb + t] || ba.uvSource[ta + t] != bb.uvSource[tb + t]
            || (ba.texName[ta + t] & ~MODEL_TEX_INDEX_MASK) != (bb.texName[tb + t] & ~MODEL_TEX_INDEX_MASK))
            return false;
    }
    for (unsigned c = 0; c < ma.constEnd - ma.constFirst; ++c) {
        const ModelBinaryConst & ca = ba.consts[ma.constFirst + c];
        const ModelBinaryConst & cb = bb.consts[mb.constFirst + c];
        if (ca.first != cb.first || ca.second != cb.second || ca.constId != cb.constId)
            return false;
    }
    const unsigned ua = MtlRunFirst(*a.geom, a.index, MtlRun::UV_ANIMS), ub = MtlRunFirst(*b.geom, b.index, MtlRun::UV_ANIMS);
    for (unsigned u = 0; u < ma.uvAnimCount; ++u) {
        if (ba.uvAnims[ua + u].first != bb.uvAnims[ub + u].first
            || ba.uvAnims[ua + u].second != bb.uvAnims[ub + u].second)
            return false;
    }
    return true;
}

bool SameSet (const ComboSet & set, const MtlDesc & desc, unsigned visIndex) {
    if (set.visIndex != visIndex || set.mtl.binary != desc.binary || set.mtl.texPaths.size() != desc.texPaths.size())
        return false;
    for (unsigned j = 0; j < desc.texPaths.size(); ++j) {
        if (!SameName(set.mtl.texPaths[j], desc.texPaths[j]))
            return false;
    }
    return desc.binary ? SameBinary(set.mtl, desc) : SameLayered(set.mtl, desc);
}

// The set of the material, made (its names counted) when new.
ComboSet * FindSet (Tables * tables, const MtlDesc & desc, unsigned visIndex) {
    for (const std::unique_ptr<ComboSet> & set : tables->sets) {
        if (SameSet(*set, desc, visIndex))
            return set.get();
    }
    auto set      = std::make_unique<ComboSet>();
    set->mtl      = desc;
    set->visIndex = visIndex;
    for (const wchar_t * path : desc.texPaths) {
        if (path)
            NameIndex(&tables->texNames, path);
    }
    if (desc.binary)
        NameIndex(&tables->mtlNames, desc.mtlPath);
    tables->sets.push_back(std::move(set));
    return tables->sets.back().get();
}

// Whether the material reads a blit slot for which the instance has no
// texture.
bool LacksSlotTexture (const Tables & tables, const ModelGeometry & part, unsigned mtlIndex) {
    const auto lacks = [&tables](uint32_t slotWord) {
        const unsigned slot = slotWord & SLOT_MASK;
        return slot < MODEL_NUM_TEX_BLITIDS && !tables.texSlots[slot];
    };
    const ModelLayeredMtls & layered = part.m_layeredMtls;
    if (mtlIndex < layered.mtlCount) {
        const unsigned first = MtlRunFirst(part, mtlIndex, MtlRun::LAYERS);
        for (unsigned j = first; j < first + layered.mtls[mtlIndex].layerCount && j < layered.layerCount; ++j) {
            if (lacks(layered.uvSource[j]))
                return true;
        }
        return false;
    }
    const ModelBinaryMtls & binary = part.m_binaryMtls;
    const unsigned          index  = mtlIndex - layered.mtlCount;
    const unsigned          first  = MtlRunFirst(part, index, MtlRun::TEXTURES);
    for (unsigned t = first; t < first + binary.mtls[index].texCount && t < binary.texCount; ++t) {
        if (lacks(binary.uvSource[t]))
            return true;
    }
    return false;
}

// What a part added, to take back when it is left out.
struct Undo {
    size_t sets, texNames, mtlNames, emitterPoints;
    unsigned cloudCount;
    struct Sizes {
        ComboSet * set;
        size_t     geosets, cloths, clouds;
    };
    std::vector<Sizes> sizes;
    std::array<const wchar_t *, MODEL_NUM_TEX_BLITIDS> slotPaths;
};

Undo Mark (const Tables & tables) {
    Undo undo { tables.sets.size(), tables.texNames.size(), tables.mtlNames.size(), tables.emitterPoints.size(),
                tables.cloudCount, {}, {} };
    std::copy(std::begin(tables.slotPaths), std::end(tables.slotPaths), undo.slotPaths.begin());
    return undo;
}

void Note (Undo * undo, ComboSet * set) {
    undo->sizes.push_back({ set, set->geosets.size(), set->cloths.size(), set->clouds.size() });
}

void Rollback (Tables * tables, const Undo & undo) {
    const auto kept = [&](const ComboSet * set) {
        for (size_t i = 0; i < undo.sets; ++i) {
            if (tables->sets[i].get() == set)
                return true;
        }
        return false;
    };
    // The earliest size of a set is its size before the part.
    for (auto it = undo.sizes.rbegin(); it != undo.sizes.rend(); ++it) {
        ComboSet * set = it->set;
        if (!kept(set))
            continue;
        set->geosets.resize(it->geosets);
        set->cloths.resize(it->cloths);
        set->clouds.resize(it->clouds);
        set->vertexTotal = 0;
        std::fill(std::begin(set->indexTotals), std::end(set->indexTotals), 0);
        for (const SetGeoset & g : set->geosets) {
            set->vertexTotal += g.hdr->vertexCount;
            for (unsigned level = 0; level < 3; ++level)
                set->indexTotals[level] += g.hdr->indexCount[level];
        }
    }
    for (size_t p = undo.emitterPoints; p < tables->emitterPoints.size(); ++p)
        --tables->pointsOn[tables->emitterPoints[p].transform];
    tables->emitterPoints.resize(undo.emitterPoints);
    tables->cloudCount = undo.cloudCount;
    tables->sets.resize(undo.sets);
    tables->texNames.resize(undo.texNames);
    tables->mtlNames.resize(undo.mtlNames);
    std::copy(undo.slotPaths.begin(), undo.slotPaths.end(), tables->slotPaths);
}

// Each kept cloud of the part joins its set with its emitters, each of
// them on an action point of its own; null, or the limit the part would
// pass.
const char * AddClouds (Tables * tables, const ModelGeometry & part, const std::vector<unsigned> & visIndex,
                        const std::vector<int32_t> & carriers, const ModelSkeleton * partSkel,
                        const std::function<bool(unsigned)> & dropped, Undo * undo) {
    // A cloud's emitters are those it owns, in their order within it.
    std::vector<std::vector<unsigned>> owned(part.m_cloudCount);
    for (unsigned e = 0; e < part.m_emitterCount; ++e) {
        if (part.m_emitterOwner[e] < part.m_cloudCount)
            owned[part.m_emitterOwner[e]].push_back(e);
    }
    unsigned firstObstacle = 0;
    for (unsigned c = 0; c < part.m_cloudCount; ++c) {
        const uint32_t * record = part.m_sClouds + MODEL_CLOUD_WORDS * c;
        const unsigned   first  = firstObstacle;
        firstObstacle += record[MODEL_CLOUD_OBSTACLES];
        if (dropped(record[MODEL_CLOUD_MATERIAL]))
            continue;
        if (++tables->cloudCount > MAX_CLOUDS)
            return "too many clouds";
        ComboSet * set = FindSet(tables, Describe(tables, part, record[MODEL_CLOUD_MATERIAL]), visIndex[c]);
        Note(undo, set);
        SetCloud cloud { &part, record, {}, first };
        for (unsigned e : owned[c]) {
            const uint32_t *         emitter   = part.m_emitters + MODEL_CLOUD_EMITTER_WORDS * e;
            const unsigned           transform = (unsigned) carriers[e];
            const ModelAttachPoint & from      = partSkel->m_attachPoints[emitter[MODEL_EMITTER_ATTACH] & 0xFF];
            ActionPoint              point { transform, {} };
            memcpy(point.point.position, from.position, sizeof(from.position));
            tables->emitterPoints.push_back(point);
            if (++tables->pointsOn[transform] > MAX_BONE_POINTS
                || tables->ownPoints.size() + tables->emitterPoints.size() > MAX_ACTION_POINTS)
                return "too many action points";
            cloud.emitters.push_back({ emitter, (unsigned) tables->emitterPoints.size() - 1 });
        }
        set->clouds.push_back(std::move(cloud));
    }
    return nullptr;
}

// Adds every object of the part to its set; false, with nothing added, for
// a part the combine cannot take.
bool GatherPart (Tables * tables, const ModelGeometry & part, const ModelSkeleton * partSkel, const char ** why) {
    const ModelSkeleton & skel = *tables->skel;
    if (part.m_lightCount || part.m_lightningSystemCount || part.m_streakSystemCount) {
        *why = "lights, lightning or streaks";
        return false;
    }
    PartVis vis;
    if (!VisIndexes(part, skel, &vis, why))
        return false;
    for (unsigned g = 0; g < part.m_geoCount; ++g) {
        if (!GeosetUsable(*part.m_geoHdrs[g], skel, why))
            return false;
    }
    for (unsigned c = 0; c < part.m_clothHdrs.count; ++c) {
        if (!ClothUsable(part.m_clothHdrs.records[c], part, skel, why))
            return false;
    }
    std::vector<int32_t> carriers;
    if (!EmitterCarriers(part, partSkel, skel, &carriers, why))
        return false;
    // With the flag (the part's own counts), objects whose material reads an
    // empty blit slot are dropped.
    const bool slotTextures = ((tables->dest->m_geometryFlags | part.m_geometryFlags)
                               & MODEL_GEOMETRY_FLAG_SLOT_TEXTURES) != 0;
    const std::function<bool(unsigned)> dropped = [&](unsigned mtlIndex) {
        return slotTextures && LacksSlotTexture(*tables, part, mtlIndex);
    };
    Undo undo = Mark(*tables);
    if (const char * fault = AddClouds(tables, part, vis.clouds, carriers, partSkel, dropped, &undo)) {
        *why = fault;
        Rollback(tables, undo);
        return false;
    }
    for (unsigned c = 0; c < part.m_clothHdrs.count; ++c) {
        const uint8_t * cloth = part.m_clothHdrs.records[c];
        if (dropped(MdlU32(cloth + CLOTH_MATERIAL)))
            continue;
        ComboSet * set = FindSet(tables, Describe(tables, part, MdlU32(cloth + CLOTH_MATERIAL)), vis.cloths[c]);
        Note(&undo, set);
        set->cloths.push_back(cloth);
    }
    for (unsigned g = 0; g < part.m_geoCount; ++g) {
        const ModelGeosetHdr & hdr = *part.m_geoHdrs[g];
        if (dropped(hdr.mtlIndex))
            continue;
        ComboSet * set = FindSet(tables, Describe(tables, part, hdr.mtlIndex), vis.geosets[g]);
        Note(&undo, set);
        if (set->geosets.empty()) {
            set->fvf        = hdr.fvf;
            set->vertexSize = GrFvfGetVertexSize(hdr.fvf);
        }
        const char * fault = nullptr;
        if (set->fvf != hdr.fvf)
            fault = "formats differ within a set";
        else if (set->vertexTotal + hdr.vertexCount > MAX_VERTICES)
            fault = "more vertices than 16-bit indexes reach";
        if (fault) {
            *why = fault;
            Rollback(tables, undo);
            return false;
        }
        SetGeoset entry;
        entry.hdr = &hdr;
        ModelGeosetLocate(&hdr, &entry.view);
        set->geosets.push_back(std::move(entry));
        set->vertexTotal += hdr.vertexCount;
        for (unsigned level = 0; level < 3; ++level)
            set->indexTotals[level] += hdr.indexCount[level];
    }
    if (tables->texNames.size() > MAX_NAMES || tables->mtlNames.size() > MAX_NAMES) {
        *why = "too many names";
        Rollback(tables, undo);
        return false;
    }
    return true;
}

// Each group of a cloth, each transform its colliders hang on, and each
// source group of every geoset map to the set's group of their transforms,
// which are then used, as is the transform of a cloud (one of 0 or -1 needs
// no place of its own).
void MapGroups (Tables * tables) {
    for (const std::unique_ptr<ComboSet> & set : tables->sets) {
        for (const SetCloud & cloud : set->clouds) {
            const int32_t transform = (int32_t) cloud.record[MODEL_CLOUD_TRANSFORM];
            if (transform > 0)
                tables->used[transform] = 1;
        }
        for (const uint8_t * cloth : set->cloths) {
            const uint8_t * counts   = cloth + MODEL_CLOTH_EXPANDED_HDR_BYTES;
            const uint8_t * matrices = counts + 4ull * MdlU32(cloth + CLOTH_GROUP_COUNT);
            uint32_t        next     = 0;
            for (uint32_t g = 0, n = MdlU32(cloth + CLOTH_GROUP_COUNT); g < n; ++g) {
                const uint32_t count = MdlU32(counts + 4 * g);
                uint32_t       ids[MAX_TRANSFORM_IDS];
                for (uint32_t k = 0; k < count; ++k, ++next) {
                    ids[k]                = MdlU32(matrices + 4 * next);
                    tables->used[ids[k]] = 1;
                }
                FindGroup(tables, set.get(), count, ids)->flags |= GROUP_FLAG_CLOTH;
            }
            const uint8_t * colliders = cloth + ClothColliders(cloth);
            for (uint32_t i = 0, n = MdlU32(cloth + CLOTH_COLLIDER_COUNT); i < n; ++i) {
                const uint32_t id = MdlU32(colliders + MODEL_CLOTH_COLLIDER_BYTES * i);
                tables->used[id] = 1;
                FindGroup(tables, set.get(), 1, &id)->flags |= GROUP_FLAG_CLOTH;
            }
        }
        for (SetGeoset & geoset : set->geosets) {
            const ModelGeosetHdr & hdr = *geoset.hdr;
            uint32_t               next = 0;
            for (uint32_t g = 0; g < hdr.groupCount; ++g) {
                const uint32_t count = MdlU32((const uint8_t *) (geoset.view.groups + g));
                uint32_t       ids[MAX_TRANSFORM_IDS];
                for (uint32_t k = 0; k < count; ++k, ++next)
                    ids[k] = MdlU32((const uint8_t *) (geoset.view.transforms + next));
                geoset.groupMap.push_back(FindGroup(tables, set.get(), count, ids));
                for (uint32_t k = 0; k < count; ++k)
                    tables->used[ids[k]] = 1;
            }
        }
    }
}

void NumberGroups (Tables * tables) {
    bool logged = false;
    for (const std::unique_ptr<ComboSet> & set : tables->sets) {
        int next = 0;
        for (GroupData * group : set->groups) {
            if (group->flags)
                group->outIndex = next++;
        }
        if (next > (int) MAX_GROUPS && !logged) {
            wchar_t name[32];
            LogPrintf(LOG_ERROR, "Too many groups for '%S'", ModelLogName(tables->skel, name, 32));
            logged = true;
        }
    }
}

} // namespace

uint64_t ClothColliders (const uint8_t * cloth) {
    const uint64_t vertices  = MdlU16(cloth + 20);
    const uint64_t locks     = MdlU32(cloth + 26);
    const uint64_t words     = (cloth[12] & MODEL_CLOTH_FLAG_ALL_WORDS) ? vertices : locks;
    const uint64_t vertexBytes = 12 + 8ull * cloth[19];
    return MODEL_CLOTH_EXPANDED_HDR_BYTES + 4ull * MdlU32(cloth + CLOTH_GROUP_COUNT) + 4ull * MdlU32(cloth + CLOTH_MATRIX_COUNT)
           + 4 * words + vertices * vertexBytes + 2ull * MdlU32(cloth + 22);
}

GroupData * FindGroup (Tables * tables, ComboSet * set, unsigned count, const uint32_t ids[]) {
    ASSERT(count <= MAX_TRANSFORM_IDS);
    // Ascending and without repeats, by insertion: four ids at the most.
    TransformIds sorted {};
    unsigned     kept = 0;
    for (unsigned k = 0; k < count; ++k) {
        unsigned at = 0;
        while (at < kept && sorted[at] < ids[k])
            ++at;
        if (at < kept && sorted[at] == ids[k])
            continue;
        for (unsigned m = kept; m > at; --m)
            sorted[m] = sorted[m - 1];
        sorted[at] = ids[k];
        ++kept;
    }
    count = kept;
    const auto key = std::make_pair(count, sorted);
    auto       at  = set->groupIndex.find(key);
    if (at != set->groupIndex.end())
        return at->second;
    tables->groupPool.push_back(std::make_unique<GroupData>());
    GroupData * group = tables->groupPool.back().get();
    group->ids        = sorted;
    group->count      = count;
    set->groupIndex.emplace(key, group);
    set->groups.push_back(group);
    return group;
}

void CollectCopies (Tables * tables) {
    for (const std::unique_ptr<ComboSet> & set : tables->sets) {
        const unsigned size = set->vertexSize;
        for (unsigned gi = 0; gi < set->geosets.size(); ++gi) {
            const SetGeoset & geoset = set->geosets[gi];
            const uint32_t    count  = geoset.hdr->vertexCount;
            const uint32_t    seams  = geoset.hdr->seamCount;
            uint32_t          seam   = 0;
            for (uint32_t v = 0; v < count;) {
                GroupData * group = geoset.groupMap[VertexGroup(geoset, size, v)];
                if (seam < seams && SeamField(geoset, seam, 0) == v) {
                    const auto key = std::make_pair(SeamField(geoset, seam, 1), SeamField(geoset, seam, 2));
                    std::unique_ptr<SeamVertex> & weld = tables->seams[key];
                    const uint8_t * vertex = Vertex(geoset, size, v);
                    if (!weld) {
                        weld = std::make_unique<SeamVertex>();
                        memcpy(weld->position, vertex, 12);
                        memcpy(weld->normal, vertex + VERTEX_NORMAL_OFFSET, 12);
                    }
                    weld->groups.push_back(group);
                    SeamCopyCmd * shared = nullptr;
                    for (SeamCopyCmd * cmd : weld->cmds) {
                        const CopyVertex & first = *cmd->copy;
                        if (cmd->set == set.get()
                            && ModelVertexTexCoordsMatch(set->fvf, size,
                                                         Vertex(set->geosets[first.geoset], size, first.first), vertex)) {
                            shared = cmd;
                            break;
                        }
                    }
                    if (shared) {
                        shared->merged.push_back({ gi, v });
                    } else {
                        tables->copyPool.push_back(std::make_unique<CopyVertex>(CopyVertex { gi, v, 1 }));
                        tables->cmdPool.push_back(std::make_unique<SeamCopyCmd>());
                        SeamCopyCmd * cmd = tables->cmdPool.back().get();
                        *cmd = { tables->copyPool.back().get(), group, set.get(), weld.get(), {} };
                        cmd->copy->cmd = cmd;
                        group->runs.push_back(cmd->copy);
                        group->flags |= GROUP_FLAG_VERTICES;
                        weld->cmds.push_back(cmd);
                    }
                    ++seam;
                    ++v;
                    continue;
                }
                const uint32_t g   = VertexGroup(geoset, size, v);
                uint32_t       end = v + 1;
                while (end < count && VertexGroup(geoset, size, end) == g
                       && !(seam < seams && SeamField(geoset, seam, 0) == end))
                    ++end;
                tables->copyPool.push_back(std::make_unique<CopyVertex>(CopyVertex { gi, v, end - v }));
                group->runs.push_back(tables->copyPool.back().get());
                group->flags |= GROUP_FLAG_VERTICES;
                v = end;
            }
            ASSERT(seam == seams);
        }
    }
}

void MergeGroupSeams (Tables * tables) {
    for (auto & [key, weld] : tables->seams) {
        std::vector<uint32_t> ids;
        for (const GroupData * group : weld->groups) {
            for (unsigned k = 0; k < group->count; ++k) {
                const uint32_t id = group->ids[k];
                if (std::find(ids.begin(), ids.end(), id) != ids.end())
                    continue;
                if (ids.size() < MAX_TRANSFORM_IDS)
                    ids.push_back(id);
                else
                    LogPrintf(LOG_ERROR, "too many seam groups for combine");
            }
        }
        for (SeamCopyCmd * cmd : weld->cmds) {
            GroupData * target = FindGroup(tables, cmd->set, (unsigned) ids.size(), ids.data());
            if (target == cmd->group)
                continue;
            std::vector<CopyVertex *> & runs = cmd->group->runs;
            runs.erase(std::find(runs.begin(), runs.end(), cmd->copy));
            if (runs.empty())
                cmd->group->flags &= ~GROUP_FLAG_VERTICES;
            target->runs.push_back(cmd->copy);
            target->flags |= GROUP_FLAG_VERTICES;
            cmd->group = target;
        }
    }
}

} // namespace MdlCombine

using namespace MdlCombine;

void MdlCombineGeometry (ModelGeometry * dest, unsigned partCount, const ModelGeometry * const parts[],
                         const ModelSkeleton * const partSkels[], ModelSkeleton * skel,
                         const bool texSlots[MODEL_NUM_TEX_BLITIDS], uint32_t hdrFlags[]) {
    ASSERT(!s_combining);
    ASSERT(!dest->m_geoCount && !dest->m_geoHdrs && !dest->m_geosets);
    ASSERT(!dest->m_clothCount && !dest->m_clothHdrs.count);
    ASSERT(!dest->m_lightningSystemCount && !dest->m_lightningSystems);
    // The skeleton is rewritten: only an instance's own copy may be.
    if (!skel->m_parent) {
        wchar_t name[32];
        LogPrintf(LOG_ERROR, "Model: combine onto '%S' without a skeleton copy", ModelLogName(skel, name, 32));
        for (unsigned i = 0; i < partCount; ++i)
            hdrFlags[i] = 0;
        return;
    }
    s_combining = true;
    Tables tables;
    tables.dest = dest;
    tables.skel = skel;
    tables.texSlots = texSlots;
    tables.used.assign(skel->m_boneCount, 0);
    tables.pointsOn.assign(skel->m_boneCount, 0);
    const std::vector<int32_t> carriers = PointCarriers(*skel);
    for (unsigned i = 0; i < carriers.size(); ++i) {
        if (carriers[i] < 0)
            continue;
        tables.ownPoints.push_back({ (unsigned) carriers[i], skel->m_attachPoints[i] });
        ++tables.pointsOn[carriers[i]];
    }
    dest->m_skeletonSig = skel->m_skeletonSig;
    dest->m_visSig      = skel->m_visSig;
    bool any = false;
    for (unsigned i = 0; i < partCount; ++i) {
        hdrFlags[i] = 0;
        const ModelGeometry * part = parts[i];
        if (!part || part->m_skeletonSig != skel->m_skeletonSig || part->m_visSig != skel->m_visSig)
            continue;
        wchar_t      name[32];
        const char * why = nullptr;
        if (!GatherPart(&tables, *part, partSkels ? partSkels[i] : nullptr, &why)) {
            LogPrintf(LOG_ERROR, "Model: combine leaves out '%S': %s", ModelLogName(part, name, 32), why);
            continue;
        }
        dest->m_geometryFlags |= part->m_geometryFlags & ~(uint32_t) MODEL_GEOMETRY_FLAG_ANIMATED;
        dest->classFlags |= part->classFlags;
        dest->m_layeredMtls.uvSetCount = std::max(dest->m_layeredMtls.uvSetCount, part->m_layeredMtls.uvSetCount);
        dest->m_binaryMtls.uvSetCount  = std::max(dest->m_binaryMtls.uvSetCount, part->m_binaryMtls.uvSetCount);
        hdrFlags[i] = part->m_geometryFlags;
        any         = true;
    }
    if (any) {
        MapGroups(&tables);
        CollectCopies(&tables);
        MergeGroupSeams(&tables);
        NumberGroups(&tables);
        GatherActionPoints(&tables);
        std::vector<int32_t> skin;
        CompactTransforms(&tables, &skin);
        WriteGeometry(&tables, skin);
        PruneTexAnims(&tables);
    }
    s_combining = false;
}
