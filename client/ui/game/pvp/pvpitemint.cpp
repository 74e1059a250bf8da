// The rules the window and its lists share: the page kinds, unlock
// ownership and fit, professions and the checks of server-given indexes.

#include "client/ui/game/pvp/pvpitem_local.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/account/acctcli.h"
#include "client/char/charcli.h"
#include "client/char/chclihero.h"
#include "client/char/chcliquery.h"
#include "client/const/constitem.h"
#include "client/mission/mscli.h"

namespace {

const PvpPageKind s_pageKinds[PVP_PAGE_KINDS] = {
    { 54107, 0, 5, { 5, 15, 26, 32, 35 } },
    { 54108, 0, 5, { 2, 22, 27, 28, 36 } },
    { 50509, 1, 3, { 12, 24, 39 } },
    { 54109, 4, 1, { 16 } },
    { 54110, 2, 1, { 7 } },
    { 54111, 6, 1, { 13 } },
    { 54112, 3, 1, { 19 } },
    { 54113, 5, 1, { 4 } },
};

// The upgrade targets that stand for several item types: each row's types
// also take the listed targets.
struct PvpFitGroup {
    unsigned typeCount;
    uint8_t  types[7];
    unsigned targetCount;
    uint8_t  targets[3];
};
const PvpFitGroup s_fitGroups[] = {
    { 7, { 2, 5, 15, 27, 32, 35, 36 }, 3, { 37, 38, 40 } },
    { 5, { 4, 7, 13, 16, 19 }, 1, { 0 } },
    { 3, { 12, 24, 39 }, 2, { 39, 40 } },
    { 2, { 22, 26 }, 3, { 37, 40, 41 } },
};

bool PvpContains (const uint8_t values[], unsigned count, unsigned value) {
    for (unsigned i = 0; i < count; ++i)
        if (values[i] == value)
            return true;
    return false;
}

} // namespace

const uint32_t PVP_DYE_VALUES[PVP_DYE_SWATCHES] = { 9, 2, 3, 4, 5, 6, 7, 8 };

const PvpPageKind & PvpPageKindGet (unsigned pageKind) {
    ASSERT(pageKind < PVP_PAGE_KINDS);
    return s_pageKinds[pageKind];
}

bool PvpPageKindHasType (unsigned pageKind, unsigned type) {
    const PvpPageKind & kind = PvpPageKindGet(pageKind);
    return PvpContains(kind.types, kind.typeCount, type);
}

unsigned PvpPageKindOfWeaponType (unsigned type) {
    for (unsigned kind = 0; kind < PVP_PAGE_KIND_ARMOR; ++kind)
        if (PvpPageKindHasType(kind, type))
            return kind;
    return PVP_PAGE_KIND_NONE;
}

unsigned PvpSlotDefaultType (unsigned equipSlot) {
    switch (equipSlot) {
        case 2: return 7;
        case 3: return 19;
        case 4: return 16;
        case 5: return 4;
        case 6: return 13;
        default: return ITEM_TYPES;
    }
}

bool PvpUnlockIsLocked (unsigned unlockIndex) {
    ASSERT(unlockIndex < ITEM_PVP_UNLOCK_COUNT);
    const BitArray * bits = nullptr;
    AccountCliGetPvpUnlockBits(&bits);
    return !bits || !bits->BitTest(unlockIndex);
}

bool PvpUnlockFitsType (unsigned listType, unsigned targetType) {
    if (targetType == listType || listType == ITEM_TYPES)
        return true;
    for (const PvpFitGroup & group : s_fitGroups)
        if (PvpContains(group.types, group.typeCount, listType))
            return PvpContains(group.targets, group.targetCount, targetType);
    return false;
}

unsigned PvpItemGetAgentProfession (uint32_t agent) {
    if (agent && agent == CharCliAgentGetControlled())
        return CharCliAgentGetPrimaryProfession(agent);
    if (const CharHero * hero = agent ? HeroFindActive(agent) : nullptr)
        if (const CharHeroData * data = HeroFindData(hero->hero))
            return data->primary;
    return PVP_PROFESSION_NONE;
}

bool PvpChapterIsListed (unsigned chapter) {
    return chapter < 32 && (MissionCliGetChapterMask() & (1u << chapter));
}

bool PvpChapterIsAvailable (unsigned chapter) {
    return chapter < 32 && (MissionCliGetChapterMaskBase() & (1u << chapter));
}

unsigned PvpItemIndexOfItem (unsigned itemId) {
    if (!itemId || !ItemCliValidate(itemId) || !ItemCliIsDetailed(itemId))
        return 0;
    const unsigned index = ItemCliGetPvpItemIndex(itemId);
    if (index < ITEM_PVP_ITEM_COUNT)
        return index;
    LogPrintf(LOG_ERROR, "PvP item: item %u names PvP item %u\n", itemId, index);
    return 0;
}

bool PvpEquippedIsPvp (unsigned inventory, unsigned equipSlot) {
    constexpr uint32_t bits = ITEM_FLAG_PVP | 0x10;
    const unsigned item = inventory ? ItemCliInventoryGetEquipped(inventory, equipSlot, nullptr) : 0;
    return item && ItemCliValidate(item) && (ItemCliGetData(item).flags & bits) == bits;
}
