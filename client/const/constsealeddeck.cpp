// Sealed-deck skill pools.

#include "client/const/constsealeddeck.h"
#include "client/const/constskill.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/random.h"

namespace {

#include "constsealeddeck_tables.inc"

struct SkillList {
    const uint16_t * skills;
    unsigned         count;
};

template <unsigned N>
constexpr SkillList List (const uint16_t (&skills)[N]) {
    return { skills, N };
}

struct DeckProfession {
    SkillList fixed;
    SkillList pickB;
    SkillList pickC;
    SkillList pool;
    SkillList secondary;
    unsigned  primaryCount20;
    unsigned  secondaryCount20;
};

// By profession 1 to 10.
const DeckProfession s_deck[CHAR_PROFESSIONS - 1] = {
    { List(s_fixed1), {}, {}, List(s_pool1), List(s_secondary1), 17, 3 },
    { List(s_fixed2), {}, {}, List(s_pool2), List(s_secondary2), 19, 4 },
    { List(s_fixed3), {}, {}, List(s_pool3), List(s_secondary3), 16, 4 },
    { List(s_fixed4), List(s_pickB4), {}, List(s_pool4), List(s_secondary4), 20, 5 },
    { List(s_fixed5), {}, {}, List(s_pool5), List(s_secondary5), 20, 5 },
    { List(s_fixed6), {}, {}, List(s_pool6), List(s_secondary6), 20, 5 },
    { List(s_fixed7), List(s_pickB7), List(s_pickC7), List(s_pool7), List(s_secondary7), 17, 3 },
    { List(s_fixed8), List(s_pickB8), {}, List(s_pool8), List(s_secondary8), 16, 4 },
    { List(s_fixed9), {}, {}, List(s_pool9), List(s_secondary9), 17, 3 },
    { List(s_fixed10), {}, {}, List(s_pool10), List(s_secondary10), 17, 3 },
};

// The order in which professions take their seeds from the master generator
// and in which a whole pool is built.
constexpr unsigned s_seedOrder[] = { 7, 5, 4, 6, 3, 1, 2, 10, 8, 9 };

struct DeckSeeds {
    uint32_t primary[CHAR_PROFESSIONS];
    uint32_t secondary[CHAR_PROFESSIONS];
};

DeckSeeds MakeSeeds (uint32_t seed) {
    RandParkMiller master;
    RandParkMillerSeed(&master, seed);
    DeckSeeds seeds = {};
    for (unsigned profession : s_seedOrder)
        seeds.primary[profession] = RandParkMillerNext(&master);
    for (unsigned profession : s_seedOrder)
        seeds.secondary[profession] = RandParkMillerNext(&master);
    return seeds;
}

const DeckProfession & GetDeck (unsigned profession) {
    ASSERT(profession != CHAR_PROFESSION_NONE);
    ASSERT(profession < CHAR_PROFESSIONS);
    return s_deck[profession - 1];
}

bool ListHas (const SkillList & list, unsigned skill) {
    for (unsigned i = 0; i < list.count; ++i) {
        if (list.skills[i] == skill)
            return true;
    }
    return false;
}

// One draw: a skill taken from each short list, then skills drawn from the
// rest until want is met or nothing is left. Picked skills go to out when it
// is given; the result tells whether target was picked (SKILLS: none).
bool Draw (uint32_t seed, const SkillList & pool, const SkillList & pickB, const SkillList & pickC, int want,
           TArray<unsigned> * out, unsigned target) {
    RandParkMiller rand;
    RandParkMillerSeed(&rand, seed);
    TArray<unsigned> candidates;
    for (const SkillList * pick : { &pickB, &pickC }) {
        if (!pick->count)
            continue;
        unsigned chosen = RandParkMillerNext(&rand) % pick->count;
        for (unsigned i = 0; i < pick->count; ++i) {
            if (i != chosen)
                candidates.Add(pick->skills[i]);
        }
        unsigned skill = pick->skills[chosen];
        if (out)
            out->Add(skill);
        if (skill == target)
            return true;
        --want;
    }
    for (unsigned i = 0; i < pool.count; ++i)
        candidates.Add(pool.skills[i]);
    for (; want > 0 && candidates.Count(); --want) {
        unsigned index = RandParkMillerNext(&rand) % candidates.Count();
        unsigned skill = candidates[index];
        candidates.DeleteOrdered(index);
        if (out)
            out->Add(skill);
        if (skill == target)
            return true;
    }
    return false;
}

unsigned AppendFixed (TArray<unsigned> * out, const SkillList & fixed) {
    unsigned appended = 0;
    for (unsigned i = 0; i < fixed.count; ++i) {
        if (fixed.skills[i] == SKILLS)
            continue;
        if (out)
            out->Add(fixed.skills[i]);
        ++appended;
    }
    return appended;
}

} // namespace

unsigned ConstSealedDeckGetPrimaryCount (unsigned n, unsigned profession) {
    const DeckProfession & deck = GetDeck(profession);
    return n == SEALED_DECK_SIZE ? deck.primaryCount20 : n - n / 4;
}

unsigned ConstSealedDeckGetSecondaryCount (unsigned n, unsigned profession) {
    const DeckProfession & deck = GetDeck(profession);
    return n == SEALED_DECK_SIZE ? deck.secondaryCount20 : n / 4;
}

void ConstSealedDeckBuild (TArray<unsigned> * out, uint32_t seed, unsigned n, unsigned profession, bool skipSecondary) {
    ASSERT(out);
    ASSERT(profession <= CHAR_PROFESSION_ALL);
    if (!seed)
        return;
    DeckSeeds seeds = MakeSeeds(seed);
    for (unsigned p : s_seedOrder) {
        if (profession != CHAR_PROFESSION_ALL && profession != p)
            continue;
        const DeckProfession & deck = GetDeck(p);
        unsigned fixed = AppendFixed(out, deck.fixed);
        Draw(seeds.primary[p], deck.pool, deck.pickB, deck.pickC,
             (int) ConstSealedDeckGetPrimaryCount(n, p) - (int) fixed, out, SKILLS);
        if (!skipSecondary)
            Draw(seeds.secondary[p], deck.secondary, {}, {}, (int) ConstSealedDeckGetSecondaryCount(n, p), out, SKILLS);
    }
    if (profession == CHAR_PROFESSION_ALL || profession == CHAR_PROFESSION_NONE) {
        for (uint16_t skill : s_commonSkills)
            out->Add(skill);
    }
}

bool ConstSealedDeckContains (unsigned skill, uint32_t seed, unsigned profession, bool secondary) {
    if (!seed)
        return true;
    if (profession == CHAR_PROFESSION_NONE)
        return ListHas(List(s_commonSkills), skill);
    if (profession >= CHAR_PROFESSIONS)
        return false;
    const DeckProfession & deck = GetDeck(profession);
    DeckSeeds seeds = MakeSeeds(seed);
    if (secondary) {
        if (!ListHas(deck.secondary, skill))
            return false;
        return Draw(seeds.secondary[profession], deck.secondary, {}, {},
                    (int) deck.secondaryCount20, nullptr, skill);
    }
    if (skill != SKILLS && ListHas(deck.fixed, skill))
        return true;
    if (!ListHas(deck.pickB, skill) && !ListHas(deck.pickC, skill) && !ListHas(deck.pool, skill))
        return false;
    int want = (int) deck.primaryCount20 - (int) AppendFixed(nullptr, deck.fixed);
    return Draw(seeds.primary[profession], deck.pool, deck.pickB, deck.pickC, want, nullptr, skill);
}

bool ConstSealedDeckIsDeckMap (unsigned mapId) {
    return mapId == 796 || (mapId >= 823 && mapId <= 836);
}

bool ConstSealedDeckIsOpenSkillMap (unsigned mapId) {
    return mapId >= 721 && mapId <= 725;
}
