// The NPC interaction window as a player sees it, drawn by the real
// Direct3D 9 back end with the local world's strings: the NPC's words on
// top, under them the option rows, each in its frame with the icon of its
// type (a large one, a small one, a row without), and the bottom button.
// With QV_CAPTURE_DUMP set the capture is also written there as a PPM
// picture.

#include "client/ui/game/gmnpc.h"

#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"

#include <filesystem>

namespace {

constexpr uint32_t NPCCAP_ROW     = 134696;
constexpr uint32_t NPCCAP_LARGE   = 144536;
constexpr uint32_t NPCCAP_SMALL   = 144537;
constexpr uint32_t NPCCAP_BUTTON  = 134705;
constexpr unsigned NPCCAP_LITERAL = 8;

HArchive NpcCapOpenArt () {
    return UiTestOpenArtArchive("npccap", { { NPCCAP_ROW, { 32, 32 }, { 32, 32 }, 1 },
                                            { 134698, { 32, 32 }, { 32, 32 }, 1 },
                                            { NPCCAP_LARGE, { 256, 128 }, { 32, 32 } },
                                            { NPCCAP_SMALL, { 128, 64 }, { 16, 16 } },
                                            { NPCCAP_BUTTON, { 32, 32 }, { 32, 32 } },
                                            { 134702, { 32, 32 }, { 32, 32 } },
                                            { 134703, { 32, 32 }, { 32, 32 } },
                                            { 134704, { 32, 32 }, { 32, 32 } },
                                            { 195338, { 32, 32 }, { 32, 32 } } });
}

class NpcCapture : public GmCaptureFixture<NpcCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<NpcCapOpenArt>::SetUp();
        s_uicapSize             = { 400, 360 };
        const GmCapStrings file =
            GmCapWriteStrings("npccap_strings.dat", GmCapWorldStrings(UiCapWinPath(QV_NPCCAP_STRINGS)), 0);
        m_strings = file.path;
        In([&] { GmCapUseStrings(file); });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_window);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }
    static void Option (uint32_t type, uint32_t value, const wchar_t text[]) {
        TArray<wchar_t> coded;
        TextEncodeParamsToBuffer(&coded, NPCCAP_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, text } });
        UiMsgNpcInteract option = { type, coded.Ptr(), value, 3 };
        FrameBroadcastMsg(UI_MSG_NPC_INTERACT, &option, nullptr);
    }

    FrameId      m_window = 0;
    std::wstring m_strings;
};

constexpr MathVec2 NPCCAP_POS  = { 20, 420 };  // the UI's y axis points up
constexpr MathVec2 NPCCAP_SIZE = { 320, 320 };

TEST_F(NpcCapture, TheWordsTheOptionRowsWithTheirIconsAndTheButton) {
    In([&] {
        TArray<wchar_t> words;
        TextEncodeParamsToBuffer(&words, NPCCAP_LITERAL,
                                 { { TEXT_PARAM_LITERAL_FIRST, L"Well met, traveller. The road north is closed." } });
        const UiMsgOpenNpcInteract open = { 1, 0, words.Ptr() };
        m_window = FrameCreate(0, 0x20, 1, NpcInteractProc, (void *) &open, nullptr);
        FrameSubclass(m_window, UiCtlDlgProc, 0x1);
        FrameSetRect(m_window, NPCCAP_POS, NPCCAP_SIZE);
        Option(5, 1, L"Tell me about the road.");
        Option(NPC_OPTION_URL, 2, L"Show me the map.");
        Option(99, 3, L"Farewell.");
        Option(NPC_OPTION_BUTTON, 4, L"Later");
    });
    ASSERT_TRUE(GmCapAwaitString(NPCCAP_LITERAL, [this] (auto call) { In(call); })) << "the strings file";
    Capture();
    Dump("npccapture");

    const UiCapRect window = UiCapFromFrame(NPCCAP_POS, NPCCAP_SIZE);
    const UiCapRect large  = FindCell(NPCCAP_LARGE, 8, window);
    const UiCapRect small  = FindCell(NPCCAP_SMALL, 16, window);
    const UiCapRect rows   = FindCell(NPCCAP_ROW, 0, window);
    const UiCapRect button = FindCell(NPCCAP_BUTTON, 0, window);
    ASSERT_FALSE(large.Empty()) << "type 5: large icon 8";
    ASSERT_FALSE(small.Empty()) << "type 28: small icon 16";
    ASSERT_FALSE(rows.Empty()) << "the rows' frames";
    ASSERT_FALSE(button.Empty()) << "the bottom button";
    ExpectCellUpright("the large icon", NPCCAP_LARGE, 8, window);
    EXPECT_LT(large.y1, small.y0) << "the server's rows in their order, top down";
    EXPECT_GE(large.x0, rows.x0) << "the icon inside its row";
    EXPECT_LT(large.x1, rows.x0 + 60) << "at the row's left";
    EXPECT_LT(rows.y1, button.y0) << "the button under the rows";
    EXPECT_GT(button.x1, window.x1 - 40) << "the button at the right edge";
    EXPECT_GT(rows.y0, window.y0 + 30) << "the words above the rows";
}

} // namespace
