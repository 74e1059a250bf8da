// The 4-bit alpha tables. Rows 8 to 15 of the blend table are the complements
// of rows 7 to 0 rather than their own rounding, so that blending a source and
// a destination by complementary rows never exceeds 255 and never loses a level.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imglocal.h"
#include "engine/gr/img/imgreg.h"

namespace {

struct AlphaBlendRows {
    uint32_t row[16][256];
};

constexpr AlphaBlendRows BuildAlphaBlendRows () {
    AlphaBlendRows t{};
    for (unsigned alpha = 0; alpha < 8; ++alpha) {
        for (unsigned value = 0; value < 256; ++value) {
            t.row[alpha][value] = (value * alpha + 8) / 15;
            t.row[15 - alpha][value] = value - t.row[alpha][value];
        }
    }
    return t;
}

constexpr AlphaBlendRows s_alphaBlendRows = BuildAlphaBlendRows();

} // namespace

const uint32_t (&g_alphaBlendTable)[16][256] = s_alphaBlendRows.row;

const uint32_t g_alphaExpandTable[16] = {
    0x00000000, 0x11000000, 0x22000000, 0x33000000, 0x44000000, 0x55000000, 0x66000000, 0x77000000,
    0x88000000, 0x99000000, 0xAA000000, 0xBB000000, 0xCC000000, 0xDD000000, 0xEE000000, 0xFF000000,
};

void ImgAlphaCheckTables () {
    for (unsigned alpha = 0; alpha < 8; ++alpha) {
        for (unsigned value = 0; value < 256; ++value) {
            ASSERT(g_alphaBlendTable[alpha][value] == (value * alpha + 0x8) / 0xf);
            ASSERT(g_alphaBlendTable[0xf - alpha][value] == value - g_alphaBlendTable[alpha][value]);
        }
    }
    for (unsigned alpha = 0; alpha < 16; ++alpha)
        ASSERT(g_alphaExpandTable[alpha] == 0x11000000 * alpha);
}

static const bool s_alphaTablesChecked = (ImgAlphaCheckTables(), true);
GR_CONVERTER_ANCHOR(ImgAlpha);
