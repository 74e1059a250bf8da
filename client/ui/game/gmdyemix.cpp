// Mixing dyes: the colour code the preview shows and the warnings that keep
// a mix from being applied.

#include "client/ui/game/gmdye.h"

#include "client/item/itcli.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned GM_DYE_COLOR_BITS = 4;
constexpr uint32_t GM_DYE_COLOR_MASK = 0xf;
constexpr uint32_t GM_DYE_SINGLE_MAX = 16;
constexpr unsigned GM_DYE_CODE_COLORS = 8;

} // namespace

uint32_t GmDyeItemColors (uint32_t itemId) {
    if (!itemId || !ItemCliIsDetailed(itemId))
        return 0;
    unsigned       components = 0;
    const uint32_t colors     = ItemCliGetDyeColors(itemId, &components);
    return colors == GM_DYE_NO_COLORS ? 0 : colors;
}

GmDyeMix GmDyeMixColors (const uint32_t dyeColors[GM_DYE_SLOTS]) {
    GmDyeMix mix = {};
    for (unsigned slot = 0; slot < GM_DYE_SLOTS; ++slot) {
        const uint32_t colors = dyeColors[slot];
        if (!colors)
            continue;
        (colors < GM_DYE_SINGLE_MAX ? mix.single : mix.multi) = true;
        for (uint32_t rest = colors; rest; rest >>= GM_DYE_COLOR_BITS) {
            mix.code = mix.code << GM_DYE_COLOR_BITS | (rest & GM_DYE_COLOR_MASK);
            ++mix.colors;
        }
    }
    return mix;
}

uint32_t GmDyeSignature (uint32_t code) {
    uint32_t signature = 0;
    for (uint32_t rest = code; rest; rest >>= GM_DYE_COLOR_BITS) {
        const unsigned shift = 2 * (rest & GM_DYE_COLOR_MASK);
        const uint32_t count = ((signature >> shift) + 1) & 3;
        signature            = (signature & ~(3u << shift)) | count << shift;
    }
    return signature;
}

uint32_t GmDyeCheck (uint32_t itemId, const GmDyeMix & mix, uint32_t itemFlags, uint32_t itemColors) {
    if (!itemId)
        return GM_DYE_TEXT_NO_ITEM;
    if (!mix.code)
        return GM_DYE_TEXT_NO_DYE;
    if (mix.single && mix.multi)
        return GM_DYE_TEXT_SINGLE_MIXED;
    if (mix.colors >= 2) {
        // The code keeps the last colours that fit; a colour 0 is a nibble too.
        const unsigned kept = std::min(mix.colors, GM_DYE_CODE_COLORS);
        bool           same = true;
        for (unsigned i = 1; i < kept && same; ++i)
            same = ((mix.code >> (GM_DYE_COLOR_BITS * i)) & GM_DYE_COLOR_MASK) == (mix.code & GM_DYE_COLOR_MASK);
        if (same)
            return GM_DYE_TEXT_ONE_COLOR_ONLY;
    }
    if ((itemFlags & ITEM_FLAG_DYE_MIX) && GmDyeSignature(itemColors) == GmDyeSignature(mix.code))
        return GM_DYE_TEXT_SAME_COLORS;
    return GM_DYE_TEXT_OK;
}

bool GmDyePut (GmDyeSlots * slots, unsigned slot, uint32_t dye, unsigned quantity, unsigned * emptied) {
    *emptied = 0;
    if (slot >= GM_DYE_SLOTS || slots->dyeIds[slot] == dye)
        return false;
    if (dye) {
        unsigned kept = 0;
        for (unsigned other = 0; other < GM_DYE_SLOTS; ++other) {
            if (other == slot || slots->dyeIds[other] != dye)
                continue;
            if (kept + 1 < quantity) {
                ++kept;
                continue;
            }
            slots->dyeIds[other] = 0;
            *emptied |= 1u << other;
        }
    }
    slots->dyeIds[slot] = dye;
    return true;
}

unsigned GmDyeCompact (const GmDyeSlots & slots, unsigned dyeIds[GM_DYE_SLOTS]) {
    unsigned count = 0;
    for (uint32_t dye : slots.dyeIds)
        if (dye)
            dyeIds[count++] = dye;
    return count;
}

uint32_t GmDyePreviewPart (unsigned equipSlot) {
    // Equipment slots 7 and 8 dress the same body parts as 2 and 4.
    static const uint32_t s_parts[] = { 7, 8, 9, 10, 11, 12, 13, 9, 11 };
    return equipSlot < std::size(s_parts) ? s_parts[equipSlot] : GM_DYE_PART_NONE;
}
