// Character rules: appearance slots, attribute points, the experience curve,
// trainer prices.

#include "client/char/chardata.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <cmath>

namespace {

struct CharAppearanceSlot {
    unsigned slot;
    unsigned shift;
    unsigned bits;
};

constexpr CharAppearanceSlot s_appearanceSlot[] = {
    { CHAR_APPEARANCE_HEAD,       15, 5 },
    { CHAR_APPEARANCE_HAIR_COLOR, 10, 5 },
    { CHAR_APPEARANCE_FACE,       24, 6 },
    { CHAR_APPEARANCE_PROFESSION, 20, 4 },
    { CHAR_APPEARANCE_RACE,       30, 2 },
    { CHAR_APPEARANCE_HEIGHT,      1, 4 },
    { CHAR_APPEARANCE_SEX,         0, 1 },
    { CHAR_APPEARANCE_SKIN_COLOR,  5, 5 },
};
static_assert(arrsize(s_appearanceSlot) == CHAR_APPEARANCE_SLOTS);

constexpr int s_attribPoints[] = { 1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 16, 20, -1 };

constexpr unsigned s_trainerPrice[] = {
    50, 60, 70, 80, 90, 100, 125, 150, 175, 200, 250, 300, 350, 400, 475, 550, 625, 700, 800, 900, 1000,
};

constexpr unsigned CHARDATA_EXPERIENCE_LINEAR = 182600;  // R(22), where the curve turns linear

const CharAppearanceSlot & CharDataGetSlot (unsigned slot) {
    ASSERT(slot < arrsize(s_appearanceSlot));
    const CharAppearanceSlot & data = s_appearanceSlot[slot];
    ASSERT(data.slot == slot);
    return data;
}

} // namespace

uint32_t CharDataAppearanceSlotPack (unsigned slot, uint32_t value) {
    const CharAppearanceSlot & data = CharDataGetSlot(slot);
    return (value & ((1u << data.bits) - 1)) << data.shift;
}

uint32_t CharDataAppearanceSlotUnpack (unsigned slot, uint32_t dword) {
    const CharAppearanceSlot & data = CharDataGetSlot(slot);
    return (dword >> data.shift) & ((1u << data.bits) - 1);
}

int CharDataAttribGetPoints (unsigned level) {
    ASSERT(level < arrsize(s_attribPoints));
    return level ? s_attribPoints[level - 1] : 0;
}

int CharDataAttribGetNextPoints (unsigned level) {
    ASSERT(level < arrsize(s_attribPoints));
    return s_attribPoints[level];
}

unsigned CharDataExperienceGetSkillRequirement (unsigned skills) {
    if (skills <= 21)
        return 300 * skills * skills + 1700 * skills;
    return 15000 * skills - 147400;
}

void CharDataExperienceGetSkillRange (unsigned experience, unsigned * reached, unsigned * next) {
    ASSERT(reached && next);
    unsigned skills;
    if (experience >= CHARDATA_EXPERIENCE_LINEAR) {
        skills = (experience + 147400) / 15000;
    } else {
        double root = std::sqrt(1200.0 * experience + 2890000.0) - 1700.0;
        skills      = (unsigned) std::lround((float) root) / 600;
        if (experience < CharDataExperienceGetSkillRequirement(skills))
            --skills;
        else if (experience >= CharDataExperienceGetSkillRequirement(skills + 1))
            ++skills;
    }
    ASSERT(experience >= CharDataExperienceGetSkillRequirement(skills));
    *reached = CharDataExperienceGetSkillRequirement(skills);
    *next    = CharDataExperienceGetSkillRequirement(skills + 1);
}

unsigned CharDataSkillTrainerPrice (unsigned n) {
    return n < arrsize(s_trainerPrice) ? s_trainerPrice[n] : s_trainerPrice[arrsize(s_trainerPrice) - 1];
}
