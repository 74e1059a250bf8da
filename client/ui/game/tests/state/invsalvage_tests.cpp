// The salvage window over the game view and the real item client: what the
// server's prompt opens, the choices offered and the requests each way of
// leaving the window sends.

#include "client/ui/game/gmfloat.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invsalvage.h"
#include "client/ui/game/tests/state/invtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/dialog/dlgmsg.h"

namespace {

constexpr unsigned SALVAGE_ROW = 40;

TEST(InvSalvage, ChanceFallsThreeARankAndNeverBelowZero) {
    const struct { unsigned model, ranks, chance; } cases[] = {
        { 0, 0, 50 }, { 0, 1, 47 }, { 0, 13, 11 }, { 0, 16, 2 }, { 0, 17, 0 }, { 0, 20, 0 }, { 6, 0, 0 }, { 10, 2, 44 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.chance, InvSalvageChance(c.model, c.ranks)) << c.model << " " << c.ranks;
}

class InvSalvageTest : public InvFixture {
protected:
    void SetUp () override {
        InvFixture::SetUp();
        OwnInventory({ 10 });
        Salvageable(10, 0, 5);       // the target, with a crafting formula
        Salvageable(11, 0, 5);       // its components
        Salvageable(12, 0, 5);
        Salvageable(13, 0x100, 5);   // no materials
        Salvageable(14, 0, 0);       // no crafting formula
        Salvageable(15, 0, 5, {}, 2);  // a stack
        Salvageable(20, 0, 0, { Mod(606, 2) });  // kits of models 2 and 6
        Salvageable(21, 0, 0, { Mod(606, 6) });
        Put(10, 100, 0);
        Put(20, 100, 1);
        Put(21, 100, 2);
        Put(15, 100, 3);
        Watch(UI_MSG_ITEM_DRAG_STATE, { GsField::WORD, GsField::WORD });
        TakeSent();
    }
    void Salvageable (unsigned id, uint32_t flags, unsigned formulaWord, std::vector<uint32_t> code = {},
                      unsigned quantity = 1) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, ITEM_TYPE_PLAIN, 0, 0, formulaWord, 0, flags, 10 }));
        std::vector<uintptr_t> words = { 351, id, 0, quantity, (uintptr_t) L"", code.size() };
        words.insert(words.end(), code.begin(), code.end());
        ASSERT_TRUE(Receive(words));
    }
    // A kit dropped on the item, then the server's prompt.
    FrameId Prompt (uint32_t item, uint32_t kit, uint32_t option1, uint32_t option2 = 0) {
        uint32_t state[2] = { item, kit };
        FrameBroadcastMsg(UI_MSG_ITEM_DRAG_STATE, state, nullptr);
        const uint32_t rest[3] = { option2, 0, 0 };
        EXPECT_TRUE(Receive({ 354, item, option1, 3, (uintptr_t) rest }));
        TakeBroadcasts();
        return GmFloatingDialogFind(m_view, SALVAGE_ROW);
    }
    static FrameId List (FrameId window) {
        return FrameGetChild(window, INV_SALVAGE_CHILD_LIST);
    }
    static void Click (FrameId window, FrameChildCode button) {
        FrameSendMsg(FrameGetChild(window, button), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    }
    std::vector<std::vector<uint32_t>> Sent () {
        std::vector<std::vector<uint32_t>> sent;
        for (const GameStateSent & message : TakeSent())
            sent.push_back(message.id == 121 ? std::vector<uint32_t>{ 121, message.Word(1) } : std::vector<uint32_t>{ message.id });
        return sent;
    }
};

TEST_F(InvSalvageTest, SalvageWithoutChoosingTakesTheFirstComponent) {
    const FrameId window = Prompt(10, 20, 0, 12);
    ASSERT_TRUE(window);
    EXPECT_FALSE(CtlFrameListGetItemFrameId(List(window), 0));
    EXPECT_TRUE(CtlFrameListGetItemFrameId(List(window), 1));
    EXPECT_TRUE(CtlFrameListGetItemFrameId(List(window), INV_SALVAGE_MATERIALS));
    Click(window, INV_SALVAGE_CHILD_SALVAGE);
    EXPECT_FALSE(FrameIsValid(window));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 121, 1 } }), Sent());
    // Not a stack: the pending salvage is cleared.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_ITEM_DRAG_STATE, 0, 0 } }), TakeBroadcastWords());
}

TEST_F(InvSalvageTest, MaterialsOfAnItemWithComponentsAskFirst) {
    const FrameId window = Prompt(10, 20, 11);
    ASSERT_TRUE(window);
    const FrameId materials = CtlFrameListGetItemFrameId(List(window), INV_SALVAGE_MATERIALS);
    ASSERT_TRUE(materials);
    FrameMouseMsg down = { 0, 0, 5, 5, 1, 1, 0 };
    Deliver(materials, FRAME_MSG_MOUSE_DOWN, &down);
    Click(window, INV_SALVAGE_CHILD_SALVAGE);
    const FrameId ask = FrameGetChild(window, INV_SALVAGE_CHILD_CONFIRM);
    ASSERT_TRUE(ask);
    EXPECT_FALSE(FrameIsEnabled(window));
    FrameNotify(ask, DLG_MSG_NOTIFY_BTN4, 0, nullptr);  // no
    EXPECT_TRUE(FrameIsEnabled(window));
    EXPECT_TRUE(Sent().empty());
    // Closing the window is cancelling.
    FrameClose(window);
    EXPECT_FALSE(FrameIsValid(window));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 118 } }), Sent());
}

TEST_F(InvSalvageTest, MaterialsAreOfferedOnlyWhereTheyCanBeSalvaged) {
    const struct { uint32_t item, kit; bool materials; } cases[] = {
        { 10, 20, true }, { 10, 21, false }, { 13, 20, false }, { 14, 20, false },
    };
    for (const auto & c : cases) {
        InvSalvageCreate create = { c.item, { 11, 0, 0 }, c.item, c.kit };
        const FrameId window = FrameCreate(m_root, 0, 1, SalvageProc, &create, nullptr);
        EXPECT_EQ(c.materials, CtlFrameListGetItemFrameId(List(window), INV_SALVAGE_MATERIALS) != 0) << c.item << " " << c.kit;
        FrameDestroy(window);
    }
    // Without a component, a stack's materials go at once and the window
    // waits, disabled, for the next prompt.
    InvSalvageCreate create = { 15, { 0, 0, 0 }, 15, 20 };
    const FrameId window = FrameCreate(m_root, 0, 1, SalvageProc, &create, nullptr);
    Click(window, INV_SALVAGE_CHILD_SALVAGE);
    ASSERT_TRUE(FrameIsValid(window));
    EXPECT_FALSE(FrameIsEnabled(window));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 120 } }), Sent());
    TakeBroadcasts();
    FrameDestroy(window);
    EXPECT_TRUE(TakeBroadcasts().empty()) << "a stack keeps its pending salvage";
}

TEST_F(InvSalvageTest, PromptsWithoutAChoiceAskOrRefuse) {
    EXPECT_FALSE(Prompt(10, 20, 0));
    ASSERT_TRUE(FrameGetChild(m_view, 108));
    FrameNotify(FrameGetChild(m_view, 108), DLG_MSG_NOTIFY_BTN6, 0, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 120 } }), Sent());
    EXPECT_FALSE(Prompt(14, 20, 11));
    EXPECT_TRUE(FrameGetChild(m_view, 109));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 118 } }), Sent());
    // The server's close takes the window away.
    ASSERT_TRUE(Prompt(10, 20, 11));
    ASSERT_TRUE(Receive({ 355 }));
    EXPECT_FALSE(GmFloatingDialogFind(m_view, SALVAGE_ROW));
}

} // namespace
