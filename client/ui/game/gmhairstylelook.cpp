// The hair style window's choices, ranges and costs on packed appearance words.

#include "client/ui/game/gmhairstyle.h"

#include "client/char/charcli.h"
#include "client/const/constchar.h"
#include "client/present/cps.h"

namespace {

constexpr int32_t  HAIR_SIZE_BIAS   = 8;
constexpr unsigned HAIR_CHAPTERS    = 3;

constexpr uint32_t HAIR_TEXT_COST_EXT    = 87542;
constexpr uint32_t HAIR_TEXT_CONFIRM     = 87543;
constexpr uint32_t HAIR_TEXT_CONFIRM_EXT = 87544;

uint32_t Slot (unsigned slot, uint32_t appearance) {
    return CharCliAppearanceSlotUnpack(slot, appearance);
}

// Slot 5 holds a signed 4-bit value.
uint32_t SizeOf (uint32_t appearance) {
    const uint32_t stored = Slot(HAIR_SLOT_SIZE, appearance) & 0xF;
    return (stored ^ 0x8);  // (stored as -8..7) + 8
}

} // namespace

uint32_t HairStyleReplaceSlot (uint32_t appearance, unsigned slot, uint32_t value) {
    return (appearance & ~CharCliAppearanceSlotPack(slot, ~0u)) | CharCliAppearanceSlotPack(slot, value);
}

HairStyleLook HairStyleLookOf (uint32_t appearance) {
    return { Slot(HAIR_SLOT_FACE, appearance), Slot(HAIR_SLOT_HAIR_COLOR, appearance),
             Slot(HAIR_SLOT_HAIR_STYLE, appearance), Slot(HAIR_SLOT_SKIN_COLOR, appearance), SizeOf(appearance) };
}

uint32_t HairStyleSex (uint32_t base, bool genderFlip) {
    const uint32_t sex = Slot(HAIR_SLOT_SEX, base);
    return genderFlip ? !sex : sex;
}

uint32_t HairStylePackOver (uint32_t base, const HairStyleLook & look, bool genderFlip) {
    uint32_t packed = base;
    if (look.hairStyle < HAIR_STYLE_LIMIT)
        packed = HairStyleReplaceSlot(packed, HAIR_SLOT_HAIR_STYLE, look.hairStyle);
    if (look.hairColor < HAIR_SLOT_LIMIT)
        packed = HairStyleReplaceSlot(packed, HAIR_SLOT_HAIR_COLOR, look.hairColor);
    if (look.skinColor < HAIR_SLOT_LIMIT)
        packed = HairStyleReplaceSlot(packed, HAIR_SLOT_SKIN_COLOR, look.skinColor);
    if (look.face < HAIR_SLOT_LIMIT)
        packed = HairStyleReplaceSlot(packed, HAIR_SLOT_FACE, look.face);
    if (look.size <= HAIR_MAX_SIZE)
        packed = HairStyleReplaceSlot(packed, HAIR_SLOT_SIZE, (uint32_t) ((int32_t) look.size - HAIR_SIZE_BIAS));
    if (genderFlip)
        packed = HairStyleReplaceSlot(packed, HAIR_SLOT_SEX, HairStyleSex(base, true));
    return packed;
}

uint32_t HairStylePackAppearance (const HairStyleLook & look, bool genderFlip) {
    CpsSummary summary;
    CpsGetSummary(nullptr, &summary);
    return HairStylePackOver(summary.appearance, look, genderFlip);
}

uint32_t HairStyleChoiceCount (unsigned slot, uint32_t profession, uint32_t sex) {
    // Without a controlled body (or with a word the tables do not know) there is nothing to choose.
    uint32_t count = 0;
    if (profession == CHAR_PROFESSION_NONE || profession >= CHAR_PROFESSIONS || sex > 1)
        return count;
    for (unsigned chapter = 0; chapter < HAIR_CHAPTERS; ++chapter)
        count += ConstCharGetAppearanceCount(slot, chapter, profession, sex);
    return count;
}

HairStyleLook HairStyleMaxima (uint32_t base, bool genderFlip) {
    const uint32_t profession = Slot(HAIR_SLOT_PROFESSION, base);
    const uint32_t sex        = HairStyleSex(base, genderFlip);
    return { HairStyleChoiceCount(HAIR_SLOT_FACE, profession, sex) - 1,
             HairStyleChoiceCount(HAIR_SLOT_HAIR_COLOR, profession, sex) - 1,
             HairStyleChoiceCount(HAIR_SLOT_HAIR_STYLE, profession, sex) - 1,
             HairStyleChoiceCount(HAIR_SLOT_SKIN_COLOR, profession, sex) - 1, HAIR_MAX_SIZE };
}

HairStyleLook HairStyleLimitLook (const HairStyleLook & look, const HairStyleLook & max) {
    return { HairStyleLimit(look.face, max.face), HairStyleLimit(look.hairColor, max.hairColor),
             HairStyleLimit(look.hairStyle, max.hairStyle), HairStyleLimit(look.skinColor, max.skinColor),
             HairStyleLimit(look.size, max.size) };
}

HairStyleLook HairStyleRandomLook (const HairStyleLook & look, uint32_t base, bool genderFlip, uint32_t (*draw) ()) {
    const uint32_t profession = Slot(HAIR_SLOT_PROFESSION, base);
    const uint32_t sex        = HairStyleSex(base, genderFlip);
    HairStyleLook  drawn      = look;
    const struct {
        unsigned   slot;
        uint32_t * value;
    } slots[] = { { HAIR_SLOT_FACE, &drawn.face },
                  { HAIR_SLOT_HAIR_COLOR, &drawn.hairColor },
                  { HAIR_SLOT_HAIR_STYLE, &drawn.hairStyle },
                  { HAIR_SLOT_SKIN_COLOR, &drawn.skinColor } };
    for (const auto & s : slots) {
        // Without choices there is nothing to draw from (and no divisor).
        if (const uint32_t count = HairStyleChoiceCount(s.slot, profession, sex))
            *s.value = draw() % count;
    }
    return drawn;
}

HairStyleCost HairStyleCostOf (uint32_t summary, const HairStyleLook & look, bool genderFlip, uint32_t credits101,
                               uint32_t credits102) {
    const HairStyleLook now = HairStyleLookOf(summary);
    HairStyleCost       cost{};
    cost.changed = genderFlip || look.face != now.face || look.hairColor != now.hairColor ||
                   look.hairStyle != now.hairStyle || look.skinColor != now.skinColor || look.size != now.size;
    cost.costText = genderFlip || (!credits101 && credits102) ? HAIR_TEXT_COST_EXT : HAIR_TEXT_COST;
    cost.extended = genderFlip || !credits101;
    cost.counter     = cost.extended ? HAIR_COUNTER_EXTENDED : HAIR_COUNTER_ORDINARY;
    cost.confirmText = cost.extended ? HAIR_TEXT_CONFIRM_EXT : HAIR_TEXT_CONFIRM;
    return cost;
}
