// The villager's stall: the interaction the client asks for with the
// villager (as a click on it asks) brings the world's offer, which opens the
// vendor window on its buy page; a click on Buy sends the merchant request,
// whose service, gold, good and quantity the world's transcript shows.

#include "testing/world/win32/play/worldplay.h"
#include "testing/world/worlditems.h"

#include "client/char/chclireq.h"
#include "client/item/itcli.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/vendor/vnbuy.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctlview.h"

#include <string>
#include <vector>

namespace {

constexpr char     VENDOR_SHOTS_DIR[] = QV_VENDOR_SHOTS_DIR;
constexpr unsigned ROW_VENDOR         = 54;
constexpr uint32_t GOODS_PRICE        = 20;  // twice the good's value of 10, at the factor 1
// The client's seconds for a window to fade in.
constexpr double   VENDOR_SETTLE_S    = 1.0;

class WorldVendor : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(VENDOR_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    // On the context's thread: the vendor window's buy page, 0 while none.
    static FrameId BuyPage () {
        const FrameId view   = WorldPlayFind(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id;
        const FrameId vendor = view ? GmFloatingDialogFind(view, ROW_VENDOR) : 0;
        const FrameId pages  = vendor ? FrameGetChild(vendor, VN_FRAME_CHILD_PAGES) : 0;
        return pages ? CtlPageGetPageFrame(pages, 0) : 0;
    }

    void Shoot (const std::string & name) {
        ASSERT_TRUE(WaitClientSeconds(VENDOR_SETTLE_S));
        const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        ASSERT_GT(shot.width, 0u);
        const std::vector<uint8_t> bgr = shot.Bgr();
        EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(VENDOR_SHOTS_DIR) + "/" + name + ".bmp"), bgr.data(),
                                     shot.width, shot.height));
    }
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldVendor, TheVillagersOfferOpensTheVendorWindowAndABuyReachesTheWorld) {
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForLine("game: map loaded by Ayla Demo"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    ASSERT_TRUE(WaitOnContext([] { return ItemCliValidate(WORLD_ITEMS_WEAPON) != 0; }));

    WorldPlayOnContext<int>([] {
        CharCliRequestInteract(GM_SELECT_FLAG_DUE_TO_CLICK, WORLD_ROOM_VILLAGER_AGENT);
        return 0;
    });
    ASSERT_TRUE(WaitForLine("game: the villager offers 2 items"));
    ASSERT_TRUE(WaitOnContext([] {
        const FrameId page = BuyPage();
        return page && ItemCliGetGold() > 0;
    }));
    // The first good chosen in the list shows in the detail, affordable.
    WorldPlayOnContext<int>([] {
        const FrameId list = CtlViewGetPage(FrameGetChild(BuyPage(), VN_BUY_CHILD_LIST));
        FrameSendMsg(list, CTL_FRAMELIST_MSG_SELECT_ITEM, FrameMsgFromValue(WORLD_ITEMS_GOODS[0]), nullptr);
        return 0;
    });
    ASSERT_TRUE(WaitForEnabled(L"BtnBuy").id);
    Shoot("vendor");
    ASSERT_TRUE(ClickWhenEnabled(L"BtnBuy"));
    ASSERT_TRUE(WaitForLine("game: transaction 1: " + std::to_string(GOODS_PRICE) + " gold for 1 item(s), item "
                            + std::to_string(WORLD_ITEMS_GOODS[0]) + " x1"));
}
