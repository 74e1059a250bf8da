// The developer dialogs: the sound dialog's values, derived distances and
// sound-system calls, kept between openings; the text-style descriptions and
// the viewer's list.

#include "client/ui/dialog/dlgdev.h"

#include "client/const/consttext.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/tests/uitexttest.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "testing/standintest.h"

#include <string>
#include <vector>

namespace {

constexpr char DLG_DEV_ARCHIVE[] = "dlg_dev_";

// The viewer's dialog frame reads the preferences.
class DlgDev : public UiPrefTest<DLG_DEV_ARCHIVE, UiTextFixture> {
protected:
    FrameId Open (FrameProc proc) {
        FrameId id = 0;
        InText([&] { id = FrameCreate(parent, 0, 0, proc, nullptr, nullptr); });
        return id;
    }
    std::wstring Coded (FrameId frame) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(frame, &text);
        return text.Ptr();
    }
    std::wstring LiteralOf (const wchar_t text[]) {
        std::wstring coded;
        InText([&] { coded = TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, text } }); });
        return coded;
    }
    void Move (FrameId dialog, FrameChildCode slider, int32_t value) {
        InText([&] {
            FrameNotify(FrameGetChild(dialog, slider), CTL_SLIDER_NOTIFY_CHANGED, (uintptr_t) value, nullptr);
        });
    }
    std::wstring Text (FrameId dialog, FrameChildCode code) { return Coded(FrameGetChild(dialog, code)); }
};

TEST_F(DlgDev, TheSoundDialogTunesTheDistancesAndKeepsThemBetweenOpenings) {
    StandInLogClear();
    FrameId dialog = Open(DlgDevSoundProc);
    EXPECT_EQ(LiteralOf(L"DefMinDist: 27.00'"), Text(dialog, DLG_DEV_SOUND_CHILD_DEF_MIN));
    EXPECT_EQ(LiteralOf(L"DefMaxDist: 1080.00'"), Text(dialog, DLG_DEV_SOUND_CHILD_DEF_MAX));
    EXPECT_EQ(LiteralOf(L"1.00"), Text(dialog, DLG_DEV_SOUND_CHILD_ROLL_OFF + 1));
    EXPECT_EQ(LiteralOf(L"30%"), Text(dialog, DLG_DEV_SOUND_CHILD_MIN_DISTANCE + 1));
    EXPECT_EQ(LiteralOf(L"90'"), Text(dialog, DLG_DEV_SOUND_CHILD_DEF_DISTANCE + 1));
    EXPECT_EQ(LiteralOf(L"FallOff"), Text(dialog, DLG_DEV_SOUND_CHILD_ROLL_OFF - 1));
    EXPECT_EQ(LiteralOf(L"speech"), Text(dialog, DLG_DEV_SOUND_CHILD_CATEGORY_FIRST + 3 * 22));
    EXPECT_EQ(StandInTake(), std::vector<std::string>{}) << "nothing before a slider moves";

    // A category keeps its value to itself.
    Move(dialog, DLG_DEV_SOUND_CHILD_CATEGORY_FIRST + 3 * 4 + 1, -1200);
    EXPECT_EQ(LiteralOf(L"-1200"), Text(dialog, DLG_DEV_SOUND_CHILD_CATEGORY_FIRST + 3 * 4 + 2));
    EXPECT_EQ(StandInTake(), std::vector<std::string>{});

    Move(dialog, DLG_DEV_SOUND_CHILD_DEF_DISTANCE, 10);
    Move(dialog, DLG_DEV_SOUND_CHILD_MIN_DISTANCE, 50);
    Move(dialog, DLG_DEV_SOUND_CHILD_ROLL_OFF, 250);
    EXPECT_EQ(LiteralOf(L"DefMinDist: 5.00'"), Text(dialog, DLG_DEV_SOUND_CHILD_DEF_MIN));
    EXPECT_EQ(LiteralOf(L"DefMaxDist: 120.00'"), Text(dialog, DLG_DEV_SOUND_CHILD_DEF_MAX));
    EXPECT_EQ(LiteralOf(L"2.50"), Text(dialog, DLG_DEV_SOUND_CHILD_ROLL_OFF + 1));
    EXPECT_EQ(StandInTake(), (std::vector<std::string>{ "SndSet3dSettings(1, 0.3, 12, 120)",
                                                        "SndSet3dSettings(1, 0.5, 12, 120)",
                                                        "SndSet3dSettings(2.5, 0.5, 12, 120)" }));
    EXPECT_ASSERT(Open(DlgDevSoundProc), "!s_instance++");

    // Reopened: the last distances, the categories back at 0.
    InText([&] { FrameDestroy(dialog); });
    dialog = Open(DlgDevSoundProc);
    EXPECT_EQ(LiteralOf(L"DefMinDist: 5.00'"), Text(dialog, DLG_DEV_SOUND_CHILD_DEF_MIN));
    EXPECT_EQ(LiteralOf(L"50%"), Text(dialog, DLG_DEV_SOUND_CHILD_MIN_DISTANCE + 1));
    EXPECT_EQ(LiteralOf(L"0"), Text(dialog, DLG_DEV_SOUND_CHILD_CATEGORY_FIRST + 3 * 4 + 2));
    int32_t value = 99;
    FrameSendMsg(FrameGetChild(dialog, DLG_DEV_SOUND_CHILD_DEF_DISTANCE), CTL_SLIDER_MSG_GET_VALUE, &value, nullptr);
    EXPECT_EQ(10, value);
    EXPECT_EQ(404, FrameGetDefaultSize(dialog).width);
    EXPECT_EQ(StandInTake(), std::vector<std::string>{});

    // The process keeps them: back to where the test found them, for a
    // later run of it in the same process.
    Move(dialog, DLG_DEV_SOUND_CHILD_DEF_DISTANCE, 90);
    Move(dialog, DLG_DEV_SOUND_CHILD_MIN_DISTANCE, 30);
    Move(dialog, DLG_DEV_SOUND_CHILD_ROLL_OFF, 100);
    EXPECT_EQ(LiteralOf(L"DefMinDist: 27.00'"), Text(dialog, DLG_DEV_SOUND_CHILD_DEF_MIN));
    StandInTake();
    InText([&] { FrameDestroy(dialog); });
}

TEST_F(DlgDev, TextStyleDescriptionsNameTheStyleFontEffectsAndColour) {
    struct Case {
        unsigned       index;
        ConstTextStyle style;
        const wchar_t * expected;
    };
    const Case cases[] = {
        { 1, { 1, 1, 0x201, 1, 0x20, 255, L"" },
          L"    * Style: BODY_EMPHASIS (1)\n    * Font: BODY_EMPHASIS (1)\n    * Effects: 0x201 (Bold, ?)\n"
          L"    * Color (RGB): 0x120FF (1, 32, 255)\n    * Height: 12.5\n\n" },
        { 13, { 13, 9, 0x3, 240, 240, 240, L"" },
          L"    * Style: ? (13)\n    * Font: ? (9)\n    * Effects: 0x3 (Bold, Hotkey)\n"
          L"    * Color (RGB): 0xF0F0F0 (240, 240, 240)\n    * Height: 12.5\n\n" },
        { 0, { 0, 7, 0, 0, 0, 0, L"" },
          L"    * Style: BODY (0)\n    * Font: BANNER (7)\n    * Effects: 0\n"
          L"    * Color (RGB): 0x000 (0, 0, 0)\n    * Height: 12.5\n\n" },
        { 11, { 11, 5, 0x100, 0, 0, 0, L"" },
          L"    * Style: CINECAPTION (11)\n    * Font: CINECAPTION (5)\n    * Effects: 0x100 (Underline)\n"
          L"    * Color (RGB): 0x000 (0, 0, 0)\n    * Height: 12.5\n\n" },
    };
    for (const Case & c : cases) {
        TArray<wchar_t> text;
        DlgDevTextDescribe(c.index, c.style, 12.5f, &text);
        EXPECT_EQ(std::wstring(c.expected), std::wstring(text.Ptr())) << c.index;
    }
}

TEST_F(DlgDev, TheViewerListsEveryStyleAndNamedColour) {
    const FrameId dialog = Open(DlgDevTextProc);
    EXPECT_TRUE(FrameHasClass(dialog, UiCtlDlgProc));
    EXPECT_NE(0u, FrameTestStyles(dialog, FRAME_STYLE_POPUP));
    const FrameId page  = CtlViewGetPage(FrameGetChild(dialog, 0));
    unsigned      items = 0, markedUp = 0;
    for (FrameId item = FrameGetRelative(page, FRAME_REL_CHILD_FIRST, 0); item;
         item = FrameGetRelative(page, FRAME_REL_CHILD_NEXT, item)) {
        ++items;
        markedUp += FrameHasClass(item, CtlTextMlProc);
    }
    EXPECT_EQ(2 * TEXT_STYLES + DLG_DEV_TEXT_COLORS, items);
    EXPECT_EQ(DLG_DEV_TEXT_COLORS, markedUp);
    std::wstring sample;
    InText([&] { sample = TextEncode(41); });
    EXPECT_EQ(sample, Coded(FrameGetRelative(page, FRAME_REL_CHILD_FIRST, 0)));
}

} // namespace
