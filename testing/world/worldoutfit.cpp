#include "testing/world/worldoutfit.h"

#include "testing/world/worlditems.h"
#include "testing/world/worldroom.h"
#include "testing/world/worldput.h"

namespace {

enum : unsigned {
    WORLD_OUTFIT_REPLY_PUT  = 317,
    WORLD_OUTFIT_REPLY_WORN = 109,  // the agent's nine equip slots
};

// The records of content/models.txt: from this id, five for each
// profession from 1 to 10, in the pieces' order.
constexpr uint32_t WORLD_OUTFIT_FIRST_COMPOSITE = 28;
constexpr uint32_t WORLD_OUTFIT_PROFESSIONS     = 10;
constexpr uint32_t WORLD_OUTFIT_EQUIP_SLOTS     = 9;
// A composite item, dyed in the mix format: a colour index per nibble.
constexpr uint32_t WORLD_OUTFIT_ITEM_FLAGS      = 0x20000004;
// The dye byte a client's summary keeps for such a dye.
constexpr uint32_t WORLD_OUTFIT_DYE_BYTE        = 43;
// Item ids of a player's pieces: a block of the player's, by equip slot.
constexpr uint32_t WORLD_OUTFIT_ITEM_BASE       = 0x400;
constexpr uint32_t WORLD_OUTFIT_ITEM_BLOCK      = 16;

// The agent's equipment message lists its slots in an order of its own:
// weapons, chest, feet, legs, hands, head, then the costume's two.
struct WorldOutfitKind {
    uint32_t equipSlot;
    uint32_t wornSlot;  // in the agent's equipment message
    uint32_t type;      // an item type of that equip slot
    unsigned name;      // strings.txt
};
constexpr WorldOutfitKind s_worldOutfit[WORLD_OUTFIT_PIECES] = {
    { 4, 6, 16, 1665 },  // cap
    { 2, 2, 7, 1666 },   // jerkin
    { 3, 4, 19, 1667 },  // legs
    { 6, 5, 13, 1668 },  // gloves
    { 5, 3, 4, 1669 },   // boots
};

// The summary's form (version 6): its fixed fields, then 5 bytes an item.
constexpr uint32_t WORLD_OUTFIT_SUMMARY_VERSION = 6;
constexpr uint32_t WORLD_OUTFIT_MAP_EXTRA       = 0x6E657762;
constexpr size_t   WORLD_OUTFIT_SUMMARY_FIXED   = 37;
constexpr size_t   WORLD_OUTFIT_SUMMARY_ITEM    = 5;
constexpr size_t   WORLD_OUTFIT_SUMMARY_LOOK_AT = 8;
constexpr size_t   WORLD_OUTFIT_SUMMARY_COUNT_AT = 32;
constexpr size_t   WORLD_OUTFIT_SUMMARY_SHORT   = 8;  // the appearance word and a zero word
constexpr unsigned WORLD_OUTFIT_SUMMARY_ITEMS   = 5;
constexpr uint32_t WORLD_OUTFIT_SHOW_COSTUME    = 1u << 14;  // shows the cap on character select
constexpr unsigned WORLD_OUTFIT_RACE_SHIFT      = 30;
constexpr unsigned WORLD_OUTFIT_PROFESSION_SHIFT = 20;

uint32_t WorldOutfitProfession (uint32_t appearance) {
    return appearance >> WORLD_OUTFIT_PROFESSION_SHIFT & 0xf;
}

uint32_t WorldOutfitComposite (uint32_t profession, unsigned piece) {
    if (profession < 1 || profession > WORLD_OUTFIT_PROFESSIONS || piece >= WORLD_OUTFIT_PIECES)
        return 0;
    return WORLD_OUTFIT_FIRST_COMPOSITE + (profession - 1) * WORLD_OUTFIT_PIECES + piece;
}

// The profession and piece of a composite id; false for an id that is none.
bool WorldOutfitOfComposite (uint32_t composite, uint32_t * profession, unsigned * piece) {
    if (composite < WORLD_OUTFIT_FIRST_COMPOSITE
        || composite >= WORLD_OUTFIT_FIRST_COMPOSITE + WORLD_OUTFIT_PROFESSIONS * WORLD_OUTFIT_PIECES)
        return false;
    *profession = (composite - WORLD_OUTFIT_FIRST_COMPOSITE) / WORLD_OUTFIT_PIECES + 1;
    *piece      = (composite - WORLD_OUTFIT_FIRST_COMPOSITE) % WORLD_OUTFIT_PIECES;
    return true;
}

uint32_t WorldOutfitRead (const std::vector<uint8_t> & bytes, size_t at, unsigned width) {
    uint32_t value = 0;
    for (unsigned b = 0; b < width; ++b)
        value |= (uint32_t) bytes[at + b] << 8 * b;
    return value;
}

uint32_t WorldOutfitItem (uint32_t player, unsigned piece) {
    return WORLD_OUTFIT_ITEM_BASE + player * WORLD_OUTFIT_ITEM_BLOCK + s_worldOutfit[piece].equipSlot;
}

} // namespace

unsigned WorldOutfitPiece (uint32_t equipSlot) {
    for (unsigned piece = 0; piece < WORLD_OUTFIT_PIECES; ++piece)
        if (s_worldOutfit[piece].equipSlot == equipSlot)
            return piece;
    return WORLD_OUTFIT_PIECES;
}

WorldRoomOut WorldOutfitItemOut (uint32_t item, uint32_t profession, unsigned piece, uint32_t dye) {
    return WorldItemsRecordOut(item, WorldOutfitComposite(profession, piece), s_worldOutfit[piece].type, dye,
                               WORLD_OUTFIT_ITEM_FLAGS);
}

WorldOutfit WorldOutfitDyed (uint32_t appearance, const uint32_t dyes[WORLD_OUTFIT_PIECES]) {
    WorldOutfit outfit;
    for (unsigned piece = 0; piece < WORLD_OUTFIT_PIECES; ++piece) {
        outfit.composite[piece] = WorldOutfitComposite(WorldOutfitProfession(appearance), piece);
        outfit.dye[piece]       = dyes[piece] < WORLD_OUTFIT_COLORS ? dyes[piece] : 0;
    }
    return outfit;
}

std::vector<uint8_t> WorldOutfitSummary (const WorldLook & look) {
    std::vector<uint8_t> out;
    WorldPutU16(&out, WORLD_OUTFIT_SUMMARY_VERSION);
    WorldPutU16(&out, 0);  // no map yet
    WorldPutU32(&out, WORLD_OUTFIT_MAP_EXTRA);
    WorldPutU32(&out, look.appearance);
    out.resize(out.size() + 16, 0);  // no guild hall
    const uint32_t chapter = (look.appearance >> WORLD_OUTFIT_RACE_SHIFT) + 1;
    WorldPutU32(&out, chapter | WORLD_OUTFIT_SHOW_COSTUME);
    unsigned count = 0;
    for (uint32_t composite : look.outfit.composite)
        count += composite != 0;
    WorldPutU8(&out, count);
    WorldPutU32(&out, 0);
    for (unsigned piece = 0; piece < WORLD_OUTFIT_PIECES; ++piece)
        if (look.outfit.composite[piece]) {
            WorldPutU16(&out, look.outfit.composite[piece]);
            WorldPutU16(&out, look.outfit.dye[piece]);
            WorldPutU8(&out, WORLD_OUTFIT_DYE_BYTE);
        }
    return out;
}

WorldLook WorldOutfitOfSummary (const std::vector<uint8_t> & summary) {
    WorldLook look;
    if (summary.size() == WORLD_OUTFIT_SUMMARY_SHORT) {
        look.appearance = WorldOutfitRead(summary, 0, 4);
        return look;
    }
    // Summaries come from clients: anything but a whole version 6 holds no look.
    if (summary.size() < WORLD_OUTFIT_SUMMARY_FIXED || WorldOutfitRead(summary, 0, 2) != WORLD_OUTFIT_SUMMARY_VERSION)
        return look;
    const unsigned count = summary[WORLD_OUTFIT_SUMMARY_COUNT_AT];
    if (count > WORLD_OUTFIT_SUMMARY_ITEMS || summary.size() < WORLD_OUTFIT_SUMMARY_FIXED + count * WORLD_OUTFIT_SUMMARY_ITEM)
        return look;
    look.appearance = WorldOutfitRead(summary, WORLD_OUTFIT_SUMMARY_LOOK_AT, 4);
    for (unsigned i = 0; i < count; ++i) {
        const size_t at        = WORLD_OUTFIT_SUMMARY_FIXED + i * WORLD_OUTFIT_SUMMARY_ITEM;
        const uint32_t composite = WorldOutfitRead(summary, at, 2);
        const uint32_t dye       = WorldOutfitRead(summary, at + 2, 2);
        uint32_t       profession;
        unsigned       piece;
        if (WorldOutfitOfComposite(composite, &profession, &piece) && dye < WORLD_OUTFIT_COLORS) {
            look.outfit.composite[piece] = composite;
            look.outfit.dye[piece]       = dye;
        }
    }
    return look;
}

std::vector<WorldRoomOut> WorldOutfitOut (uint32_t player, const WorldOutfit & outfit, bool own) {
    std::vector<WorldRoomOut> out;
    std::vector<uintptr_t>    worn = { WORLD_OUTFIT_REPLY_WORN, player };
    worn.resize(2 + WORLD_OUTFIT_EQUIP_SLOTS, 0);
    for (unsigned piece = 0; piece < WORLD_OUTFIT_PIECES; ++piece) {
        uint32_t profession;
        unsigned kind;
        if (!WorldOutfitOfComposite(outfit.composite[piece], &profession, &kind) || kind != piece)
            continue;
        const uint32_t item = WorldOutfitItem(player, piece);
        if (own) {
            WorldItemsItem(&out, WorldOutfitItemOut(item, profession, piece, outfit.dye[piece]),
                           s_worldOutfit[piece].name);
            out.push_back({ { WORLD_OUTFIT_REPLY_PUT, WORLD_ITEMS_OWN_INVENTORY, item, WORLD_ITEMS_EQUIP_BAG,
                              s_worldOutfit[piece].equipSlot }, {}, {} });
        } else {
            out.push_back(WorldOutfitItemOut(item, profession, piece, outfit.dye[piece]));
        }
        worn[2 + s_worldOutfit[piece].wornSlot] = item;
    }
    if (!out.empty())
        out.push_back({ worn, {}, {} });
    return out;
}
