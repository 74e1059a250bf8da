#include "testing/qvtest.h"
#include "testing/win32/qvtestwindow.h"
#include "base/os/osinput.h"
#include "base/services/url.h"
#include "client/alert/alert.h"
#include "client/alert/win32/alertwin.h"
#include "client/const/consttext.h"

#include <windows.h>

#include <functional>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Keeps a copy of the back buffer after every paint.
template <class Base>
class Captured : public Base {
public:
    using Base::Base;
    void Paint (uint8_t * bits, unsigned width) override {
        Base::Paint(bits, width);
        m_width = width;
        m_pixels.assign(bits, bits + (size_t) width * this->Height() * 3);
    }
    // 0xRRGGBB of the last paint.
    uint32_t At (int x, int y) const {
        const uint8_t * p = &m_pixels[((size_t) y * m_width + x) * 3];
        return (uint32_t) p[2] << 16 | p[1] << 8 | p[0];
    }
    void Redraw () {
        OsWindowRepaint(this);
    }
    HWND Handle () const { return TestFindOwnDialog(); }

    unsigned             m_width = 0;
    std::vector<uint8_t> m_pixels;
};

std::vector<unsigned> s_openedUrls;
intptr_t RecordUrl (unsigned urlId) {
    s_openedUrls.push_back(urlId);
    return 33;
}

class AlertTest : public ::testing::Test {
protected:
    void SetUp () override {
        s_openedUrls.clear();
        UrlSetLanguage(0);
        m_previous = AlertSetUrlOpener(RecordUrl);
    }
    void TearDown () override {
        AlertSetUrlOpener(m_previous);
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    }
    FAlertOpenUrl m_previous = nullptr;
};

// Scan codes and virtual keys of the keys the windows handle.
struct Key {
    WPARAM vk;
    LPARAM scan;
};
constexpr Key KEY_RETURN = { VK_RETURN, 0x1C };
constexpr Key KEY_TABULATOR = { VK_TAB, 0x0F };
constexpr Key KEY_ESC = { VK_ESCAPE, 0x01 };

void Press (HWND window, Key key) {
    SendMessageA(window, WM_KEYDOWN, key.vk, 1 | key.scan << 16);
    SendMessageA(window, WM_KEYUP, key.vk, 1 | key.scan << 16 | 0xC0000000);
}

bool SameRect (const OsWindowRect & a, const OsWindowRect & b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

LPARAM At (int x, int y) {
    return MAKELPARAM(x, y);
}

CAlertControl * ById (CAlertWindow & window, unsigned id) {
    CAlertControl * control = window.FindId(id);
    EXPECT_TRUE(control) << id;
    return control;
}

TEST_F(AlertTest, AlertLayoutAndPixels) {
    Captured<CAlert> alert("Your video card is not supported.", URL_ID_STORE);
    const TArray<CAlertControl *> & controls = alert.Controls();
    ASSERT_EQ(4u, controls.Count());

    struct Expected {
        unsigned     id;
        OsWindowRect rect;
        unsigned     flags;
    } expected[] = {
        { 0, { 0, 0, 600, 200 }, 0 },
        { 0, { 16, 16, 584, 128 }, 0 },
        { ALERT_ID_OK, { 262, 167, 338, 190 }, 0x19 | ALERT_FLAG_DEFAULT | ALERT_FLAG_FOCUSED | ALERT_FLAG_ACTIVE },
        { ALERT_ID_LINK, { 16, 128, 584, 144 }, 0x19 },
    };
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].id, controls[i]->m_id) << i;
        EXPECT_TRUE(SameRect(expected[i].rect, controls[i]->m_rect)) << i;
        EXPECT_EQ(expected[i].flags, controls[i]->m_flags) << i;
    }
    EXPECT_STREQ(ConstTextEmbGetString(55), controls[2]->Text());
    char url[260];
    UrlBuildNoPage(URL_ID_STORE, 260, url);
    EXPECT_STREQ(url, controls[3]->Text());
    auto * link = static_cast<CAlertLink *>(controls[3]);
    EXPECT_EQ(0xFF003399u, link->m_colour);
    EXPECT_EQ(0xFFFF3300u, link->m_hoverColour);

    alert.Redraw();
    ASSERT_EQ(600u, alert.m_width);
    EXPECT_EQ(0xECE9D8u, alert.At(3, 3)) << "panel";
    EXPECT_EQ(0xECE9D8u, alert.At(599, 199));
    // The OK button is marked active: a black frame, then the bevel inside it.
    EXPECT_EQ(0x000000u, alert.At(262, 167));
    EXPECT_EQ(0x000000u, alert.At(337, 189));
    EXPECT_EQ(0xFFFFFFu, alert.At(263, 170)) << "light edge: +64, clamped";
    EXPECT_EQ(0xFFFFFFu, alert.At(280, 168));
    EXPECT_EQ(0xACA998u, alert.At(335, 175)) << "dark edge: -64";
    EXPECT_EQ(0x56544Cu, alert.At(336, 175)) << "outermost dark column: halved";
    EXPECT_EQ(0x56544Cu, alert.At(280, 188)) << "outermost dark row: halved";
    EXPECT_EQ(0xACA998u, alert.At(280, 187));
    EXPECT_EQ(0xECE9D8u, alert.At(265, 170)) << "face";
    // The focus rectangle, inset by 4, dotted from its corner.
    EXPECT_EQ(0x000000u, alert.At(266, 171));
    EXPECT_EQ(0xECE9D8u, alert.At(267, 171));
    EXPECT_EQ(0x000000u, alert.At(268, 171));
}

TEST_F(AlertTest, QuestionLayoutFocusAndKeys) {
    Captured<CAlertChoice> choice("Restore the video settings?", "The screen may flicker.", URL_ID_STORE);
    HWND window = choice.Handle();
    ASSERT_TRUE(window);
    const TArray<CAlertControl *> & controls = choice.Controls();
    ASSERT_EQ(6u, controls.Count());
    EXPECT_TRUE(SameRect(controls[3]->m_rect, { 220, 167, 296, 190 }));
    EXPECT_TRUE(SameRect(controls[4]->m_rect, { 304, 167, 380, 190 }));
    EXPECT_TRUE(SameRect(controls[5]->m_rect, { 16, 96, 584, 128 }));
    EXPECT_STREQ(ConstTextEmbGetString(53), controls[3]->Text());
    EXPECT_STREQ(ConstTextEmbGetString(54), controls[4]->Text());
    CAlertControl * yes = ById(choice, ALERT_ID_OK);
    CAlertControl * no  = ById(choice, ALERT_ID_NO);
    EXPECT_TRUE(yes->Has(ALERT_FLAG_FOCUSED | ALERT_FLAG_ACTIVE)) << "Yes has the initial focus";

    Press(window, KEY_ESC);
    EXPECT_FALSE(choice.m_done) << "Escape does nothing";
    EXPECT_TRUE(yes->Has(ALERT_FLAG_FOCUSED));

    Press(window, KEY_TABULATOR);
    EXPECT_TRUE(no->Has(ALERT_FLAG_FOCUSED | ALERT_FLAG_ACTIVE));
    EXPECT_FALSE(yes->m_flags & (ALERT_FLAG_FOCUSED | ALERT_FLAG_ACTIVE));
    SendMessageA(window, WM_KEYDOWN, VK_RETURN, 1 | 0x1C << 16);
    EXPECT_TRUE(no->Has(ALERT_FLAG_PRESSED));
    EXPECT_FALSE(choice.m_done) << "activation waits for the key to come up";
    SendMessageA(window, WM_KEYUP, VK_RETURN, 1 | 0x1C << 16 | 0xC0000000);
    EXPECT_TRUE(choice.m_done);
    EXPECT_FALSE(choice.m_yes) << "Enter with the focus on No chose No";
    EXPECT_FALSE(IsWindow(window)) << "the answer closes the window";
    EXPECT_TRUE(s_openedUrls.empty());
}

TEST_F(AlertTest, FocusWrapsAndEnterOnTheLinkOpensItsPage) {
    Captured<CAlertChoice> choice("Question", "Second", URL_ID_ERROR_CODE_45);
    HWND window = choice.Handle();
    CAlertControl * link = ById(choice, ALERT_ID_LINK);
    Press(window, KEY_TABULATOR);
    Press(window, KEY_TABULATOR);
    EXPECT_TRUE(link->Has(ALERT_FLAG_FOCUSED));
    Press(window, KEY_RETURN);
    ASSERT_EQ(1u, s_openedUrls.size());
    EXPECT_EQ((unsigned) URL_ID_ERROR_CODE_45, s_openedUrls[0]);
    EXPECT_FALSE(choice.m_done) << "the link leaves the question open";
    Press(window, KEY_TABULATOR);
    EXPECT_TRUE(ById(choice, ALERT_ID_OK)->Has(ALERT_FLAG_FOCUSED)) << "past the last control the focus wraps";

    // Down and Up move like Tab and Shift+Tab.
    SendMessageA(window, WM_KEYDOWN, VK_UP, 1 | 0x48 << 16 | 1 << 24);
    EXPECT_TRUE(link->Has(ALERT_FLAG_FOCUSED)) << "backward from the first control: the last";
    SendMessageA(window, WM_KEYDOWN, VK_DOWN, 1 | 0x50 << 16 | 1 << 24);
    EXPECT_TRUE(ById(choice, ALERT_ID_OK)->Has(ALERT_FLAG_FOCUSED));
}

TEST_F(AlertTest, ReleasingOverAnotherButtonActivatesNothing) {
    Captured<CAlertChoice> choice("Question", "Second", URL_ID_STORE);
    HWND window = choice.Handle();
    CAlertControl * yes = ById(choice, ALERT_ID_OK);
    CAlertControl * no  = ById(choice, ALERT_ID_NO);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(230, 175));
    EXPECT_TRUE(yes->Has(ALERT_FLAG_PRESSED));
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, At(320, 175));
    SendMessageA(window, WM_LBUTTONUP, 0, At(320, 175));
    EXPECT_FALSE(choice.m_done);
    EXPECT_FALSE(yes->Has(ALERT_FLAG_PRESSED)) << "Yes is released without activation";
    EXPECT_FALSE(no->Has(ALERT_FLAG_PRESSED));

    // Pressed and released over one button: that button answers.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(230, 175));
    SendMessageA(window, WM_LBUTTONUP, 0, At(230, 175));
    EXPECT_TRUE(choice.m_done);
    EXPECT_TRUE(choice.m_yes);
}

TEST_F(AlertTest, HoveringMovesTheFocusAfterTheTimerWhileYesStaysTheDefault) {
    Captured<CAlertChoice> choice("Question", "Second", URL_ID_STORE);
    HWND window = choice.Handle();
    CAlertControl * yes  = ById(choice, ALERT_ID_OK);
    CAlertControl * link = ById(choice, ALERT_ID_LINK);
    SendMessageA(window, WM_MOUSEMOVE, 0, At(20, 100));
    EXPECT_TRUE(link->Has(ALERT_FLAG_HOVERED));
    EXPECT_FALSE(link->Has(ALERT_FLAG_FOCUSED)) << "not before the timer";
    SendMessageA(window, WM_TIMER, 1, 0);
    EXPECT_TRUE(link->Has(ALERT_FLAG_FOCUSED));
    EXPECT_FALSE(yes->Has(ALERT_FLAG_FOCUSED));
    EXPECT_TRUE(yes->Has(ALERT_FLAG_ACTIVE)) << "Yes keeps its black frame";
    choice.Redraw();
    EXPECT_EQ(0x000000u, choice.At(220, 167));
    EXPECT_EQ(0x000000u, choice.At(295, 189));

    // Over a panel nothing is hovered.
    SendMessageA(window, WM_MOUSEMOVE, 0, At(5, 5));
    EXPECT_FALSE(choice.FindFlags(ALERT_FLAG_HOVERED));
    SendMessageA(window, WM_TIMER, 1, 0);
    EXPECT_TRUE(link->Has(ALERT_FLAG_FOCUSED)) << "a tick without a hovered control changes nothing";
}

// Posts to the first alert window that appears, from another thread.
void PostWhenShown (std::vector<std::pair<UINT, WPARAM>> messages, LPARAM lParam) {
    for (unsigned i = 0; i < 2000; ++i) {
        if (HWND window = TestFindOwnDialog()) {
            for (auto [message, wParam] : messages)
                PostMessageA(window, message, wParam, lParam);
            return;
        }
        Sleep(5);
    }
}

TEST_F(AlertTest, AskEndsWithFalseWhenTheWindowGoesAwayAndShowEndsWithOk) {
    std::thread closer(PostWhenShown, std::vector<std::pair<UINT, WPARAM>>{ { WM_CLOSE, 0 } }, 0);
    EXPECT_FALSE(AlertAsk("Question", "Second", URL_ID_STORE));
    closer.join();

    std::thread enter(PostWhenShown,
                      std::vector<std::pair<UINT, WPARAM>>{ { WM_KEYDOWN, VK_RETURN }, { WM_KEYUP, VK_RETURN } },
                      1 | 0x1C << 16);
    AlertShow("Message", URL_ID_STORE);
    enter.join();
    EXPECT_EQ(nullptr, OsWindowGetCurrent());
    EXPECT_TRUE(s_openedUrls.empty());
}

// A control that paints what a test asks for.
class ProbeControl : public CAlertControl {
public:
    explicit ProbeControl (std::function<void(CAlertWindow *)> paint)
        : CAlertControl(0, { 0, 0, 0, 0 }, 0), m_paint(std::move(paint)) {}
    void Paint (CAlertWindow * window) override { m_paint(window); }
    std::function<void(CAlertWindow *)> m_paint;
};

TEST_F(AlertTest, PrimitivesBlendFrameAndDot) {
    Captured<CAlertWindow> window(L"Primitives", 64, 32, false);
    window.AddControls({ new ProbeControl([](CAlertWindow * w) {
        w->Fill(0xFF102030, { 0, 0, 64, 32 });
        w->Fill(0x80FFFFFF, { 0, 0, 8, 8 });
        w->Fill(0x00FF0000, { 8, 0, 16, 8 });
        w->Fill(0xFF123456, { -5, -5, 2, 2 }); // clipped to the window
        w->Frame(0xFF00FF00, { 20, 0, 30, 10 }, 2);
        w->Dotted(0xFFFFFFFF, { 40, 0, 46, 5 });
        w->Bevel(0x80808080, { 50, 10, 60, 20 }, 2, 2, -64, -64);
    }) });
    window.Redraw();
    auto blend = [](unsigned c, unsigned old, unsigned a) { return (c * a + old * (255 - a) + 128) / 255; };
    EXPECT_EQ(0x123456u, window.At(1, 1));
    EXPECT_EQ(blend(255, 0x10, 128) << 16 | blend(255, 0x20, 128) << 8 | blend(255, 0x30, 128), window.At(4, 4));
    EXPECT_EQ(0x102030u, window.At(10, 4)) << "alpha 0 leaves the old colour";
    EXPECT_EQ(0x00FF00u, window.At(21, 5));
    EXPECT_EQ(0x00FF00u, window.At(28, 9));
    EXPECT_EQ(0x102030u, window.At(22, 2)) << "inside the two-pixel frame";
    EXPECT_EQ(0x102030u, window.At(30, 5)) << "right edge excluded";
    for (int x = 40; x < 46; ++x)
        EXPECT_EQ((x - 40) % 2 ? 0x102030u : 0xFFFFFFu, window.At(x, 0)) << x;
    EXPECT_EQ(0xFFFFFFu, window.At(40, 2));
    EXPECT_EQ(0x102030u, window.At(40, 1));
    EXPECT_EQ(0x102030u, window.At(42, 2)) << "the inside stays";
    EXPECT_EQ(0xFFFFFFu, window.At(45, 1)) << "right side: odd row, odd distance";
    // A pressed bevel on a half-transparent face: both edges darker, the
    // outermost dark line halved, every pixel blended with the face's alpha.
    unsigned edge  = blend(0x40, 0x10, 128) << 16 | blend(0x40, 0x20, 128) << 8 | blend(0x40, 0x30, 128);
    unsigned outer = blend(0x20, 0x10, 128) << 16 | blend(0x20, 0x20, 128) << 8 | blend(0x20, 0x30, 128);
    unsigned face  = blend(0x80, 0x10, 128) << 16 | blend(0x80, 0x20, 128) << 8 | blend(0x80, 0x30, 128);
    EXPECT_EQ(edge, window.At(51, 15));
    EXPECT_EQ(edge, window.At(58, 15));
    EXPECT_EQ(outer, window.At(59, 15));
    EXPECT_EQ(outer, window.At(55, 19));
    EXPECT_EQ(face, window.At(55, 15));
}

} // namespace
