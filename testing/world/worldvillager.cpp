// The villager is a composite monster: the players' skeleton file (with the
// stand and walk animations) carries parts of its own (content/models.txt),
// so that it looks plainly unlike a player.

#include "testing/world/worldvillager.h"

#include "engine/text/text.h"

#include <iterator>

namespace {

enum : unsigned {
    WORLD_VILLAGER_REPLY_CLASS      = 85,
    WORLD_VILLAGER_REPLY_COMPOSITES = 86,
};

constexpr uint32_t WORLD_VILLAGER_LEVEL     = 1;
constexpr unsigned WORLD_VILLAGER_NAME      = 1650;  // strings.txt
static_assert(WORLD_VILLAGER_NAME < WORD_VALUE_RADIX, "a one-word reference");
constexpr uint32_t WORLD_VILLAGER_SKELETON  = 0x00510140;
// The look word's byte 3 is the body's size in percent; no hue shift.
constexpr uint32_t WORLD_VILLAGER_LOOK      = 100u << 24;
constexpr uint32_t WORLD_VILLAGER_COMPOSITE = 0x4;
// A noncombatant: neither the players' side nor a foe, so that its name and
// its dot on the radar take their own colour.
constexpr uint32_t WORLD_VILLAGER_NONCOMBATANT = 0x200;
// The face, tunic, arms, breeches, boots and hat.
constexpr uint32_t WORLD_VILLAGER_PARTS[]   = { 0x00510141, 0x0051017B, 0x0051017C, 0x0051017D, 0x00510147, 0x0051017E };

} // namespace

// The class record first: it empties the class's composites. Its name is a
// coded reference to a text of the content, one value word.
std::vector<WorldRoomOut> WorldVillagerClassOut (uint32_t classIndex) {
    return {
        { { WORLD_VILLAGER_REPLY_CLASS, classIndex, WORLD_VILLAGER_SKELETON, 0, WORLD_VILLAGER_LOOK, 0,
            WORLD_VILLAGER_COMPOSITE | WORLD_VILLAGER_NONCOMBATANT, 0, WORLD_VILLAGER_LEVEL, 0 },
          std::wstring(1, (wchar_t) (WORD_VALUE_BASE + WORLD_VILLAGER_NAME)), {} },
        { { WORLD_VILLAGER_REPLY_COMPOSITES, classIndex, std::size(WORLD_VILLAGER_PARTS),
            (uintptr_t) WORLD_VILLAGER_PARTS }, {}, {} },
    };
}
