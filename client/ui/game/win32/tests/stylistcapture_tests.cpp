// The hair style and dye windows as a player sees them, drawn by the real
// Direct3D 9 back end with the local world's forms and strings: the
// controlled character in the framed preview, a row of choice dolls in each
// picker with the present one framed in gold, and the dye window's slots over
// its preview. With QV_CAPTURE_DUMP set the capture is also written there as
// a PPM picture.

#include "client/ui/game/gmdye.h"
#include "client/ui/game/gmhairstyle.h"

#include "client/account/acctcli_local.h"
#include "client/char/charcli.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/tests/gmdolltest.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "engine/model/model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr uint32_t STYLECAP_SELECTED = 257163;
constexpr uint32_t STYLECAP_FRAME    = 144524;
constexpr unsigned STYLECAP_INFO     = 87540;
constexpr MathVec2 STYLECAP_HAIR_POS  = { 10, 142 };  // the UI's y axis points up: 10 from the top
constexpr MathVec2 STYLECAP_HAIR_SIZE = { 560, 616 };
constexpr MathVec2 STYLECAP_DYE_POS   = { 590, 358 };
constexpr MathVec2 STYLECAP_DYE_SIZE  = { 280, 400 };
constexpr FrameChildCode STYLECAP_STYLE_PICKER = 14;

HArchive StyleCapOpenArt () {
    HArchive archive = UiTestOpenArtArchive("stylecap", { { 122669, { 64, 64 }, { 32, 32 } },
                                                          { 122670, { 64, 64 }, { 64, 64 } },
                                                          { STYLECAP_SELECTED, { 32, 32 }, { 32, 32 }, 1 },
                                                          { STYLECAP_FRAME, { 32, 32 }, { 32, 32 }, 1 },
                                                          { 134705, { 32, 32 }, { 32, 32 } },
                                                          { 134703, { 32, 32 }, { 32, 32 } } });
    if (!archive)
        return nullptr;
    EXPECT_TRUE(GmDollTestWriteModel(archive, GM_DOLL_TEST_SKELETON_FILE, GM_DOLL_TEST_SKELETON) &&
                GmDollTestWriteParts(archive))
        << "the body's files";
    return archive;
}

// Profession 3, face 2, hair colour 1, hair style 3, skin colour 1.
uint32_t StyleCapLook () {
    return GM_DOLL_TEST_APPEARANCE | CharCliAppearanceSlotPack(HAIR_SLOT_FACE, 2) |
           CharCliAppearanceSlotPack(HAIR_SLOT_HAIR_COLOR, 1) | CharCliAppearanceSlotPack(HAIR_SLOT_HAIR_STYLE, 3) |
           CharCliAppearanceSlotPack(HAIR_SLOT_SKIN_COLOR, 1);
}

class StyleCapture : public GmCaptureFixture<StyleCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<StyleCapOpenArt>::SetUp();
        s_uicapSize             = { 880, 640 };
        const GmCapStrings file =
            GmCapWriteStrings("stylecap_strings.dat", GmCapWorldStrings(UiCapWinPath(QV_STYLECAP_CONTENT "/strings.txt")), 0);
        m_strings = file.path;
        In([&] {
            GmCapUseStrings(file);
            FrameLoadForms(UiCapWinPath(QV_STYLECAP_CONTENT "/forms.txt").c_str());
            AccountCliGetContext()->counters.Add({ HAIR_COUNTER_ORDINARY, 2, 0 });
            CpsTestDataFile data(1);
            data.AddPlayerAssets(0, 3, GM_DOLL_TEST_SKELETON_FILE);
            const std::vector<uint8_t> bytes = data.Bytes();
            CpsDataParse(bytes.data(), (unsigned) bytes.size());
            m_player = CpsCreatePlayer(0, 0, StyleCapLook(), { 0, 0, 0 }, nullptr, nullptr);
            CpsSetControlledPlayer(m_player);
        });
    }
    void TearDown () override {
        In([&] {
            for (FrameId window : { m_hair, m_dye })
                if (window)
                    FrameDestroy(window);
            CpsSetControlledPlayer(nullptr);
            HandleClose(m_player);
            CpsDestroy();
            CpsTestDataFile::Unload();
            ModelShutdown();
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }
    FrameId Window (FrameProc proc, void * param, uint32_t dialogStyle, MathVec2 pos, MathVec2 size) {
        FrameId window = 0;
        In([&] {
            window = FrameCreate(0, 0x20, 1, proc, param, nullptr);
            FrameSubclass(window, UiCtlDlgProc, dialogStyle);
            FrameSetRect(window, pos, size);
        });
        return window;
    }
    // The composites combine once a frame; the choice dolls fade in over a second.
    void CaptureBodies () {
        for (unsigned round = 0; round < 8; ++round) {
            Capture(10);
            In([] { CpsUpdate(); });
        }
        Capture();
    }

    HCompositePlayer m_player = nullptr;
    FrameId          m_hair   = 0;
    FrameId          m_dye    = 0;
    std::wstring     m_strings;
};

// One test: the frame system starts once a process.
TEST_F(StyleCapture, TheWindowsShowTheCharacterAndTheChoices) {
    m_hair = Window(HairStyleDlgProc, nullptr, 0x41, STYLECAP_HAIR_POS, STYLECAP_HAIR_SIZE);
    uint32_t open[2] = { 0, 0 };
    m_dye  = Window(DyeDlgProc, open, 0x59, STYLECAP_DYE_POS, STYLECAP_DYE_SIZE);
    ASSERT_TRUE(GmCapAwaitString(STYLECAP_INFO, [this] (auto call) { In(call); })) << "the strings file";
    CaptureBodies();
    Dump("stylist");

    // The present hair style's choice is framed in gold, the others in the plain frame.
    MathRect selected = {}, plain = {};
    In([&] {
        const FrameId list = CtlViewGetPage(FrameGetChild(FrameGetChild(m_hair, STYLECAP_STYLE_PICKER), 0));
        selected           = CtlFrameListGetItemRect(list, 3);
        plain              = CtlFrameListGetItemRect(list, 2);
    });
    const UiCapRect hair    = UiCapFromFrame(STYLECAP_HAIR_POS, STYLECAP_HAIR_SIZE);
    const UiCapRect pickers = { hair.x0 + 220, hair.y0, hair.x1, hair.y1 };
    const UiCapRect icon    = UiCapFromFrame({ selected.x0, std::min(selected.y0, selected.y1) },
                                             { selected.x1 - selected.x0, std::abs(selected.y1 - selected.y0) });
    const UiCapRect gold    = FindCell(STYLECAP_SELECTED, 0, icon.Inset(-2));
    ASSERT_FALSE(gold.Empty()) << "the selected choice's frame";
    EXPECT_FALSE(FindCell(STYLECAP_FRAME, 0, pickers).Empty()) << "the other choices' frames";
    EXPECT_FALSE(FindCell(STYLECAP_FRAME, 0, { hair.x0, hair.y0, pickers.x0, hair.y1 }).Empty())
        << "the preview's framed look";
    EXPECT_GT(selected.x0, plain.x0) << "choices stand in a row";
    // Refilling scrolls the selected choice's left edge to the view's.
    CtlViewScrollData scroll = {};
    In([&] {
        const FrameId picker = FrameGetChild(m_hair, STYLECAP_STYLE_PICKER);
        FrameSendMsg(picker, HAIR_PICKER_MSG_REFILL, nullptr, nullptr);
        scroll = CtlViewGetHorzScroll(FrameGetChild(picker, 0));
    });
    EXPECT_EQ((int32_t) (selected.x0 - plain.x0) * 3, scroll.position) << "three choices before the present style";

    // The selected choice shows its doll's body in the middle.
    const uint32_t doll = At((gold.x0 + gold.x1) / 2, (gold.y0 + gold.y1) / 2);
    EXPECT_FALSE(UiCapNear(doll, 0xff000000, 16)) << std::hex << doll;
}

} // namespace
