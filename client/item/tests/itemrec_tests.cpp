#include "client/item/tests/item_fixture.h"

#include "client/const/constitem.h"

namespace {

using ItemRecords = ItemCliTest;

TEST_F(ItemRecords, CodeStoresTerminatorAndFindsFirstMatch) {
    Item(5, 2);
    unsigned         count;
    const uint32_t * code = ItemCliGetCode(5, &count);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(ITEM_CODE_TERMINATOR, code[0]);
    EXPECT_EQ(ITEM_DAMAGE_TYPE_NONE, ItemCliGetDamageType(5));
    EXPECT_EQ(ITEM_ELEMENTS, ItemCliGetElement(5));
    EXPECT_EQ(ITEM_MODELS, ItemCliGetModelIndex(5));
    EXPECT_EQ(0u, ItemCliGetVendorValue(5));

    Item(6, 2, 0, { Mod(ITEM_MOD_DAMAGE_TYPE, 3), Mod(ITEM_MOD_DAMAGE_TYPE, 7), ModValue(ITEM_MOD_VENDOR, 0x2ABCD) });
    code = ItemCliGetCode(6, &count);
    ASSERT_EQ(4u, count);
    EXPECT_EQ(ITEM_CODE_TERMINATOR, code[3]);
    EXPECT_EQ(3u, ItemCliGetDamageType(6));
    EXPECT_EQ(0x2ABCDu, ItemCliGetVendorValue(6));
}

TEST_F(ItemRecords, GeneralInformationSetsFormulaAndKeepsBagPlace) {
    ASSERT_TRUE(Receive({ 349, 7, 0x1234, 2, 0, 0, 0, 9, 0, 10 }));
    EXPECT_EQ(ITEM_FORMULA_NONE, ItemCliGetFormula(7));
    EXPECT_EQ(0u, ItemCliGetFormulaArg(7));
    EXPECT_FALSE(ItemCliIsDetailed(7));
    ASSERT_TRUE(Receive({ 349, 8, 0x1234, 2, 0, 0, 5, 9, 0, 10 }));
    EXPECT_EQ(4u, ItemCliGetFormula(8));
    EXPECT_EQ(9u, ItemCliGetFormulaArg(8));

    OwnInventory({ 4 });
    Item(9, 2, 0, { Mod(ITEM_MOD_DAMAGE_TYPE, 3) });
    ASSERT_TRUE(Receive({ 317, 1, 9, 100, 2 }));
    Watch(UI_MSG_ITEM_CHANGED, { GsField::WORD });
    ASSERT_TRUE(Receive({ 349, 9, 0x99, 2, 0, 0, 0, 0, 0, 10 }));
    EXPECT_TRUE(ItemCliIsInInventory(9));
    EXPECT_EQ(2u, ItemCliGetSlot(9));
    EXPECT_FALSE(ItemCliIsDetailed(9));
    std::vector<GameStateBroadcast> changed = TakeBroadcasts();
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(9u, changed[0].words[0]);
}

TEST_F(ItemRecords, ValueFlagAndTypeTable) {
    Item(5, 2, ITEM_FLAG_SPECIAL_VALUE, {}, 1, 77);
    unsigned value = 1;
    EXPECT_FALSE(ItemCliGetValue(5, &value));
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(ItemCliGetSpecialValue(5, &value));
    EXPECT_EQ(77u, value);
    Item(6, 2, 0, {}, 1, 78);
    EXPECT_TRUE(ItemCliGetValue(6, &value));
    EXPECT_EQ(78u, value);
    EXPECT_FALSE(ItemCliGetValue(99, &value));

    EXPECT_EQ(9u, ItemTypeGetEquipSlot(46));
    EXPECT_EQ(0u, ItemTypeGetEquipSlotMask(46));
    EXPECT_EQ(0u, ItemTypeGetEquipSlotMask(ITEM_TYPE_BAG));
    EXPECT_EQ(1u << 5, ItemTypeGetEquipSlotMask(4));
    EXPECT_EQ(1u << 8, ItemTypeGetEquipSlotMask(45));
    EXPECT_EQ(100298u, ItemTypeGetTextId(1));
    EXPECT_EQ(89032u, ItemTypeGetTextId(45));
}

TEST_F(ItemRecords, UpgradeApplicability) {
    constexpr unsigned STRICT_A = 0x10000;  // type 2 groups 0x1E9: bit 7 set
    constexpr unsigned STRICT_B = 0x100000;
    constexpr unsigned STRICT_C = 0x4000000;
    struct Case {
        const char * what;
        unsigned     componentType;
        uint32_t     componentFlags;
        unsigned     componentProfession;
        unsigned     baseType;
        uint32_t     baseFlags;
        unsigned     targetArg;
        bool         expected;
    };
    const Case cases[] = {
        { "applies by its own type", 8, STRICT_A, 11, 2, 0, 2, true },
        { "not an upgrade", 9, STRICT_A, 11, 2, 0, 2, false },
        { "profession mismatch", 8, STRICT_A, 3, 2, 0, 2, false },
        { "two strict bits", 8, STRICT_A | STRICT_B, 11, 2, 0, 2, false },
        { "no strict bit", 8, 0, 11, 2, 0, 2, false },
        { "0x10000 with base 0x4000", 8, STRICT_A, 11, 2, 0x4000, 2, false },
        { "0x10000 with base 0x42", 8, STRICT_A, 11, 2, 0x42, 2, false },
        { "0x10000 with base 0x442", 8, STRICT_A, 11, 2, 0x442, 2, true },
        { "0x100000 on type 2", 8, STRICT_B, 11, 2, 0, 2, true },
        { "0x100000 with base 0x8000", 8, STRICT_B, 11, 2, 0x8000, 2, false },
        { "0x100000 group 0x200 lacks 0x400", 8, STRICT_B, 11, 12, 0, 12, false },
        { "0x100000 group 0x200 has 0x400", 8, STRICT_B, 11, 12, 0x400, 12, true },
        { "0x4000000 needs 0x8000000", 8, STRICT_C, 11, 22, 0, 22, false },
        { "0x4000000 on type 22", 8, STRICT_C, 11, 22, 0x8000000, 22, true },
        { "group 40 matches bit 0", 8, STRICT_A, 11, 2, 0, 40, true },
        { "group 38 needs bit 3", 8, STRICT_A, 11, 2, 0, 38, true },
        { "group 39 on type 2 lacks bit 4", 8, STRICT_A, 11, 2, 0, 39, false },
        { "other argument", 8, STRICT_A, 11, 2, 0, 5, false },
    };
    unsigned id = 10;
    for (const Case & c : cases) {
        SCOPED_TRACE(c.what);
        Item(id, c.baseType, c.baseFlags);
        Item(id + 1, c.componentType, c.componentFlags, { Mod(ITEM_MOD_UPGRADE_TYPE, c.targetArg) });
        ASSERT_TRUE(Receive({ 345, id + 1, c.componentProfession }));
        ASSERT_TRUE(Receive({ 345, id, 4 }));
        EXPECT_EQ(c.expected, ItemCliIsUpgradeApplicable(id, id + 1));
        id += 2;
    }
}

TEST_F(ItemRecords, BadServerInputIsDropped) {
    ASSERT_TRUE(Receive({ 349, 5, 0, 2, 0, 0, 0, 0, 0, 10 }));
    EXPECT_FALSE(ItemCliValidate(5));
    ASSERT_TRUE(Receive({ 349, ITEM_ID_LIMIT, 1, 2, 0, 0, 0, 0, 0, 10 }));
    EXPECT_FALSE(ItemCliValidate(ITEM_ID_LIMIT));
    ASSERT_TRUE(Receive({ 351, 77, 0, 1, (uintptr_t) L"", 0 }));
    ASSERT_TRUE(Receive({ 312, 77, 3 }));
    EXPECT_FALSE(ItemCliValidate(77));
    EXPECT_ASSERT(ItemCliGetQuantity(77), "item");
    ASSERT_TRUE(Receive({ 349, 6, 1, 2, 0, 0, 0, 0, 0, 10 }));
    EXPECT_ASSERT(ItemCliGetProfession(6), "item->IsDetailHigh()");
}

} // namespace
