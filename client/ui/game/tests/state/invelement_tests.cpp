// The element bag over the real item client: which elements get a slot,
// what the bag accepts and the moves its drops broadcast.

#include "client/const/constitem.h"
#include "client/ui/game/invelementbag.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/tests/state/invtest.h"
#include "engine/controls/ctltext.h"

namespace {

// The local element table: 1 to 36 shown at positions 0 to 35, 37 hidden,
// 0 and 38 to 40 without a position.
constexpr unsigned SHOWN_ELEMENTS = 36;

class InvElementTest : public InvFixture {
protected:
    void SetUp () override {
        InvFixture::SetUp();
        OwnInventory({ 10 });
        ASSERT_TRUE(Receive({ 318, 1, 5, 5, 300, ITEM_ELEMENTS, 0 }));
        Item(1, ITEM_TYPE_PLAIN);                                     // no element
        Item(2, ITEM_TYPE_PLAIN, 0, { Mod(ITEM_MOD_ELEMENT, 5) }, 1);
        Item(3, ITEM_TYPE_PLAIN, 0, { Mod(ITEM_MOD_ELEMENT, 5) }, 2);
        Item(4, ITEM_TYPE_PLAIN, 0, { Mod(ITEM_MOD_ELEMENT, 37) });   // hidden
        Item(5, ITEM_TYPE_PLAIN, 0, { Mod(ITEM_MOD_ELEMENT, 38) });   // without position
        Item(6, ITEM_TYPE_PLAIN, 0, { Mod(ITEM_MOD_ELEMENT, 2) }, 7);
        Put(6, 300, 2);
        Watch(UI_MSG_INVENTORY_ACTION, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
        m_bag = FrameCreate(m_root, 0x1000, 1, InvElementBagProc, FrameMsgFromValue(5), nullptr);
        FrameSetRect(m_bag, { 0, 0 }, { 208, 244 });
        TakeBroadcasts();
    }
    void TearDown () override {
        FrameDestroy(m_bag);
        InvFixture::TearDown();
    }
    FrameId Slot (unsigned element) const {
        return FrameGetChild(m_bag, InvElementChildCode(element));
    }
    uint32_t Query (uint32_t type, uint32_t item) const {
        uint32_t     answer = 0;
        FrameDragMsg drag   = Drag(type, &item, &answer);
        Deliver(m_bag, FRAME_MSG_DRAG_OVER, &drag);
        return answer;
    }
    void Drop (uint32_t item, uint32_t modifiers = 0) const {
        uint32_t     answer = 3;
        FrameDragMsg drag   = Drag(INV_DRAG_ITEM, &item, &answer, modifiers);
        Deliver(m_bag, FRAME_MSG_DROP, &drag);
    }
    FrameId m_bag = 0;
};

TEST_F(InvElementTest, ShownElementsGetSlotsThreeToARowFromTheTop) {
    const MathVec2 full = InvElementBagMeasure(40);
    EXPECT_EQ(208.0f, full.x);
    EXPECT_EQ(284.0f, full.y);
    EXPECT_EQ(24.0f, InvElementBagMeasure(1).y);
    MathVec2 size = {};
    FrameMsgMeasure measure = { 300, 300, &size };
    Deliver(m_bag, FRAME_MSG_MEASURE, &measure);
    EXPECT_EQ(12.0f * 20 + 4, size.y);

    for (unsigned element : { 0u, 37u, 38u, 40u, ITEM_ELEMENTS })
        EXPECT_FALSE(InvElementShown(element)) << element;
    unsigned shown = 0;
    for (unsigned element = 0; element < ITEM_ELEMENTS; ++element)
        shown += InvElementShown(element);
    EXPECT_EQ(SHOWN_ELEMENTS, shown);

    FrameRectLayoutPass();
    const MathRect bag = FrameGetWindowRect(m_bag);
    const struct { unsigned element; float x, y; } cases[] = {
        { 1, 4, 224 }, { 2, 74, 224 }, { 3, 144, 224 }, { 4, 4, 204 }, { 36, 144, 4 },
    };
    for (const auto & c : cases) {
        const MathRect rect = FrameGetWindowRect(Slot(c.element));
        EXPECT_EQ(c.x, rect.x0 - bag.x0) << c.element;
        EXPECT_EQ(c.y, rect.y0 - bag.y0) << c.element;
        EXPECT_EQ(60.0f, rect.x1 - rect.x0);
    }
}

TEST_F(InvElementTest, OnlyItemsOfAShownElementAreTakenAndMovedToTheirSlot) {
    for (uint32_t item : { 1u, 4u, 5u }) {
        EXPECT_EQ(0u, Query(INV_DRAG_ITEM, item)) << item;
        Drop(item);
    }
    EXPECT_EQ(0u, Query(INV_DRAG_BAG, 2));
    EXPECT_TRUE(TakeBroadcasts().empty());

    EXPECT_EQ(3u, Query(INV_DRAG_ITEM, 2));
    Drop(2, 0x4);  // a shift drop of one item does not ask how many
    Drop(3, 0x4);
    Drop(3);
    InvSlotDrop tab = { 3, 0 };  // as a storage tab hands it on
    FrameSendMsg(m_bag, INV_ELEMENT_BAG_MSG_MOVE_HERE, &tab, nullptr);
    const auto words = TakeBroadcastWords();
    ASSERT_EQ(4u, words.size());
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_INVENTORY_ACTION, 2, 5, 5, 0 }), words[0]);
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_INVENTORY_ACTION, 3, 5, 5, 1 }), words[1]);
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_INVENTORY_ACTION, 3, 5, 5, 0 }), words[2]);
    EXPECT_EQ(words[2], words[3]);
}

TEST_F(InvElementTest, SlotsFollowTheBagAndShowTheirLook) {
    const auto countText = [&](unsigned element) {
        FrameMsgPaint paint = { 0, 60, 16, { 0, 0, 60, 16 }, { 0, 0, 60, 16 } };
        Deliver(Slot(element), FRAME_MSG_PAINT, &paint);
        TArray<wchar_t> text;
        CtlTextGetCodedText(FrameGetChild(Slot(element), 1), &text);
        Argb color = 0;
        FrameSendMsg(FrameGetChild(Slot(element), 1), CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return std::make_pair(std::wstring(text.Ptr()), color);
    };
    EXPECT_EQ(std::wstring(TextEncodeParams(4, { { 1, 7 } })), countText(2).first);
    EXPECT_EQ(0xffffeab8u, countText(2).second);
    EXPECT_EQ(std::wstring(TextEncodeParams(4, { { 1, 0 } })), countText(5).first);
    EXPECT_EQ(0xffa0a0a0u, countText(5).second);
    // Under a drag of its element the empty slot turns white; leaving the bag
    // takes it back.
    Query(INV_DRAG_ITEM, 2);
    EXPECT_EQ(0xffffffffu, countText(5).second);
    Deliver(m_bag, FRAME_MSG_DRAG_HOVER, FrameMsgFromValue(0));
    EXPECT_EQ(0xffa0a0a0u, countText(5).second);

    Put(3, 300, 5);
    EXPECT_EQ(std::wstring(TextEncodeParams(4, { { 1, 2 } })), countText(5).first);
    Move(6, 100, 0);
    EXPECT_EQ(std::wstring(TextEncodeParams(4, { { 1, 0 } })), countText(2).first);
}

} // namespace
