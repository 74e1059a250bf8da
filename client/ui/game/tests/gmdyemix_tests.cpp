// Mixing dyes: the colour code in slot order, the order-free signature and
// the warnings in their order of precedence.

#include "client/ui/game/gmdye.h"

#include "client/item/itcli.h"
#include "testing/qvtest.h"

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

} // namespace
