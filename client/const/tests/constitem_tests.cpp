#include "client/const/tests/ruletest.h"
#include "client/const/constitem.h"

#include "client/const/constchar.h"
#include "client/const/constmission.h"

namespace {

using ConstItemTest      = RuleTest;
using ConstItemDeathTest = RuleTest;

TEST_F(ConstItemTest, PvpItemsAndUnlocks) {
    const ConstItemPvpItem & item = ConstItemGetPvpItem(1);
    const uint32_t expected[] = { 418, 55787, 4, 9, 5, 0, 0x10001106, 2 };
    const uint32_t actual[]   = { item.fileId,     item.nameTextId, item.itemType,  item.imageValue,
                                  item.profession, item.pageValue,  item.itemFlags, item.modifierCount };
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(actual[i], expected[i]) << i;
    ASSERT_NE(item.modifiers, nullptr);
    EXPECT_EQ(ConstItemGetPvpItem(0).modifierCount, 0u);

    // Every unlock with modifiers has the 3 or 5 defaults its count says.
    for (unsigned i = 1; i < ITEM_PVP_UNLOCK_COUNT; ++i) {
        const ConstItemPvpUnlock & unlock = ConstItemGetPvpUnlock(i);
        EXPECT_TRUE(unlock.modifierCount == 3 || unlock.modifierCount == 5) << i;
        EXPECT_NE(unlock.modifiers, nullptr) << i;
    }
    EXPECT_EQ(ConstItemGetPvpUnlock(1).word0, 19872u);
    EXPECT_EQ(ConstItemGetPvpUnlock(1).unlockId, 10009u);
    EXPECT_EQ(ConstItemGetPvpUnlock(2).unlockId, 10010u);
}

TEST_F(ConstItemTest, DyeColourNames) {
    const unsigned names[] = { 2156, 2157, 2158, 2159, 2160, 2161, 2162, 2163, 2164, 2165, 2166, 53231, 53649, 92318 };
    for (unsigned color = 0; color < ITEM_COLORS; ++color)
        EXPECT_EQ(ConstItemGetColorNameTextId(color), names[color]) << color;
}

TEST_F(ConstItemTest, StarterLookup) {
    // The synthetic rows encode chapter, type and profession, so the index
    // arithmetic shows in the result.
    for (unsigned chapter = 1; chapter <= MISSION_CHAPTER_COUNT; ++chapter) {
        for (unsigned type = 0; type < ITEM_STARTER_TYPES; ++type) {
            for (unsigned profession = 0; profession < CHAR_PROFESSIONS; ++profession) {
                unsigned second = 0;
                unsigned first  = ConstItemGetStarter(chapter, profession, type, &second);
                EXPECT_EQ(first, chapter * 10000 + type * 100 + profession);
                EXPECT_EQ(second, first + 50);
            }
        }
    }
    // Without outSecond only the first table is read.
    EXPECT_EQ(ConstItemGetStarter(5, 10, 5, nullptr), 50510u);
}

TEST_F(ConstItemTest, BooksBoundTheirLists) {
    for (unsigned book = 0; book < ITEM_BOOKS; ++book) {
        // A row's pages sit at their own positions and fit the page mask;
        // only the empty rows have none.
        const ConstItemBook & data = ConstItemGetBook(book);
        const unsigned        count = (unsigned) (data.pageTerm - data.pageStart);
        EXPECT_LE(count, ITEM_BOOK_PAGES_MAX) << book;
        EXPECT_EQ(data.book == ITEM_BOOKS, count == 0) << book;
        EXPECT_EQ(data.book == ITEM_BOOKS, data.bookType == ITEM_BOOK_TYPE_NONE) << book;
        for (unsigned i = 0; i < count; ++i)
            EXPECT_EQ(data.pageStart[i].index, i) << book;
    }
    for (unsigned formula = 0; formula < ITEM_FORMULAS; ++formula) {
        const ConstItemFormula & data = ConstItemGetFormula(formula);
        ASSERT_GE(data.materialCount, 1u) << formula;
        ASSERT_LE(data.materialCount, ITEM_FORMULA_MATERIALS) << formula;
        for (unsigned i = 0; i < data.materialCount; ++i)
            EXPECT_LT(data.materials[i].element, ITEM_ELEMENTS) << formula;
    }
    EXPECT_EQ(ConstItemGetElement(0).nameTextId, 100298u);
    EXPECT_EQ(ConstItemGetAttributeTextId(0), 100298u);
    EXPECT_EQ(ConstItemGetDescriptionTextId(ITEM_DESCRIPTIONS - 1), 31354u);
}

TEST_F(ConstItemDeathTest, BoundsAreTheCallersContract) {
    EXPECT_ASSERT(ConstItemGetPvpItem(ITEM_PVP_ITEM_COUNT), "index < ITEM_PVP_ITEM_COUNT");
    EXPECT_ASSERT(ConstItemGetPvpUnlock(ITEM_PVP_UNLOCK_COUNT), "unlockIndex < ITEM_PVP_UNLOCK_COUNT");
    EXPECT_ASSERT(ConstItemGetAttributeTextId(ITEM_ATTRIBUTES), "attribute < ITEM_ATTRIBUTES");
    EXPECT_ASSERT(ConstItemGetColorMaterial(0, ITEM_MATERIALS), "material < ITEM_MATERIALS");
    EXPECT_ASSERT(ConstItemGetColorNameTextId(ITEM_COLORS), "color < ITEM_COLORS");
    EXPECT_ASSERT(ConstItemGetFormula(ITEM_FORMULAS), "formula < ITEM_FORMULAS");
    EXPECT_ASSERT(ConstItemGetStarter(0, 1, 0, nullptr), "chapter");
    EXPECT_ASSERT(ConstItemGetStarter(6, 1, 0, nullptr), "chapter <= MISSION_CHAPTER_COUNT");
    EXPECT_ASSERT(ConstItemGetStarter(1, 11, 0, nullptr), "profession < CHAR_PROFESSIONS");
    EXPECT_ASSERT(ConstItemGetStarter(1, 1, 6, nullptr), "type < ITEM_STARTER_TYPES");
}

} // namespace
