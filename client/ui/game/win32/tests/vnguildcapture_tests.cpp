// The guild service page as a player sees it, drawn by the real Direct3D 9
// back end with the local world's strings and a synthetic service icon
// sheet whose cells show their index: each row's icon is its service's cell
// (services 12 to 14 take theirs out of order), and the selected service
// shows its cell again, full size, in the detail under the list.

#include "client/ui/game/vendor/vnguildservice.h"

#include "client/char/charquestui.h"
#include "client/item/itcli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

#include <filesystem>

namespace {

constexpr uint32_t VNGCAP_ICONS = 175137;  // 14 cells of 64 x 64
constexpr unsigned VNGCAP_HELP  = 985;

HArchive VnGCapOpenArt () {
    return UiTestOpenArtArchive("vnguildcap", { { VNGCAP_ICONS, { 256, 256 }, { 64, 64 } } });
}

class VnGuildCapture : public GmWindowCaptureFixture<VnGCapOpenArt> {
protected:
    void SetUp () override {
        GmWindowCaptureFixture<VnGCapOpenArt>::SetUp();
        s_uicapSize             = { 480, 480 };
        const GmCapStrings file =
            GmCapWriteStrings("vnguildcap_strings.dat", GmCapWorldStrings(UiCapWinPath(QV_VNGUILDCAP_STRINGS)), 0);
        m_strings = file.path;
        In([&] { GmCapUseStrings(file); });
    }
    void TearDown () override {
        GmWindowCaptureFixture<VnGCapOpenArt>::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }

    std::wstring m_strings;
};

constexpr MathVec2 VNGCAP_POS  = { 20, 308 };  // the UI's y axis points up
constexpr MathVec2 VNGCAP_SIZE = { 440, 440 };

TEST_F(VnGuildCapture, EachServiceShowsItsIconAndTheSelectedOneItsDetail) {
    const uint32_t services[] = { 3, 7, 12 };
    const unsigned cells[]    = { 2, 6, 13 };
    FrameId        list       = 0;
    FrameId        detail     = 0;
    In([&] {
        ASSERT_TRUE(ItInvCreate(1, false));  // the own inventory, whose gold the page reads
        const CharCliOfferWords record = { { CHAR_TRANSACTION_GUILD_ADD_SERVICE, 0, 0, 0 },
                                           { (1u << 3) | (1u << 7) | (1u << 12), 1u << 7, 0 } };
        m_window = FrameCreate(0, 0, 1, VnGuildAddServiceProc, (void *) &record, nullptr);
        FrameSetRect(m_window, VNGCAP_POS, VNGCAP_SIZE);
        list   = CtlViewGetPage(FrameGetChild(m_window, VN_GUILD_SERVICE_CHILD_LIST));
        detail = FrameGetChild(m_window, VN_GUILD_SERVICE_CHILD_DETAIL);
        CtlFrameListSelectItem(list, 3);
    });
    ASSERT_TRUE(GmCapAwaitString(VNGCAP_HELP, [this] (auto call) { In(call); })) << "the strings file";
    Capture();
    Dump("vnguildcapture");

    // Each icon is looked for where its frame lies: the texts beside it
    // have pixels of some cells' colours at their edges.
    int above = 0;
    for (unsigned i = 0; i < std::size(services); ++i) {
        FrameId icon = 0;
        In([&] { icon = FrameGetChild(CtlFrameListGetItemFrameId(list, (FrameChildCode) services[i]),
                                      VN_GUILD_ENTRY_CHILD_ICON); });
        ASSERT_TRUE(icon) << services[i];
        const UiCapRect at = Shown(icon);
        EXPECT_EQ(24, at.x1 - at.x0) << services[i];
        EXPECT_GT(at.y0, above) << "lowest service first";
        above = at.y0;
        ExpectCellUpright("service row", VNGCAP_ICONS, cells[i], at);
    }
    FrameId icon = 0;
    In([&] { icon = FrameGetChild(detail, VN_GUILD_ENTRY_CHILD_ICON); });
    const UiCapRect at = Shown(icon);
    EXPECT_GT(at.y0, above) << "the detail under the list";
    EXPECT_EQ(64, at.x1 - at.x0) << "full size";
    ExpectCellUpright("selected service", VNGCAP_ICONS, 2, at);
}

} // namespace
