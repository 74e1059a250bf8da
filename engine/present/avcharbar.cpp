// The geometry of the bar drawn over a character: its fill and style decide
// where the quads end and which rows of the bar texture they show.

#include "engine/present/avcharview.h"

namespace {

constexpr float AV_BAR_LENGTH      = 27;
constexpr float AV_BAR_HALF_HEIGHT = 1.5f;
// The caps are one 63rd of the bar, or half the fill when it is shorter.
constexpr float AV_BAR_CAP         = 1.0f / 63;
constexpr float AV_BAR_ROW_FILLED  = 2;
constexpr float AV_BAR_ROW_EMPTY   = 3;
// The lower vertices read the texture 28 texels further down.
constexpr float AV_BAR_ROW_DEPTH   = 28.0f / 128;

float AvBarTexU (float t) {
    return (t * 252 + 2) / 256;
}

float AvBarTexV (float row) {
    return (row * 32 + 2) / 128;
}

} // namespace

void AvCharBarBuild (float fill, unsigned style, AvBarVertex vertices[AV_BAR_VERTICES]) {
    const float w = fill < 2 * AV_BAR_CAP ? fill / 2 : AV_BAR_CAP;
    // Where each quad runs along the bar and along its texture row.
    const struct {
        float from, to, texFrom, texTo, row;
    } quads[AV_BAR_QUADS] = {
        { 0, w, 0, w, AV_BAR_ROW_FILLED },
        { w, fill - w, w, fill - w, AV_BAR_ROW_FILLED },
        { fill - w, fill, 1 - w, 1, AV_BAR_ROW_FILLED },
        { fill, 1, fill, 1, AV_BAR_ROW_EMPTY },
    };
    const float   styleV = AvBarTexV((float) style);
    AvBarVertex * out    = vertices;
    for (const auto & quad : quads) {
        for (unsigned end = 0; end < 2; ++end) {
            const float p = end ? quad.to : quad.from;
            const float t = end ? quad.texTo : quad.texFrom;
            for (unsigned lower = 0; lower < 2; ++lower) {
                const float depth = lower ? AV_BAR_ROW_DEPTH : 0;
                *out++ = { { 0, -AV_BAR_LENGTH / 2 + AV_BAR_LENGTH * p, lower ? -AV_BAR_HALF_HEIGHT : AV_BAR_HALF_HEIGHT },
                           AvBarTexU(t), AvBarTexV(quad.row) + depth, AvBarTexU(p), styleV + depth };
            }
        }
    }
}
