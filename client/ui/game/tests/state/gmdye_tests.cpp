// The dye window over the real item client, opened by the game view on the
// inventory's broadcast: a one-item dye stack moves between slots, Apply
// sends the filled slots in order and the preview closes in on the item's
// body part.

#include "client/ui/game/gmdye.h"

#include "client/item/itcli.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/tests/state/invtest.h"
#include "client/const/constcolor.h"
#include "client/const/constitem.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frinput.h"

namespace {

constexpr unsigned ROW_DYE   = 11;
constexpr uint32_t DYE_RED   = 401;  // one item
constexpr uint32_t DYE_BLUE  = 402;  // a stack of two
constexpr uint32_t ITEM_TYPE_DYE = 10;
enum : FrameChildCode { APPLY = 0, SLOT_0 = 2, PREVIEW = 6 };

class GmDyeTest : public InvFixture {
protected:
    using InvFixture::Put;
    void Dye (uint32_t id, unsigned quantity, uint32_t colors) {
        Item(id, ITEM_TYPE_DYE, 0, { ITEM_MOD_DYE << 20 | colors }, quantity);
    }
    // An item type worn in the equipment slot.
    static unsigned TypeOfSlot (unsigned slot) {
        for (unsigned type = 0; type < 64; ++type)
            if (ItemCliGetTypeEquipSlot(type) == slot)
                return type;
        return ~0u;
    }
    FrameId Open (uint32_t dye, uint32_t item) {
        uint32_t open[2] = { dye, item };
        FrameBroadcastMsg(UI_MSG_OPEN_DYE, open, nullptr);
        return GmFloatingDialogFind(m_view, ROW_DYE);
    }
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(GmFloatingDialogFind(m_view, ROW_DYE), code); }
    uint32_t SlotDye (unsigned slot) const {
        uint32_t item = 0;
        FrameSendMsg(Child(SLOT_0 + slot), GM_CTL_ITEM_IMAGE_MSG_GET_ITEM, nullptr, &item);
        return item;
    }
    // A drag of the frame system over the frame, dropped when drop is set; the target's answer.
    static uint32_t Drag (FrameId frame, uint32_t type, uint32_t item, bool drop) {
        uint32_t     answer = 0;
        FrameDragMsg drag   = { 0, 0, type, &item, (uintptr_t) &answer, 0, 0 };
        FrameMsgSend(FrameLookup(frame), FRAME_MSG_DRAG_OVER, &drag, nullptr);
        if (drop && answer)
            FrameMsgSend(FrameLookup(frame), FRAME_MSG_DROP, &drag, nullptr);
        return answer;
    }
    void Put (unsigned slot, uint32_t dye) const {
        FrameSendMsg(Child(SLOT_0 + slot), GM_DYE_MSG_SET_DYE, FrameMsgFromValue(dye), nullptr);
    }
};

TEST_F(GmDyeTest, AOneItemStackMovesAndApplySendsTheFilledSlotsInOrder) {
    const unsigned chestType = TypeOfSlot(2);
    ASSERT_NE(~0u, chestType);
    constexpr uint32_t COAT = 500;
    Item(COAT, chestType);
    Dye(DYE_RED, 1, 3);
    Dye(DYE_BLUE, 2, 5);
    ASSERT_TRUE(Open(DYE_RED, COAT));
    EXPECT_EQ(DYE_RED, SlotDye(0));
    EXPECT_TRUE(FrameIsEnabled(Child(APPLY))) << "one colour on an item without colours";

    Put(2, DYE_RED);
    EXPECT_EQ(0u, SlotDye(0)) << "the one red dye left the first slot";
    EXPECT_EQ(DYE_RED, SlotDye(2));
    Put(1, DYE_BLUE);
    Put(3, DYE_BLUE);
    EXPECT_EQ(DYE_BLUE, SlotDye(1)) << "a stack of two fills two slots";
    EXPECT_TRUE(FrameIsEnabled(Child(APPLY)));

    const GmDollState preview = GmDollGetState(Child(PREVIEW));
    EXPECT_EQ(COAT, preview.items[2]) << "the coat dressed in its slot";
    EXPECT_TRUE(preview.focusPart == GM_DOLL_PART_CHEST || preview.pendingPart == GM_DOLL_PART_CHEST);

    TakeSent();
    TakeSounds();
    FrameSendMsg(Child(APPLY), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    const auto sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(104u, sent[0].id);
    EXPECT_EQ(COAT, sent[0].Word(1));
    ASSERT_EQ(3u, sent[0].Word(2));
    EXPECT_EQ(DYE_BLUE, sent[0].Word(3));
    EXPECT_EQ(DYE_RED, sent[0].Word(4));
    EXPECT_EQ(DYE_BLUE, sent[0].Word(5));
    ASSERT_EQ(1u, TakeSounds().size());
    EXPECT_FALSE(GmFloatingDialogFind(m_view, ROW_DYE)) << "Apply closes the window";
}

TEST_F(GmDyeTest, DyesAndItemsAreDraggedInAndOut) {
    constexpr uint32_t COAT = 500, BOOTS = 501;
    Item(COAT, TypeOfSlot(2));
    Item(BOOTS, TypeOfSlot(5));
    OwnInventory({ 4 });
    Put(BOOTS, 100, 0);
    Dye(DYE_RED, 1, 3);
    Dye(DYE_BLUE, 2, 5);
    ASSERT_TRUE(Open(DYE_RED, COAT));
    const FrameId slot1 = Child(SLOT_0 + 1);
    EXPECT_FALSE(FrameHasTooltip(slot1)) << "an empty slot names no colours";

    EXPECT_EQ(0u, Drag(slot1, GM_DYE_DRAG_ITEM, COAT, false)) << "no dye";
    EXPECT_EQ(0u, Drag(slot1, 7, DYE_BLUE, false)) << "not a kind of drag a slot takes";
    EXPECT_EQ(GM_DYE_DRAG_ACCEPT, Drag(slot1, GM_DYE_DRAG_SLOT, DYE_BLUE, true));
    EXPECT_EQ(DYE_BLUE, SlotDye(1));
    EXPECT_TRUE(FrameHasTooltip(slot1));

    // The first button drags the dye out; the slot is empty at once.
    FrameMouseMsg mouse = { 0, 0, 5, 5, 1, 1, 0 };
    FrameMsgSend(FrameLookup(slot1), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    EXPECT_TRUE(FrameIsDragging());
    EXPECT_EQ(0u, SlotDye(1));
    EXPECT_FALSE(FrameHasTooltip(slot1));
    FrameDragCancel();

    // The preview takes items that can be dyed, not dyes.
    const FrameId preview = Child(PREVIEW);
    EXPECT_EQ(0u, Drag(preview, GM_DYE_DRAG_ITEM, DYE_BLUE, true));
    EXPECT_EQ(0u, Drag(preview, GM_DYE_DRAG_SLOT, BOOTS, true)) << "only items of the bags";
    EXPECT_EQ(GM_DYE_DRAG_ACCEPT, Drag(preview, GM_DYE_DRAG_ITEM, BOOTS, true));
    const GmDollState dressed = GmDollGetState(preview);
    EXPECT_EQ(BOOTS, dressed.items[5]);
    EXPECT_TRUE(dressed.focusPart == GM_DOLL_PART_FEET || dressed.pendingPart == GM_DOLL_PART_FEET);
}

TEST_F(GmDyeTest, ThePreviewRingTakesTheMixedColour) {
    constexpr uint32_t COAT = 500;
    Item(COAT, TypeOfSlot(2));
    Dye(DYE_RED, 1, 3);
    ASSERT_TRUE(Open(DYE_RED, COAT));
    uint8_t bgr[3] = {};
    ConstColorRecordToRgb(ConstItemGetColorMaterial(3, 0), bgr);
    const uint32_t red = 0xFF000000u | (uint32_t) bgr[2] << 16 | (uint32_t) bgr[1] << 8 | bgr[0];
    EXPECT_EQ(red, GmDollGetState(Child(PREVIEW)).ringColor);
    Put(0, 0);
    EXPECT_EQ(0xFF808080u, GmDollGetState(Child(PREVIEW)).ringColor) << "grey without dye";
}

TEST_F(GmDyeTest, TheItemsOwnColoursInAnyOrderAreRefused) {
    constexpr uint32_t COAT = 500, DYE_GREEN = 404, HAS_COLORS = 0x20000000;
    Item(COAT, TypeOfSlot(2), HAS_COLORS, { ITEM_MOD_DYE << 20 | 0x35 });
    Dye(DYE_RED, 1, 3);
    Dye(DYE_BLUE, 1, 5);
    Dye(DYE_GREEN, 1, 2);
    ASSERT_TRUE(Open(DYE_BLUE, COAT));
    Put(1, DYE_RED);
    EXPECT_FALSE(FrameIsEnabled(Child(APPLY))) << "blue and red on a red and blue coat";
    Put(1, DYE_GREEN);
    EXPECT_TRUE(FrameIsEnabled(Child(APPLY)));
}

TEST_F(GmDyeTest, TwoDyesOfOneColourDisableApply) {
    constexpr uint32_t COAT = 500, DYE_RED_2 = 403;
    Item(COAT, TypeOfSlot(2));
    Dye(DYE_RED, 1, 3);
    Dye(DYE_RED_2, 1, 3);
    ASSERT_TRUE(Open(DYE_RED, COAT));
    Put(1, DYE_RED_2);
    EXPECT_FALSE(FrameIsEnabled(Child(APPLY)));
    Put(1, 0);
    EXPECT_TRUE(FrameIsEnabled(Child(APPLY)));
}

} // namespace
