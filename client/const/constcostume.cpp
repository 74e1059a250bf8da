// Costume body and hat sets.

#include "client/const/constcostume.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/const/constchar.h"

namespace {

#include "constcostume_tables.inc"

STATIC_ASSERT(arrsize(s_costumeBody) == COSTUME_BODY_COUNT * COSTUME_COLUMNS * COSTUME_BODY_SLOTS);
STATIC_ASSERT(arrsize(s_costumeHat) == COSTUME_HAT_COUNT * COSTUME_COLUMNS);
STATIC_ASSERT(arrsize(s_costumeBodyAura) == COSTUME_BODY_COUNT);
STATIC_ASSERT(arrsize(s_costumeHatAura) == COSTUME_HAT_COUNT);

} // namespace

uint32_t ConstCostumeGetBodyAura (unsigned set) {
    ASSERT(set - 1 < arrsize(s_costumeBodyAura));
    return s_costumeBodyAura[set - 1];
}

uint32_t ConstCostumeGetBody (unsigned set, unsigned slot, unsigned profession) {
    ASSERT(set - 1 < COSTUME_BODY_COUNT);
    ASSERT(slot < COSTUME_BODY_SLOTS);
    ASSERT(profession < CHAR_PROFESSIONS);
    if (profession >= COSTUME_COLUMNS)
        return 0;
    unsigned index = ((set - 1) * COSTUME_COLUMNS + profession) * COSTUME_BODY_SLOTS + slot;
    ASSERT(index < arrsize(s_costumeBody));
    return s_costumeBody[index];
}

unsigned ConstCostumeFindBody (uint32_t key, unsigned profession) {
    for (unsigned set = 1; set <= COSTUME_BODY_COUNT; ++set) {
        if (ConstCostumeGetBody(set, COSTUME_BODY_SLOTS - 1, profession) == key)
            return set;
    }
    return 0;
}

uint32_t ConstCostumeGetHatAura (unsigned set) {
    ASSERT(set - 1 < arrsize(s_costumeHatAura));
    return s_costumeHatAura[set - 1];
}

uint32_t ConstCostumeGetHat (unsigned set, unsigned profession) {
    ASSERT(set - 1 < COSTUME_HAT_COUNT);
    ASSERT(profession < CHAR_PROFESSIONS);
    if (profession >= COSTUME_COLUMNS)
        return 0;
    unsigned index = (set - 1) * COSTUME_COLUMNS + profession;
    ASSERT(index < arrsize(s_costumeHat));
    return s_costumeHat[index];
}

unsigned ConstCostumeFindHat (uint32_t key, unsigned profession) {
    for (unsigned set = 1; set <= COSTUME_HAT_COUNT; ++set) {
        if (ConstCostumeGetHat(set, profession) == key)
            return set;
    }
    return 0;
}
