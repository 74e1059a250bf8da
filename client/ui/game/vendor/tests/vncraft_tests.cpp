// The crafter page and its cost widgets over the real item client and the
// element cache: the icons and warnings of a cost, the quantity a player may
// craft, the stacks a craft hands over and the limit on their number.
// Formula rows (our table): 0 costs 100 gold and element 2 x 1; 1 only
// element 2 x 1; 2 costs 50 gold, 2 skill points and elements 38 x 1 and
// 40 x 2; 3 costs 10 gold and four elements, 1 x 1, 5 x 2, 9 x 3, 13 x 4.

#include "client/const/constitem.h"
#include "client/ui/game/vendor/tests/vnowntest.h"
#include "client/ui/game/vendor/vncraft.h"
#include "client/ui/game/vendor/vnelementcache.h"
#include "client/ui/game/vendor/vnquantity.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"

namespace {

constexpr unsigned ELEMENT = 2;  // formulas 0 and 1

class VnCraftTest : public VnOwnFixture {
protected:
    static constexpr uint32_t CRAFTED = 700;

    void TearDown () override {
        if (m_cache)
            VnElementCacheDestroy();
        VnOwnFixture::TearDown();
    }
    void Cache () {
        VnElementCacheCreate();
        m_cache = true;
    }
    // A material of that element in bag 0.
    void Material (uint32_t id, unsigned quantity, unsigned element = ELEMENT) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, VN_ELEMENT_ITEM_TYPE, 0, 0, 0, 0, 0, 10 }));
        ASSERT_TRUE(Receive({ 351, id, 0, quantity, (uintptr_t) L"", 1, ITEM_MOD_ELEMENT << 20 | element << 8 }));
        Put(id, 0, m_slot++);
    }
    // An item crafted by formula (ITEM_FORMULAS: none) at that multiplier.
    void Crafted (uint32_t id, unsigned formula, unsigned multiplier = 1, uint32_t flags = 0) {
        const unsigned word = formula < ITEM_FORMULAS ? formula + 1 : 0;
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, 5, 0, 0, word, multiplier, flags, 10 }));
        ASSERT_TRUE(Receive({ 351, id, 0, 1, (uintptr_t) L"", 0 }));
    }
    // A crafter offering these items, in a new conversation.
    FrameId Crafter (std::vector<uint32_t> items) {
        Talk();
        EXPECT_TRUE(Receive({ 131, items.size(), (uintptr_t) items.data() }));
        EXPECT_TRUE(Receive({ 201, CHAR_TRANSACTION_CRAFT, 0 }));
        return Page(0);
    }
    // The character's stats as the server sends them, with these skill points.
    void SkillPoints (uint32_t points) {
        std::vector<uintptr_t> record(16, 0);
        record[0]                              = 232;
        record[1 + VN_CRAFT_STAT_SKILL_POINTS] = points;
        ASSERT_TRUE(Receive(record));
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Detail () const { return Child(VN_CRAFT_CHILD_DETAIL); }
    void    SetQuantity (uint32_t quantity) const {
        FrameSendMsg(FrameGetChild(Detail(), VN_CRAFT_ITEM_CHILD_QUANTITY), VN_QUANTITY_MSG_SET_VALUE,
                     FrameMsgFromValue(quantity), nullptr);
    }

    static Argb Color (FrameId text) {
        Argb color = 0;
        FrameSendMsg(text, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }

    bool     m_cache = false;
    unsigned m_slot  = 0;
};

TEST_F(VnCraftTest, TheIconSheetSwapsElements38And40) {
    for (unsigned element : { 0u, 1u, 37u, 39u })
        EXPECT_EQ(element, VnCraftElementIconIndex(element));
    EXPECT_EQ(40u, VnCraftElementIconIndex(38));
    EXPECT_EQ(38u, VnCraftElementIconIndex(40));

    const VnCraftMaterialCost cost = { 38, 1, 1 };
    const FrameId icon = FrameCreate(m_root, VN_CRAFT_COST_STYLE_AMOUNT, 5, VnCraftMaterialIconProc, (void *) &cost,
                                     nullptr);
    const FrameId image = FrameGetChild(icon, VN_CRAFT_ICON_CHILD_IMAGE);
    EXPECT_EQ(40u, CtlImageListGetIndex(image));
    const VnCraftMaterialCost unknown = { ITEM_ELEMENTS, 1, 1 };
    FrameSendMsg(icon, VN_CRAFT_COST_MSG_SET, (void *) &unknown, nullptr);
    EXPECT_FALSE(FrameIsShown(image)) << "an element past the sheet has no icon";
}

TEST_F(VnCraftTest, AShortfallIsColouredAndNamedInTheTooltip) {
    const VnCraftMaterialCost enough = { 7, 5, 5 };
    const FrameId icon = FrameCreate(m_root, VN_CRAFT_COST_STYLE_AMOUNT | VN_CRAFT_COST_STYLE_TOOLTIP, 5,
                                     VnCraftMaterialIconProc, (void *) &enough, nullptr);
    const FrameId amount = FrameGetChild(icon, VN_CRAFT_ICON_CHILD_AMOUNT);
    EXPECT_EQ(VN_CRAFT_COLOR_ENOUGH, Color(amount)) << "exactly enough";
    EXPECT_EQ(std::wstring(TextEncodeParams(4, { { TEXT_PARAM_NUMBER_FIRST, 5 } })), Coded(amount));
    EXPECT_TRUE(FrameHasTooltip(icon));
    const VnCraftMaterialCost shortBy1 = { 7, 5, 4 };
    FrameSendMsg(icon, VN_CRAFT_COST_MSG_SET, (void *) &shortBy1, nullptr);
    EXPECT_EQ(VN_CRAFT_COLOR_SHORT, Color(amount));

    const std::wstring line = TextEncode(2506);
    EXPECT_EQ(std::wstring(TextEncodeParams(973, { { TEXT_PARAM_CODED_FIRST, line.c_str() } })),
              std::wstring(VnCraftCostTip(line.c_str(), 5, 5)));
    EXPECT_EQ(std::wstring(TextEncodeParams(974, { { TEXT_PARAM_CODED_FIRST, line.c_str() },
                                                   { TEXT_PARAM_NUMBER_FIRST, 1 } })),
              std::wstring(VnCraftCostTip(line.c_str(), 5, 4)));

    const FrameId plain = FrameCreate(m_root, 0, 6, VnCraftMaterialIconProc, (void *) &enough, nullptr);
    EXPECT_FALSE(FrameGetChild(plain, VN_CRAFT_ICON_CHILD_AMOUNT)) << "no amount text without its style";
    EXPECT_FALSE(FrameHasTooltip(plain));
}

TEST_F(VnCraftTest, TheRowShowsOneIconPerMaterialAtTheQuantitysAmount) {
    Bags({ 0 });
    Material(501, 7, 9);
    Cache();
    const struct {
        VnCraftFormulaCost    cost;
        std::vector<bool>     shown;
        FrameChildCode        icon;
        uint32_t              needed;
        Argb                  color;
    } cases[] = {
        { { 0, 1, 1 }, { true, false, false, false }, 0, 1, VN_CRAFT_COLOR_SHORT },
        { { 3, 2, 3 }, { true, true, true, true }, 2, 3 * 2 * 3, VN_CRAFT_COLOR_SHORT },
        { { 3, 1, 2 }, { true, true, true, true }, 2, 6, VN_CRAFT_COLOR_ENOUGH },
    };
    for (const auto & c : cases) {
        const FrameId row = FrameCreate(m_root, VN_CRAFT_COST_STYLE_AMOUNT, 5, VnCraftFormulaRowProc,
                                        (void *) &c.cost, nullptr);
        for (unsigned i = 0; i < ITEM_FORMULA_MATERIALS; ++i)
            EXPECT_EQ(c.shown[i], FrameIsShown(FrameGetChild(row, (FrameChildCode) i))) << c.cost.formula << " " << i;
        const FrameId amount = FrameGetChild(FrameGetChild(row, c.icon), VN_CRAFT_ICON_CHILD_AMOUNT);
        EXPECT_EQ(std::wstring(TextEncodeParams(4, { { TEXT_PARAM_NUMBER_FIRST, c.needed } })), Coded(amount));
        EXPECT_EQ(c.color, Color(amount)) << "7 of element 9 held";
        FrameDestroy(row);
    }
}

TEST_F(VnCraftTest, TheQuantityIsBoundByGoldMaterialsAndTheStackRule) {
    Bags({ 0 });
    Gold(250);
    Material(501, 2);
    Material(502, 3);
    Crafted(CRAFTED, 0);
    Crafted(CRAFTED + 1, 0, 1, VN_CRAFT_FLAG_SINGLE);
    Crafted(CRAFTED + 2, 1, 2);
    Crafted(CRAFTED + 3, 1, 0);
    Crafted(CRAFTED + 4, ITEM_FORMULAS);
    Crafted(CRAFTED + 5, 1, 1, ITEM_FLAG_STACKABLE);
    Cache();
    const struct {
        uint32_t item;
        uint32_t maximum;
    } cases[] = {
        { CRAFTED, 2 },      // 250 gold / 100 against 5 materials
        { CRAFTED + 1, 1 },  // a single craft always
        { CRAFTED + 2, 2 },  // 5 materials / 2 a craft
        { CRAFTED + 3, 0 },  // the server's multiplier 0 prices nothing: never
        { CRAFTED + 4, 0 },  // no formula
        { CRAFTED + 5, 5 },  // materials alone
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.maximum, VnCraftMaxQuantity(c.item)) << c.item;
}

TEST_F(VnCraftTest, CraftFollowsTheMaterialsTheBagsHold) {
    Bags({ 0 });
    Crafted(CRAFTED, 1);
    ASSERT_TRUE(Crafter({ CRAFTED }));
    ASSERT_EQ((int) CRAFTED, FrameQueryMsg74(Detail())) << "the only item is selected";
    EXPECT_FALSE(FrameIsEnabled(Child(VN_CRAFT_CHILD_CRAFT))) << "no costs and no material";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Detail(), VN_CRAFT_ITEM_CHILD_SKILL_POINT)));

    Material(501, 1);
    EXPECT_TRUE(FrameIsEnabled(Child(VN_CRAFT_CHILD_CRAFT))) << "a material picked up";
    Drop(501);
    EXPECT_FALSE(FrameIsEnabled(Child(VN_CRAFT_CHILD_CRAFT)));
}

TEST_F(VnCraftTest, SkillPointsBoundTheQuantityAndFollowTheCharacter) {
    Bags({ 0 });
    Gold(1000);
    SkillPoints(5);
    Material(501, 10, 38);
    Material(502, 10, 40);
    Crafted(CRAFTED, 2);
    ASSERT_TRUE(Crafter({ CRAFTED }));
    EXPECT_EQ(2u, VnCraftMaxQuantity(CRAFTED)) << "5 points at 2 a craft";
    const FrameId points = FrameGetChild(Detail(), VN_CRAFT_ITEM_CHILD_SKILL_POINT);
    EXPECT_TRUE(FrameIsShown(points));
    EXPECT_TRUE(FrameHasTooltip(points));
    EXPECT_TRUE(FrameIsEnabled(Child(VN_CRAFT_CHILD_CRAFT)));

    SkillPoints(1);
    EXPECT_FALSE(FrameIsEnabled(Child(VN_CRAFT_CHILD_CRAFT))) << "too few points now";
    SkillPoints(2);
    EXPECT_TRUE(FrameIsEnabled(Child(VN_CRAFT_CHILD_CRAFT)));
}

TEST_F(VnCraftTest, TwoCraftersShareTheCache) {
    Bags({ 0 });
    Material(501, 1);
    Crafted(CRAFTED, 1);
    Talk();
    std::vector<uint32_t> items = { CRAFTED };
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Receive({ 131, items.size(), (uintptr_t) items.data() }));
        ASSERT_TRUE(Receive({ 201, CHAR_TRANSACTION_CRAFT, 0 }));
    }
    ASSERT_TRUE(Page(1));
    EXPECT_EQ(1u, VnElementCacheGetTotal(ELEMENT));
    FrameDestroy(Dialog());
    EXPECT_ASSERT(VnElementCacheGetTotal(ELEMENT), "s_elementTable");  // gone with the last page
}

TEST_F(VnCraftTest, CraftHandsOverTheSmallestStacksFirst) {
    Control();
    Bags({ 0 });
    Gold(1000);
    Material(501, 4);
    Material(502, 1);
    Material(503, 2);
    Crafted(CRAFTED, 0);
    ASSERT_TRUE(Crafter({ CRAFTED }));
    SetQuantity(3);
    TakeSent();

    FrameSendMsg(Child(VN_CRAFT_CHILD_CRAFT), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(75u, sent[0].id) << "the received quantity needs the long form";
    const unsigned quantityAt = 4 * (4 + 16) + 4 + 16 + 4 + 4 + 4 * 16 + 4;
    EXPECT_EQ(3u, sent[0].record.at(quantityAt)) << "3 crafted";
    const Transaction t = ParseTransaction(sent[0]);
    EXPECT_EQ(CHAR_TRANSACTION_CRAFT, t.type);
    EXPECT_EQ(300u, t.goldGiven) << "3 crafts at 100";
    EXPECT_EQ((std::vector<uint32_t>{ 502, 503 }), t.given) << "1 + 2 stacks cover 3";
    EXPECT_EQ((std::vector<uint32_t>{ 1, 1 }), t.quantities) << "no quantity list: the protocol's ones";
    EXPECT_EQ((std::vector<uint32_t>{ CRAFTED }), t.received);
}

TEST_F(VnCraftTest, MoreThanSixteenStacksFailWithoutARequest) {
    Control();
    Bags({ 0 }, 40);
    for (uint32_t id = 501; id < 501 + 17; ++id)
        Material(id, 1);
    Crafted(CRAFTED, 1, 17, VN_CRAFT_FLAG_SINGLE);
    ASSERT_TRUE(Crafter({ CRAFTED }));
    TakeSent();

    FrameSendMsg(Child(VN_CRAFT_CHILD_CRAFT), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(TakeSent().empty());
    const FrameId box = Child(VN_CRAFT_CHILD_MSG_BOX);
    ASSERT_TRUE(box);
    EXPECT_EQ(std::wstring(TextEncode(976)), BoxText(box));
}

} // namespace
