// Writing the combined geometry: names, materials, one geoset per set with
// vertices (laid out as a loaded file's, for the instance build), cloths,
// clouds, and the visibility tables.

#include "engine/model/mdlcombine_local.h"

#include <algorithm>
#include <cstring>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"

namespace MdlCombine {
namespace {

ModelNameList WriteNames (ModelGeometry * dest, const std::vector<const wchar_t *> & names) {
    ModelNameList list;
    list.count = (unsigned) names.size();
    list.names = Alloc<const wchar_t *>(dest, names.size());
    for (unsigned i = 0; i < names.size(); ++i) {
        if (!names[i])
            continue;
        const unsigned chars = StrLen(names[i]) + 1;
        auto *         copy  = Alloc<wchar_t>(dest, chars);
        memcpy(copy, names[i], chars * sizeof(wchar_t));
        list.names[i] = copy;
    }
    return list;
}

unsigned NameIndexOf (const std::vector<const wchar_t *> & names, const wchar_t * name) {
    for (unsigned i = 0; i < names.size(); ++i) {
        if (names[i] == name || (names[i] && name && !StrCmpI(names[i], name)))
            return i;
    }
    ErrorAssert("name counted with its set", __FILE__, __LINE__);
    return 0;
}

// The name byte with its index in the combined list; a byte naming no file
// keeps an index that names none.
uint8_t NameByte (const Tables & tables, uint8_t byte, const wchar_t * path) {
    const unsigned index = path ? NameIndexOf(tables.texNames, path) : MODEL_TEX_INDEX_MASK;
    return (uint8_t) ((byte & ~MODEL_TEX_INDEX_MASK) | index);
}

void WriteLayered (Tables * tables, const std::vector<ComboSet *> & sets) {
    ModelLayeredMtls & out = tables->dest->m_layeredMtls;
    unsigned           layers = 0;
    for (const ComboSet * set : sets)
        layers += (unsigned) set->mtl.texPaths.size();
    ModelGeometry * dest = tables->dest;
    out.mtlCount         = (unsigned) sets.size();
    out.layerCount       = layers;
    out.mtls             = Alloc<ModelLayeredMtl>(dest, sets.size());
    out.texFlags         = Alloc<uint32_t>(dest, layers);
    out.texSlot          = Alloc<int32_t>(dest, layers);
    out.texTransformHash = Alloc<uint32_t>(dest, layers);
    out.texOp            = Alloc<uint32_t>(dest, layers);
    out.texName          = Alloc<uint8_t>(dest, layers);
    out.uvSource         = Alloc<uint32_t>(dest, layers);
    unsigned j = 0;
    for (unsigned m = 0; m < sets.size(); ++m) {
        const MtlDesc &          desc = sets[m]->mtl;
        const ModelLayeredMtls & src  = desc.geom->m_layeredMtls;
        out.mtls[m]            = src.mtls[desc.index];
        out.mtls[m].colorTrack = 0;
        out.mtls[m].layerCount = (uint32_t) desc.texPaths.size();
        const unsigned first   = MtlRunFirst(*desc.geom, desc.index, MtlRun::LAYERS);
        for (unsigned k = 0; k < desc.texPaths.size(); ++k, ++j) {
            out.texFlags[j]         = src.texFlags[first + k];
            out.texSlot[j]          = src.texSlot[first + k];
            out.texTransformHash[j] = src.texTransformHash[first + k];
            out.texOp[j]            = src.texOp[first + k];
            out.texName[j]          = NameByte(*tables, src.texName[first + k], desc.texPaths[k]);
            out.uvSource[j]         = src.uvSource[first + k];
        }
        sets[m]->outMtl = m;
    }
}

void WriteBinary (Tables * tables, const std::vector<ComboSet *> & sets, unsigned firstMtl) {
    ModelGeometry *   dest = tables->dest;
    ModelBinaryMtls & out  = dest->m_binaryMtls;
    unsigned          texs = 0, consts = 0, anims = 0;
    for (const ComboSet * set : sets) {
        const ModelBinaryMtl & mtl = set->mtl.geom->m_binaryMtls.mtls[set->mtl.index];
        texs += (unsigned) set->mtl.texPaths.size();
        consts += mtl.constEnd - mtl.constFirst;
        anims += mtl.uvAnimCount;
    }
    out.mtlCount    = (unsigned) sets.size();
    out.texCount    = texs;
    out.constCount  = consts;
    out.uvAnimCount = anims;
    out.mtls        = Alloc<ModelBinaryMtl>(dest, sets.size());
    out.texFlags    = Alloc<uint32_t>(dest, texs);
    out.texName     = Alloc<uint8_t>(dest, texs);
    out.uvSource    = Alloc<uint32_t>(dest, texs);
    out.consts      = Alloc<ModelBinaryConst>(dest, consts);
    out.uvAnims     = Alloc<ModelUvAnim>(dest, anims);
    unsigned t = 0, c = 0, u = 0;
    for (unsigned m = 0; m < sets.size(); ++m) {
        const MtlDesc &         desc = sets[m]->mtl;
        const ModelBinaryMtls & src  = desc.geom->m_binaryMtls;
        const ModelBinaryMtl &  mtl  = src.mtls[desc.index];
        ModelBinaryMtl &        to   = out.mtls[m];
        to            = mtl;
        to.colorTrack = 0;
        to.nameIndex  = NameIndexOf(tables->mtlNames, desc.mtlPath);
        to.texCount   = (uint32_t) desc.texPaths.size();
        const unsigned first = MtlRunFirst(*desc.geom, desc.index, MtlRun::TEXTURES);
        for (unsigned k = 0; k < desc.texPaths.size(); ++k, ++t) {
            out.texFlags[t] = src.texFlags[first + k];
            out.texName[t]  = NameByte(*tables, src.texName[first + k], desc.texPaths[k]);
            out.uvSource[t] = src.uvSource[first + k];
        }
        to.constFirst = c;
        for (unsigned k = mtl.constFirst; k < mtl.constEnd; ++k, ++c) {
            out.consts[c] = src.consts[k];
            // The part's blocks go with it: the name is the combined geometry's own.
            const size_t bytes = strlen(src.consts[k].name) + 1;
            auto *       name  = Alloc<char>(dest, bytes);
            memcpy(name, src.consts[k].name, bytes);
            out.consts[c].name = name;
        }
        to.constEnd = c;
        const unsigned anim = MtlRunFirst(*desc.geom, desc.index, MtlRun::UV_ANIMS);
        for (unsigned k = 0; k < mtl.uvAnimCount; ++k, ++u)
            out.uvAnims[u] = src.uvAnims[anim + k];
        sets[m]->outMtl = firstMtl + m;
    }
}

// The set's vertices, group by group and run by run, and the map of every
// source vertex to its output vertex.
void WriteVertices (ComboSet * set) {
    const unsigned size = set->vertexSize;
    for (SetGeoset & geoset : set->geosets)
        geoset.vertexMap.assign(geoset.hdr->vertexCount, 0);
    uint32_t out = 0;
    for (const GroupData * group : set->groups) {
        if (!(group->flags & GROUP_FLAG_VERTICES))
            continue;
        const uint32_t index = (uint32_t) group->outIndex;
        for (const CopyVertex * run : group->runs) {
            SetGeoset & geoset = set->geosets[run->geoset];
            for (unsigned k = 0; k < run->length; ++k, ++out) {
                const uint8_t * from = geoset.view.vertices + (size_t) (run->first + k) * size;
                const size_t    at   = set->verts.size();
                set->verts.insert(set->verts.end(), from, from + size);
                memcpy(&set->verts[at + VERTEX_GROUP_OFFSET], &index, 4);
                geoset.vertexMap[run->first + k] = out;
            }
            if (const SeamCopyCmd * cmd = run->cmd) {
                const size_t at = set->verts.size() - size;
                memcpy(&set->verts[at], cmd->seam->position, 12);
                memcpy(&set->verts[at + VERTEX_NORMAL_OFFSET], cmd->seam->normal, 12);
                for (const auto & [g, v] : cmd->merged)
                    set->geosets[g].vertexMap[v] = out - 1;
            }
        }
    }
}

void WriteIndexes (ComboSet * set) {
    for (unsigned level = 0; level < 3; ++level) {
        for (const SetGeoset & geoset : set->geosets) {
            const uint16_t * indices = geoset.view.indices[level];
            for (uint32_t i = 0; i < geoset.hdr->indexCount[level]; ++i)
                set->tris[level].push_back((uint16_t) geoset.vertexMap[MdlU16((const uint8_t *) (indices + i))]);
        }
    }
}

// A geoset record as the loader leaves one: header, index lists (a level
// whose count equals the one before shares its list), vertices, groups.
ModelGeosetHdr * WriteGeoset (Tables * tables, const ComboSet & set, const std::vector<int32_t> & skin) {
    std::vector<uint32_t> groupCounts, transforms;
    // Every numbered group, a cloth's too, so that the output indexes hold.
    for (const GroupData * group : set.groups) {
        if (!group->flags)
            continue;
        groupCounts.push_back(group->count);
        for (unsigned k = 0; k < group->count; ++k) {
            ASSERT(skin[group->ids[k]] >= 0);
            transforms.push_back((uint32_t) skin[group->ids[k]]);
        }
    }
    ModelGeosetHdr hdr {};
    hdr.mtlIndex       = (uint16_t) set.outMtl;
    hdr.vertexCount    = (uint32_t) (set.verts.size() / set.vertexSize);
    hdr.fvf            = set.fvf;
    hdr.groupCount     = (uint32_t) groupCounts.size();
    hdr.transformCount = (uint32_t) transforms.size();
    for (unsigned level = 0; level < 3; ++level)
        hdr.indexCount[level] = (uint32_t) set.tris[level].size();
    uint64_t bytes = sizeof(hdr) + set.verts.size() + 4 * (groupCounts.size() + transforms.size());
    for (unsigned level = 0; level < 3; ++level) {
        if (!level || hdr.indexCount[level] != hdr.indexCount[level - 1])
            bytes += 2 * set.tris[level].size();
    }
    auto * block = (uint8_t *) tables->dest->Alloc(bytes);
    memcpy(block, &hdr, sizeof(hdr));
    uint8_t * at = block + sizeof(hdr);
    for (unsigned level = 0; level < 3; ++level) {
        if (level && hdr.indexCount[level] == hdr.indexCount[level - 1])
            continue;
        memcpy(at, set.tris[level].data(), 2 * set.tris[level].size());
        at += 2 * set.tris[level].size();
    }
    memcpy(at, set.verts.data(), set.verts.size());
    at += set.verts.size();
    memcpy(at, groupCounts.data(), 4 * groupCounts.size());
    at += 4 * groupCounts.size();
    memcpy(at, transforms.data(), 4 * transforms.size());
    return (ModelGeosetHdr *) block;
}

// Every set's cloths in one block, their transforms as skin indexes and
// their material the set's.
void WriteCloths (Tables * tables, const std::vector<int32_t> & skin) {
    ModelGeometry * dest  = tables->dest;
    unsigned        count = 0;
    uint64_t        bytes = 0;
    for (const std::unique_ptr<ComboSet> & set : tables->sets) {
        for (const uint8_t * cloth : set->cloths) {
            bytes += MdlClothRecordBytes(cloth);
            ++count;
        }
    }
    if (!count)
        return;
    auto *   records = Alloc<const uint8_t *>(dest, count);
    auto *   block   = (uint8_t *) dest->Alloc(bytes);
    unsigned index   = 0;
    const auto toSkin = [&skin](uint8_t * word) {
        const int32_t skinIndex = skin[MdlU32(word)];
        ASSERT(skinIndex >= 0);
        memcpy(word, &skinIndex, 4);
    };
    for (const std::unique_ptr<ComboSet> & set : tables->sets) {
        for (const uint8_t * cloth : set->cloths) {
            const uint64_t size = MdlClothRecordBytes(cloth);
            memcpy(block, cloth, size);
            memcpy(block + CLOTH_MATERIAL, &set->outMtl, 4);
            uint8_t * matrices = block + MODEL_CLOTH_EXPANDED_HDR_BYTES + 4ull * MdlU32(block + CLOTH_GROUP_COUNT);
            for (uint32_t i = 0, n = MdlU32(block + CLOTH_MATRIX_COUNT); i < n; ++i)
                toSkin(matrices + 4 * i);
            uint8_t * colliders = block + ClothColliders(block);
            for (uint32_t i = 0, n = MdlU32(block + CLOTH_COLLIDER_COUNT); i < n; ++i)
                toSkin(colliders + MODEL_CLOTH_COLLIDER_BYTES * i);
            records[index++] = block;
            block += size;
        }
    }
    ASSERT(index == count);
    dest->m_clothCount = count;
    dest->m_clothHdrs  = { count, records };
    dest->m_geometryFlags |= MODEL_GEOMETRY_FLAG_ANIMATED;
}

// Every set's clouds with their emitters and obstacles, in set order: a
// cloud's transform as a skin index and its material the set's; each
// emitter on its action point, the emitters in the order of those points'
// low bytes, as the pose meets them.
void WriteClouds (Tables * tables, const std::vector<int32_t> & skin) {
    ModelGeometry *       dest = tables->dest;
    std::vector<uint32_t> clouds, emitters, obTypes;
    std::vector<float>    obPlanes, obDrags;
    std::vector<uint8_t>  owners;
    for (const std::unique_ptr<ComboSet> & set : tables->sets) {
        for (const SetCloud & cloud : set->clouds) {
            const uint8_t owner = (uint8_t) (clouds.size() / MODEL_CLOUD_WORDS);
            const size_t  at    = clouds.size();
            clouds.insert(clouds.end(), cloud.record, cloud.record + MODEL_CLOUD_WORDS);
            const int32_t transform = (int32_t) cloud.record[MODEL_CLOUD_TRANSFORM];
            if (transform > 0) {
                ASSERT(skin[transform] >= 0);
                clouds[at + MODEL_CLOUD_TRANSFORM] = (uint32_t) skin[transform];
            }
            clouds[at + MODEL_CLOUD_MATERIAL] = set->outMtl;
            for (const SetEmitter & emitter : cloud.emitters) {
                const size_t e = emitters.size();
                emitters.insert(emitters.end(), emitter.record, emitter.record + MODEL_CLOUD_EMITTER_WORDS);
                emitters[e + MODEL_EMITTER_ATTACH] = tables->emitterPoints[emitter.point].index;
                owners.push_back(owner);
            }
            // The loader saw the clouds' runs fit the part's arrays.
            const ModelGeometry & part  = *cloud.part;
            const unsigned        first = cloud.firstObstacle;
            const unsigned        count = cloud.record[MODEL_CLOUD_OBSTACLES];
            obPlanes.insert(obPlanes.end(), part.obPlanes + 4 * first, part.obPlanes + 4 * (first + count));
            obDrags.insert(obDrags.end(), part.obDrags + first, part.obDrags + first + count);
            obTypes.insert(obTypes.end(), part.obTypes + first, part.obTypes + first + count);
        }
    }
    if (clouds.empty())
        return;
    const unsigned emitterCount = (unsigned) owners.size();
    std::vector<unsigned> order(emitterCount);
    for (unsigned e = 0; e < emitterCount; ++e)
        order[e] = e;
    std::stable_sort(order.begin(), order.end(), [&emitters](unsigned a, unsigned b) {
        return (emitters[MODEL_CLOUD_EMITTER_WORDS * a + MODEL_EMITTER_ATTACH] & 0xFF)
               < (emitters[MODEL_CLOUD_EMITTER_WORDS * b + MODEL_EMITTER_ATTACH] & 0xFF);
    });
    dest->m_cloudCount   = (unsigned) (clouds.size() / MODEL_CLOUD_WORDS);
    dest->m_sClouds      = Alloc<uint32_t>(dest, clouds.size());
    dest->m_emitterCount = emitterCount;
    dest->m_emitters     = Alloc<uint32_t>(dest, emitters.size());
    dest->m_emitterOwner = Alloc<uint8_t>(dest, emitterCount);
    dest->m_emitterRank  = Alloc<uint8_t>(dest, emitterCount);
    memcpy(dest->m_sClouds, clouds.data(), 4 * clouds.size());
    std::vector<unsigned> ranks(dest->m_cloudCount, 0);
    for (unsigned i = 0; i < emitterCount; ++i) {
        memcpy(dest->m_emitters + MODEL_CLOUD_EMITTER_WORDS * i, &emitters[MODEL_CLOUD_EMITTER_WORDS * order[i]],
               4 * MODEL_CLOUD_EMITTER_WORDS);
        const uint8_t owner     = owners[order[i]];
        dest->m_emitterOwner[i] = owner;
        dest->m_emitterRank[i]  = (uint8_t) ranks[owner]++;
    }
    dest->m_obstacleCount = (unsigned) obDrags.size();
    dest->obPlanes        = Alloc<float>(dest, obPlanes.size());
    dest->obDrags         = Alloc<float>(dest, obDrags.size());
    dest->obTypes         = Alloc<uint32_t>(dest, obTypes.size());
    memcpy(dest->obPlanes, obPlanes.data(), 4 * obPlanes.size());
    memcpy(dest->obDrags, obDrags.data(), 4 * obDrags.size());
    memcpy(dest->obTypes, obTypes.data(), 4 * obTypes.size());
    dest->m_geometryFlags |= MODEL_GEOMETRY_FLAG_ANIMATED;
}

// One table per visibility track of the skeleton: {n, n pairs {type,
// index}}. The copy's own action points with a key come first, then each
// set's geoset, cloths and clouds, numbered over all sets.
void WriteVisTables (Tables * tables, const std::vector<ComboSet *> & written) {
    ModelGeometry * dest   = tables->dest;
    const unsigned  tracks = tables->skel->m_visTracks.count;
    std::vector<std::vector<uint32_t>> lists(tracks);
    const auto list = [&lists](unsigned visIndex, uint32_t type, unsigned index) {
        if (visIndex) {
            lists[visIndex - 1].push_back(type);
            lists[visIndex - 1].push_back(index);
        }
    };
    bool logged = false;
    for (const ActionPoint & point : tables->ownPoints) {
        if (!point.point.key)
            continue;
        if (point.point.visIndex > tracks) {
            if (!logged) {
                wchar_t name[32];
                LogPrintf(LOG_ERROR, "Model: '%S' shows an attach point by a visibility track it lacks",
                          ModelLogName(tables->skel, name, 32));
                logged = true;
            }
            continue;
        }
        list(point.point.visIndex, VIS_POINT, point.index);
    }
    unsigned geoset = 0, cloth = 0, cloud = 0;
    for (const std::unique_ptr<ComboSet> & set : tables->sets) {
        if (geoset < written.size() && written[geoset] == set.get())
            list(set->visIndex, VIS_GEOSET, geoset++);
        for (size_t c = 0; c < set->cloths.size(); ++c)
            list(set->visIndex, VIS_CLOTH, cloth++);
        for (size_t c = 0; c < set->clouds.size(); ++c)
            list(set->visIndex, VIS_CLOUD, cloud++);
    }
    dest->m_visObjectTables.count   = tracks;
    dest->m_visObjectTables.records = Alloc<const uint8_t *>(dest, tracks);
    for (unsigned t = 0; t < tracks; ++t) {
        auto * record = Alloc<uint32_t>(dest, 1 + lists[t].size());
        record[0]     = (uint32_t) (lists[t].size() / 2);
        memcpy(record + 1, lists[t].data(), 4 * lists[t].size());
        dest->m_visObjectTables.records[t] = (const uint8_t *) record;
    }
}

} // namespace

void WriteGeometry (Tables * tables, const std::vector<int32_t> & skin) {
    ModelGeometry * dest = tables->dest;
    dest->m_texNames     = WriteNames(dest, tables->texNames);
    dest->m_mtlNames     = WriteNames(dest, tables->mtlNames);
    std::vector<ComboSet *> layered, binary, written;
    for (const std::unique_ptr<ComboSet> & set : tables->sets)
        (set->mtl.binary ? binary : layered).push_back(set.get());
    WriteLayered(tables, layered);
    WriteBinary(tables, binary, (unsigned) layered.size());
    for (const std::unique_ptr<ComboSet> & set : tables->sets) {
        WriteVertices(set.get());
        WriteIndexes(set.get());
        if (!set->verts.empty())
            written.push_back(set.get());
    }
    dest->m_geoCount = (unsigned) written.size();
    dest->m_geoHdrs  = Alloc<ModelGeosetHdr *>(dest, written.size());
    for (unsigned g = 0; g < written.size(); ++g)
        dest->m_geoHdrs[g] = WriteGeoset(tables, *written[g], skin);
    WriteCloths(tables, skin);
    WriteClouds(tables, skin);
    WriteVisTables(tables, written);
}

} // namespace MdlCombine
