// The dialog frame on recording frames in a real event context: its art and
// layers read back from the painted models, its insets through the toolkit,
// hit tests straight to the procedure, and Escape fed as a key.

#include "client/ui/controls/tests/uictltest.h"
#include "client/ui/controls/uictldlg.h"
#include "engine/frame/frtext.h"

namespace {

constexpr unsigned UIDLG_TEST_ESCAPE = 9;

class UiDlg : public UiCtlFixture {
protected:
    void SetUp () override {
        UiCtlFixture::SetUp();
        InText([] { PrefSetFlag(UI_PREF_FLAG_WINDOW_DISABLE_CLOSE, 0); });
    }
    FrameId Dialog (uint32_t style, MathVec2 size = { 200, 150 }) {
        FrameId id = Make("D", { 50, 50 }, size, parent);
        FrameSubclass(id, UiCtlDlgProc, style);
        Step();
        return id;
    }
    static std::vector<uint32_t> Arts (FrameId id, unsigned layer) { return UiTestLayerArt(id, layer); }
    static unsigned Vertices (HGrModel model) {
        return GrModelFromHandle(model)->m_submodel[0].geoset->m_data->vertexCount;
    }
    // The vertices of the title line of the text as the dialog lays it out.
    static unsigned Glyphs (const wchar_t text[]) {
        TArray<HGrModel> models;
        FrameTextLayout(0, text, -1, { 16, 130, 172, 150 }, FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE,
                        FRAME_TEXT_STYLE_DEFAULT, 0x41, 0xffdcdcdc, nullptr, &models);
        unsigned vertices = models.Count() == 1 ? Vertices(models[0]) : 0;
        for (HGrModel model : models)
            HandleClose(model);
        return vertices;
    }
    void SetBackground (FrameId id, uint32_t color) {
        FrameSendMsg(id, UI_MSG_SET_BACKGROUND_COLOR, &color, nullptr);
        Step();
    }
};

TEST_F(UiDlg, APlainDialogHasABorderAndNothingElse) {
    FrameId dialog = Dialog(0);
    EXPECT_EQ(std::vector<uint32_t>{ 134710 }, Arts(dialog, 1));
    EXPECT_EQ("-3 -5 203 162", Text(Bounds(Layer(dialog, 1)[0]))) << "3 beyond the sides, 5 below, 12 above";
    for (unsigned layer : { 0u, 2u, 3u })
        EXPECT_EQ(0u, Layer(dialog, layer).Count()) << layer;
    EXPECT_EQ("14 16 14 10", Text(FrameGetInsets(dialog)));
    for (MathVec2 point : { MathVec2{ 195, 5 }, MathVec2{ 190, 140 }, MathVec2{ 100, 145 } })
        EXPECT_EQ(99u, Hit(UiCtlDlgProc, dialog, 0, point, { 200, 150 })) << Text(point);
    KeyDown(UIDLG_TEST_ESCAPE);
    EXPECT_TRUE(FrameIsValid(dialog)) << "no close button: Escape is not registered";
}

TEST_F(UiDlg, StylesChooseInsetsArtAndHitElements) {
    struct Case {
        uint32_t              style;
        const char *          insets;
        std::vector<uint32_t> arts;      // layer 1
        unsigned              grip;      // at 5 from the right and bottom edges
        unsigned              close;     // at 10 left of the top-right corner, 10 below the top
        unsigned              top;       // at 100, 5 below the top
    };
    const Case cases[] = {
        { 0x59, "14 16 14 30", { 134731, 134711 }, 6, 2, 12 },
        { 0x41, "14 16 14 30", { 134731, 134712 }, 99, 2, 12 },
        { 0x08, "14 16 14 30", { 134731, 293020 }, 10, 12, 12 },  // the title is forced on; the bottom edge
        { 0x10, "14 16 14 30", { 134731, 293021 }, 9, 12, 12 },    // the right edge
        { 0x01, "14 16 14 16", { 134710 }, 99, 99, 99 },          // the button 10 in, 2 above the top
        { 0x61, "9 10 9 23", { 134731, 134712 }, 99, 2, 12 },     // thin border
    };
    for (const Case & c : cases) {
        FrameId dialog = Dialog(c.style);
        EXPECT_EQ(c.insets, Text(FrameGetInsets(dialog))) << c.style;
        EXPECT_EQ(c.arts, Arts(dialog, 1)) << c.style;
        EXPECT_EQ(c.grip, Hit(UiCtlDlgProc, dialog, c.style, { 195, 5 }, { 200, 150 })) << c.style;
        EXPECT_EQ(c.close, Hit(UiCtlDlgProc, dialog, c.style, { 190, 140 }, { 200, 150 })) << c.style;
        EXPECT_EQ(c.top, Hit(UiCtlDlgProc, dialog, c.style, { 100, 145 }, { 200, 150 })) << c.style;
        EXPECT_EQ((c.style & UI_DLG_CLOSE) ? 1u : 0u, Layer(dialog, 2).Count()) << c.style;
        FrameDestroy(dialog);
    }
    EXPECT_EQ(2u, Hit(UiCtlDlgProc, 0, 0x01, { 175, 151 }, { 200, 150 })) << "above the top edge";
    EXPECT_EQ(99u, Hit(UiCtlDlgProc, 0, 0x01, { 175, 135 }, { 200, 150 }));
    EXPECT_EQ(2u, Hit(UiCtlDlgProc, 0, 0x41, { 176, 132 }, { 200, 150 }));
    EXPECT_EQ(99u, Hit(UiCtlDlgProc, 0, 0x41, { 175, 151 }, { 200, 150 }));
}

TEST_F(UiDlg, ABackgroundColourWithAlphaPaintsUnderTheClientArea) {
    FrameId dialog = Dialog(0x59);
    SetBackground(dialog, 0x00ff0000);
    EXPECT_EQ(0u, Layer(dialog, 0).Count()) << "alpha 0 paints nothing";
    EXPECT_EQ((std::vector<uint32_t>{ 134731, 134711 }), Arts(dialog, 1));

    SetBackground(dialog, 0xbe00ff00);
    ASSERT_EQ(1u, Layer(dialog, 0).Count());
    EXPECT_EQ("7 9 193 130", Text(Bounds(Layer(dialog, 0)[0]))) << "the body less 10 at the sides and 14 below";
    EXPECT_EQ((std::vector<uint32_t>{ 134731, 158484 }), Arts(dialog, 1));

    FrameId plain = Dialog(0);
    SetBackground(plain, 0xbe00ff00);
    EXPECT_EQ(0u, Layer(plain, 0).Count()) << "no title bar, no background";
}

TEST_F(UiDlg, EscapeClosesUnlessThePreferenceForbidsIt) {
    FrameId dialog = Dialog(0x41);
    InText([] { PrefSetFlag(UI_PREF_FLAG_WINDOW_DISABLE_CLOSE, 1); });
    KeyDown(UIDLG_TEST_ESCAPE);
    KeyUp(UIDLG_TEST_ESCAPE);
    EXPECT_TRUE(FrameIsValid(dialog));
    InText([] { PrefSetFlag(UI_PREF_FLAG_WINDOW_DISABLE_CLOSE, 0); });
    KeyDown(UIDLG_TEST_ESCAPE);
    EXPECT_FALSE(FrameIsValid(dialog));

    FrameId kept = Dialog(0x43);
    KeyDown(UIDLG_TEST_ESCAPE);
    EXPECT_TRUE(FrameIsValid(kept)) << "style bit 1 keeps Escape away";
}

TEST_F(UiDlg, MovesAreReportedUnlessTheStyleSaysNot) {
    FrameId listener = Make("L", { 0, 0 }, { 10, 10 }, parent);
    FrameRegisterMsg(listener, UI_MSG_DIALOG_MOVED);
    FrameId dialog = Dialog(0x59);
    std::vector<FrameId> reported;
    auto inner  = log.handler;
    log.handler = [&, inner](const FrameMsgHdr & h, void * msg, void * reply, int * result) {
        if (h.msgId == UI_MSG_DIALOG_MOVED)
            reported.push_back(*(const FrameId *) msg);
        return inner(h, msg, reply, result);
    };
    void *      slot = nullptr;
    FrameMsgHdr hdr  = { dialog, FRAME_MSG_MOVE_END, &slot, 0, 0x59, 0 };
    UiCtlDlgProc(hdr, nullptr, nullptr);
    hdr.msgId = FRAME_MSG_RESIZE_END;
    UiCtlDlgProc(hdr, nullptr, nullptr);
    hdr.classFlags = 0x5d;
    UiCtlDlgProc(hdr, nullptr, nullptr);
    EXPECT_EQ((std::vector<FrameId>{ dialog, dialog }), reported);
}

TEST_F(UiDlg, TheTitleCarriesTheHotKeyLabelInBracketsWhenThereIsOne) {
    FrameId dialog = Dialog(0x41);
    const std::wstring title = Literal(L"Bag"), hotkey = Literal(L"B");
    InText([&] { FrameSetTitle(dialog, title.c_str()); });
    Arrive([&] { return *FrameGetTitle(dialog) != 0; });
    FrameInvalidate(dialog);
    Step();
    ASSERT_EQ(1u, Layer(dialog, 3).Count());
    unsigned glyphs = 0;
    InText([&] { glyphs = Glyphs(L"Bag"); });
    EXPECT_EQ(glyphs, Vertices(Layer(dialog, 3)[0]));

    InText([&] { FrameSetHotkeyText(dialog, hotkey.c_str()); });
    Arrive([&] { return *FrameGetHotkeyText(dialog) != 0; });
    FrameInvalidate(dialog);
    Step();
    ASSERT_EQ(1u, Layer(dialog, 3).Count());
    InText([&] { glyphs = Glyphs(L"Bag  [B]"); });
    EXPECT_EQ(glyphs, Vertices(Layer(dialog, 3)[0]));
}

} // namespace
