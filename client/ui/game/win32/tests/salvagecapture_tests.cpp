// The salvage window as a player sees it, drawn by the real Direct3D 9 back
// end from synthetic sheets whose cells show their index: a component's
// choice and the materials' choice in the list, the kit's picture under
// the list once the materials are chosen. With QV_CAPTURE_DUMP set
// the capture is also written there as a PPM picture.

#include "client/ui/game/invsalvage.h"

#include "client/char/chcli_local.h"
#include "client/item/itcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "engine/controls/ctlframelist.h"

#include <vector>

namespace {

constexpr uint32_t SVCAP_KITS    = 144535;  // three of 64 x 64
constexpr uint32_t SVCAP_ICONS   = 175137;  // the materials' icon is cell 3

HArchive SvCapOpenArt () {
    std::vector<UiTestArt> arts = UiTestIconArt();
    arts.insert(arts.end(), { { SVCAP_KITS, { 256, 64 }, { 64, 64 } },
                              { SVCAP_ICONS, { 256, 256 }, { 64, 64 } },
                              { 157728, { 256, 256 }, { 52, 64 } },
                              { 157726, { 256, 256 }, { 52, 64 } } });
    return UiTestOpenArtArchive("svcap", arts);
}

class SalvageCapture : public GmWindowCaptureFixture<SvCapOpenArt> {
protected:
    void SetUp () override {
        GmWindowCaptureFixture<SvCapOpenArt>::SetUp();
        s_uicapSize = { 480, 560 };
        In([] {
            NoStrings(L"svcap_strings.dat");
            MissionCliGetContext()->playerId = 3;
            CharCliPlayerGrow(CharCliContextGet(), 3, "capture")->agent = 9;
        });
    }
};

constexpr MathVec2 SVCAP_POS  = { 20, 228 };  // the capture is the screen's top 560 rows
constexpr MathVec2 SVCAP_SIZE = { 360, 480 };

TEST_F(SalvageCapture, TheMaterialsChoiceShowsItsIconAndTheKit) {
    In([&] {
        ASSERT_TRUE(ItInvCreate(1, false));
        ItemCliInventory * inventory = ItInvFind(1);
        ASSERT_TRUE(ItBagCreate(inventory, 1, 0, 100, 10, 0));
        for (unsigned id : { 10u, 11u, 20u }) {
            ItCItem * item = ItItemCreate(id);
            ItItemApplyGeneral(item, 0, 11, 0, 0, id == 20 ? 0 : 5, 0, 0, 0);
            ItItemApplyDetails(item, 0, 1, L"", 0, nullptr);
            ASSERT_TRUE(ItItemPut(item, ItBagFind(100), id == 20 ? 2 : id - 10));
        }
        InvSalvageCreate create = { 10, { 11, 0, 0 }, 10, 20 };
        m_window = FrameCreate(0, 0, 1, SalvageProc, &create, nullptr);
        FrameSetRect(m_window, SVCAP_POS, SVCAP_SIZE);
        const FrameId list = FrameGetChild(m_window, INV_SALVAGE_CHILD_LIST);
        FrameSendMsg(list, CTL_FRAMELIST_MSG_SELECT_ITEM, FrameMsgFromValue(INV_SALVAGE_MATERIALS), nullptr);
        FrameNotify(list, CTL_FRAMELIST_NOTIFY_SELECT, INV_SALVAGE_MATERIALS, nullptr);
    });
    ASSERT_TRUE(m_window);
    Capture();
    Dump("salvagecapture");

    const UiCapRect window = UiCapFromFrame(SVCAP_POS, SVCAP_SIZE);
    ExpectCellUpright("the materials' icon", SVCAP_ICONS, 3, window);
    const UiCapRect materials = FindCell(SVCAP_ICONS, 3, window);
    EXPECT_NEAR(39, materials.x1 - materials.x0, 2);
    EXPECT_NEAR(48, materials.y1 - materials.y0, 2);
    // The kit's picture, at half its art's size, at the left under the list.
    const UiCapRect kit = FindCell(SVCAP_KITS, 0, window);
    ASSERT_FALSE(kit.Empty()) << "the kit's picture";
    EXPECT_NEAR(32, kit.x1 - kit.x0, 2);
    EXPECT_GT(kit.y0, materials.y1);
    EXPECT_LT(kit.x0, window.x0 + 16);
}

} // namespace
