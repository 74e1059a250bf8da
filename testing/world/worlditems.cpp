#include "testing/world/worlditems.h"

#include "client/item/itcli.h"
#include "engine/text/text.h"

namespace {

enum : unsigned {
    WORLD_ITEMS_REPLY_HERO_AGENT = 113,
    WORLD_ITEMS_REPLY_HERO       = 114,
    WORLD_ITEMS_REPLY_PUT        = 317,
    WORLD_ITEMS_REPLY_BAG        = 318,
    WORLD_ITEMS_REPLY_INVENTORY  = 323,
    WORLD_ITEMS_REPLY_ITEM       = 349,
    WORLD_ITEMS_REPLY_DETAILS    = 351,
};

constexpr uint32_t WORLD_ITEMS_HERO_INVENTORY = 8;
constexpr uint32_t WORLD_ITEMS_BAG_KIND_CARRIED = 1;
constexpr uint32_t WORLD_ITEMS_BAG_KIND_EQUIP   = 2;
constexpr uint32_t WORLD_ITEMS_BAG          = 100;  // bag ids
constexpr uint32_t WORLD_ITEMS_HERO_EQUIP   = 300;
constexpr uint32_t WORLD_ITEMS_BAG_ITEM     = 60;
constexpr uint32_t WORLD_ITEMS_BAG_SLOTS    = 10;
constexpr uint32_t WORLD_ITEMS_TYPE_WEAPON  = 2;
constexpr uint32_t WORLD_ITEMS_TYPE_CHEST   = 7;
constexpr uint32_t WORLD_ITEMS_VALUE        = 10;
// An item's file: the world has none for items, so its picture stays empty.
constexpr uint32_t WORLD_ITEMS_FILE_BASE    = 0x1000;
// The hero's record: level 20, professions 1 and 2, then its other values.
constexpr uint32_t WORLD_ITEMS_HERO_RECORD[] = { 20, 1, 2, 5, 6, 7, 0 };

// The items' names (strings.txt): the client composes each item's name
// from its base name alone, as no modifier adds a prefix or a suffix.
constexpr unsigned WORLD_ITEMS_NAME_BAG    = 1660;
constexpr unsigned WORLD_ITEMS_NAME_WEAPON = 1661;
constexpr unsigned WORLD_ITEMS_NAME_ARMOR  = 1662;
constexpr unsigned WORLD_ITEMS_NAME_GOODS[std::size(WORLD_ITEMS_GOODS)] = { 1663, 1664 };
static_assert(WORLD_ITEMS_NAME_GOODS[1] < WORD_VALUE_RADIX, "one-word references");

void WorldItemsOwn (std::vector<WorldRoomOut> * out, uint32_t item, uint32_t type, unsigned name) {
    WorldRoomOut record = WorldItemsRecordOut(item, WORLD_ITEMS_FILE_BASE + item, type, 0, 0);
    record.words.back() = WORLD_ITEMS_VALUE;
    WorldItemsItem(out, record, name);
}

} // namespace

WorldRoomOut WorldItemsRecordOut (uint32_t item, uint32_t file, uint32_t type, uint32_t dye, uint32_t flags) {
    // Item, file, type, dye byte, dye, formula word and argument, flags, price.
    return { { WORLD_ITEMS_REPLY_ITEM, item, file, type, 0, dye, 0, 0, flags, 0 }, {}, {} };
}

// Its details: one of it, its name parts a coded text of the one name, no
// modifiers.
void WorldItemsItem (std::vector<WorldRoomOut> * out, const WorldRoomOut & record, unsigned name) {
    out->push_back(record);
    out->push_back({ { WORLD_ITEMS_REPLY_DETAILS, record.words[1], 0, 1, 0, 0 },
                     std::wstring(1, (wchar_t) (WORD_VALUE_BASE + name)), {}, 4 });
}

std::vector<WorldRoomOut> WorldItemsOut () {
    std::vector<WorldRoomOut> out;
    out.push_back({ { WORLD_ITEMS_REPLY_INVENTORY, WORLD_ITEMS_OWN_INVENTORY, 0 }, {}, {} });
    WorldItemsOwn(&out, WORLD_ITEMS_BAG_ITEM, ITEM_TYPE_BAG, WORLD_ITEMS_NAME_BAG);
    out.push_back({ { WORLD_ITEMS_REPLY_BAG, WORLD_ITEMS_OWN_INVENTORY, WORLD_ITEMS_BAG_KIND_CARRIED, 0,
                      WORLD_ITEMS_BAG, WORLD_ITEMS_BAG_SLOTS, WORLD_ITEMS_BAG_ITEM }, {}, {} });
    out.push_back({ { WORLD_ITEMS_REPLY_BAG, WORLD_ITEMS_OWN_INVENTORY, WORLD_ITEMS_BAG_KIND_EQUIP, 0,
                      WORLD_ITEMS_EQUIP_BAG, ITEM_EQUIP_SLOTS, 0 }, {}, {} });
    WorldItemsOwn(&out, WORLD_ITEMS_WEAPON, WORLD_ITEMS_TYPE_WEAPON, WORLD_ITEMS_NAME_WEAPON);
    WorldItemsOwn(&out, WORLD_ITEMS_ARMOR, WORLD_ITEMS_TYPE_CHEST, WORLD_ITEMS_NAME_ARMOR);
    out.push_back({ { WORLD_ITEMS_REPLY_PUT, WORLD_ITEMS_OWN_INVENTORY, WORLD_ITEMS_WEAPON, WORLD_ITEMS_BAG, 0 }, {}, {} });
    out.push_back({ { WORLD_ITEMS_REPLY_PUT, WORLD_ITEMS_OWN_INVENTORY, WORLD_ITEMS_ARMOR, WORLD_ITEMS_BAG, 1 }, {}, {} });

    std::vector<uintptr_t> hero = { WORLD_ITEMS_REPLY_HERO, WORLD_ITEMS_HERO };
    hero.insert(hero.end(), std::begin(WORLD_ITEMS_HERO_RECORD), std::end(WORLD_ITEMS_HERO_RECORD));
    out.push_back({ hero, {}, {} });
    out.push_back({ { WORLD_ITEMS_REPLY_HERO_AGENT, WORLD_ITEMS_HERO, WORLD_ITEMS_HERO_AGENT, WORLD_ITEMS_HERO_INVENTORY,
                      1 }, {}, {} });
    out.push_back({ { WORLD_ITEMS_REPLY_INVENTORY, WORLD_ITEMS_HERO_INVENTORY, 1 }, {}, {} });
    out.push_back({ { WORLD_ITEMS_REPLY_BAG, WORLD_ITEMS_HERO_INVENTORY, WORLD_ITEMS_BAG_KIND_EQUIP, 0,
                      WORLD_ITEMS_HERO_EQUIP, ITEM_EQUIP_SLOTS, 0 }, {}, {} });
    return out;
}

std::vector<WorldRoomOut> WorldItemsGoodsOut () {
    std::vector<WorldRoomOut> out;
    WorldItemsOwn(&out, WORLD_ITEMS_GOODS[0], WORLD_ITEMS_TYPE_WEAPON, WORLD_ITEMS_NAME_GOODS[0]);
    WorldItemsOwn(&out, WORLD_ITEMS_GOODS[1], WORLD_ITEMS_TYPE_CHEST, WORLD_ITEMS_NAME_GOODS[1]);
    return out;
}
