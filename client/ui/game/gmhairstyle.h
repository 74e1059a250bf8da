#pragma once
// The hair style window's rules on packed appearance words.

#include <cstdint>

// The hair colour pickers show some hair styles as another one whose hair
// shows its colour better: a style of the table for the appearance's
// profession and sex is replaced in slot 2.
void     HairStyleColorIconStyle (uint32_t * appearance);
// A chosen value against the highest allowed: one past it wraps to 0, any
// larger value (-1 among them) is the highest.
uint32_t HairStyleLimit (uint32_t value, uint32_t max);

// The appearance slots the window changes.
enum : unsigned {
    HAIR_SLOT_FACE        = 0,
    HAIR_SLOT_HAIR_COLOR  = 1,
    HAIR_SLOT_HAIR_STYLE  = 2,
    HAIR_SLOT_PROFESSION  = 3,
    HAIR_SLOT_SIZE        = 5,
    HAIR_SLOT_SEX         = 6,
    HAIR_SLOT_SKIN_COLOR  = 7,
};

// The window's choices; size is the window value 0..15 (stored size + 8).
struct HairStyleLook {
    uint32_t face, hairColor, hairStyle, skinColor, size;
};

constexpr uint32_t HAIR_MAX_SIZE = 15;
constexpr uint32_t HAIR_MID_SIZE = 8;  // stored size 0

// The choices held in a packed appearance word.
HairStyleLook HairStyleLookOf (uint32_t appearance);
// base with each value in its range replacing its slot (a value out of range
// keeps base's); with genderFlip the sex is the opposite of base's.
uint32_t HairStylePackOver (uint32_t base, const HairStyleLook & look, bool genderFlip);
// The same over the controlled player's present appearance.
uint32_t HairStylePackAppearance (const HairStyleLook & look, bool genderFlip);

// The sex the window shows: base's, switched by the gender box.
uint32_t HairStyleSex (uint32_t base, bool genderFlip);
// The highest choice of each slot for base's profession and the shown sex.
HairStyleLook HairStyleMaxima (uint32_t base, bool genderFlip);
// How many choices a slot offers a profession and sex over all chapters.
uint32_t HairStyleChoiceCount (unsigned slot, uint32_t profession, uint32_t sex);
// look with each value through HairStyleLimit against max.
HairStyleLook HairStyleLimitLook (const HairStyleLook & look, const HairStyleLook & max);
// A random face, hair colour, hair style and skin colour drawn from draw();
// the size stays. A slot without choices keeps its value.
HairStyleLook HairStyleRandomLook (const HairStyleLook & look, uint32_t base, bool genderFlip, uint32_t (*draw) ());

// What Apply would cost. credits101 / credits102: the account's remaining
// ordinary and extended credits.
struct HairStyleCost {
    bool     changed;   // Apply enabled, cost text shown
    bool     extended;  // the extended credits are spent
    uint32_t costText, confirmText, counter;
};
HairStyleCost HairStyleCostOf (uint32_t summary, const HairStyleLook & look, bool genderFlip, uint32_t credits101,
                               uint32_t credits102);
