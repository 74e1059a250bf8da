// The villager's stall: a click on the villager in the world targets it, a
// double click asks to interact with it, which brings the world's offer and
// opens the vendor window on its buy page with the goods by name; a click on
// Buy sends the merchant request, whose service, gold, good and quantity the
// world's transcript shows.

#include "testing/world/win32/play/worldplay.h"
#include "testing/world/worlditems.h"

#include "client/item/itcli.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewmove.h"
#include "client/ui/game/vendor/vnbuy.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/gr/grxform.h"
#include "client/present/av.h"

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

namespace {

constexpr char     VENDOR_SHOTS_DIR[] = QV_VENDOR_SHOTS_DIR;
constexpr unsigned ROW_VENDOR         = 54;
constexpr uint32_t GOODS_PRICE        = 20;  // twice the good's value of 10, at the factor 1
// The client's seconds for a window to fade in.
constexpr double   VENDOR_SETTLE_S    = 1.0;
// The goods' names (testing/world/content/strings.txt).
const std::wstring GOODS_NAMES[]      = { L"Ash Staff", L"Linen Coat" };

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

    // On the context's thread, as it draws: the presses of a click (two for
    // a double click) on the middle of the villager as this frame shows it,
    // posted at once, so that the pick sees the villager where it was aimed
    // at. False when the villager is not in front of the camera.
    static bool ClickVillager (bool twice) {
        const WorldPlayFrame view = WorldPlayFind(L"Game", { UI_GAME_CHILD_GAME_VIEW });
        if (!view.id || !AvValidate(WORLD_ROOM_VILLAGER_AGENT))
            return false;
        MathVec3 eye, target, at;
        GmViewLoadCamera(view.id, &eye, &target);
        AvGetPosition(&at, WORLD_ROOM_VILLAGER_AGENT);
        at.z -= AvGetHeight(WORLD_ROOM_VILLAGER_AGENT) / 2;  // z is down
        GrTransformPoints(GR_TRANSFORM_VIEW, false, 1, &at);
        GrTransformPoints(GR_TRANSFORM_PROJECTION, false, 1, &at);
        if (!(at.z > 0) || std::fabs(at.x / at.z) >= 1 || std::fabs(at.y / at.z) >= 1)
            return false;
        const HWND   window = WorldPlayWindow();
        const LPARAM point  = WorldPlayPointTo(view, (at.x / at.z + 1) / 2, (at.y / at.z + 1) / 2);
        PostMessageW(window, WM_MOUSEMOVE, 0, point);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageW(window, WM_LBUTTONUP, 0, point);
        if (twice) {
            PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
            PostMessageW(window, WM_LBUTTONUP, 0, point);
        }
        return true;
    }

    // On the context's thread: the texts shown under the frame.
    static void Texts (FrameId parent, std::vector<std::wstring> * texts) {
        for (FrameId id = FrameGetRelative(parent, FRAME_REL_CHILD_FIRST, 0); id;
             id = FrameGetRelative(parent, FRAME_REL_CHILD_NEXT, id)) {
            if (!FrameIsVisible(id))
                continue;
            TArray<wchar_t> decoded;
            if (FrameHasClass(id, CtlTextProc))
                CtlTextGetDecodedText(id, &decoded);
            else if (FrameHasClass(id, CtlTextMlProc))
                CtlTextMlGetDecodedText(id, &decoded);
            if (decoded.Count() && decoded[0])
                texts->push_back(decoded.Ptr());
            Texts(id, texts);
        }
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

    // A click targets the villager and asks nothing of it.
    ASSERT_TRUE(WorldPlayOnContext<bool>([] { return ClickVillager(false); })) << "the villager is in view";
    ASSERT_TRUE(WaitOnContext([] { return AvSelectGetManual() == WORLD_ROOM_VILLAGER_AGENT; }));
    ASSERT_TRUE(WorldPlayOnContext<bool>([] { return ClickVillager(true); }));
    ASSERT_TRUE(WaitForLine("game: the villager offers 2 items"));
    ASSERT_TRUE(WaitOnContext([] {
        const FrameId page = BuyPage();
        return page && ItemCliGetGold() > 0;
    }));
    // The world answers the double click alone: the single one sent nothing.
    const std::vector<std::string> lines = Transcript();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "game: the villager offers 2 items"));
    // The goods' rows show their names, composed from the world's name parts.
    ASSERT_TRUE(WaitOnContext([] {
        std::vector<std::wstring> texts;
        Texts(BuyPage(), &texts);
        return std::all_of(std::begin(GOODS_NAMES), std::end(GOODS_NAMES), [&texts] (const std::wstring & name) {
            return std::any_of(texts.begin(), texts.end(),
                               [&name] (const std::wstring & text) { return text.find(name) != std::wstring::npos; });
        });
    })) << "the goods' names in the vendor window: " << WorldPlayOnContext<std::string>([] {
        std::vector<std::wstring> texts;
        Texts(BuyPage(), &texts);
        std::string all;
        for (const std::wstring & text : texts)
            all += WorldPlayNarrow(text) + "|";
        return all;
    });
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
