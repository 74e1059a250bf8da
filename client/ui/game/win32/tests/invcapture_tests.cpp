// The inventory window as a player sees it, drawn by the real Direct3D 9
// back end from synthetic sheets whose cells show their index and placed by
// the local world's forms: the decorative divider above the equipment
// pane's background, the bag bar with the trash below it, and the open
// bag's grid below that. With
// QV_CAPTURE_DUMP set the capture is also written there as a PPM picture.

#include "client/ui/game/inv.h"

#include "client/char/chcli_local.h"
#include "client/item/itcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/uiicon.h"

#include <vector>

namespace {

constexpr uint32_t INVCAP_SLOTS     = 157728;  // 20 backgrounds of 52 x 64
constexpr uint32_t INVCAP_TRASH     = 122676;
constexpr uint32_t INVCAP_EQUIPMENT = 134757;  // the own character's background
constexpr uint32_t INVCAP_ICON      = 197730;
constexpr uint32_t INVCAP_ITEM_MODEL = 0x5300;
constexpr uint32_t INVCAP_OVERLAYS  = 108154;
constexpr uint32_t INVCAP_EMPTY_SLOT = 108152;  // the item image's empty background
constexpr uint32_t INVCAP_BAG_FRAME = 134698;  // a frame art: clear inside its border
constexpr uint32_t INVCAP_DIVIDER   = 976020;  // the plain decorative frame

HArchive InvCapOpenArt () {
    // The item image's overlays as frames, clear inside, so that the slot
    // backgrounds and icons under them show.
    std::vector<UiTestArt> arts = UiTestIconArt();
    for (UiTestArt & art : arts)
        if (art.fileId == INVCAP_OVERLAYS)
            art.frameCells = 4;
    arts.insert(arts.end(), { { INVCAP_SLOTS, { 260, 256 }, { 52, 64 } },
                              { 157726, { 260, 256 }, { 52, 64 } },
                              { INVCAP_TRASH, { 32, 32 }, { 32, 32 } },
                              { INVCAP_BAG_FRAME, { 32, 32 }, { 32, 32 }, 1 },
                              { INVCAP_DIVIDER, { 64, 16 }, { 64, 16 } },
                              { INVCAP_EQUIPMENT, { 256, 256 }, { 256, 256 } },
                              { 229440, { 256, 256 }, { 256, 256 } },
                              { 157730, { 128, 64 }, { 24, 24 } },
                              { 157732, { 64, 32 }, { 24, 24 } },
                              { 152636, { 32, 32 }, { 32, 32 } } });
    HArchive archive = UiTestOpenArtArchive("invcap", arts);
    // The items' model file carries the icon art as its interface picture.
    const std::vector<uint8_t> picture = UiTestEncodeSheetBytes(INVCAP_ICON, { 64, 64 }, { 64, 64 });
    if (archive && !UiTestWriteArchiveFile(archive, INVCAP_ITEM_MODEL, picture.data(), (unsigned) picture.size(), 1))
        ADD_FAILURE() << "the items' picture";
    return archive;
}

class InvCapture : public GmCaptureFixture<InvCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<InvCapOpenArt>::SetUp();
        s_uicapSize = { 480, 720 };
        In([] {
            NoStrings(L"invcap_strings.dat");
            MissionCliGetContext()->playerId  = 3;
            MissionCliGetContext()->map       = MISSION_MAP_OUTPOST;
            MissionCliGetContext()->missionId = 1;
            CharCliPlayerGrow(CharCliContextGet(), 3, "capture")->agent = 9;
            FrameLoadForms(UiCapWinPath(QV_INVCAP_FORMS).c_str());
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_window);
            TextReleaseBuffers();
        });
        UiIconDestroyAll();
        UiCaptureFixture::TearDown();
    }

    FrameId m_window = 0;
};

constexpr MathVec2 INVCAP_POS  = { 20, 60 };
constexpr MathVec2 INVCAP_SIZE = { 300, 680 };

TEST_F(InvCapture, TheWindowShowsItsBagBarEquipmentAndOpenBag) {
    In([&] {
        ASSERT_TRUE(ItInvCreate(1, false));
        ItemCliInventory * inventory = ItInvFind(1);
        auto item = [](unsigned id, unsigned type) {
            ItCItem * made = ItItemCreate(id);
            ItItemApplyGeneral(made, INVCAP_ITEM_MODEL, type, 0, 0, 0, 0, 0, 0);
            ItItemApplyDetails(made, 0, 1, L"", 0, nullptr);
            return made;
        };
        for (unsigned slot : { 0u, 1u }) {
            item(60 + slot, ITEM_TYPE_BAG);
            ASSERT_TRUE(ItBagCreate(inventory, 1, slot, 100 + slot, 10, 60 + slot));
        }
        ASSERT_TRUE(ItBagCreate(inventory, 2, 0, 200, ITEM_EQUIP_SLOTS, 0));
        for (unsigned i = 0; i < 3; ++i)
            ASSERT_TRUE(ItItemPut(item(70 + i, 11), ItBagFind(100), i * 2));
        m_window = FrameCreate(0, 0, 1, InventoryProc, nullptr, nullptr);
        FrameSetRect(m_window, INVCAP_POS, INVCAP_SIZE);
        FrameSendMsg(m_window, INV_MSG_OPEN_BAG_KEY, FrameMsgFromValue(0), nullptr);
    });
    ASSERT_TRUE(m_window);
    Capture();
    Dump("invcapture");

    const UiCapRect window = UiCapFromFrame(INVCAP_POS, INVCAP_SIZE);
    const UiCapRect pane   = FindCell(INVCAP_EQUIPMENT, 0, window);
    ASSERT_FALSE(pane.Empty()) << "the own equipment background";
    const UiCapRect divider = FindCell(INVCAP_DIVIDER, 0, window);
    ASSERT_FALSE(divider.Empty()) << "the divider";
    EXPECT_LE(divider.y1, pane.y0 + 1) << "the divider above the pane";
    EXPECT_GT(divider.x1 - divider.x0, (pane.x1 - pane.x0) * 3 / 4) << "the divider across the pane";
    ExpectCellUpright("trash", INVCAP_TRASH, 0, window);
    const UiCapRect trash = FindCell(INVCAP_TRASH, 0, window);
    EXPECT_GT(trash.y0, pane.y1) << "the bag bar below the pane";
    // The open bag of 10 slots below the bar: two rows of five on a 41 by
    // 50 pitch inside its frame.
    const UiCapRect bag = FindCell(INVCAP_BAG_FRAME, 0, { window.x0, trash.y1, window.x1, window.y1 });
    ASSERT_FALSE(bag.Empty()) << "the open bag's frame";
    EXPECT_NEAR(5 * 41 + 6, bag.x1 - bag.x0, 2);
    EXPECT_NEAR(2 * 50 + 6, bag.y1 - bag.y0, 2);
    // Items lie in slots 0, 2 and 4 of the top row: their icons cover the
    // empty slot's background, which the slots between them show.
    for (int slot = 0; slot < 5; ++slot) {
        const UiCapRect at = { bag.x0 + 3 + 41 * slot, bag.y0 + 3, bag.x0 + 3 + 41 * slot + 39, bag.y0 + 51 };
        EXPECT_EQ(slot % 2 == 0, FindCell(INVCAP_EMPTY_SLOT, 0, at).Empty()) << "slot " << slot;
    }
}

} // namespace
