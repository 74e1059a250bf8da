// Vertex formats: sizes, conversion with its lookup of the fast converters,
// plane distances, texture-coordinate transforms and vector packing.

#include "engine/gr/grvertlocal.h"

#include <bit>

// Every file of fast converters and packers.
#define GR_VERTEX_REGISTRATION_FILES(F) \
    F(GrVertConv)                       \
    F(GrVertPack)

GR_CONVERTER_REQUIRE(GR_VERTEX_REGISTRATION_FILES);

namespace {

constexpr uint8_t SIZE_BITS_0_3[16] = { 0, 12, 4, 16, 12, 24, 16, 28, 4, 16, 8, 20, 16, 28, 20, 32 };
constexpr uint8_t SIZE_BITS_4_6[8]  = { 0, 12, 12, 24, 12, 24, 24, 36 };
constexpr uint8_t SIZE_TEXCOORDS[16] = { 0, 8, 8, 16, 8, 16, 16, 24, 8, 16, 16, 24, 16, 24, 24, 32 };

// Top eight mantissa bits of c x k + 1.5, a value in [1, 2) for c in [-1, 1].
constexpr float PACK_SCALE = 1048575.0f / 2097152.0f;

uint32_t PackComponent (float c) {
    return (std::bit_cast<uint32_t>(c * PACK_SCALE + 1.5f) >> 15) & 0xff;
}

} // namespace

unsigned GrFvfGetVertexSize (uint32_t fvf) {
    return SIZE_BITS_0_3[fvf & 0xf] + SIZE_BITS_4_6[(fvf >> 4) & 0x7] + SIZE_TEXCOORDS[(fvf >> 8) & 0xf] +
           SIZE_TEXCOORDS[(fvf >> 12) & 0xf];
}

void GrFvfMake (bool normals, unsigned texCoordCount, unsigned groupCount, uint32_t * fvf, unsigned * vertexSize) {
    ASSERT(texCoordCount <= GR_FVF_TEXCOORD_SETS);
    uint32_t result = GR_FVF_POSITION | GR_FVF_TEXCOORDS(texCoordCount);
    if (normals)
        result |= GR_FVF_NORMAL;
    if (groupCount > 1)
        result |= GR_FVF_GROUP;
    *fvf        = result;
    *vertexSize = GrFvfGetVertexSize(result);
}

uint32_t GrFvfPackVector (const MathVec3 & vector) {
    return PackComponent(vector.x) << 16 | PackComponent(vector.y) << 8 | PackComponent(vector.z);
}

// ---------------------------------------------------------------------------
// Conversion
// ---------------------------------------------------------------------------

GrFvfConverter::GrFvfConverter (uint32_t destFvf, uint32_t sourceFvf, bool transform)
: GrConverterReg(GR_CONVERTER_FVF, destFvf, sourceFvf, transform) {
    ASSERT(transform || (destFvf & GR_FVF_GROUP) || !(sourceFvf & GR_FVF_GROUP));
}

const GrFvfConverter * GrFvfConverterFind (uint32_t destFvf, uint32_t sourceFvf, bool transform) {
    return static_cast<const GrFvfConverter *>(GrConverterFind(GR_CONVERTER_FVF, destFvf, sourceFvf, transform));
}

void GrFvfConvertGeneric (void * dest, uint32_t destFvf, const void * source, uint32_t sourceFvf, unsigned count,
                          const GrMatrix * matrices, bool transform) {
    if (transform)
        ASSERT(!(destFvf & GR_FVF_GROUP));
    const FvfPlan   plan   = FvfMakePlan(destFvf, sourceFvf, transform);
    uint8_t *       d      = (uint8_t *) dest;
    const uint8_t * s      = (const uint8_t *) source;
    for (unsigned i = 0; i < count; ++i, d += plan.dest.size, s += plan.source.size)
        FvfConvertVertex(plan, d, s, matrices);
}

void ConvertFvf (void * dest, unsigned destFirst, uint32_t destFvf, const void * source, uint32_t sourceFvf,
                 unsigned count, const GrMatrix * matrices, bool transform) {
    unsigned  size      = GrFvfGetVertexSize(destFvf);
    uint8_t * destBegin = (uint8_t *) dest + (size_t) destFirst * size;
    uint8_t * destEnd   = destBegin + (size_t) count * size;
    if (!transform && destFvf == sourceFvf) {
        MemCopy(destBegin, source, (size_t) count * size);
        return;
    }
    ASSERT(!transform || !(destFvf & GR_FVF_GROUP));
    bool effective = transform || ((sourceFvf & GR_FVF_GROUP) && !(destFvf & GR_FVF_GROUP));
    if (const GrFvfConverter * converter = GrFvfConverterFind(destFvf, sourceFvf, effective)) {
        converter->Convert(destBegin, destEnd, source, count, matrices);
        return;
    }
    GrFvfConvertGeneric(destBegin, destFvf, source, sourceFvf, count, matrices, effective);
}

void GrFvfConvertVertices (void * dest, unsigned destFvf, const void * source, unsigned sourceFvf,
                           unsigned vertexCount, const float * groupMatrices) {
    ConvertFvf(dest, 0, destFvf, source, sourceFvf, vertexCount, (const GrMatrix *) groupMatrices, false);
}

// ---------------------------------------------------------------------------
// Planes and texture coordinates
// ---------------------------------------------------------------------------

void GrFvfPlaneDistances (float * distances, const void * vertices, unsigned fvf, unsigned vertexCount,
                          const float * planes) {
    const FvfLayout layout = FvfMakeLayout(fvf);
    ASSERT(layout.offset[FVF_FIELD_POSITION] >= 0);
    const uint8_t * vertex = (const uint8_t *) vertices;
    for (unsigned i = 0; i < vertexCount; ++i, vertex += layout.size) {
        unsigned group = layout.offset[FVF_FIELD_GROUP] < 0
                             ? 0
                             : FvfReadU32(vertex + layout.offset[FVF_FIELD_GROUP]) & 0xff;
        const float * plane = planes + 4 * group;
        MathVec3      p     = FvfReadVec3(vertex + layout.offset[FVF_FIELD_POSITION]);
        distances[i]        = p.x * plane[0] + p.y * plane[1] + p.z * plane[2] + plane[3];
    }
}

void GrFvfTransformTexCoords (void * vertices, unsigned first, uint32_t destFvf, unsigned texCoord, unsigned count,
                              const GrMatrix & matrix) {
    ASSERT(texCoord < GR_FVF_TEXCOORD_COUNT(destFvf));
    const float(&r)[3][4] = matrix.m;
    const FvfLayout layout = FvfMakeLayout(destFvf);
    if ((!matrix.flags && r[0][3] == 0 && r[1][3] == 0) || (size_t) count * layout.size == 0)
        return;
    uint8_t * vertex = (uint8_t *) vertices + (size_t) first * layout.size + layout.offset[FVF_FIELD_TEXCOORD0 + texCoord];
    for (unsigned i = 0; i < count; ++i, vertex += layout.size) {
        float uv[2];
        memcpy(uv, vertex, sizeof(uv));
        float u = uv[0], v = uv[1];
        if (!matrix.flags) {
            uv[0] = u + r[0][3];
            uv[1] = v + r[1][3];
        } else if (matrix.flags == GR_MATRIX_SCALED) {
            uv[0] = r[0][0] * u + r[0][3];
            uv[1] = r[1][1] * v + r[1][3];
        } else {
            uv[0] = r[0][0] * u + r[0][1] * v + r[0][3];
            uv[1] = r[1][0] * u + r[1][1] * v + r[1][3];
        }
        memcpy(vertex, uv, sizeof(uv));
    }
}

// ---------------------------------------------------------------------------
// Packers
// ---------------------------------------------------------------------------

GrVertexPacker::GrVertexPacker (unsigned texCoordCount, bool flipped)
: GrConverterReg(GR_CONVERTER_VERTEX_PACKER, texCoordCount, flipped) {
}

const GrVertexPacker * GrVertexPackerFind (unsigned texCoordCount, bool flipped) {
    return static_cast<const GrVertexPacker *>(GrConverterFind(GR_CONVERTER_VERTEX_PACKER, texCoordCount, flipped));
}
