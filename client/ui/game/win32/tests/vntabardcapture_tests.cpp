// The tabard designer as a guild leader sees it, drawn by the real
// Direct3D 9 back end with the local world's strings and forms and
// synthetic sheets whose cells show their index: each arrow button shows
// its own cell upright, and each emblem cell shows the layout's background
// through its emblem (a frame, clear inside), the whole turned a quarter:
// the digits' ink lies wider than tall. With QV_CAPTURE_DUMP set the
// capture is also written there as a PPM picture.

#include "client/ui/game/vendor/vnguildtabard.h"

#include "client/char/charquestui.h"
#include "client/guild/gucli_local.h"
#include "client/item/itcli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

#include <filesystem>

namespace {

constexpr uint32_t VNTCAP_ARROWS  = 111776;  // ten cells of 21 x 21
constexpr uint32_t VNTCAP_LAYOUT  = 61201;   // frame, highlight, background
constexpr uint32_t VNTCAP_GUILD   = 2;
constexpr unsigned VNTCAP_HELP    = 1027;

HArchive VnTCapOpenArt () {
    // The frame and the highlight clear inside, as the emblems.
    std::vector<UiTestArt> arts = { { VNTCAP_ARROWS, { 128, 64 }, { 21, 21 } },
                                    { VNTCAP_LAYOUT, { 256, 64 }, { 64, 64 }, 2 } };
    for (uint32_t emblem = 610000; emblem < 610004; ++emblem)
        arts.push_back({ emblem, { 64, 64 }, { 64, 64 }, 1 });
    return UiTestOpenArtArchive("vntabardcap", arts);
}

class VnTabardCapture : public GmWindowCaptureFixture<VnTCapOpenArt> {
protected:
    void SetUp () override {
        GmWindowCaptureFixture<VnTCapOpenArt>::SetUp();
        s_uicapSize             = { 640, 500 };
        const GmCapStrings file =
            GmCapWriteStrings("vntabardcap_strings.dat", GmCapWorldStrings(UiCapWinPath(QV_VNTABARDCAP_STRINGS)), 0);
        m_strings = file.path;
        In([&] {
            GmCapUseStrings(file);
            FrameLoadForms(UiCapWinPath(QV_VNTABARDCAP_FORMS).c_str());
        });
    }
    void TearDown () override {
        In([] {
            GuildCliContext * context = GuildCliGetContext();
            context->ownGuildId       = 0;
            context->ownRank          = 0;
        });
        GmWindowCaptureFixture<VnTCapOpenArt>::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }

    std::wstring m_strings;
};

constexpr MathVec2 VNTCAP_POS  = { 20, 288 };  // the UI's y axis points up, from 768
constexpr MathVec2 VNTCAP_SIZE = { 600, 460 };

TEST_F(VnTabardCapture, TheArrowsShowTheirCellsAndTheEmblemsTheirBackground) {
    FrameId pattern = 0, emblems = 0, zoom = 0;
    In([&] {
        ASSERT_TRUE(ItInvCreate(1, false));
        // The own guild, rank 5, with a tabard whose emblem is 2.
        GuGuild * guild = GuGuildTake(VNTCAP_GUILD);
        ASSERT_TRUE(guild);
        guild->status                = 50;
        const uint32_t cape[]        = { 0x3a, 0x5c, 0xf8, 1, 3, 2, 0 };
        std::copy(std::begin(cape), std::end(cape), guild->cape);
        GuildCliContext * context    = GuildCliGetContext();
        context->ownGuildId          = VNTCAP_GUILD;
        context->ownRank             = 5;
        const CharCliOfferRecord record = { CHAR_TRANSACTION_GUILD_TABARD, 0, 100000, 0 };
        m_window = FrameCreate(0, 0, 1, VnGuildTabardProc, (void *) &record, nullptr);
        FrameSetRect(m_window, VNTCAP_POS, VNTCAP_SIZE);
        pattern = FrameGetChild(m_window, VN_TABARD_CHILD_PATTERN);
        emblems = FrameGetChild(m_window, VN_TABARD_CHILD_EMBLEM);
        zoom    = FrameGetChild(m_window, VN_TABARD_CHILD_ZOOM);
    });
    ASSERT_TRUE(pattern && emblems && zoom);
    ASSERT_TRUE(GmCapAwaitString(VNTCAP_HELP, [this] (auto call) { In(call); })) << "the strings file";
    Capture();
    Dump("vntabardcapture");

    const struct {
        FrameId        button;
        unsigned       cell;
    } arrows[] = {
        { FrameGetChild(pattern, VN_TABARD_PATTERN_CHILD_LEFT_LARGE), 0 },
        { FrameGetChild(pattern, VN_TABARD_PATTERN_CHILD_LEFT), 2 },
        { FrameGetChild(pattern, VN_TABARD_PATTERN_CHILD_RIGHT), 4 },
        { FrameGetChild(pattern, VN_TABARD_PATTERN_CHILD_RIGHT_LARGE), 6 },
        { zoom, 8 },
    };
    for (const auto & arrow : arrows) {
        const UiCapRect at = Shown(arrow.button);
        EXPECT_EQ(21, at.x1 - at.x0) << arrow.cell;
        ExpectCellUpright("arrow", VNTCAP_ARROWS, arrow.cell, at);
    }

    FrameId list = 0;
    In([&] { list = CtlViewGetPage(FrameGetChild(emblems, VN_TABARD_EMBLEM_CHILD_VIEW)); });
    const UiCapRect view = Shown(FrameGetChild(emblems, VN_TABARD_EMBLEM_CHILD_VIEW));
    for (FrameChildCode code : { 3u, 4u, 88u }) {  // emblem 2, selected, at the left edge
        FrameId cell = 0;
        In([&] { cell = CtlFrameListGetItemFrameId(list, code); });
        ASSERT_TRUE(cell) << code;
        const UiCapRect at = Shown(cell);
        EXPECT_EQ(64, at.x1 - at.x0) << code;
        const UiCapRect inside = { std::max(at.x0, view.x0), std::max(at.y0, view.y0), std::min(at.x1, view.x1),
                                   std::min(at.y1, view.y1) };
        ASSERT_FALSE(inside.Empty()) << "cell " << code << " lies in the view";
        EXPECT_FALSE(FindCell(VNTCAP_LAYOUT, 2, inside).Empty()) << "the background of cell " << code;
        UiCapRect ink = { inside.x1, inside.y1, inside.x0, inside.y0 };
        for (int y = inside.y0; y < inside.y1; ++y) {
            for (int x = inside.x0; x < inside.x1; ++x) {
                if ((At(x, y) & 0xc0c0c0) == 0)
                    ink = { std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1) };
            }
        }
        ASSERT_FALSE(ink.Empty()) << "the digits of cell " << code;
        EXPECT_GT(ink.x1 - ink.x0, ink.y1 - ink.y0) << "cell " << code << " turned a quarter";
    }
}

} // namespace
