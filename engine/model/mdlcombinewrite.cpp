// Writing the combined geometry: names, materials, one geoset per set with
// vertices (laid out as a loaded file's, for the instance build), and the
// visibility tables.

#include "engine/model/mdlcombine_local.h"

#include <algorithm>
#include <cstring>

#include "base/rtl/error.h"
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

// One table per visibility track of the skeleton: {n, n pairs {type, index}}.
void WriteVisTables (Tables * tables, const std::vector<ComboSet *> & written) {
    ModelGeometry * dest   = tables->dest;
    const unsigned  tracks = tables->skel->m_visTracks.count;
    dest->m_visObjectTables.count   = tracks;
    dest->m_visObjectTables.records = Alloc<const uint8_t *>(dest, tracks);
    for (unsigned t = 0; t < tracks; ++t) {
        std::vector<uint32_t> words { 0 };
        for (unsigned g = 0; g < written.size(); ++g) {
            if (written[g]->visIndex == t + 1) {
                words.push_back(VIS_GEOSET);
                words.push_back(g);
                ++words[0];
            }
        }
        unsigned cloth = 0;
        for (const std::unique_ptr<ComboSet> & set : tables->sets) {
            for (size_t c = 0; c < set->cloths.size(); ++c, ++cloth) {
                if (set->visIndex == t + 1) {
                    words.push_back(VIS_CLOTH);
                    words.push_back(cloth);
                    ++words[0];
                }
            }
        }
        auto * record = Alloc<uint32_t>(dest, words.size());
        memcpy(record, words.data(), 4 * words.size());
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
    WriteVisTables(tables, written);
}

} // namespace MdlCombine
