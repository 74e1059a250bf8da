// The guild service page as a player sees it, drawn by the real Direct3D 9
// back end with the local world's strings and a synthetic service icon
// sheet whose cells show their index: each row's icon is its service's cell
// (services 12 to 14 take theirs out of order), and the selected service
// shows its cell again, full size, in the detail under the list.

#include "client/ui/game/vendor/vnguildservice.h"

#include "client/char/charquestui.h"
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
    // Where a frame shows in the capture.
    UiCapRect Shown (FrameId frame) {
        MathRect rect = {};
        In([&] { rect = FrameGetWindowRect(frame); });
        return UiCapFromFrame({ rect.x0, rect.y0 }, { rect.x1 - rect.x0, rect.y1 - rect.y0 });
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

    for (unsigned i = 0; i < std::size(services); ++i) {
        FrameId entry = 0;
        In([&] { entry = CtlFrameListGetItemFrameId(list, (FrameChildCode) services[i]); });
        ASSERT_TRUE(entry) << services[i];
        ExpectCellUpright("service row", VNGCAP_ICONS, cells[i], Shown(entry));
    }
    const UiCapRect shown = Shown(detail);
    ASSERT_FALSE(shown.Empty()) << "the detail shows on a page this tall";
    const UiCapRect icon = FindCell(VNGCAP_ICONS, 2, shown);
    EXPECT_GE(icon.x1 - icon.x0, 60) << "full size";
    ExpectCellUpright("selected service", VNGCAP_ICONS, 2, shown);
}

} // namespace
