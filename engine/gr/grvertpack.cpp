// The vertex packers: position, normal and texture sets from separate
// arrays into position | normal | texture-set vertices. A flipped packer
// negates the normal, for the back faces of double-sided geometry.

#include "engine/gr/grvert.h"

#include <cstring>

GR_CONVERTER_ANCHOR(GrVertPack);

namespace {

template <unsigned TEXCOORDS, bool FLIPPED>
class CVertexPacker final : public GrVertexPacker {
public:
    CVertexPacker () : GrVertexPacker(TEXCOORDS, FLIPPED) {}

    void Pack (void * dest, const float * positions, const float * normals, const float * texCoords,
               unsigned count) const override {
        float * out = (float *) dest;
        for (unsigned i = 0; i < count; ++i) {
            memcpy(out, positions + 3 * i, 3 * sizeof(float));
            for (unsigned c = 0; c < 3; ++c)
                out[3 + c] = FLIPPED ? 0 - normals[3 * i + c] : normals[3 * i + c];
            memcpy(out + 6, texCoords + 2 * TEXCOORDS * i, 2 * TEXCOORDS * sizeof(float));
            out += 6 + 2 * TEXCOORDS;
        }
    }
};

CVertexPacker<1, false> s_pack1;
CVertexPacker<1, true>  s_pack1Flipped;
CVertexPacker<2, false> s_pack2;
CVertexPacker<2, true>  s_pack2Flipped;
CVertexPacker<3, false> s_pack3;
CVertexPacker<3, true>  s_pack3Flipped;
CVertexPacker<4, false> s_pack4;
CVertexPacker<4, true>  s_pack4Flipped;

} // namespace
