// A mercenary hero dressed as the own character: the visible equipment of the
// own inventory, with a worn costume's body and hat in place of the pieces
// they cover, and the own character's name.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/char/charquest.h"
#include "client/const/constchar.h"
#include "client/const/constcostume.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"

namespace {

constexpr unsigned HERO_LOOK_FIRST_SLOT = 2;  // equip slots 2 to 6 are the five pieces
constexpr unsigned HERO_COSTUME_BODY_SLOT = 7;
constexpr unsigned HERO_COSTUME_HAT_SLOT  = 8;
constexpr uint32_t HERO_SHOW_COSTUME_BODY = 0x10;
constexpr uint32_t HERO_SHOW_COSTUME_HAT  = 0x40;
constexpr unsigned HERO_HAT_ENTRY         = 2;

// The costume body's four parts and the look entries they replace.
constexpr unsigned HERO_BODY_PARTS[]   = { 3, 1, 0, 2 };
constexpr unsigned HERO_BODY_ENTRIES[] = { 0, 1, 3, 4 };

struct HeroLookItem {
    uint32_t fileId;
    uint32_t dye;
    uint32_t color;
};

bool HeroLookEquipped (unsigned inventory, unsigned slot, HeroLookItem * out) {
    unsigned item = ItemCliInventoryGetEquipped(inventory, slot, nullptr);
    if (!item)
        return false;
    const ItemData & data = ItemCliGetData(item);
    *out                  = { data.fileId, data.dye, data.dyeTint };
    return true;
}

void HeroLookDress (CharHeroData * data) {
    if (!ItemCliHasOwnInventory())
        return;
    unsigned inventory = ItemCliGetOwnInventoryId();
    for (unsigned i = 0; i < HERO_LOOK_ENTRIES; ++i) {
        HeroLookItem item = {};
        HeroLookEquipped(inventory, HERO_LOOK_FIRST_SLOT + i, &item);
        data->equipment[i]      = item.fileId | item.dye << 16;
        data->equipmentColor[i] = item.color;
    }
    uint32_t display    = CharCliGetEquipDisplayFlags();
    unsigned profession = ProfessionGetPrimary(CharCliAgentGetControlled()) - 1;
    if (profession >= CHAR_PROFESSIONS)
        return;
    HeroLookItem costume = {};
    unsigned     set     = 0;
    if ((display & HERO_SHOW_COSTUME_BODY) && HeroLookEquipped(inventory, HERO_COSTUME_BODY_SLOT, &costume) &&
        (set = ConstCostumeFindBody(costume.fileId, 0)) != 0) {
        for (unsigned i = 0; i < arrsize(HERO_BODY_PARTS); ++i) {
            unsigned entry              = HERO_BODY_ENTRIES[i];
            data->equipment[entry]      = ConstCostumeGetBody(set, HERO_BODY_PARTS[i], profession) | costume.dye << 16;
            data->equipmentColor[entry] = costume.color;
        }
    }
    if ((display & HERO_SHOW_COSTUME_HAT) && HeroLookEquipped(inventory, HERO_COSTUME_HAT_SLOT, &costume) &&
        (set = ConstCostumeFindHat(costume.fileId, 0)) != 0) {
        data->equipment[HERO_HAT_ENTRY]      = ConstCostumeGetHat(set, profession) | costume.dye << 16;
        data->equipmentColor[HERO_HAT_ENTRY] = costume.color;
    }
}

} // namespace

void HeroUpdateData (uint32_t hero, uint32_t customLook) {
    CharHeroData * data = HeroPoolFind(hero);
    if (!data) {
        LogPrintf(LOG_ERROR, "HeroUpdateData (hero %d, customLook %d): Hero not in hero pool", (int) hero,
                  (int) customLook);
        return;
    }
    data->customLook = customLook;
    if (!customLook) {
        for (unsigned i = 0; i < HERO_LOOK_ENTRIES; ++i)
            data->equipment[i] = data->equipmentColor[i] = 0;
        return;
    }
    HeroLookDress(data);
    const wchar_t * name = CharCliPlayerGetCharName2(MissionCliGetPlayerId());
    StrCopy(data->name, name ? name : L"", HERO_NAME_CHARS);
}
