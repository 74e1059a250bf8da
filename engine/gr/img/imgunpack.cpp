// Unpacking one of two masks stored in the halves of an alpha byte.

#include "engine/gr/img/imgadj.h"
#include "engine/gr/img/imgbltlocal.h"

ImgUnpackConverter::ImgUnpackConverter (int format, unsigned mode)
: GrConverterReg(GR_CONVERTER_UNPACK, unsigned(format), mode) {
}

void ImgUnpack (uint8_t * const levelBits[], int format, Coord2u dims, unsigned levels, unsigned mode) {
    const ImgUnpackConverter * unpack =
        static_cast<const ImgUnpackConverter *>(GrConverterFind(GR_CONVERTER_UNPACK, unsigned(format), mode));
    ASSERT(unpack);
    for (unsigned level = 0; level < levels; ++level) {
        unpack->Unpack(levelBits[level], dims);
        dims.x = dims.x / 2 ? dims.x / 2 : 1;
        dims.y = dims.y / 2 ? dims.y / 2 : 1;
    }
}

namespace {

template <unsigned MODE>
inline unsigned UnpackAlpha (unsigned a) {
    if (MODE == IMG_UNPACK_LOWER)
        return a >= 128 ? 255 : 2 * a;
    return a >= 128 ? 2 * (a - 128) : 0;
}

template <unsigned MODE>
class UnpackArgb final : public ImgUnpackConverter {
public:
    UnpackArgb () : ImgUnpackConverter(GR_FORMAT_ARGB_8888, MODE) {}
    void Unpack (uint8_t * bits, const Coord2u & dims) const override {
        size_t count = size_t(dims.x) * dims.y;
        for (size_t i = 0; i < count; ++i)
            bits[4 * i + 3] = uint8_t(UnpackAlpha<MODE>(bits[4 * i + 3]));
    }
};

// Blocks whose alpha0 is 0 are left alone; the colour half is never touched.
template <unsigned MODE>
class UnpackDxt5 final : public ImgUnpackConverter {
public:
    UnpackDxt5 () : ImgUnpackConverter(GR_FORMAT_DXT5, MODE) {}
    void Unpack (uint8_t * bits, const Coord2u & dims) const override {
        size_t count = size_t(ImgBlocksAcross(dims.x)) * ImgBlocksAcross(dims.y);
        for (size_t i = 0; i < count; ++i, bits += 16) {
            if (!bits[0])
                continue;
            uint32_t alpha[2] = { ImgLoad32(bits), ImgLoad32(bits + 4) };
            uint32_t pixels[16] = {};
            DxtDecodeInterpolatedAlpha(pixels, alpha);
            for (uint32_t & p : pixels)
                p = UnpackAlpha<MODE>(p >> 24) << 24;
            DxtEncodeInterpolatedAlpha(alpha, pixels);
            ImgStore32(bits, alpha[0]);
            ImgStore32(bits + 4, alpha[1]);
        }
    }
};

UnpackArgb<IMG_UNPACK_LOWER> s_unpackArgbLower;
UnpackArgb<IMG_UNPACK_UPPER> s_unpackArgbUpper;
UnpackDxt5<IMG_UNPACK_LOWER> s_unpackDxt5Lower;
UnpackDxt5<IMG_UNPACK_UPPER> s_unpackDxt5Upper;

} // namespace

GR_CONVERTER_ANCHOR(ImgUnpack);
