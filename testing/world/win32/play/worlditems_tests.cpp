// Items on the world's map: the world hands the player an inventory with a
// weapon and a chest armour and a hero with an inventory of its own. Items
// dropped on the inventory window's equipment slots, as the frame system
// delivers a drop, are equipped: on the own character by request 46, on the
// hero by request 47, which the world's transcript shows.

#include "testing/world/win32/play/worldplay.h"
#include "testing/world/worlditems.h"

#include "client/item/itcli.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/inv.h"
#include "client/ui/game/invequipment.h"
#include "client/ui/game/invslot.h"
#include "client/ui/uigame.h"
#include "engine/frame/frinput.h"

#include <string>
#include <vector>

namespace {

constexpr char     ITEMS_SHOTS_DIR[] = QV_ITEMS_SHOTS_DIR;
constexpr unsigned ROW_INVENTORY     = 17;
constexpr unsigned SLOT_WEAPON       = 0;
constexpr unsigned SLOT_CHEST        = 2;
// The client's seconds for a window to fade in.
constexpr double   ITEMS_SETTLE_S    = 1.0;

class WorldItems : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(ITEMS_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    // On the context's thread: the inventory window opened, its equipment
    // pane showing the agent (0: the own character, as it opens), and the
    // item dropped on the equip slot; the drop's answer.
    static uint32_t DropOnEquipSlot (uint32_t agent, unsigned slot, uint32_t item) {
        const FrameId view   = WorldPlayFind(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id;
        FrameId       window = GmFloatingDialogFind(view, ROW_INVENTORY);
        if (!window)
            window = GmFloatingDialogOpen(view, ROW_INVENTORY);
        const FrameId pane = FrameGetChild(window, INV_CHILD_EQUIPMENT);
        if (agent)
            FrameSendMsg(pane, INV_EQUIPMENT_MSG_SHOW_AGENT, &agent, nullptr);
        const FrameId target = FrameGetChild(pane, INV_EQUIPMENT_CHILD_SLOT_FIRST + (FrameChildCode) slot);
        if (!target)
            return 0;
        uint32_t     answer = 0;
        FrameDragMsg drag   = { 0, 0, INV_DRAG_ITEM, &item, (uintptr_t) &answer, 0, 0 };
        FrameMsgSend(FrameLookup(target), FRAME_MSG_DRAG_OVER, &drag, nullptr);
        if (answer)
            FrameMsgSend(FrameLookup(target), FRAME_MSG_DROP, &drag, nullptr);
        return answer;
    }

    void Shoot (const std::string & name) {
        ASSERT_TRUE(WaitClientSeconds(ITEMS_SETTLE_S));
        const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        ASSERT_GT(shot.width, 0u);
        const std::vector<uint8_t> bgr = shot.Bgr();
        EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(ITEMS_SHOTS_DIR) + "/" + name + ".bmp"), bgr.data(),
                                     shot.width, shot.height));
    }
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldItems, ItemsDroppedOnTheEquipmentSlotsAreEquippedOnTheCharacterAndTheHero) {
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForLine("game: map loaded by Ayla Demo"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    // The items and the hero follow the opening.
    ASSERT_TRUE(WaitOnContext([] { return ItemCliValidate(WORLD_ITEMS_ARMOR) && ItemCliValidate(WORLD_ITEMS_WEAPON); }));

    EXPECT_NE(0u, WorldPlayOnContext<uint32_t>([] { return DropOnEquipSlot(0, SLOT_CHEST, WORLD_ITEMS_ARMOR); }));
    ASSERT_TRUE(WaitForLine("game <- 46"));
    Shoot("inventory");
    EXPECT_NE(0u, WorldPlayOnContext<uint32_t>(
                      [] { return DropOnEquipSlot(WORLD_ITEMS_HERO_AGENT, SLOT_WEAPON, WORLD_ITEMS_WEAPON); }));
    ASSERT_TRUE(WaitForLine("game <- 47"));
}
