#pragma once
// What a player carries on the map: an inventory with one bag holding a
// weapon and a chest armour, an empty equipment bag, and a hero with an
// inventory of its own to equip, as the item and character channels send
// them; and the villager's goods. Every connection has its own item and
// inventory ids, the same ones.

#include "testing/world/worldroom.h"

#include <cstdint>
#include <vector>

constexpr uint32_t WORLD_ITEMS_HERO       = 4;   // the hero id
constexpr uint32_t WORLD_ITEMS_HERO_AGENT = 20;  // past the players and the villager
constexpr uint32_t WORLD_ITEMS_WEAPON     = 1;
constexpr uint32_t WORLD_ITEMS_ARMOR      = 2;
constexpr uint32_t WORLD_ITEMS_OWN_INVENTORY = 1;
constexpr uint32_t WORLD_ITEMS_EQUIP_BAG     = 200;  // the own inventory's equipment bag
// The goods the villager sells: a weapon and a chest armour of their own.
inline constexpr uint32_t WORLD_ITEMS_GOODS[] = { 70, 71 };

std::vector<WorldRoomOut> WorldItemsOut ();
// An item's general information (349): its model file (or composite id), its
// type, its dye and its item flags.
WorldRoomOut WorldItemsRecordOut (uint32_t item, uint32_t file, uint32_t type, uint32_t dye, uint32_t flags);
// The record, then the item's details (351), named by a text of the content.
void WorldItemsItem (std::vector<WorldRoomOut> * out, const WorldRoomOut & record, unsigned name);
// The goods' records, in no bag.
std::vector<WorldRoomOut> WorldItemsGoodsOut ();
