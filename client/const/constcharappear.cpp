// Appearance choices of character creation and makeovers. Slots 0, 1, 2 and 7
// offer choices; the stored value of slots 1, 2 and 7 is a combined index in
// which a later chapter's choices follow the earlier chapters' values, some
// of them reusing a base value.

#include "client/const/constchar.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

constexpr unsigned APPEARANCE_PROFESSIONS = CHAR_PROFESSIONS - 1;
constexpr unsigned SEX_ANY = 2;

struct AppearanceCountRow {
    uint8_t slot;
    uint8_t chapter;
    uint8_t sex;  // SEX_ANY: the row serves both
    uint8_t count[APPEARANCE_PROFESSIONS];
};

constexpr AppearanceCountRow s_appearanceCount[] = {
    { 0, 0, 0,       { 9, 11, 10, 11, 12, 11, 0, 0, 0, 0 } },
    { 0, 0, 1,       { 16, 13, 11, 15, 13, 12, 0, 0, 0, 0 } },
    { 0, 1, 0,       { 7, 7, 7, 7, 7, 7, 7, 7, 0, 0 } },
    { 0, 1, 1,       { 7, 7, 7, 7, 7, 8, 7, 7, 0, 0 } },
    { 0, 2, 0,       { 8, 8, 8, 8, 8, 8, 0, 0, 10, 8 } },
    { 0, 2, 1,       { 8, 8, 8, 8, 8, 8, 0, 0, 9, 9 } },
    { 1, 0, SEX_ANY, { 8, 7, 5, 11, 8, 10, 0, 0, 0, 0 } },
    { 1, 1, SEX_ANY, { 8, 8, 5, 11, 8, 10, 7, 7, 0, 0 } },
    { 1, 2, SEX_ANY, { 16, 16, 16, 16, 16, 16, 0, 0, 16, 16 } },
    { 2, 0, 0,       { 9, 10, 12, 9, 8, 9, 0, 0, 0, 0 } },
    { 2, 0, 1,       { 10, 10, 10, 11, 10, 9, 0, 0, 0, 0 } },
    { 2, 1, 0,       { 9, 8, 8, 8, 8, 9, 8, 9, 0, 0 } },
    { 2, 1, 1,       { 10, 10, 10, 10, 10, 10, 10, 10, 0, 0 } },
    { 2, 2, 0,       { 9, 9, 10, 10, 9, 9, 0, 0, 11, 12 } },
    { 2, 2, 1,       { 9, 9, 8, 11, 9, 9, 0, 0, 13, 11 } },
    { 7, 0, SEX_ANY, { 8, 7, 7, 7, 6, 9, 0, 0, 0, 0 } },
    { 7, 1, SEX_ANY, { 7, 7, 6, 6, 6, 6, 6, 7, 0, 0 } },
    { 7, 2, SEX_ANY, { 8, 8, 8, 8, 8, 8, 0, 0, 8, 8 } },
};

// Choice index i is stored as values[i] below count, else as i + offset.
struct AppearanceRemap {
    uint8_t offset;
    uint8_t count;
    uint8_t values[11];
};

// By chapter 1 and 2, then profession 1 to 10. Professions that a chapter
// does not introduce keep the index itself.
constexpr AppearanceRemap s_slot1Remap[2][APPEARANCE_PROFESSIONS] = {
    {
        { 0, 8, { 5, 2, 0, 6, 3, 1, 4, 7 } },
        { 0, 8, { 7, 8, 4, 0, 2, 3, 9, 10 } },
        { 0, 5, { 5, 6, 3, 7, 1 } },
        { 0, 11, { 3, 2, 4, 8, 6, 1, 7, 0, 11, 10, 9 } },
        { 0, 8, { 8, 7, 9, 10, 5, 11, 12, 13 } },
        { 0, 10, { 10, 0, 4, 2, 11, 12, 1, 13, 6, 5 } },
        {}, {}, {}, {},
    },
    {
        { 8 }, { 11 }, { 8 }, { 12 }, { 14 }, { 14 }, {}, {}, {}, {},
    },
};

// By chapter 1 and 2, sex, then profession 1 to 10.
constexpr AppearanceRemap s_slot2Remap[2][CHAR_APPEARANCE_SEXES][APPEARANCE_PROFESSIONS] = {
    {
        { { 9 }, { 10 }, { 11, 1, { 0 } }, { 9 }, { 8 }, { 9 }, {}, {}, {}, {} },
        { { 10 }, { 10 }, { 0, 10, { 10, 11, 12, 13, 14, 15, 4, 16, 17, 18 } }, { 11 }, { 10 }, { 9 },
          {}, {}, {}, {} },
    },
    {
        { { 17, 2, { 18, 0 } }, { 18 }, { 18, 1, { 0 } }, { 17 }, { 16 }, { 18 }, {}, {}, {}, {} },
        { { 20 }, { 20 }, { 0, 8, { 19, 20, 21, 4, 22, 23, 24, 25 } }, { 21 }, { 20 }, { 19 },
          {}, {}, {}, {} },
    },
};

// By chapter 1 and 2, then profession 1 to 10.
constexpr AppearanceRemap s_slot7Remap[2][APPEARANCE_PROFESSIONS] = {
    {
        { 0, 7, { 8, 9, 10, 11, 12, 0, 13 } },
        { 0, 7, { 7, 8, 9, 10, 11, 0, 12 } },
        { 0, 6, { 7, 8, 9, 10, 11, 0 } },
        { 0, 6, { 7, 8, 9, 10, 11, 0 } },
        { 0, 6, { 6, 7, 8, 9, 10, 0 } },
        { 0, 6, { 9, 10, 11, 12, 13, 0 } },
        {}, {}, {}, {},
    },
    {
        { 14 }, { 13 }, { 12 }, { 12 }, { 0, 8, { 11, 12, 13, 14, 15, 16, 17, 6 } }, { 14 }, {}, {}, {}, {},
    },
};

unsigned ProfessionColumn (unsigned profession) {
    ASSERT(profession != CHAR_PROFESSION_NONE);
    ASSERT(profession < CHAR_PROFESSIONS);
    return profession - 1;
}

unsigned Remap (const AppearanceRemap & remap, unsigned index) {
    return index < remap.count ? remap.values[index] : index + remap.offset;
}

} // namespace

unsigned ConstCharGetAppearanceCount (unsigned appearance, unsigned chapter, unsigned profession, unsigned sex) {
    ASSERT(appearance < CHAR_APPEARANCES);
    ASSERT(chapter < CHAR_APPEARANCE_CHAPTERS);
    ASSERT(sex < CHAR_APPEARANCE_SEXES);
    unsigned column = ProfessionColumn(profession);
    for (const AppearanceCountRow & row : s_appearanceCount) {
        if (row.slot == appearance && row.chapter == chapter && (row.sex == sex || row.sex == SEX_ANY))
            return row.count[column];
    }
    return 0;
}

unsigned ConstCharGetAppearanceIndexSlot1 (unsigned index, unsigned chapter, unsigned profession) {
    ASSERT(chapter < CHAR_APPEARANCE_CHAPTERS);
    unsigned column = ProfessionColumn(profession);
    return chapter ? Remap(s_slot1Remap[chapter - 1][column], index) : index;
}

unsigned ConstCharGetAppearanceRemap (unsigned index, unsigned chapter, unsigned profession, unsigned sex) {
    ASSERT(chapter < CHAR_APPEARANCE_CHAPTERS);
    ASSERT(sex < CHAR_APPEARANCE_SEXES);
    unsigned column = ProfessionColumn(profession);
    return chapter ? Remap(s_slot2Remap[chapter - 1][sex][column], index) : index;
}

unsigned ConstCharGetAppearanceIndexSlot7 (unsigned index, unsigned chapter, unsigned profession) {
    ASSERT(chapter < CHAR_APPEARANCE_CHAPTERS);
    unsigned column = ProfessionColumn(profession);
    return chapter ? Remap(s_slot7Remap[chapter - 1][column], index) : index;
}
