// The frame bases as a player sees them: frames drawn by the real Direct3D 9
// back end with the content tool's UI art, each art found where the look
// puts it, in its colour and the right way up.

#include "client/ui/controls/uicardselect.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "engine/controls/ctledit.h"
#include "engine/frame/frtext.h"

#include <windows.h>

namespace {

class UiCapture : public UiCaptureArchiveFixture<UiCapOpenContentArt> {
protected:
    // Three cards faded in, the middle one selected by key (border and grown
    // scale), the right one disabled, on the selector's carousel values.
    void CaptureCarousel () {
        s_uicapSize      = { 800, 600 };
        FrameId        carousel  = 0;
        const uint32_t colours[] = { 0xffc04040, 0xff40c040, 0xff4040c0 };
        In([&] {
            const UiCardSelectParams params = { 0.4f, 0.4f, 0, 1.0f, 1.0f, 8 };
            carousel = FrameCreate(0, 0, 1, UiCardSelectProc, (void *) &params, nullptr);
            FrameSetRect(carousel, { 0, (float) UICAP_SCREEN_CY - 600 }, { 800, 600 });
            for (uint32_t i = 0; i < 3; ++i) {
                HGrMaterial         picture = GrMaterialCreateSolid(colours[i], 0x180, 0);
                UiCardSelectAddCard add     = { i < 2, picture, { 0, 0, 1, 1 } };
                FrameSendMsg(carousel, UI_CARD_SELECT_MSG_ADD_CARD, &add, nullptr);
                HandleClose(picture);
            }
        });
        for (unsigned press = 0; press < 2; ++press) {
            EventKeyData key = { 30, 0, 0 };
            Deliver(EVENT_KEY_DOWN, &key, sizeof(key));
            Deliver(EVENT_KEY_UP, &key, sizeof(key));
        }
        Capture(150);
        UiCapRect cards[3];
        for (uint32_t i = 0; i < 3; ++i) {
            cards[i] = Bounds(colours[i], Whole());
            ASSERT_FALSE(cards[i].Empty()) << "card " << i << " is drawn";
        }
        EXPECT_LE(cards[0].x1, cards[1].x0) << "in order from the left";
        EXPECT_LE(cards[1].x1, cards[2].x0) << "in order from the left";
        auto centre = [](const UiCapRect & r) { return (r.x0 + r.x1) / 2; };
        EXPECT_NEAR(400, centre(cards[1]), 2) << "the selected card in the middle";
        EXPECT_NEAR(400 - centre(cards[0]), centre(cards[2]) - 400, 2) << "its neighbours either side alike";
        EXPECT_GT(cards[1].x1 - cards[1].x0, cards[0].x1 - cards[0].x0) << "the selected card grown";
        EXPECT_NEAR(cards[0].x1 - cards[0].x0, cards[2].x1 - cards[2].x0, 1);
        const int middle = (cards[1].y0 + cards[1].y1) / 2;
        EXPECT_NE(0xff000000u, At(cards[1].x0 - 2, middle)) << "the selected card's border";
        EXPECT_NE(0xff000000u, At(cards[1].x1 + 1, middle)) << "the selected card's border";
        EXPECT_EQ(0xff000000u, At(cards[0].x0 - 8, middle)) << "no border on the others";
        In([&] { FrameDestroy(carousel); });
    }

    // An edit box's text (bright ink on its art) whole inside the box's
    // client rect, 6 in from its left side: the first letter is not cut.
    void CaptureEdit () {
        const MathVec2  pos = { 40, 700 }, size = { 200, 24 };
        const UiCapRect box = UiCapFromFrame(pos, size);
        const wchar_t   text[] = L"demo@example.com";
        FrameId         edit   = 0;
        float           width  = 0;
        In([&] {
            edit = FrameCreate(0, 0, 1, UiCtlEditProc, nullptr, nullptr);
            FrameSetRect(edit, pos, size);
            CtlEditSetText(edit, text);
            width = FrameMeasureText(edit, text, -1, { 0, 0, 1e6f, 1e6f }, FRAME_TEXT_SINGLE_LINE, -1, 0, nullptr).x;
        });
        Capture();
        const UiCapRect ink = Bounds(0xfff0f0f0, box, 0x40);
        ASSERT_FALSE(ink.Empty()) << "the text is drawn";
        const int client = box.x0 + 6;
        EXPECT_GE(ink.x0, client) << "inside the client rect";
        EXPECT_LE(ink.x0, client + 2) << "from its left edge";
        EXPECT_GE(ink.x1 - ink.x0, (int) width - 3) << "the whole text shows, " << width << " wide";
        EXPECT_NEAR(client + width, ink.x1, 2) << "and ends where its width says";
        In([&] { FrameDestroy(edit); });
    }
};

constexpr uint32_t UICAP_ART_DLG_BORDER = 134710;
constexpr uint32_t UICAP_ART_DLG_TITLE  = 134731;
constexpr uint32_t UICAP_ART_DLG_BODY   = 134711;  // both edges sizable
constexpr uint32_t UICAP_ART_DLG_CLOSE  = 134733;
constexpr uint32_t UICAP_ART_TIP        = 143005;
constexpr uint32_t UICAP_ART_TIP_COLOR  = 284000;

// One context for every scene: the frame system starts once per test.
TEST_F(UiCapture, DialogsTooltipsAndCarouselShowTheirArt) {
    In([] {
        EXPECT_EQ(1.0f, FrameGetPixelSize());
        EXPECT_EQ((float) UICAP_SCREEN_CY, FrameGetScreenSize().y) << "one UI unit a pixel";
    });
    // A dialog's art reaches 3 beyond its sides, 5 below and 12 above; drawn
    // as a frame of three parts a side, the art's corners show texel for
    // texel, so the mark (a quarter of the art's smaller side) sits at the
    // art's top-left corner; the frame's rect clips the art.
    const MathVec2  dlgPos = { 40, 568 }, dlgSize = { 200, 140 };
    const UiCapRect dlg    = UiCapFromFrame(dlgPos, dlgSize);  // 40, 60 - 240, 200
    const UiCapRect dlgArt = { dlg.x0 - 3, dlg.y0 - 12, dlg.x1 + 3, dlg.y1 + 5 };
    const UiCapRect outside[] = { { 0, 0, 320, dlgArt.y0 }, { 0, dlgArt.y1, 320, 240 }, { 0, 0, dlgArt.x0, 240 },
                                  { dlgArt.x1, 0, 320, 240 } };
    {
        const FrameId frame = Framed(UiCtlDlgProc, 0, dlgPos, dlgSize);
        Capture();
        const uint32_t border = UiCapArtColor(UICAP_ART_DLG_BORDER), mark = UiCapArtColor(UICAP_ART_DLG_BORDER, true);
        ExpectFilled("plain dialog: mark", UiCapRect{ dlg.x0, dlg.y0, dlgArt.x0 + 32, dlgArt.y0 + 32 }.Inset(1), mark);
        ExpectFilled("plain dialog: art right of the mark", UiCapRect{ dlgArt.x0 + 32, dlg.y0, dlg.x1, dlg.y1 }.Inset(1), border);
        ExpectFilled("plain dialog: art below the mark", UiCapRect{ dlg.x0, dlgArt.y0 + 32, dlg.x1, dlg.y1 }.Inset(1), border);
        for (const UiCapRect & rect : outside)
            ExpectFilled("plain dialog: nothing outside its art", rect, 0xff000000);
        In([&] { FrameDestroy(frame); });
    }
    {
        // Title and both sizing edges: the title strip is the art's top 32,
        // the sizable body's art the rest; the close button (image 0 of its
        // list, 16 square) lies 8 in from the right and 2 below the top.
        const FrameId frame = Framed(UiCtlDlgProc, 0x59, dlgPos, dlgSize);
        Capture();
        const UiCapRect title = { dlg.x0, dlg.y0, dlg.x1, dlgArt.y0 + 32 };
        const UiCapRect close = { dlg.x1 - 8 - 16, dlg.y0 + 2, dlg.x1 - 8, dlg.y0 + 2 + 16 };
        ExpectFilled("titled dialog: title strip", UiCapRect{ title.x0, title.y0, close.x0, title.y1 }.Inset(1),
                     UiCapArtColor(UICAP_ART_DLG_TITLE));
        ExpectFilled("titled dialog: close button", UiCapRect{ close.x0 + 4, close.y0 + 4, close.x1, close.y1 }.Inset(1),
                     UiCapArtColor(UICAP_ART_DLG_CLOSE));
        ExpectFilled("titled dialog: close button's mark", UiCapRect{ close.x0, close.y0, close.x0 + 4, close.y0 + 4 },
                     UiCapArtColor(UICAP_ART_DLG_CLOSE, true));
        const int body = title.y1;
        ExpectFilled("titled dialog: body's mark", UiCapRect{ dlg.x0, body, dlgArt.x0 + 32, body + 32 }.Inset(1),
                     UiCapArtColor(UICAP_ART_DLG_BODY, true));
        ExpectFilled("titled dialog: body", UiCapRect{ dlgArt.x0 + 32, body, dlg.x1, dlg.y1 }.Inset(1),
                     UiCapArtColor(UICAP_ART_DLG_BODY));
        ExpectFilled("titled dialog: body below the mark", UiCapRect{ dlg.x0, body + 32, dlg.x1, dlg.y1 }.Inset(1),
                     UiCapArtColor(UICAP_ART_DLG_BODY));
        for (const UiCapRect & rect : outside)
            ExpectFilled("titled dialog: nothing outside its art", rect, 0xff000000);
        In([&] { FrameDestroy(frame); });
    }
    // A tooltip's art covers its rect, a 32 square art with an 8 square mark;
    // with a background colour, the art of its own (over the colour).
    const MathVec2  tipPos = { 60, 608 }, tipSize = { 160, 90 };
    const UiCapRect tip    = UiCapFromFrame(tipPos, tipSize);  // 60, 70 - 220, 160
    for (uint32_t color : { 0u, 0xc0206080u }) {
        const uint32_t art   = color ? UICAP_ART_TIP_COLOR : UICAP_ART_TIP;
        const FrameId  frame = Framed(UiCtlTipProc, 0, tipPos, tipSize, color);
        Capture();
        ExpectFilled("tooltip: mark", UiCapRect{ tip.x0, tip.y0, tip.x0 + 8, tip.y0 + 8 }.Inset(1), UiCapArtColor(art, true));
        ExpectFilled("tooltip: art", UiCapRect{ tip.x0 + 8, tip.y0, tip.x1, tip.y1 }.Inset(1), UiCapArtColor(art));
        ExpectFilled("tooltip: art below the mark", UiCapRect{ tip.x0, tip.y0 + 8, tip.x1, tip.y1 }.Inset(1),
                     UiCapArtColor(art));
        ExpectFilled("tooltip: nothing above", { 0, 0, 320, tip.y0 - 1 }, 0xff000000);
        ExpectFilled("tooltip: nothing below", { 0, tip.y1 + 1, 320, 240 }, 0xff000000);
        In([&] { FrameDestroy(frame); });
    }
    {
        // The drop-down button's art texel for texel, its mark (a quarter of
        // the art's 16 rows) at the top-left.
        const MathVec2  pos = { 260, 608 }, size = { 32, 16 };
        const UiCapRect button = UiCapFromFrame(pos, size);
        FrameId         frame  = 0;
        In([&] {
            frame = FrameCreate(0, 0, 1, UiDropButtonLookProc, nullptr, nullptr);
            FrameSetRect(frame, pos, size);
        });
        Capture();
        ExpectFilled("drop button: mark", UiCapRect{ button.x0, button.y0, button.x0 + 4, button.y0 + 4 },
                     UiCapArtColor(976000, true));
        ExpectFilled("drop button: art", UiCapRect{ button.x0 + 4, button.y0, button.x1, button.y1 }.Inset(1),
                     UiCapArtColor(976000));
        ExpectFilled("drop button: nothing right of it", { button.x1 + 1, button.y0, button.x1 + 8, button.y1 },
                     0xff000000);
        In([&] { FrameDestroy(frame); });
    }
    CaptureCarousel();
    CaptureEdit();
}

} // namespace
