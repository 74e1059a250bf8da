// The vendor bag toggles as a player sees them, drawn by the real
// Direct3D 9 back end from a synthetic sheet whose cells show their index:
// one row of 32 by 32 toggles, the equipped items first, each toggle the
// cell of its bag and state.

#include "client/ui/game/vendor/vnbagselect.h"

#include "client/item/itcli_local.h"
#include "client/pref/pref.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"

namespace {

constexpr uint32_t VNCAP_BAGS  = 116978;  // 20 cells of 32 x 32
constexpr uint32_t VNCAP_HOVER = 134700;

HArchive VnCapOpenArt () {
    return UiTestOpenArtArchive("vnbagcap", { { VNCAP_BAGS, { 256, 128 }, { 32, 32 } },
                                              { VNCAP_HOVER, { 32, 32 }, { 32, 32 } } });
}

class VnBagCapture : public GmCaptureFixture<VnCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<VnCapOpenArt>::SetUp();
        s_uicapSize = { 320, 120 };
    }
    void TearDown () override {
        In([&] { FrameDestroy(m_row); });
        UiCaptureFixture::TearDown();
    }

    FrameId m_row = 0;
};

constexpr MathVec2 VNCAP_POS  = { 20, 688 };  // the UI's y axis points up
constexpr MathVec2 VNCAP_SIZE = { 240, 40 };

TEST_F(VnBagCapture, EachToggleShowsItsBagAndState) {
    In([&] {
        ASSERT_TRUE(ItInvCreate(1, false));
        ItemCliInventory * inventory = ItInvFind(1);
        for (unsigned slot : { 0u, 1u, 3u }) {
            ItCItem * bag = ItItemCreate(60 + slot);
            ItItemApplyGeneral(bag, 0, ITEM_TYPE_BAG, 0, 0, 0, 0, 0, 0);
            ItItemApplyDetails(bag, 0, 1, L"", 0, nullptr);
            ASSERT_TRUE(ItBagCreate(inventory, 1, slot, 100 + slot, 10, 60 + slot));
        }
        PrefSetFlag(GmBagPrefFlag(0), 1);
        PrefSetFlag(GmBagPrefFlag(1), 0);
        PrefSetFlag(GmBagPrefFlag(3), 1);
        m_row = FrameCreate(0, VN_BAG_SELECT_STYLE_EQUIPPED, 1, VnBagSelectProc, nullptr, nullptr);
        FrameSetRect(m_row, VNCAP_POS, VNCAP_SIZE);
    });
    ASSERT_TRUE(m_row);
    Capture();
    Dump("vnbagcapture");

    // Equipped and checked, bag 0 checked, bag 1 not, bag 2 missing, bag 3
    // checked, bag 4 missing (it shares bag 0's pictures).
    const unsigned cells[] = { 18, 2, 4, 9, 14, 1 };
    const UiCapRect row = UiCapFromFrame(VNCAP_POS, VNCAP_SIZE);
    for (int i = 0; i < 6; ++i) {
        const UiCapRect at = { row.x0 + 32 * i, row.y0, row.x0 + 32 * (i + 1), row.y0 + 32 };
        ExpectCellUpright("toggle", VNCAP_BAGS, cells[i], at);
    }
}

} // namespace
