// The window layout page and its placement overlays over a test game view
// that offers three heads-up windows: A and C in the visibility list, B
// (flag bit 0) only with an overlay; C has no size at first. Moves go
// through the real key and mouse paths and must land in the window
// preferences.

#include "client/ui/dialog/tests/dlgtest.h"
#include "client/ui/dialog/dlgcustomize.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/ui/controls/uictlplace.h"
#include "client/ui/game/gmview.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/img/img.h"

namespace {

constexpr unsigned       CUSTTEST_WINDOWS   = 3;
constexpr FrameChildCode CUSTTEST_CODES[]   = { 200, 201, 202 };
constexpr uint32_t       CUSTTEST_FLAGS[]   = { 0, 1, 0 };
constexpr unsigned       CUSTTEST_PREFS[]   = { 10, 11, 12 };
constexpr unsigned       CUSTTEST_KEY_RIGHT = 30;

// The colour of an outline drawn by FrameDrawPatternRect: its pattern
// texture's first texel, solid patterns being set there.
Argb CustTestOutlineColor (HGrModel model) {
    const IGrTexture * texture = GrModelFromHandle(model)->m_submodel[0].material->m_textureSet->m_textures[0];
    const auto *       data    = static_cast<const CIGrTexture2dData *>(IGrTextureGetData(texture));
    return ((const uint32_t *) ImgLevels(data->m_bits)[0])[0];
}

class DlgCustomize : public DlgPrefFixture {
protected:
    void SetUp () override {
        DlgPrefFixture::SetUp();
        if (HasFatalFailure())
            return;
        view = Make("G", { 0, 0 }, { 800, 600 });
        FrameRegisterMsg(view, UI_MSG_HUD_CUSTOMIZE_BEGIN);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.frameId == view && hdr.msgId == UI_MSG_HUD_CUSTOMIZE_BEGIN) {
                *(UiMsgHudCustomizeBegin *) msg = { view, CUSTTEST_WINDOWS, CUSTTEST_CODES, CUSTTEST_FLAGS,
                                                    CUSTTEST_PREFS, GM_HUD_OVERLAY_CHILD_FIRST };
                *result = 1;
                return true;
            }
            return inner(hdr, msg, reply, result);
        };
        hud[0] = Hud("A", 0, { 100, 100 }, { 50, 40 });
        hud[1] = Hud("B", 1, { 400, 300 }, { 60, 30 });
        hud[2] = Hud("C", 2, { 0, 0 }, { 0, 0 });
    }
    void TearDown () override {
        InText([&] { FrameDestroy(view); });
        DlgPrefFixture::TearDown();
    }

    FrameId Hud (const std::string & name, unsigned i, MathVec2 pos, MathVec2 size) {
        log.NameNext(name);
        const FrameId id = FrameCreate(view, 0, CUSTTEST_CODES[i], FrameTestProc, nullptr, nullptr);
        log.Name(id, name);
        FrameSetRect(id, pos, size);
        FrameRectLayoutPass();
        return id;
    }

    void Open () {
        InText([&] { page = Control("P5", DlgOptCustomizeProc, 0, { 0, 0 }, { 500, 300 }); });
        Step();
        for (unsigned i = 0; i < CUSTTEST_WINDOWS; ++i)
            overlay[i] = FrameGetChild(view, GM_HUD_OVERLAY_CHILD_FIRST + (FrameChildCode) i);
    }
    void ShowOverlays () {
        uint32_t show = 1;
        FrameBroadcastMsg(UI_MSG_HUD_CUSTOMIZE_SHOW, &show, nullptr);
        Step();
    }
    FrameId Child (FrameChildCode code) { return FrameGetChild(page, code); }
    FrameId Box (unsigned i) { return FrameGetChild(CtlViewGetPage(Child(DLG_CUSTOMIZE_CHILD_LIST)), CUSTTEST_PREFS[i]); }
    bool Enabled (FrameChildCode code) { return FrameIsEnabled(Child(code)); }
    void Click (FrameChildCode code) {
        InText([&] { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step();
    }

    static std::string Rect (FrameId frameId) {
        MathVec2 pos, size;
        FrameGetLayoutInfo(frameId, &pos, &size, nullptr, nullptr);
        return Text(pos) + " " + Text(size);
    }
    static PrefWindow Window (unsigned i) {
        PrefWindow window;
        PrefGetWindow(CUSTTEST_PREFS[i], &window);
        return window;
    }
    // The stored window record read back as the placement it stands for.
    static std::string Stored (unsigned i) {
        PrefPlacement placement;
        PrefWindowToPosition(Window(i), &placement);
        return std::to_string(placement.flags) + " " + Text(MathRect{ placement.coords[0], placement.coords[1],
                                                                      placement.coords[2], placement.coords[3] });
    }
    static std::string Placed (FrameId frameId) {
        FramePosition position;
        FrameGetPosition(frameId, &position);
        return std::to_string(position.anchorFlags) + " " + Text(MathRect{ position.x0, position.y0, position.x1,
                                                                           position.y1 });
    }

    FrameId view = 0;
    FrameId page = 0;
    FrameId hud[CUSTTEST_WINDOWS]     = {};
    FrameId overlay[CUSTTEST_WINDOWS] = {};
};

TEST_F(DlgCustomize, EveryWindowGetsAHiddenOverlayButOnlyOfferedOnesACheckBox) {
    Open();
    for (unsigned i = 0; i < CUSTTEST_WINDOWS; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(overlay[i]);
        EXPECT_FALSE(FrameIsShown(overlay[i]));
        EXPECT_TRUE(FrameTestStyles(overlay[i], FRAME_STYLE_POPUP));
    }
    EXPECT_EQ(Rect(overlay[0]), Rect(hud[0]));
    EXPECT_EQ(Rect(overlay[1]), Rect(hud[1]));
    ASSERT_TRUE(Box(0));
    EXPECT_FALSE(Box(1));
    ASSERT_TRUE(Box(2));
    EXPECT_EQ(CtlBtnIsChecked(Box(0)), PrefIsWindowVisible(CUSTTEST_PREFS[0]));
    EXPECT_FALSE(Enabled(DLG_CUSTOMIZE_CHILD_RESET));
    EXPECT_FALSE(Enabled(DLG_CUSTOMIZE_CHILD_RESTORE));

    ShowOverlays();
    EXPECT_TRUE(FrameIsShown(overlay[0]));
    uint32_t hide = 0;
    FrameBroadcastMsg(UI_MSG_HUD_CUSTOMIZE_SHOW, &hide, nullptr);
    EXPECT_FALSE(FrameIsShown(overlay[0]));

    // Leaving the page takes the overlays along.
    InText([&] { FrameDestroy(page); });
    Step();
    for (unsigned i = 0; i < CUSTTEST_WINDOWS; ++i)
        EXPECT_FALSE(FrameIsValid(overlay[i]) && FrameGetChild(view, GM_HUD_OVERLAY_CHILD_FIRST + (FrameChildCode) i));
}

TEST_F(DlgCustomize, AnOverlayWaitsForAWindowWithoutSizeAndFollowsItOnceItHasOne) {
    Open();
    Step();
    EXPECT_EQ(Rect(overlay[2]), "0 0 0 0");
    FrameSetRect(hud[2], { 300, 50 }, { 70, 20 });
    Step();
    Step();
    EXPECT_EQ(Rect(overlay[2]), "300 50 70 20");
}

TEST_F(DlgCustomize, AnArrowKeyMovesTheWindowOnePixelAndStoresIt) {
    Open();
    ShowOverlays();
    FrameSetFocus(overlay[0]);
    MathVec2 before;
    FrameGetLayoutInfo(hud[0], &before, nullptr, nullptr, nullptr);
    Press(CUSTTEST_KEY_RIGHT);
    Step();
    MathVec2 after;
    FrameGetLayoutInfo(hud[0], &after, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(after.x - before.x, FrameGetPixelSize());
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_EQ(Stored(0), Placed(hud[0]));
    Step();
    Step();
    EXPECT_EQ(Rect(overlay[0]), Rect(hud[0]));
    EXPECT_TRUE(Enabled(DLG_CUSTOMIZE_CHILD_RESET));
    EXPECT_TRUE(Enabled(DLG_CUSTOMIZE_CHILD_RESTORE));
}

TEST_F(DlgCustomize, RestoreBringsBackTheOpeningRecordsAndResetDisablesItselfUntilTheNextMove) {
    InText([] {
        PrefWindow moved = { PREF_WINDOW_VISIBLE | 0x4 | 0x20, { 10, 20, 60, 60 } };
        PrefSetWindow(CUSTTEST_PREFS[0], moved);
    });
    const PrefWindow opening = Window(0);
    Open();
    EXPECT_TRUE(Enabled(DLG_CUSTOMIZE_CHILD_RESET));
    ShowOverlays();
    FrameSetFocus(overlay[0]);
    Press(CUSTTEST_KEY_RIGHT);
    Step();
    ASSERT_FALSE(PrefWindowEqual(Window(0), opening));

    Click(DLG_CUSTOMIZE_CHILD_RESTORE);
    EXPECT_TRUE(PrefWindowEqual(Window(0), opening));
    EXPECT_FALSE(Enabled(DLG_CUSTOMIZE_CHILD_RESTORE));

    Click(DLG_CUSTOMIZE_CHILD_RESET);
    for (unsigned i = 0; i < CUSTTEST_WINDOWS; ++i)
        EXPECT_TRUE(PrefIsWindowDefault(CUSTTEST_PREFS[i]));
    EXPECT_FALSE(Enabled(DLG_CUSTOMIZE_CHILD_RESET));
    EXPECT_TRUE(Enabled(DLG_CUSTOMIZE_CHILD_RESTORE));

    FrameSetFocus(overlay[0]);
    Press(CUSTTEST_KEY_RIGHT);
    Step();
    EXPECT_TRUE(Enabled(DLG_CUSTOMIZE_CHILD_RESET));
}

TEST_F(DlgCustomize, DraggingAnEdgeKeepsTheOppositeEdgeOfAWindowThatSizesItself) {
    sizes[hud[0]] = { 60, 40 };  // A measures itself 60 wide whatever it is offered
    Open();
    ShowOverlays();
    // A spans 100..150; its left-edge handle sits at (100, 120).
    MoveTo({ 100, 120 });
    Down(0, { 100, 120 });
    MoveTo({ 70, 120 });
    Step();
    MathVec2 pos, size;
    FrameGetLayoutInfo(hud[0], &pos, &size, nullptr, nullptr);
    EXPECT_EQ(Text(pos), "90 100");  // dragged 70..150, 60 wide against the right edge
    EXPECT_EQ(Text(size), "60 40");
    Up(0, { 70, 120 });
    Step();
    Step();
    EXPECT_EQ(Rect(overlay[0]), Rect(hud[0]));
    EXPECT_EQ(Stored(0), Placed(hud[0]));

    // The right-edge handle of 90..150 at (150, 120): the left edge stays.
    MoveTo({ 150, 120 });
    Down(0, { 150, 120 });
    MoveTo({ 190, 120 });
    Step();
    FrameGetLayoutInfo(hud[0], &pos, &size, nullptr, nullptr);
    EXPECT_EQ(Text(pos), "90 100");
    EXPECT_EQ(Text(size), "60 40");
    Up(0, { 190, 120 });
    Step();
}

TEST_F(DlgCustomize, OutlinesAreGreyThenWhiteUnderThePointerAndYellowWithHandlesWhenFocused) {
    Open();
    ShowOverlays();
    Step();
    auto outline = [&]() -> std::string {
        const TArray<HGrModel> & models = Layer(overlay[0], 0);
        if (!models.Count())
            return "none";
        char text[32];
        snprintf(text, sizeof(text), "%08x x%u", CustTestOutlineColor(models[0]), models.Count());
        return text;
    };
    EXPECT_EQ(outline(), "ffc8c8c8 x1");
    MoveTo({ 125, 120 });
    Step();
    EXPECT_EQ(outline(), "ffffffff x1");
    FrameSetFocus(overlay[0]);
    Step();
    EXPECT_EQ(outline(), "ffffff00 x9");  // the window's outline and eight handles
}

TEST_F(DlgCustomize, CheckBoxesAndTheVisibleBitFollowEachOther) {
    InText([] { PrefSetWindowVisible(CUSTTEST_PREFS[0], true); });
    Open();
    ASSERT_TRUE(CtlBtnIsChecked(Box(0)));
    InText([&] { FrameSendMsg(Box(0), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
    EXPECT_FALSE(PrefIsWindowVisible(CUSTTEST_PREFS[0]));
    InText([] { PrefSetWindowVisible(CUSTTEST_PREFS[0], true); });
    EXPECT_TRUE(CtlBtnIsChecked(Box(0)));
}

} // namespace
