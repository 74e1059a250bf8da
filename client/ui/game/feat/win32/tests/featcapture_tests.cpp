// A feat board page as a player of the local world sees it: the world's
// content archive (the drawn medals, the form and the texts), five ranked
// rows drawn by the real Direct3D 9 back end over a black screen. With
// QV_CAPTURE_DUMP set the capture is written there as featcapture.ppm for a
// person to look at.

#include "client/ui/game/feat/feat_local.h"

#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "engine/controls/ctlframelist.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr unsigned FEATCAP_SETTLE_FRAMES = 120;
constexpr unsigned FEATCAP_HEADING       = 32232;  // page 0's heading
constexpr unsigned FEATCAP_ROWS          = 5;
constexpr MathVec2 FEATCAP_POS           = { 40, 400 };  // the lower left corner: the UI's y axis points up
constexpr MathVec2 FEATCAP_SIZE          = { 420, 240 };
constexpr float    FEATCAP_MEDAL_COLUMN  = 40;

HArchive FeatCapOpenContent () {
    return UiCapOpenWorldContent(L"featcapture.dat", UiCapWinPath(QV_FEATCAP_WORLD), UiCapWinPath(QV_FEATCAP_PORTAL));
}

class FeatCapture : public GmCaptureFixture<FeatCapOpenContent> {
protected:
    UiCapRect WindowRect (FrameId frame) {
        UiCapRect rect = {};
        In([&] {
            const MathRect at = FrameGetWindowRect(frame);
            rect              = UiCapFromFrame({ at.x0, at.y0 }, { at.x1 - at.x0, at.y1 - at.y0 });
        });
        return rect;
    }
    // The mean grey of a strip where a row has neither text nor medal.
    double Shade (const UiCapRect & row) const {
        const UiCapRect strip = { row.x1 - 12, row.y0 + 2, row.x1 - 2, row.y1 - 2 };
        double          sum   = 0;
        for (int y = strip.y0; y < strip.y1; ++y)
            for (int x = strip.x0; x < strip.x1; ++x)
                sum += At(x, y) >> 8 & 0xFF;
        return sum / ((strip.x1 - strip.x0) * (strip.y1 - strip.y0));
    }
};

TEST_F(FeatCapture, MedalsForTheTopThreeAndEveryOtherRowShaded) {
    s_uicapSize             = { 640, 480 };
    const GmCapStrings file = GmCapWriteStrings("featcapture_strings.dat",
                                                GmCapWorldStrings(UiCapWinPath(QV_FEATCAP_WORLD) + L"\\strings.txt"), 0);
    FrameId                   page = 0;
    std::vector<FrameId>      rows;
    std::vector<std::wstring> names;
    In([&] {
        GmCapUseStrings(file);
        page = FrameCreate(0, 0, 1, FeatCategoryProc, FrameMsgFromValue(0), nullptr);
        FrameSetRect(page, FEATCAP_POS, FEATCAP_SIZE);
        FrameSetLayer(page, 3);
        for (uint32_t rank = 0; rank < FEATCAP_ROWS; ++rank)
            names.push_back(TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, (L"Party " + std::to_wstring(rank)).c_str() } }));
        for (uint32_t rank = 0; rank < FEATCAP_ROWS; ++rank) {
            const MissionFeatEntry entry = { 1, 0, 0, rank, 900 - 100 * rank, names[rank].c_str(), {} };
            FrameSendMsg(page, FEAT_CATEGORY_MSG_ADD, (void *) &entry, nullptr);
        }
        for (uint32_t rank = 0; rank < FEATCAP_ROWS; ++rank)
            rows.push_back(CtlFrameListGetItemFrameId(FrameGetChild(page, 1), rank));
    });
    ASSERT_TRUE(GmCapAwaitString(FEATCAP_HEADING, [this] (auto call) { In(call); })) << "the world's strings";
    Capture(FEATCAP_SETTLE_FRAMES);
    Dump("featcapture");

    std::vector<UiCapRect> at;
    for (FrameId row : rows) {
        at.push_back(WindowRect(row));
        ASSERT_TRUE(at.back().x0 >= 0 && at.back().y0 >= 0 && at.back().x1 <= (int) s_uicapSize.x &&
                    at.back().y1 <= (int) s_uicapSize.y)
            << "row inside the capture";
    }
    for (unsigned rank = 0; rank + 1 < FEATCAP_ROWS; ++rank)
        EXPECT_LE(at[rank].y1, at[rank + 1].y0 + 1) << "row " << rank << " above row " << rank + 1;
    // Even ranks lie under a light veil, odd ranks show the black screen.
    for (unsigned rank = 0; rank < FEATCAP_ROWS; ++rank) {
        if (rank % 2)
            EXPECT_LT(Shade(at[rank]), 4) << "row " << rank;
        else
            EXPECT_GT(Shade(at[rank]), 16) << "row " << rank;
    }
    // The drawn medals: gold, silver, bronze; none beside ranks 3 and 4.
    auto gold   = [](uint32_t p) { int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF; return r > 150 && g > 110 && b < 110; };
    auto silver = [](uint32_t p) { int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF; return r > 150 && g > 150 && b > 150 && b - r < 30 && r - b < 30; };
    auto bronze = [](uint32_t p) { int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF; return r > 130 && g < 130 && b < 90; };
    auto medal  = [&](unsigned rank) {
        return UiCapRect{ at[rank].x0 + 20, at[rank].y0, at[rank].x0 + 20 + (int) FEATCAP_MEDAL_COLUMN, at[rank].y1 };
    };
    EXPECT_GT(CountIf(medal(0), gold), 100u) << "the gold medal";
    EXPECT_GT(CountIf(medal(1), silver), 60u) << "the silver medal";
    EXPECT_GT(CountIf(medal(2), bronze), 60u) << "the bronze medal";
    for (unsigned rank = 3; rank < FEATCAP_ROWS; ++rank)
        EXPECT_EQ(0u, CountIf(medal(rank), gold) + CountIf(medal(rank), bronze)) << "row " << rank;

    In([&] {
        FrameDestroy(page);
        TextReleaseBuffers();
    });
    std::error_code ignored;
    std::filesystem::remove(file.path, ignored);
}

} // namespace
