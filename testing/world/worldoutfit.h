#pragma once
// The outfit of the world's characters (content/models.txt): a cap, a
// jerkin, legs, gloves and boots, each a composite item of the character's
// profession in a dye of its own. A character's summary carries its outfit
// as its visible items, as the client's own summaries do; on the map every
// client sees each player's agent wear it, and the player finds the pieces in
// the equipment bag.

#include <cstdint>
#include <vector>

struct WorldRoomOut;

constexpr unsigned WORLD_OUTFIT_PIECES = 5;  // cap, jerkin, legs, gloves, boots
constexpr unsigned WORLD_OUTFIT_COLORS = 14;  // dyes 1 to 13; 0 leaves a piece undyed

// Per piece: its composite id (0 when not worn) and its dye, a colour of
// the mix format.
struct WorldOutfit {
    uint32_t composite[WORLD_OUTFIT_PIECES] = {};
    uint32_t dye[WORLD_OUTFIT_PIECES]       = {};
};

struct WorldLook {
    uint32_t    appearance = 0;  // the packed appearance; 0 when the summary holds none
    WorldOutfit outfit;
};

// The piece worn in an equip slot, WORLD_OUTFIT_PIECES for none.
unsigned WorldOutfitPiece (uint32_t equipSlot);
// The piece's item record (349) as a client learns it: the piece of the
// profession (1 to 10) in the dye, under the item id.
WorldRoomOut WorldOutfitItemOut (uint32_t item, uint32_t profession, unsigned piece, uint32_t dye);
// Every piece of the profession of the packed appearance, in these dyes.
WorldOutfit WorldOutfitDyed (uint32_t appearance, const uint32_t dyes[WORLD_OUTFIT_PIECES]);
// The summary of a look, in the form the client writes (version 6): its
// appearance, its chapter, and the worn pieces as its items.
std::vector<uint8_t> WorldOutfitSummary (const WorldLook & look);
// The look a summary holds: a client's summary of version 6 (its items that
// are pieces of the outfit), or the short form of an appearance word alone.
WorldLook WorldOutfitOfSummary (const std::vector<uint8_t> & summary);
// The map's messages for a player's outfit: the pieces' records, with their
// names for its own client, which also finds them in its equipment bag; then
// its agent wearing them. None without an outfit.
std::vector<WorldRoomOut> WorldOutfitOut (uint32_t player, const WorldOutfit & outfit, bool own);
