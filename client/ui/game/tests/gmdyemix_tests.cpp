// Mixing dyes: the colour code in slot order, the order-free signature and
// the warnings in their order of precedence.

#include "client/ui/game/gmdye.h"

#include "client/item/itcli.h"
#include "testing/qvtest.h"

#include <algorithm>
#include <iterator>

namespace {

TEST(GmDyeMix, CodeTakesTheSlotsInOrderEachDyeLowestNibbleFirst) {
    const uint32_t dyes[GM_DYE_SLOTS] = { 0x3, 0, 0x52, 0x7 };
    const GmDyeMix mix                = GmDyeMixColors(dyes);
    EXPECT_EQ(0x3257u, mix.code);
    EXPECT_EQ(4u, mix.colors);
    EXPECT_TRUE(mix.single);
    EXPECT_TRUE(mix.multi);
    EXPECT_EQ(GmDyeSignature(0x3257), GmDyeSignature(0x7523)) << "any order";
    EXPECT_NE(GmDyeSignature(0x3257), GmDyeSignature(0x3357));
    EXPECT_EQ(GmDyeSignature(0), GmDyeSignature(0x3333)) << "counted modulo 4";
}

TEST(GmDyeMix, WarningsInOrder) {
    constexpr uint32_t ITEM = 77, MIXED = ITEM_FLAG_DYE_MIX;
    struct Case {
        uint32_t item;
        uint32_t dyes[GM_DYE_SLOTS];
        uint32_t flags, colors;
        uint32_t text;
    } cases[] = {
        { 0, { 0x3 }, 0, 0, GM_DYE_TEXT_NO_ITEM },
        { ITEM, { 0, 0, 0, 0 }, 0, 0, GM_DYE_TEXT_NO_DYE },
        { ITEM, { 0x3, 0x45 }, 0, 0, GM_DYE_TEXT_SINGLE_MIXED },
        { ITEM, { 0x3, 0x3 }, 0, 0, GM_DYE_TEXT_ONE_COLOR_ONLY },
        { ITEM, { 0, 0x33 }, 0, 0, GM_DYE_TEXT_ONE_COLOR_ONLY },
        { ITEM, { 0x3, 0x4 }, 0, 0, GM_DYE_TEXT_OK },
        { ITEM, { 0x3, 0x4 }, MIXED, 0x43, GM_DYE_TEXT_SAME_COLORS },
        { ITEM, { 0x3, 0x4 }, MIXED, 0x34, GM_DYE_TEXT_SAME_COLORS },
        { ITEM, { 0x3, 0x4 }, 0, 0x34, GM_DYE_TEXT_OK },
        { ITEM, { 0x3, 0x4 }, MIXED, 0x35, GM_DYE_TEXT_OK },
        { ITEM, { 0x3 }, MIXED, 0x3, GM_DYE_TEXT_SAME_COLORS },
        { ITEM, { 0x0, 0x0, 0x4, 0x0 }, 0, 0, GM_DYE_TEXT_OK },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.text, GmDyeCheck(c.item, GmDyeMixColors(c.dyes), c.flags, c.colors))
            << c.item << " " << std::hex << c.dyes[0] << " " << c.dyes[1] << " " << c.colors;
    }
}

TEST(GmDyeSlots, AStackFillsAtMostItsQuantityOfSlots) {
    struct Case {
        uint32_t before[GM_DYE_SLOTS];
        unsigned slot;
        uint32_t dye;
        unsigned quantity;
        uint32_t after[GM_DYE_SLOTS];
        unsigned emptied;
    } cases[] = {
        { { 9, 0, 0, 0 }, 1, 9, 1, { 0, 9, 0, 0 }, 0x1 },  // a one-item stack moves
        { { 9, 0, 0, 0 }, 1, 9, 2, { 9, 9, 0, 0 }, 0 },
        { { 9, 9, 0, 9 }, 2, 9, 2, { 9, 0, 9, 0 }, 0xa },  // the first q - 1 keep it
        { { 9, 5, 0, 0 }, 1, 0, 1, { 9, 0, 0, 0 }, 0 },    // emptying touches no other slot
        { { 9, 5, 0, 0 }, 0, 5, 1, { 5, 0, 0, 0 }, 0x2 },
    };
    for (const Case & c : cases) {
        GmDyeSlots slots = {};
        std::copy(std::begin(c.before), std::end(c.before), slots.dyeIds);
        unsigned emptied = ~0u;
        EXPECT_TRUE(GmDyePut(&slots, c.slot, c.dye, c.quantity, &emptied));
        EXPECT_EQ(c.emptied, emptied) << c.slot;
        for (unsigned i = 0; i < GM_DYE_SLOTS; ++i)
            EXPECT_EQ(c.after[i], slots.dyeIds[i]) << c.slot << " " << i;
    }
    GmDyeSlots same = { { 0, 4, 0, 0 } };
    unsigned   emptied;
    EXPECT_FALSE(GmDyePut(&same, 1, 4, 1, &emptied)) << "the slot's own dye again";
}

TEST(GmDyeSlots, ApplySendsTheFilledSlotsInOrder) {
    const GmDyeSlots slots = { { 0, 12, 0, 7 } };
    unsigned         ids[GM_DYE_SLOTS];
    ASSERT_EQ(2u, GmDyeCompact(slots, ids));
    EXPECT_EQ(12u, ids[0]);
    EXPECT_EQ(7u, ids[1]);
}

TEST(GmDyeSlots, PreviewFocusesTheItemsBodyPart) {
    const uint32_t parts[] = { 7, 8, 9, 10, 11, 12, 13, 9, 11, GM_DYE_PART_NONE };
    for (unsigned slot = 0; slot < std::size(parts); ++slot)
        EXPECT_EQ(parts[slot], GmDyePreviewPart(slot)) << slot;
}

} // namespace
