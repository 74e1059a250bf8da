#pragma once
// Bicubic resampling of ARGB 8888 images. Samples outside the image wrap to
// the opposite edge, as on a tiling texture, and colours are weighted by alpha
// so that transparent texels do not darken their neighbours.

#include "engine/gr/img/img.h"

// The four weights of the cubic convolution kernel with free coefficient
// -sharpness for a sample at fraction t (0 <= t < 1) past texel b, for the
// texels b - 1, b, b + 1 and b + 2. They add up to 1; sharpness 0.5 is the
// Catmull-Rom spline, 0 uses only texels b and b + 1.
void ImgScaleCubicWeights (float t, float sharpness, float weights[4]);

// Fills every texel of dest (rows packed) from source; the buffers are
// separate. Halving a power-of-two image takes a faster path with constant
// weights.
void ImgScale (uint32_t * dest, Coord2u destDims, const uint32_t * source, Coord2u sourceDims,
               float sharpness);
