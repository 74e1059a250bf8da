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
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr unsigned ROW_DYE   = 11;
constexpr uint32_t DYE_RED   = 401;  // one item
constexpr uint32_t DYE_BLUE  = 402;  // a stack of two
constexpr uint32_t ITEM_TYPE_DYE = 10;
enum : FrameChildCode { APPLY = 0, SLOT_0 = 2, PREVIEW = 6 };

class GmDyeTest : public GmWindowFixture {
protected:
    // A detailed item of the type with one modifier word (0: none).
    void Item (uint32_t id, unsigned type, unsigned quantity, uint32_t modifier) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, type, 0, 0, 0, 0, 0, 10 }));
        if (modifier)
            ASSERT_TRUE(Receive({ 351, id, 0, quantity, (uintptr_t) L"", 1, modifier }));
        else
            ASSERT_TRUE(Receive({ 351, id, 0, quantity, (uintptr_t) L"", 0 }));
    }
    void Dye (uint32_t id, unsigned quantity, uint32_t colors) {
        Item(id, ITEM_TYPE_DYE, quantity, ITEM_MOD_DYE << 20 | colors);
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
    void Put (unsigned slot, uint32_t dye) const {
        FrameSendMsg(Child(SLOT_0 + slot), GM_DYE_MSG_SET_DYE, FrameMsgFromValue(dye), nullptr);
    }
};

TEST_F(GmDyeTest, AOneItemStackMovesAndApplySendsTheFilledSlotsInOrder) {
    const unsigned chestType = TypeOfSlot(2);
    ASSERT_NE(~0u, chestType);
    constexpr uint32_t COAT = 500;
    Item(COAT, chestType, 1, 0);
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

TEST_F(GmDyeTest, TwoDyesOfOneColourDisableApply) {
    constexpr uint32_t COAT = 500, DYE_RED_2 = 403;
    Item(COAT, TypeOfSlot(2), 1, 0);
    Dye(DYE_RED, 1, 3);
    Dye(DYE_RED_2, 1, 3);
    ASSERT_TRUE(Open(DYE_RED, COAT));
    Put(1, DYE_RED_2);
    EXPECT_FALSE(FrameIsEnabled(Child(APPLY)));
    Put(1, 0);
    EXPECT_TRUE(FrameIsEnabled(Child(APPLY)));
}

} // namespace
