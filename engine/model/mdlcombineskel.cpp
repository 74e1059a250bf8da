// The combine's skeleton: the copy keeps the transforms the parts use, their
// ancestors and those with action points, renumbered, with their key tracks
// in it and in its lineage copies and their deformer bone lists. Its action
// points are its own and one for each cloud emitter of the parts, in
// transform order, as the pose meets them.
//
// A transform's parent follows from the pop counts: a transform with count 0
// is the child of the one before it, with count k of the one left after k
// transforms are closed.

#include "engine/model/mdlcombine_local.h"

#include <algorithm>
#include <cstring>

#include "base/rtl/log.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"

namespace MdlCombine {
namespace {

enum : uint32_t {
    BONE_NO_SLOT   = 0x10000000,
    BONE_KEEP_MASK = 0xC0000000,  // billboard kinds
};

constexpr unsigned DEFORMER_HDR_BYTES = 16;

enum : uint8_t {
    STATE_DROPPED  = 0,
    STATE_USED     = 1,
    STATE_ANCESTOR = 2,
};

std::vector<int32_t> Parents (const ModelSkeleton & skel) {
    std::vector<int32_t> parents(skel.m_boneCount, -1);
    std::vector<int32_t> open;
    for (unsigned i = 0; i < skel.m_boneCount; ++i) {
        const unsigned pops = std::min<size_t>(skel.m_bones[i].flags & BONE_POP_MASK, open.size());
        open.resize(open.size() - pops);
        parents[i] = open.empty() ? -1 : open.back();
        open.push_back((int32_t) i);
    }
    return parents;
}

void CompactTracks (ModelGeometry * dest, ModelSkeleton * skel, const std::vector<int32_t> & newIndex,
                    unsigned newCount) {
    if (skel->m_boneTracks.count != newIndex.size())
        return;
    auto * records = Alloc<const uint8_t *>(dest, newCount);
    for (unsigned i = 0; i < newIndex.size(); ++i) {
        if (newIndex[i] >= 0)
            records[newIndex[i]] = skel->m_boneTracks.records[i];
    }
    skel->m_boneTracks = { newCount, records };
}

// Deformer bones are counted from 1; dropped ones leave their lists.
void RemapDeformers (ModelGeometry * dest, ModelSkeleton * skel, const std::vector<int32_t> & newIndex) {
    const ModelRecords & sets = skel->m_deformerSets;
    auto * records = Alloc<const uint8_t *>(dest, sets.count);
    for (unsigned s = 0; s < sets.count; ++s) {
        const uint8_t * rec   = sets.records[s];
        const uint32_t  count = MdlU32(rec + 12);
        auto *          out   = (uint8_t *) dest->Alloc(DEFORMER_HDR_BYTES + 4ull * count);
        memcpy(out, rec, DEFORMER_HDR_BYTES);
        uint32_t kept = 0;
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t bone = MdlU32(rec + DEFORMER_HDR_BYTES + 4 * k);
            if (!bone || bone > newIndex.size() || newIndex[bone - 1] < 0)
                continue;
            const uint32_t renumbered = (uint32_t) newIndex[bone - 1] + 1;
            memcpy(out + DEFORMER_HDR_BYTES + 4 * kept++, &renumbered, 4);
        }
        memcpy(out + 12, &kept, 4);
        records[s] = out;
    }
    skel->m_deformerSets = { sets.count, records };
}

void RestoreFromParent (ModelSkeleton * copy) {
    ModelSkeleton * source  = copy->m_parent;
    ModelSkeleton ** lineage = copy->m_lineage;
    auto *          from    = reinterpret_cast<const uint8_t *>(&source->m_skeletonFlags);
    auto *          to      = reinterpret_cast<uint8_t *>(&copy->m_skeletonFlags);
    memcpy(to, from, (size_t) (reinterpret_cast<const uint8_t *>(source + 1) - from));
    copy->m_parent  = source;
    copy->m_lineage = lineage;
}

} // namespace

std::vector<int32_t> PointCarriers (const ModelSkeleton & skel) {
    std::vector<int32_t> carriers(skel.m_attachCount, -1);
    unsigned             next = 0;
    for (unsigned i = 0; i < skel.m_boneCount && next < skel.m_attachCount; ++i) {
        const unsigned count = (skel.m_bones[i].flags >> BONE_POINT_SHIFT) & BONE_POINT_MASK;
        for (unsigned k = 0; k < count && next < skel.m_attachCount; ++k)
            carriers[next++] = (int32_t) i;
    }
    return carriers;
}

void GatherActionPoints (Tables * tables) {
    ModelSkeleton * skel = tables->skel;
    ModelGeometry * dest = tables->dest;
    // A geometry whose objects need their slot textures keeps none of the
    // copy's own points.
    if (dest->m_geometryFlags & MODEL_GEOMETRY_FLAG_SLOT_TEXTURES) {
        for (const ActionPoint & point : tables->ownPoints)
            --tables->pointsOn[point.transform];
        tables->ownPoints.clear();
    }
    std::vector<ActionPoint *> order;
    for (ActionPoint & point : tables->ownPoints)
        order.push_back(&point);
    for (ActionPoint & point : tables->emitterPoints)
        order.push_back(&point);
    // The copy's own points stay ahead of the emitters' on one transform.
    std::stable_sort(order.begin(), order.end(),
                     [](const ActionPoint * a, const ActionPoint * b) { return a->transform < b->transform; });
    auto * written = order.empty() ? nullptr : Alloc<ModelAttachPoint>(dest, order.size());
    for (unsigned i = 0; i < order.size(); ++i) {
        order[i]->index = i;
        written[i]      = order[i]->point;
        uint8_t & state = tables->used[order[i]->transform];
        if (!state)
            state = STATE_ANCESTOR;
    }
    skel->m_attachCount  = (unsigned) order.size();
    skel->m_attachPoints = written;
}

void CompactTransforms (Tables * tables, std::vector<int32_t> * skin) {
    ModelSkeleton *      skel  = tables->skel;
    ModelGeometry *      dest  = tables->dest;
    const unsigned       count = skel->m_boneCount;
    std::vector<uint8_t> & state = tables->used;
    const std::vector<int32_t> parents = Parents(*skel);
    for (unsigned i = count; i--;) {
        if (state[i] && parents[i] >= 0 && !state[parents[i]])
            state[parents[i]] = STATE_ANCESTOR;
    }

    std::vector<int32_t> newIndex(count, -1);
    skin->assign(count, -1);
    std::vector<int32_t> open;
    auto *   bones = Alloc<ModelBone>(dest, count);
    unsigned kept = 0, skins = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (!state[i])
            continue;
        unsigned pops = 0;
        while (!open.empty() && open.back() != parents[i]) {
            open.pop_back();
            ++pops;
        }
        const ModelBone & old    = skel->m_bones[i];
        const uint32_t    points = std::min(tables->pointsOn[i], (unsigned) BONE_POINT_MASK);
        ModelBone &       bone   = bones[kept];
        memcpy(bone.pivot, old.pivot, sizeof(bone.pivot));
        bone.flags = (old.flags & BONE_KEEP_MASK) | (state[i] == STATE_ANCESTOR ? BONE_NO_SLOT : 0)
                     | std::min(pops, (unsigned) BONE_POP_MASK) | points << BONE_POINT_SHIFT;
        if (state[i] == STATE_USED)
            (*skin)[i] = (int32_t) skins++;
        newIndex[i] = (int32_t) kept++;
        open.push_back((int32_t) i);
    }
    skel->m_boneCount         = kept;
    skel->m_bones             = bones;
    skel->m_finalRestoreCount = (int32_t) std::min(open.size(), (size_t) BONE_POP_MASK);
    CompactTracks(dest, skel, newIndex, kept);
    RemapDeformers(dest, skel, newIndex);
    for (unsigned i = 0; skel->m_lineage && i < skel->m_lineageNames.count; ++i) {
        ModelSkeleton * kin = skel->m_lineage[i];
        if (!kin)
            continue;
        if (kin->m_boneCount != count) {
            wchar_t name[32];
            LogPrintf(LOG_ERROR, "Model: lineage %u of '%S' differs in transforms", i, ModelLogName(skel, name, 32));
            continue;
        }
        kin->m_boneCount = kept;
        kin->m_bones     = bones;
        CompactTracks(dest, kin, newIndex, kept);
        RemapDeformers(dest, kin, newIndex);
    }
    dest->m_transformCount = skins;
}

void PruneTexAnims (Tables * tables) {
    ModelSkeleton *          skel    = tables->skel;
    ModelGeometry *          dest    = tables->dest;
    const ModelLayeredMtls & layered = dest->m_layeredMtls;
    const ModelBinaryMtls &  binary  = dest->m_binaryMtls;
    const unsigned           count   = std::min(skel->m_texTransformCount, skel->m_texTransformTracks.count);
    if (!count)
        return;
    // Layers and uv animations name their texture animation by its hash.
    const auto named = [&](uint32_t hash) {
        for (unsigned j = 0; j < layered.layerCount; ++j) {
            if (layered.texTransformHash[j] == hash)
                return true;
        }
        for (unsigned u = 0; u < binary.uvAnimCount; ++u) {
            if (binary.uvAnims[u].second == hash)
                return true;
        }
        return false;
    };
    std::vector<unsigned> kept;
    for (unsigned t = 0; t < count; ++t) {
        const uint32_t hash = MdlU32(skel->m_texTransforms + MODEL_TEX_TRANSFORM_BYTES * t + 16);
        if (hash && named(hash))
            kept.push_back(t);
    }
    if (kept.size() == count)
        return;
    auto * records = (uint8_t *) dest->Alloc((uint64_t) MODEL_TEX_TRANSFORM_BYTES * kept.size() + 1);
    auto * tracks  = Alloc<const uint8_t *>(dest, kept.size());
    for (unsigned k = 0; k < kept.size(); ++k) {
        memcpy(records + MODEL_TEX_TRANSFORM_BYTES * k, skel->m_texTransforms + MODEL_TEX_TRANSFORM_BYTES * kept[k],
               MODEL_TEX_TRANSFORM_BYTES);
        tracks[k] = skel->m_texTransformTracks.records[kept[k]];
    }
    skel->m_texTransformCount  = (unsigned) kept.size();
    skel->m_texTransforms      = records;
    skel->m_texTransformTracks = { (unsigned) kept.size(), tracks };
}

} // namespace MdlCombine

void MdlCombineResetSkeleton (ModelSkeleton * skel) {
    if (!skel->m_parent)
        return;
    MdlCombine::RestoreFromParent(skel);
    for (unsigned i = 0; skel->m_lineage && i < skel->m_lineageNames.count; ++i) {
        ModelSkeleton * kin = skel->m_lineage[i];
        if (!kin || !kin->m_parent)
            continue;
        MdlCombine::RestoreFromParent(kin);
        kin->m_lineage      = nullptr;
        kin->m_lineageNames = {};
    }
}
