// Geosets of compressed model files, rebuilt from their separate
// components: packed normals, texture-coordinate runs and group runs become
// one interleaved vertex buffer, and the lower levels of detail are reduced.

#include "engine/model/mdldecomp.h"

#include "engine/gr/grvert.h"
#include "engine/model/mdldecode.h"
#include "engine/model/mdldecompio.h"
#include "engine/model/mdlloadlocal.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned GEOSET_HDR_BYTES = 32;
constexpr unsigned SEAM_BYTES       = 12;
constexpr uint32_t GEOMETRY_GROUPED = 0x1;  // block flag: every geoset has groups

enum : uint32_t {
    GEOSET_TANGENTS   = 0x8,
    GEOSET_BITANGENTS = 0x10,
    GEOSET_HIDDEN_LOW = 0x20,
};

// Vertex format bits of the file encoding.
enum : uint32_t {
    FILE_FVF_POSITION  = 0x1,
    FILE_FVF_GROUP     = 0x2,
    FILE_FVF_NORMAL    = 0x4,
    FILE_FVF_TEXCOORD0 = 0x10,
    FILE_FVF_TANGENT   = 0x1000,
    FILE_FVF_BITANGENT = 0x2000,
};

struct Geoset {
    uint32_t        flags, material, indexCount, vertexCount, sets, groups, transforms, seams;
    const uint8_t * indices;
    const uint8_t * positions;
    const uint8_t * normals;
    const uint8_t * tangents;
    const uint8_t * bitangents;
    const uint8_t * groupCounts;
    const uint8_t * groupWords;
    const uint8_t * transformBytes;
    const uint8_t * seamRecords;
    std::vector<float> uv;  // (u, v) per set and vertex
};

bool ReadGeoset (MdlCursor * in, Geoset * g) {
    const uint8_t * h = in->Take(GEOSET_HDR_BYTES);
    if (!h)
        return false;
    uint32_t * fields[8] = { &g->flags, &g->material, &g->indexCount, &g->vertexCount,
                             &g->sets,  &g->groups,   &g->transforms, &g->seams };
    for (unsigned f = 0; f < 8; ++f)
        *fields[f] = DecompReadU32(h + 4 * f);
    if (!g->indexCount || !g->vertexCount || g->vertexCount > 0x10000 || g->sets > GR_FVF_TEXCOORD_SETS
        || g->material > 0xFFFF)
        return false;
    const uint64_t n = g->vertexCount;
    g->indices       = in->TakeArray(g->indexCount, 2);
    g->positions     = in->TakeArray(n, 12);
    g->normals       = in->TakeArray(n, 4);
    g->tangents      = (g->flags & GEOSET_TANGENTS) ? in->TakeArray(n, 4) : nullptr;
    g->bitangents    = (g->flags & GEOSET_BITANGENTS) ? in->TakeArray(n, 4) : nullptr;
    if (in->Failed())
        return false;
    const uint8_t * at  = in->Pos();
    const uint8_t * end = at + in->Left();
    g->uv.resize(2 * n * g->sets);
    if (!ModelDecodeTexCoords(&at, end, (unsigned) (n * g->sets), (float (*)[2]) g->uv.data()))
        return false;
    in->Take((uint64_t) (at - in->Pos()));
    g->groupCounts    = in->TakeArray(g->groups, 2);
    g->groupWords     = in->TakeArray(g->groups, 1);
    g->transformBytes = in->TakeArray(g->transforms, 1);
    g->seamRecords    = in->TakeArray(g->seams, SEAM_BYTES);
    if (in->Failed())
        return false;
    for (uint32_t i = 0; i < g->indexCount; ++i)
        if ((uint32_t) (g->indices[2 * i] | g->indices[2 * i + 1] << 8) >= g->vertexCount)
            return false;
    return true;
}

// One component of the interleaved vertex: where it goes and its bytes.
struct Component {
    unsigned bytes;
    bool     present;
};

void PutFloats (uint8_t * dest, const float * values, unsigned count) {
    memcpy(dest, values, 4 * count);
}

// The vertices interleaved in the graphics core's component order.
bool BuildVertices (const Geoset & g, uint32_t fileFvf, std::vector<uint8_t> * vertices, unsigned * stride) {
    const bool group = (fileFvf & FILE_FVF_GROUP) != 0;
    const Component parts[5] = { { 12, true }, { 4, group }, { 12, true }, { 12, g.tangents != nullptr },
                                 { 12, g.bitangents != nullptr } };
    unsigned offsets[5], size = 0;
    for (unsigned c = 0; c < 5; ++c) {
        offsets[c] = size;
        size += parts[c].present ? parts[c].bytes : 0;
    }
    const unsigned uvOffset = size;
    size += 8 * g.sets;
    if (size != GrFvfGetVertexSize(MdlConvertFvf(fileFvf)))
        return false;
    *stride = size;
    vertices->assign((size_t) g.vertexCount * size, 0);
    unsigned current = 0, groupEnd = g.groups ? (unsigned) (g.groupCounts[0] | g.groupCounts[1] << 8) : 0;
    for (uint32_t v = 0; v < g.vertexCount; ++v) {
        uint8_t * dest = vertices->data() + (size_t) v * size;
        memcpy(dest, g.positions + 12ull * v, 12);
        if (group) {
            while (v >= groupEnd) {
                if (++current >= g.groups)
                    return false;
                groupEnd += (unsigned) (g.groupCounts[2 * current] | g.groupCounts[2 * current + 1] << 8);
            }
            DecompPutU32(dest + offsets[1], current);
        }
        const uint8_t * packed[3] = { g.normals, g.tangents, g.bitangents };
        for (unsigned c = 0; c < 3; ++c) {
            if (!packed[c])
                continue;
            float vector[3];
            if (!ModelDecodeUnitVector(packed[c] + 4ull * v, vector))
                return false;
            PutFloats(dest + offsets[2 + c], vector, 3);
        }
        for (uint32_t s = 0; s < g.sets; ++s)
            PutFloats(dest + uvOffset + 8 * s, &g.uv[2 * ((size_t) s * g.vertexCount + v)], 2);
    }
    return true;
}

void AppendIndices (TArray<uint8_t> * out, const uint16_t * indices, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t bytes[2] = { (uint8_t) indices[i], (uint8_t) (indices[i] >> 8) };
        DecompAppend(out, bytes, 2);
    }
}

} // namespace

bool ModelExpandGeoset (MdlCursor * in, uint32_t blockFlags, const float costs[2], TArray<uint8_t> * out) {
    Geoset g;
    if (!ReadGeoset(in, &g))
        return false;
    uint32_t fileFvf = FILE_FVF_POSITION | FILE_FVF_NORMAL | (((1u << g.sets) - 1) * FILE_FVF_TEXCOORD0);
    if (g.tangents)
        fileFvf |= FILE_FVF_TANGENT;
    if (g.bitangents)
        fileFvf |= FILE_FVF_BITANGENT;
    if ((blockFlags & GEOMETRY_GROUPED) || g.groups > 1)
        fileFvf |= FILE_FVF_GROUP;
    std::vector<uint8_t> vertices;
    unsigned             stride = 0;
    if (!BuildVertices(g, fileFvf, &vertices, &stride))
        return false;

    std::vector<uint16_t> level1(g.indexCount), seams(g.seams);
    for (uint32_t i = 0; i < g.indexCount; ++i)
        level1[i] = (uint16_t) (g.indices[2 * i] | g.indices[2 * i + 1] << 8);
    for (uint32_t s = 0; s < g.seams; ++s)
        seams[s] = (uint16_t) (g.seamRecords[SEAM_BYTES * s] | g.seamRecords[SEAM_BYTES * s + 1] << 8);
    TArray<uint16_t> level2, level4;
    if (!ModelReduceLevels(MdlConvertFvf(fileFvf), g.vertexCount, vertices.data(), g.indexCount, level1.data(),
                           g.flags, costs[0], costs[1], g.seams, seams.data(), &level2, &level4))
        return false;

    uint8_t header[36] = {};
    DecompPutU16(header, g.material);
    DecompPutU16(header + 2, (g.flags & GEOSET_HIDDEN_LOW) ? 1 : 0);
    const uint32_t words[8] = { g.indexCount, level2.Count(), level4.Count(), g.vertexCount,
                                fileFvf,      g.groups,       g.transforms,   g.seams };
    for (unsigned w = 0; w < 8; ++w)
        DecompPutU32(header + 4 + 4 * w, words[w]);
    DecompAppend(out, header, sizeof(header));
    AppendIndices(out, level1.data(), g.indexCount);
    if (level2.Count() != g.indexCount)
        AppendIndices(out, level2.Ptr(), level2.Count());
    if (level4.Count() != level2.Count())
        AppendIndices(out, level4.Ptr(), level4.Count());
    DecompAppend(out, vertices.data(), vertices.size());
    for (uint32_t i = 0; i < g.groups; ++i)
        DecompAppendU32(out, g.groupWords[i]);
    for (uint32_t i = 0; i < g.transforms; ++i)
        DecompAppendU32(out, g.transformBytes[i]);
    DecompAppend(out, g.seamRecords, (size_t) g.seams * SEAM_BYTES);
    return true;
}
