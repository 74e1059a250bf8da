// The hair style window's appearance rules.

#include "client/ui/game/gmhairstyle.h"

#include "client/char/charcli.h"

namespace {

struct HairStyleIconRow {
    uint8_t profession, sex, style, shown;
};

const HairStyleIconRow s_hairStyleIconRows[] = {
    { 4, 0, 19, 15 }, { 3, 0, 0, 3 },  { 3, 0, 4, 3 },   { 3, 0, 5, 3 },  { 3, 0, 6, 3 },  { 3, 0, 7, 3 },
    { 3, 0, 8, 3 },   { 3, 0, 17, 3 }, { 3, 0, 18, 3 },  { 3, 0, 19, 3 }, { 3, 1, 4, 3 },  { 1, 0, 0, 3 },
    { 1, 0, 1, 3 },   { 1, 0, 21, 3 }, { 1, 1, 20, 10 }, { 2, 0, 17, 4 }, { 2, 0, 20, 4 }, { 2, 1, 22, 2 },
    { 10, 0, 1, 0 },  { 10, 1, 6, 3 }, { 8, 0, 2, 3 },   { 9, 0, 3, 2 },
};

} // namespace

void HairStyleColorIconStyle (uint32_t * appearance) {
    const uint32_t profession = CharCliAppearanceSlotUnpack(HAIR_SLOT_PROFESSION, *appearance);
    const uint32_t sex        = CharCliAppearanceSlotUnpack(HAIR_SLOT_SEX, *appearance);
    const uint32_t style      = CharCliAppearanceSlotUnpack(HAIR_SLOT_HAIR_STYLE, *appearance);
    for (const HairStyleIconRow & row : s_hairStyleIconRows) {
        if (row.profession != profession || row.sex != sex || row.style != style)
            continue;
        *appearance = HairStyleReplaceSlot(*appearance, HAIR_SLOT_HAIR_STYLE, row.shown);
        return;
    }
}

uint32_t HairStyleLimit (uint32_t value, uint32_t max) {
    if (value == max + 1)
        return 0;
    return value > max + 1 ? max : value;
}
