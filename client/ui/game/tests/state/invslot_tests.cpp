// The item slot's answers to drags, the upgrade's rarity and sound, the bag
// grid and the visibility states, from tables of cases.

#include "client/ui/game/invbag.h"
#include "client/ui/game/invequipment.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/tests/state/invtest.h"

namespace {

constexpr uint32_t BAG_BAR_FLAGS = INV_SLOT_FLAG_EMPTY_BAGS | INV_SLOT_FLAG_FULL_BAGS | INV_SLOT_FLAG_ITEMS;
constexpr uint32_t BAG_FLAGS     = 0xa05;

class InvSlotTest : public InvFixture {
protected:
    void SetUp () override {
        InvFixture::SetUp();
        OwnInventory({ 10, 7, 8, 5, 5 });
        Item(1, ITEM_TYPE_WEAPON);                                  // in bag 0
        Item(2, ITEM_TYPE_PLAIN, 0, {}, 3);                         // in bag 0
        Item(3, ITEM_TYPE_BAG);                                     // an empty bag lying in bag 1
        Item(4, ITEM_TYPE_UPGRADE, 0x10000, { Mod(ITEM_MOD_UPGRADE_TYPE, ITEM_TYPE_WEAPON) });
        Item(5, 10);                                                // a dye
        Item(6, 29, 0x1000000, { Mod(ITEM_MOD_MODEL, 1) });         // a kit
        Item(7, ITEM_TYPE_UPGRADE, 0x4000000, { Mod(ITEM_MOD_UPGRADE_TYPE, ITEM_TYPE_WEAPON) });
        Put(1, 100, 0);
        Put(2, 100, 1);
        Put(3, 101, 0);
        Put(4, 100, 2);
        Put(5, 100, 3);
        Put(6, 100, 4);
        Put(7, 100, 5);
    }
};

TEST_F(InvSlotTest, DragAnswersFollowTheSlotAndTheDraggedItem) {
    struct Case {
        const char * what;
        InvSlotQuery query;
        uint32_t     answer;
    };
    const Case cases[] = {
        { "an item over its own slot", { 1, BAG_FLAGS, 0, INV_DRAG_ITEM, 1 }, INV_ACCEPT_NONE },
        { "an item over another bag slot", { 2, BAG_FLAGS, 0, INV_DRAG_ITEM, 1 }, INV_ACCEPT_MOVE },
        { "an item over an empty bag slot", { 0, BAG_FLAGS, 0, INV_DRAG_ITEM, 2 }, INV_ACCEPT_MOVE },
        { "a weapon over the primary hand", { 0, 0, 1u << 0, INV_DRAG_ITEM, 1 }, INV_ACCEPT_EQUIP },
        { "a weapon over the chest", { 0, 0, 1u << 2, INV_DRAG_ITEM, 1 }, INV_ACCEPT_NONE },
        { "a weapon over a hero's locked slot", { 0, INV_SLOT_FLAG_LOCKED, 1u << 0, INV_DRAG_ITEM, 1 }, INV_ACCEPT_NONE },
        { "an item over the bar slot of its dragged bag", { 61, BAG_BAR_FLAGS | INV_SLOT_FLAG_DRAGGING, 0, INV_DRAG_ITEM, 2 },
          INV_ACCEPT_BAG_IN_USE },
        { "a bag over the bar slot of its dragged bag", { 61, BAG_BAR_FLAGS | INV_SLOT_FLAG_DRAGGING, 0, INV_DRAG_BAG, 61 },
          INV_ACCEPT_BAG_IN_USE },
        { "a kit over the bar slot of its dragged bag", { 61, BAG_BAR_FLAGS | INV_SLOT_FLAG_DRAGGING, 0, INV_DRAG_KIT, 6 },
          INV_ACCEPT_BAG_IN_USE },
        { "an item over a bar slot", { 61, BAG_BAR_FLAGS, 0, INV_DRAG_ITEM, 2 }, INV_ACCEPT_MOVE },
        { "a plain item over the equipment bag", { 64, BAG_BAR_FLAGS, 0, INV_DRAG_ITEM, 2 }, INV_ACCEPT_NONE },
        { "a weapon over the equipment bag", { 64, BAG_BAR_FLAGS, 0, INV_DRAG_ITEM, 1 }, INV_ACCEPT_MOVE },
        { "an empty bag over a bar slot", { 61, BAG_BAR_FLAGS, 0, INV_DRAG_BAG, 3 }, INV_ACCEPT_MOVE },
        { "a full bag over a slot for empty bags", { 61, INV_SLOT_FLAG_EMPTY_BAGS, 0, INV_DRAG_BAG, 60 }, INV_ACCEPT_NONE },
        { "a full bag over a slot for full bags", { 61, INV_SLOT_FLAG_FULL_BAGS, 0, INV_DRAG_BAG, 60 }, INV_ACCEPT_MOVE },
        { "an upgrade that applies", { 1, BAG_FLAGS, 0, INV_DRAG_UPGRADE, 4 }, INV_ACCEPT_UPGRADE },
        { "an upgrade over what it cannot upgrade", { 2, BAG_FLAGS, 0, INV_DRAG_UPGRADE, 4 }, INV_ACCEPT_NONE },
        { "a rare upgrade over an item not taking it", { 1, BAG_FLAGS, 0, INV_DRAG_UPGRADE, 7 }, INV_ACCEPT_NONE },
        { "a dye over a dyeable item", { 1, BAG_FLAGS, 0, INV_DRAG_DYE, 5 }, INV_ACCEPT_DYE },
        { "a dye over a dye", { 5, BAG_FLAGS, 0, INV_DRAG_DYE, 5 }, INV_ACCEPT_NONE },
        { "a kit over an item", { 1, BAG_FLAGS, 0, INV_DRAG_KIT, 6 }, INV_ACCEPT_KIT },
        { "a kit over its own slot", { 6, BAG_FLAGS, 0, INV_DRAG_KIT, 6 }, INV_ACCEPT_NONE },
        { "a kit over an empty slot", { 0, BAG_FLAGS, 0, INV_DRAG_KIT, 6 }, INV_ACCEPT_NONE },
        { "a book page over an empty slot", { 0, BAG_FLAGS, 0, INV_DRAG_BOOK_PAGE, 0 }, INV_ACCEPT_MOVE },
        { "a vanished item", { 0, BAG_FLAGS, 0, INV_DRAG_ITEM, 99 }, INV_ACCEPT_NONE },
        { "gold", { 0, BAG_FLAGS, 0, INV_DRAG_GOLD_CARRIED, 1 }, INV_ACCEPT_NONE },
    };
    for (const Case & c : cases) {
        uint32_t drop = 77;
        EXPECT_EQ(c.answer, InvSlotAnswerDrag(c.query, &drop)) << c.what;
        EXPECT_EQ(c.answer == INV_ACCEPT_MOVE && c.query.dragType != INV_DRAG_BOOK_PAGE ? c.query.dragItem : 0u, drop)
            << c.what;
    }
}

TEST_F(InvSlotTest, TheTrashTakesItemsAndEmptyBagsButTheFirstBag) {
    const FrameId trash = FrameCreate(m_root, 0, 0, InvTrashProc, nullptr, nullptr);
    struct Case {
        uint32_t type, item, answer;
    };
    const Case cases[] = {
        { INV_DRAG_ITEM, 2, INV_ACCEPT_TRASH }, { INV_DRAG_BAG, 3, INV_ACCEPT_TRASH },  // lying in a bag
        { INV_DRAG_BAG, 61, INV_ACCEPT_NONE },                                          // holds an item
        { INV_DRAG_BAG, 60, INV_ACCEPT_NONE },                                          // bag slot 0
        { INV_DRAG_BAG, 62, INV_ACCEPT_TRASH }, { INV_DRAG_KIT, 6, INV_ACCEPT_NONE },
    };
    for (const Case & c : cases) {
        uint32_t     answer = 77;
        FrameDragMsg drag   = Drag(c.type, &c.item, &answer);
        Deliver(trash, FRAME_MSG_DRAG_OVER, &drag);
        EXPECT_EQ(c.answer, answer) << c.type << " " << c.item;
    }
    // The destroy request waits for the player's yes; a vanished item is not asked for.
    uint32_t     answer = INV_ACCEPT_TRASH;
    const uint32_t item = 2;
    FrameDragMsg drag   = Drag(INV_DRAG_ITEM, &item, &answer);
    Deliver(trash, FRAME_MSG_DROP, &drag);
    EXPECT_TRUE(TakeSent().empty());
    const FrameId ask = FrameGetChild(trash, 0);
    ASSERT_TRUE(ask);
    FrameNotify(ask, 10, 0, nullptr);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(103u, sent[0].id);
    EXPECT_EQ(2u, sent[0].Word(1));
    FrameDestroy(trash);
}

TEST(InvSlotImage, FlagsFollowTheSlotState) {
    struct Case {
        uint32_t flags, background, item;
        bool     hover, highlight;
        uint32_t image;
    };
    const Case cases[] = {
        { INV_SLOT_FLAG_GREYED | INV_SLOT_FLAG_WEAPON, INV_SLOT_BACKGROUND_EQUIPPED, 1, false, false, 0x100 + 6 },
        { 0, INV_SLOT_BACKGROUND_EQUIPPED, 1, false, false, 3 },
        { 0, INV_SLOT_BACKGROUND_OPEN, 0, true, false, 0x800 + 3 },
        { 0, 10, 0, false, false, 1 },
        { 0, 10, 1, false, false, 0 },
        { 0, INV_SLOT_BACKGROUND_NONE, 0, false, false, 0 },
        { INV_SLOT_FLAG_GREYED, 10, 1, false, true, 0x1000 },
        { INV_SLOT_FLAG_DRAGGING | INV_SLOT_FLAG_COUNT | INV_SLOT_FLAG_EQUIP_SET, 10, 1, false, false, 0x1060 },
        { INV_SLOT_FLAG_MARK_B | INV_SLOT_FLAG_HIGHLIGHTED, INV_SLOT_BACKGROUND_NONE, 1, false, false, 0x880 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.image, InvSlotImageFlags(c.flags, c.background, c.item, c.hover, c.highlight)) << c.flags;
}

TEST(InvUpgrade, RarityAndSoundFollowTheComponentFlagsAndTheTarget) {
    EXPECT_EQ(0u, InvUpgradeRarity(0x10000));
    EXPECT_EQ(1u, InvUpgradeRarity(0x100000));
    EXPECT_EQ(2u, InvUpgradeRarity(0x4000000));
    EXPECT_EQ(3u, InvUpgradeRarity(0));
    EXPECT_EQ(0u, InvUpgradeRarity(0x10000 | 0x4000000));
    struct Case {
        unsigned type;
        uint32_t flags, sound;
    };
    const Case cases[] = {
        { 2, 0x10000, 144763 },  { 2, 0x100000, 144764 },  { 2, 0, 144762 },        { 5, 0x10000, 144765 },
        { 5, 0x100000, 144766 }, { 15, 0x10000, 144767 },  { 15, 0x100000, 144768 }, { 15, 0x4000000, 144762 },
        { 26, 0x10000, 144769 }, { 26, 0x100000, 144770 }, { 27, 0x10000, 144771 }, { 32, 0x100000, 144772 },
        { 35, 0x10000, 144770 }, { 36, 0x100000, 144770 }, { 36, 0, 144762 },       { 3, 0x10000, 144762 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.sound, InvUpgradeSound(c.type, c.flags)) << c.type << " " << c.flags;
}

TEST(InvDragCursor, ArtFollowsTheKindAndTheAnswer) {
    struct Case {
        uint32_t type, answer, art, file;
        bool     overlay;
    };
    const Case cases[] = {
        { INV_DRAG_ITEM, 3, 9075, 0, false },        { INV_DRAG_BAG, 0, 8957, 89820, false },
        { INV_DRAG_KIT, 13, 9085, 0, true },         { INV_DRAG_DYE, 0, 9085, 89820, true },
        { INV_DRAG_SALVAGE_KIT, 11, 265534, 0, false }, { INV_DRAG_SALVAGE_KIT, 12, 111825, 0, false },
        { INV_DRAG_SALVAGE_KIT, 8, 111825, 0, false },  { INV_DRAG_SALVAGE_KIT, 0, 111825, 89820, false },
    };
    for (const Case & c : cases) {
        const InvDragCursor cursor = InvSlotDragCursor(c.type, c.answer);
        EXPECT_EQ(c.art, cursor.art) << c.type << " " << c.answer;
        EXPECT_EQ(c.file, cursor.file) << c.type << " " << c.answer;
        EXPECT_EQ(c.overlay, cursor.overlay) << c.type << " " << c.answer;
    }
}

TEST(InvBagGrid, SlotsRunInRowsFromTheTopAndChainedBagsContinueTheLastRow) {
    const InvBagGrid plain = InvBagGridMake(0, 0, 0);
    const MathVec2   size  = InvBagGridMeasure(plain, 0, 12);
    EXPECT_EQ(211, size.x);
    EXPECT_EQ(156, size.y);
    EXPECT_EQ(86, InvBagGridSlotPos(plain, size.y, 7).x);
    EXPECT_EQ(54, InvBagGridSlotPos(plain, size.y, 7).y);
    EXPECT_EQ(4, InvBagGridSlotPos(plain, size.y, 0).x);
    EXPECT_EQ(104, InvBagGridSlotPos(plain, size.y, 0).y);

    // After bags of 10 and 7 slots a bag of 8 starts in column 2.
    const InvBagGrid chained = InvBagGridMake(INV_BAG_STYLE_CHAINED, 0, 10 + 7);
    EXPECT_EQ(2u, chained.offset);
    const MathVec2 chainedSize = InvBagGridMeasure(chained, INV_BAG_STYLE_CHAINED, 8);
    EXPECT_EQ(211, chainedSize.x);
    EXPECT_EQ(50, chainedSize.y);
    EXPECT_EQ(86, InvBagGridSlotPos(chained, chainedSize.y, 0).x);
    EXPECT_EQ(50, InvBagGridSlotPos(chained, chainedSize.y, 0).y);
    EXPECT_EQ(4, InvBagGridSlotPos(chained, chainedSize.y, 3).x);
    EXPECT_EQ(0, InvBagGridSlotPos(chained, chainedSize.y, 3).y);
    // A bag that fits in the previous row needs no row of its own.
    EXPECT_EQ(1, InvBagGridMeasure(chained, INV_BAG_STYLE_CHAINED, 3).y);
    const InvBagGrid even = InvBagGridMake(INV_BAG_STYLE_CHAINED, 0, 10);
    EXPECT_EQ(2, even.margin);
    EXPECT_EQ(100, InvBagGridMeasure(even, INV_BAG_STYLE_CHAINED, 6).y);
    // Wide: as many columns as fit, at least five.
    EXPECT_EQ(7u, InvBagGridMake(INV_BAG_STYLE_WIDE, 300, 0).columns);
    EXPECT_EQ(5u, InvBagGridMake(INV_BAG_STYLE_WIDE, 100, 0).columns);
    EXPECT_EQ(1, InvBagGridMeasure(plain, 0, 0).y);
}

TEST(InvVisibility, EachPartShowsTheStateOfItsBits) {
    struct Case {
        uint32_t part, flags, state;
        unsigned text;
    };
    const Case cases[] = {
        { INV_VIS_CAPE, 0x3, 0, 812 },        { INV_VIS_CAPE, 0x1, 2, 813 },  { INV_VIS_CAPE, 0x2, 5, 815 },
        { INV_VIS_CAPE, 0xfc, 6, 817 },       { INV_VIS_HELM, 0xc, 0, 812 },  { INV_VIS_HELM, 0x8 | 0x3, 4, 814 },
        { INV_VIS_HELM, 0, 3, 816 },          { INV_VIS_COSTUME1, 0x30, 1, 89054 },
        { INV_VIS_COSTUME1, 0x10, 2, 813 },   { INV_VIS_COSTUME2, 0x80, 4, 814 },
        { INV_VIS_COSTUME2, 0x3f, 3, 816 },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.state, InvVisState(c.part, c.flags)) << c.part << " " << c.flags;
        EXPECT_EQ(c.text, InvVisStateText(c.state)) << c.state;
    }
    EXPECT_EQ(100298u, InvVisStateText(7));
}

} // namespace
