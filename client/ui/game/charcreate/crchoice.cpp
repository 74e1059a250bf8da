// Appearance choices of character creation: how many a property offers,
// which stored value each choice packs, and random appearances. Race 0
// stores a choice as itself; the later races map it through the rule tables
// so that their values follow the earlier races'.

#include "client/ui/game/charcreate/crcontext.h"

#include "base/rtl/error.h"
#include "base/rtl/random.h"
#include "client/char/charcli.h"
#include "client/const/constcolor.h"
#include "client/present/cps.h"

namespace {

constexpr unsigned CRCHOICE_MAX = 32;  // the widest property has six bits, its choices far fewer

enum : unsigned {
    CRCHOICE_KIND_FACE_SEX1       = 10,
    CRCHOICE_KIND_FACE_SEX0       = 11,
    CRCHOICE_KIND_HAIR_STYLE_SEX1 = 12,
    CRCHOICE_KIND_HAIR_STYLE_SEX0 = 13,
};

unsigned CrFileCount (unsigned kind, unsigned race, unsigned profession) {
    unsigned count = 0;
    CpsDataGetFiles(kind, race, profession, &count);
    return count;
}

unsigned CrFaceKind (unsigned sex) {
    return sex ? CRCHOICE_KIND_FACE_SEX1 : CRCHOICE_KIND_FACE_SEX0;
}

unsigned CrHairStyleKind (unsigned sex) {
    return sex ? CRCHOICE_KIND_HAIR_STYLE_SEX1 : CRCHOICE_KIND_HAIR_STYLE_SEX0;
}

// The choices of a colour set that random appearances may use.
unsigned CrRandomColors (bool hair, unsigned race, unsigned sex, unsigned profession, unsigned out[CRCHOICE_MAX]) {
    unsigned count = 0;
    const unsigned first = hair ? ConstColorHairGetFirst(race, profession) : ConstColorSkinGetFirst(race, profession);
    if (hair)
        ConstColorHairGet(race, sex, profession, &count);
    else
        ConstColorSkinGet(race, sex, profession, &count);
    unsigned allowed = 0;
    for (unsigned i = 0; i < count && allowed < CRCHOICE_MAX; ++i) {
        const uint32_t flags = hair ? ConstColorHairGetFlags(first + i) : ConstColorSkinGetFlags(first + i);
        if (flags & COLOR_FLAG_SET_FIRST)
            out[allowed++] = i;
    }
    return allowed;
}

unsigned CrPick (unsigned count) {
    return RandomNext() % count;
}

} // namespace

unsigned CharCreateChoiceCount (unsigned property, unsigned race, unsigned sex, unsigned profession) {
    unsigned count = 0;
    switch (property) {
        case CHAR_APPEARANCE_FACE: return CrFileCount(CrFaceKind(sex), race, profession);
        case CHAR_APPEARANCE_HAIR_STYLE: return CrFileCount(CrHairStyleKind(sex), race, profession);
        case CHAR_APPEARANCE_HAIR_COLOR: ConstColorHairGet(race, sex, profession, &count); return count;
        case CHAR_APPEARANCE_SKIN_COLOR: ConstColorSkinGet(race, sex, profession, &count); return count;
        default: return 0;
    }
}

unsigned CharCreateChoiceValue (unsigned property, unsigned race, unsigned sex, unsigned profession, unsigned choice) {
    switch (property) {
        case CHAR_APPEARANCE_FACE: {
            unsigned value = choice;
            for (unsigned r = 0; r < race; ++r)
                value += CrFileCount(CrFaceKind(sex), r, profession);
            return value;
        }
        case CHAR_APPEARANCE_HAIR_COLOR:
            return race ? ConstCharGetAppearanceIndexSlot1(choice, race, profession) : choice;
        case CHAR_APPEARANCE_HAIR_STYLE:
            return race ? ConstCharGetAppearanceRemap(choice, race, profession, sex) : choice;
        case CHAR_APPEARANCE_SKIN_COLOR:
            return race ? ConstCharGetAppearanceIndexSlot7(choice, race, profession) : choice;
        default: return choice;
    }
}

unsigned CharCreateChoiceOf (unsigned property, uint32_t appearance) {
    const unsigned race       = CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_RACE, appearance);
    const unsigned sex        = CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_SEX, appearance);
    const unsigned profession = CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_PROFESSION, appearance);
    const unsigned value      = CharCliAppearanceSlotUnpack(property, appearance);
    const unsigned count      = CharCreateChoiceCount(property, race, sex, profession);
    if (!count)
        return value;
    for (unsigned choice = 0; choice < count; ++choice)
        if (CharCreateChoiceValue(property, race, sex, profession, choice) == value)
            return choice;
    return 0;
}

uint32_t CharCreateRandomAppearance (unsigned race, unsigned profession, unsigned sex) {
    unsigned hairColors[CRCHOICE_MAX];
    unsigned skinColors[CRCHOICE_MAX];
    const unsigned faces          = CharCreateChoiceCount(CHAR_APPEARANCE_FACE, race, sex, profession);
    const unsigned hairStyles     = CharCreateChoiceCount(CHAR_APPEARANCE_HAIR_STYLE, race, sex, profession);
    const unsigned hairColorCount = CrRandomColors(true, race, sex, profession, hairColors);
    const unsigned skinColorCount = CrRandomColors(false, race, sex, profession, skinColors);
    if (!faces || !hairStyles || !hairColorCount || !skinColorCount)
        return 0;
    const unsigned values[][2] = {
        { CHAR_APPEARANCE_FACE, CharCreateChoiceValue(CHAR_APPEARANCE_FACE, race, sex, profession, CrPick(faces)) },
        { CHAR_APPEARANCE_HAIR_STYLE,
          CharCreateChoiceValue(CHAR_APPEARANCE_HAIR_STYLE, race, sex, profession, CrPick(hairStyles)) },
        { CHAR_APPEARANCE_HAIR_COLOR, CharCreateChoiceValue(CHAR_APPEARANCE_HAIR_COLOR, race, sex, profession,
                                                            hairColors[CrPick(hairColorCount)]) },
        { CHAR_APPEARANCE_SKIN_COLOR, CharCreateChoiceValue(CHAR_APPEARANCE_SKIN_COLOR, race, sex, profession,
                                                            skinColors[CrPick(skinColorCount)]) },
        { CHAR_APPEARANCE_BODY_SCALE, (RandomNext() & 15) - 8 },
        { CHAR_APPEARANCE_RACE, race },
        { CHAR_APPEARANCE_PROFESSION, profession },
        { CHAR_APPEARANCE_SEX, sex },
    };
    uint32_t appearance = 0;
    for (const auto & value : values)
        appearance |= CharCliAppearanceSlotPack(value[0], value[1]);
    return appearance;
}
