// The account storage window on its element page as a player sees it,
// drawn by the real Direct3D 9 back end from synthetic sheets whose cells
// show their index: the tabs' icons in a row above the page, and the
// element slots, whose icons sit at their right ends. With QV_CAPTURE_DUMP
// set the capture is also written there as a PPM picture.

#include "client/ui/game/invstorage.h"

#include "client/account/acctcli_local.h"
#include "client/char/chcli_local.h"
#include "client/const/constitem.h"
#include "client/item/itcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/invelementbag.h"
#include "engine/controls/ctlpage.h"

#include <vector>

namespace {

constexpr uint32_t STCAP_TAB_ICONS     = 277149;  // 18 icons of 32 x 32
constexpr uint32_t STCAP_ELEMENT_BACK  = 199313;
constexpr uint32_t STCAP_ELEMENT_ICONS = 143027;  // 16 x 16, eight to a row
constexpr uint32_t STCAP_BAG_FRAME     = 134698;
constexpr unsigned STCAP_ELEMENT_MOD   = 592;
constexpr int      STCAP_LIST_TOLERANCE = 10;
constexpr int      STCAP_HALF_TOLERANCE = 3;  // the blend rounds each channel

HArchive StCapOpenArt () {
    std::vector<UiTestArt> arts = UiTestIconArt();
    arts.insert(arts.end(), { { STCAP_TAB_ICONS, { 256, 256 }, { 32, 32 } },
                              { STCAP_ELEMENT_BACK, { 16, 16 }, { 16, 16 } },
                              { STCAP_ELEMENT_ICONS, { 128, 128 }, { 16, 16 } },
                              { STCAP_BAG_FRAME, { 32, 32 }, { 32, 32 }, 1 },
                              { 157728, { 260, 256 }, { 52, 64 } },
                              { 157726, { 260, 256 }, { 52, 64 } } });
    return UiTestOpenArtArchive("stcap", arts);
}

class StorageCapture : public GmWindowCaptureFixture<StCapOpenArt> {
protected:
    void SetUp () override {
        GmWindowCaptureFixture<StCapOpenArt>::SetUp();
        s_uicapSize = { 480, 560 };
        In([] {
            NoStrings(L"stcap_strings.dat");
            MissionCliGetContext()->playerId  = 3;
            MissionCliGetContext()->map       = MISSION_MAP_OUTPOST;
            MissionCliGetContext()->missionId = 1;
            MissionCliGetContext()->chapterMask[MISSION_MASK_BASE] = 0b11;
            AccountCliGetContext()->counters.Add({ 100, 2, 0 });
            CharCliPlayerGrow(CharCliContextGet(), 3, "capture")->agent = 9;
        });
    }
};

constexpr MathVec2 STCAP_POS  = { 20, 228 };  // the capture is the screen's top 560 rows
constexpr MathVec2 STCAP_SIZE = { 440, 520 };

TEST_F(StorageCapture, TheElementPageShowsItsSlotsUnderTheTabs) {
    In([&] {
        ASSERT_TRUE(ItInvCreate(1, false));
        ItemCliInventory * inventory = ItInvFind(1);
        for (unsigned pane = 0; pane < 2; ++pane)
            ASSERT_TRUE(ItBagCreate(inventory, 4, 7 + pane, 400 + pane, 20, 0));
        ASSERT_TRUE(ItBagCreate(inventory, 5, INV_ELEMENT_BAG_SLOT, 300, ITEM_ELEMENTS, 0));
        const uint32_t code[] = { STCAP_ELEMENT_MOD << 20 | 2 << 8, ITEM_CODE_TERMINATOR };
        ItCItem * item = ItItemCreate(70);
        ItItemApplyGeneral(item, 0, 11, 0, 0, 0, 0, 0, 0);
        ItItemApplyDetails(item, 0, 7, L"", 1, code);
        ASSERT_TRUE(ItItemPut(item, ItBagFind(300), 2));
        const uint32_t lastCode[] = { STCAP_ELEMENT_MOD << 20 | 36 << 8 };
        ItCItem * last = ItItemCreate(71);
        ItItemApplyGeneral(last, 0, 11, 0, 0, 0, 0, 0, 0);
        ItItemApplyDetails(last, 0, 1, L"", 1, lastCode);
        ASSERT_TRUE(ItItemPut(last, ItBagFind(300), 36));
        InvAccountCreate create = { 9, 1, 0 };
        m_window = FrameCreate(0, 0, 1, InvAccountProc, &create, nullptr);
        FrameSetRect(m_window, STCAP_POS, STCAP_SIZE);
        FrameSendMsg(FrameGetChild(m_window, INV_ACCOUNT_CHILD_PAGES), CTL_PAGE_MSG_SELECT,
                     FrameMsgFromValue(INV_STORAGE_ELEMENT_PAGE), nullptr);
    });
    ASSERT_TRUE(m_window);
    Capture();
    Dump("storagecapture");
    const UiCapRect window = UiCapFromFrame(STCAP_POS, STCAP_SIZE);
    // The tabs: the first pane's icon, then the second's, the element tab's
    // last.
    ExpectCellUpright("first pane's tab", STCAP_TAB_ICONS, 0, window);
    ExpectCellUpright("element tab", STCAP_TAB_ICONS, 17, window);
    const UiCapRect first   = FindCell(STCAP_TAB_ICONS, 0, window);
    const UiCapRect second  = FindCell(STCAP_TAB_ICONS, 1, window);
    const UiCapRect element = FindCell(STCAP_TAB_ICONS, 17, window);
    ASSERT_FALSE(second.Empty());
    EXPECT_LT(first.x1, second.x0);
    // Two chapters and two counted panes unlock four panes: the locked
    // tabs' icons show at half strength over the tab's face, never whole.
    const UiCapRect tabs = { window.x0, window.y0, window.x1, element.y1 };
    const uint32_t  face = At(first.x0 - 4, first.y0 + 4);
    const unsigned  icons[INV_STORAGE_ELEMENT_PAGE] = { 0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 16 };
    for (unsigned page = 0; page < INV_STORAGE_ELEMENT_PAGE; ++page) {
        const uint32_t whole = UiTestCellColor(STCAP_TAB_ICONS, icons[page]);
        uint32_t       half  = 0xff000000;
        for (unsigned shift = 0; shift < 24; shift += 8)
            half |= (((whole >> shift & 0xff) + (face >> shift & 0xff)) / 2) << shift;
        const bool locked = page >= 4;
        EXPECT_EQ(locked, FindCell(STCAP_TAB_ICONS, icons[page], tabs).Empty()) << "page " << page << " whole";
        EXPECT_EQ(locked, !Bounds(half, tabs, STCAP_HALF_TOLERANCE).Empty()) << "page " << page << " at half";
    }
    // The element page below the tabs, inside the window: the slot holding
    // element 2 shows its icon in its own colours (the image list keeps them
    // only approximately); the empty ones are dimmed.
    const UiCapRect page = { window.x0, std::max(first.y1, element.y1), window.x1, window.y1 };
    const UiCapRect held = Bounds(UiTestCellColor(STCAP_ELEMENT_ICONS, 2), page, STCAP_LIST_TOLERANCE);
    ASSERT_FALSE(held.Empty()) << "the held element's icon";
    EXPECT_NEAR(16, held.x1 - held.x0, 2);
    EXPECT_TRUE(Bounds(UiTestCellColor(STCAP_ELEMENT_ICONS, 3), page, STCAP_LIST_TOLERANCE).Empty())
        << "an empty slot's icon is dimmed";
    // The last element's slot ends the twelfth row, inside the window.
    const UiCapRect last = Bounds(UiTestCellColor(STCAP_ELEMENT_ICONS, 36), page, STCAP_LIST_TOLERANCE);
    ASSERT_FALSE(last.Empty()) << "the last element's icon";
    EXPECT_GT(last.x0, held.x0);
    EXPECT_NEAR(11 * 20, last.y0 - held.y0, 2);
}

} // namespace
