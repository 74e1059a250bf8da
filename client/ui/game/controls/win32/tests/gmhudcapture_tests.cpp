// The posse roster and the agent status bar as a player sees them, drawn by
// the real Direct3D 9 back end: the selected doll framed by the highlight
// art (a synthetic sheet), the bar's band round the name.

#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/gmagentstatus.h"
#include "client/ui/game/gmposseroster.h"
#include "client/ui/game/tests/gmpossetest.h"
#include "client/ui/uiart.h"

namespace {

HArchive GmHudOpenArt () {
    return UiTestOpenArtArchive("gmhudcap", { { UI_ART_HIGHLIGHT_PRESSED, { 16, 16 }, { 16, 16 } } });
}

using GmHudCapture = GmCaptureFixture<GmHudOpenArt>;

// Three dolls of 60 by 80: the controlled character 9, heroes 50 and 51.
constexpr MathVec2 GMHUDCAP_ROSTER_POS  = { 20, 640 };
constexpr MathVec2 GMHUDCAP_ROSTER_SIZE = { 180, 80 };
constexpr MathVec2 GMHUDCAP_STATUS_POS  = { 20, 600 };
constexpr MathVec2 GMHUDCAP_STATUS_SIZE = { 200, 20 };

TEST_F(GmHudCapture, TheSelectedDollIsFramedAndTheStatusBarBanded) {
    FrameId roster = 0, status = 0;
    // Strings from a file that never arrives: the capture shows no text.
    const std::wstring strings = (std::filesystem::path(TestDataDir()) / L"missing.dat").wstring();
    In([&] {
        const wchar_t * files[] = { strings.c_str() };
        TextSetDownloadFunc(nullptr, 1u << 20);
        TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, files);
        GmTestPosse();
        roster = FrameCreate(0, 0, 1, GmPosseRosterProc, nullptr, nullptr);
        FrameSetRect(roster, GMHUDCAP_ROSTER_POS, GMHUDCAP_ROSTER_SIZE);
        status = FrameCreate(0, 0, 2, GmAgentStatusProc, nullptr, nullptr);
        FrameSetRect(status, GMHUDCAP_STATUS_POS, GMHUDCAP_STATUS_SIZE);
        const uint32_t agent = 9;
        FrameSendMsg(status, GM_AGENT_STATUS_MSG_SET_AGENT, (void *) &agent, nullptr);
    });
    // The highlight grows 2 beyond its doll's cell.
    auto cell = [](int i) {
        const UiCapRect r = UiCapFromFrame({ GMHUDCAP_ROSTER_POS.x + 60.0f * (float) i, GMHUDCAP_ROSTER_POS.y },
                                           { 60, GMHUDCAP_ROSTER_SIZE.y });
        return UiCapRect{ r.x0 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 2 };
    };
    auto framed = [&](int i) {
        const UiCapRect at = FindCell(UI_ART_HIGHLIGHT_PRESSED, 0, cell(i));
        return !at.Empty() && at.x1 - at.x0 >= 60 && at.y1 - at.y0 >= 80;
    };
    Capture();
    EXPECT_TRUE(framed(0));
    EXPECT_FALSE(framed(1));
    EXPECT_FALSE(framed(2));

    const UiCapRect band = UiCapFromFrame(GMHUDCAP_STATUS_POS, GMHUDCAP_STATUS_SIZE);
    for (const auto & edge : { std::pair{ band.x0, (band.y0 + band.y1) / 2 }, std::pair{ (band.x0 + band.x1) / 2, band.y0 } })
        EXPECT_TRUE(UiCapNear(At(edge.first, edge.second), 0xff8c7a5a)) << std::hex << At(edge.first, edge.second);

    In([&] {
        const uint32_t hero = 51;
        FrameSendMsg(roster, GM_POSSE_MSG_SELECT, (void *) &hero, nullptr);
    });
    Capture();
    EXPECT_FALSE(framed(0));
    EXPECT_TRUE(framed(2));
    In([&] {
        FrameDestroy(roster);
        FrameDestroy(status);
    });
}

} // namespace
