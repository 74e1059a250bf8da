#pragma once
// Vertex formats. Every piece of geometry stores its vertices interleaved in
// one buffer; a format word says which fields each vertex has. Fields follow
// each other in ascending bit order without padding.
//
// Conversion between formats has a generic field-by-field path and 44 fast
// converters registered before main (GR_CONVERTER_FVF of imgreg.h), each of
// which writes exactly the generic result for its {destination, source,
// transform} triple. The 8 vertex packers (GR_CONVERTER_VERTEX_PACKER)
// interleave separate position, normal and texture arrays. Both tables are
// only read after start-up, so any thread may convert.

#include <cstdint>

#include "engine/gr/grddi.h"
#include "engine/gr/grmatrix.h"
#include "engine/gr/img/imgreg.h"

// The bits GR_FVF_POSITION … GR_FVF_TEXCOORD_MASK and GR_FVF_TEXCOORDS are the
// back end's, in grddi.h.
enum : uint32_t {
    GR_FVF_TEXCOORD0 = 0x0100,  // set k is bit 0x100 << k: u, v floats
};

constexpr unsigned GR_FVF_TEXCOORD_SETS = 8;

constexpr unsigned GR_FVF_TEXCOORD_COUNT (uint32_t fvf) {
    unsigned count = 0;
    for (uint32_t bits = (fvf & GR_FVF_TEXCOORD_MASK) >> 8; bits; bits >>= 1)
        ++count;
    return count;
}

unsigned GrFvfGetVertexSize (uint32_t fvf);
// Position, n texture sets, a normal when asked, a group when groupCount > 1.
void     GrFvfMake (bool normals, unsigned texCoordCount, unsigned groupCount, uint32_t * fvf, unsigned * vertexSize);

// Writes count vertices at dest + destFirst x the destination size. With
// transform, or when the source has a group and the destination has not,
// every vertex goes through matrices[its group's low byte] (matrices[0]
// without a group field); matrices may be null otherwise. A transform into a
// format with a group is a misuse.
void ConvertFvf (void * dest, unsigned destFirst, uint32_t destFvf, const void * source, uint32_t sourceFvf,
                 unsigned count, const GrMatrix * matrices, bool transform);
// The generic path alone, with the effective transform flag already decided.
void GrFvfConvertGeneric (void * dest, uint32_t destFvf, const void * source, uint32_t sourceFvf, unsigned count,
                          const GrMatrix * matrices, bool transform);

// Callback slot 15: ConvertFvf from vertex 0 without a transform;
// groupMatrices is an array of GrMatrix.
void GrFvfConvertVertices (void * dest, unsigned destFvf, const void * source, unsigned sourceFvf,
                           unsigned vertexCount, const float * groupMatrices);
// Callback slot 14: position . plane.xyz + plane.w per vertex, planes of 4
// floats: planes[group] with a group field, else planes[0].
void GrFvfPlaneDistances (float * distances, const void * vertices, unsigned fvf, unsigned vertexCount,
                          const float * planes);
// Applies rows 0 and 1 of the matrix to set texCoord of vertices [first, first + count).
void GrFvfTransformTexCoords (void * vertices, unsigned first, uint32_t fvf, unsigned texCoord, unsigned count,
                              const GrMatrix & matrix);
// Components in [-1, 1] into 0x00XXYYZZ: -1 -> 0, 0 -> 128, 1 -> 255.
uint32_t GrFvfPackVector (const MathVec3 & vector);

// A registered fast converter.
class GrFvfConverter : public GrConverterReg {
public:
    uint32_t DestFvf () const { return Key(0); }
    uint32_t SourceFvf () const { return Key(1); }
    bool     Transform () const { return Key(2) != 0; }

    // Writes count vertices from destBegin up to exactly destEnd.
    virtual void Convert (void * destBegin, void * destEnd, const void * source, unsigned count,
                          const GrMatrix * matrices) const = 0;

protected:
    // A converter that drops the group field must transform.
    GrFvfConverter (uint32_t destFvf, uint32_t sourceFvf, bool transform);
};

const GrFvfConverter * GrFvfConverterFind (uint32_t destFvf, uint32_t sourceFvf, bool transform);

// A registered packer: writes position, normal (negated when flipped) and
// texCoordCount sets from three arrays of 3, 3 and 2 x texCoordCount floats.
class GrVertexPacker : public GrConverterReg {
public:
    unsigned TexCoordCount () const { return Key(0); }
    bool     Flipped () const { return Key(1) != 0; }

    virtual void Pack (void * dest, const float * positions, const float * normals, const float * texCoords,
                       unsigned count) const = 0;

protected:
    GrVertexPacker (unsigned texCoordCount, bool flipped);
};

// Null when none: callers treat that as fatal.
const GrVertexPacker * GrVertexPackerFind (unsigned texCoordCount, bool flipped);
