#pragma once
// Colour adjustment in place, and the alpha services that read or rewrite
// the alpha of an image without converting it.
//
// Every colour adjustment is an affine map of the colour, kept as a 3x4
// matrix: row 0 gives the output blue, row 1 green, row 2 red; columns 0-2
// multiply the input blue, green and red (0 to 255) and column 3 adds a
// constant in the same units. Alpha never takes part. The per-format work is
// done by adjusters registered at start-up, which change block formats by
// their endpoint colours alone (DXTL is decoded and encoded again).

#include "engine/gr/img/img.h"
#include "engine/gr/img/imgreg.h"

struct ImgColorMatrix {
    float m[3][4];
};

void ImgColorMatrixIdentity (ImgColorMatrix * matrix);
// The builders compose onto the matrix they are given: the new map applies
// after the old one.
void ImgColorMatrixScale (float scaleBlue, float scaleGreen, float scaleRed, ImgColorMatrix * matrix);
// A channel becomes contrast x (v - 128) + 128 + 256 x brightness.
void ImgColorMatrixBrightnessContrastRgb (float brightnessBlue, float brightnessGreen, float brightnessRed,
                                          float contrast, ImgColorMatrix * matrix);
void ImgColorMatrixBrightnessContrast (float brightness, float contrast, ImgColorMatrix * matrix);
// Turns the chroma by angle (radians), scales it by saturation and the grey
// axis by value.
void ImgColorMatrixHue (float angle, float saturation, float value, ImgColorMatrix * matrix);
// matrix := transform x matrix: the old matrix first, then transform.
void ImgColorMatrixMultiply (const ImgColorMatrix & transform, ImgColorMatrix * matrix);

// Applies the matrix to levels 0 .. levels - 1 of a chain of a colour or
// luminance format (not paletted); dims are level 0's. Channel results are
// clamped to 0..255.
void ImgAdjust (uint8_t * const levelBits[], int format, Coord2u dims, unsigned levels, const ImgColorMatrix * matrix);

// The colour adjuster of one format. fixed is the matrix in 16.16 fixed
// point, row-major.
class ImgAdjustConverter : public GrConverterReg {
public:
    virtual void Adjust (uint8_t * bits, const Coord2u & dims, const int32_t fixed[12]) const = 0;

protected:
    explicit ImgAdjustConverter (int format);
};

// ---------------------------------------------------------------------------
// Alpha sampling and unpacking
// ---------------------------------------------------------------------------

// Texture coordinates, 0 the first texel and 1 the last of a row or column.
struct ImgUv {
    float x;
    float y;
};

// The alpha (0 to 255) of the texel at uv of one DXT5 level.
unsigned ImgSampleUv (const uint8_t * bits, int format, Coord2u dims, ImgUv uv);

// An alpha byte holding two masks: mode 1 keeps the lower half (0-127 become
// 0-254, the rest 255), mode 0 the upper half (128-255 become 0-254, the rest 0).
enum : unsigned {
    IMG_UNPACK_UPPER = 0,
    IMG_UNPACK_LOWER = 1,
};

// Rewrites the alpha of levels 0 .. levels - 1 of an ARGB 8888 or DXT5 chain.
void ImgUnpack (uint8_t * const levelBits[], int format, Coord2u dims, unsigned levels, unsigned mode);

class ImgUnpackConverter : public GrConverterReg {
public:
    virtual void Unpack (uint8_t * bits, const Coord2u & dims) const = 0;

protected:
    ImgUnpackConverter (int format, unsigned mode);
};
