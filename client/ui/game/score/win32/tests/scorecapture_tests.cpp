// The score chart window as a player of the local world sees it: the
// world's content archive (its drawn art, the label glyphs, the form and the
// texts), two teams' histories of 400 slices, drawn by the real Direct3D 9
// back end. With QV_CAPTURE_DUMP set the capture is written there as
// scorecapture.ppm for a person to look at.

#include "client/char/chcli_local.h"
#include "client/const/constcolor.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/score/score.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr unsigned SCORECAP_SETTLE_FRAMES = 240;
constexpr unsigned SCORECAP_TEXT          = 53736;  // the drop list's first score
constexpr uint32_t SCORECAP_SLICES        = 400;
constexpr uint32_t SCORECAP_TEAMS         = 0x6;    // teams 1 and 2
constexpr MathVec2 SCORECAP_POS           = { 40, 300 };
constexpr MathVec2 SCORECAP_SIZE          = { 540, 340 };
constexpr int      SCORECAP_TOLERANCE     = 40;

HArchive ScoreCapOpenContent () {
    return UiCapOpenWorldContent(L"scorecapture.dat", UiCapWinPath(QV_SCORECAP_WORLD), UiCapWinPath(QV_SCORECAP_PORTAL));
}

// Team 1 rises and falls slowly, team 2 zig-zags: sharp bends on every slice.
std::vector<uint32_t> History () {
    std::vector<uint32_t> words;
    for (uint32_t team = 1; team <= 2; ++team)
        for (uint32_t slice = 0; slice < SCORECAP_SLICES; ++slice) {
            const uint32_t value = team == 1 ? (uint32_t) (128 + 100 * std::sin(slice / 20.0))
                                             : 40 + (slice % 2) * 30 + slice / 8;
            for (unsigned score = 0; score < CHAR_SCORES_TEAM; ++score)
                words.push_back(value);
        }
    return words;
}

// The colour a line of alpha 0xC0 gives over the dark background.
uint32_t LineOver (Argb color) {
    auto channel = [&](int shift) { return (uint32_t) (((color >> shift) & 0xFF) * 0xC0 / 0xFF) << shift; };
    return 0xFF000000 | channel(16) | channel(8) | channel(0);
}

class ScoreCapture : public GmCaptureFixture<ScoreCapOpenContent> {
protected:
    unsigned Count (uint32_t color, const UiCapRect & rect) const {
        return CountIf(rect, [color](uint32_t pixel) { return UiCapNear(pixel, color, SCORECAP_TOLERANCE); });
    }
    // The labels' pale gold (0xFFEAB8), dimmed by the small glyphs' edges:
    // bright, red above blue, green near red.
    unsigned CountLabel (const UiCapRect & rect) const {
        return CountIf(rect, [](uint32_t pixel) {
            const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
            return r > 96 && r - b > 20 && g * 10 > r * 8;
        });
    }
};

TEST_F(ScoreCapture, TwoTeamLinesOverTheGridWithTheTimeLabels) {
    s_uicapSize             = { 640, 480 };
    const GmCapStrings file = GmCapWriteStrings("scorecapture_strings.dat",
                                                GmCapWorldStrings(UiCapWinPath(QV_SCORECAP_WORLD) + L"\\strings.txt"), 0);
    FrameId window = 0, history = 0;
    In([&] {
        FrameLoadForms((UiCapWinPath(QV_SCORECAP_WORLD) + L"\\forms.txt").c_str());
        GmCapUseStrings(file);
        const std::vector<uint32_t> words = History();
        ASSERT_TRUE(CharScoreSetHistory(&CharCliContextGet()->score, SCORECAP_SLICES, SCORECAP_TEAMS,
                                        (unsigned) words.size(), words.data()));
        window = FrameCreate(0, 0x20, 1, ScoreChartProc, nullptr, nullptr);
        FrameSubclass(window, UiCtlDlgProc, 0x59);
        FrameSetRect(window, SCORECAP_POS, SCORECAP_SIZE);
        FrameSetLayer(window, 3);
        history = FrameGetChild(window, 0);
    });
    ASSERT_TRUE(GmCapAwaitString(SCORECAP_TEXT, [this] (auto call) { In(call); })) << "the world's strings";
    Capture(SCORECAP_SETTLE_FRAMES);
    Dump("scorecapture");

    UiCapRect chart = {};
    In([&] {
        const MathRect at = FrameGetWindowRect(history);
        chart             = UiCapFromFrame({ at.x0, at.y0 }, { at.x1 - at.x0, at.y1 - at.y0 });
    });
    ASSERT_GT(chart.x1 - chart.x0, 400) << "the form gives the history its width";
    EXPECT_GT(Count(LineOver(ConstColorGetTeamColor(1)), chart), 200u) << "team 1's line";
    EXPECT_GT(Count(LineOver(ConstColorGetTeamColor(2)), chart), 200u) << "team 2's line";
    // The labels along the bottom strip, under the ruler.
    const UiCapRect bottom = { chart.x0, chart.y1 - 8, chart.x1, chart.y1 };
    EXPECT_GT(CountLabel(bottom), 200u) << "the time labels";
    const UiCapRect upper = { chart.x0, chart.y0, chart.x1, chart.y1 - 16 };
    EXPECT_EQ(0u, CountLabel(upper)) << "no label above the ruler";

    In([&] {
        FrameDestroy(window);
        CharScoreClear(&CharCliContextGet()->score);
        TextReleaseBuffers();
    });
    std::error_code ignored;
    std::filesystem::remove(file.path, ignored);
}

} // namespace
