// The unlock-item page as a player sees it when the vendor's tab opens,
// drawn by the real Direct3D 9 back end with the content tool's UI art and
// the local world's strings: the introduction on top, the reward points at
// the right, the row of twelve item-type buttons (the first checked), the
// empty component list, and Unlock (disabled: nothing is chosen) left of
// Exit at the bottom right. With QV_CAPTURE_DUMP set the capture is also
// written there as a PPM picture.

#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnunlockitem.h"

#include "client/char/chclirecv.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"

#include <filesystem>

namespace {

constexpr uint32_t VNUCAP_TYPES    = 152635;
constexpr uint32_t VNUCAP_CHECK    = 152641;
constexpr uint32_t VNUCAP_BUTTON   = 134705;
constexpr uint32_t VNUCAP_DISABLED = 134703;
constexpr unsigned VNUCAP_INTRO    = 1073;

class VnUnlockCapture : public GmCaptureFixture<UiCapOpenContentArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<UiCapOpenContentArt>::SetUp();
        s_uicapSize             = { 640, 480 };
        const GmCapStrings file =
            GmCapWriteStrings("vnunlockcap_strings.dat", GmCapWorldStrings(UiCapWinPath(QV_VNUCAP_STRINGS)), 0);
        m_strings = file.path;
        In([&] {
            GmCapUseStrings(file);
            CharCliRecv232(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250, 0, 0, 0);  // 250 reward points
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_page);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }
    static std::wstring Decoded (FrameId text, bool markup) {
        TArray<wchar_t> decoded;
        if (markup)
            CtlTextMlGetDecodedText(text, &decoded);
        else
            CtlTextGetDecodedText(text, &decoded);
        return decoded.Count() ? decoded.Ptr() : L"";
    }
    UiCapRect Rect (FrameChildCode code) {
        UiCapRect rect;
        In([&] {
            const MathRect at = FrameGetWindowRect(FrameGetChild(m_page, code));
            rect              = UiCapFromFrame({ at.x0, at.y0 }, { at.x1 - at.x0, at.y1 - at.y0 });
        });
        return rect;
    }

    FrameId      m_page = 0;
    std::wstring m_strings;
};

constexpr MathVec2 VNUCAP_POS  = { 20, UICAP_SCREEN_CY - 460 };  // the UI's y axis points up
constexpr MathVec2 VNUCAP_SIZE = { 600, 440 };

TEST_F(VnUnlockCapture, TheOpenedPageShowsItsTypeRowPointsAndButtons) {
    In([&] {
        const VendorServiceRecord record = { CHAR_TRANSACTION_UNLOCK_ITEM, 0, 0, 0 };
        m_page = FrameCreate(0, 0, 1, VnUnlockItemProc, (void *) &record, nullptr);
        FrameSetRect(m_page, VNUCAP_POS, VNUCAP_SIZE);
    });
    ASSERT_TRUE(GmCapAwaitString(VNUCAP_INTRO, [this] (auto call) { In(call); })) << "the strings file";
    Capture();
    Dump("vnunlockcapture");

    std::wstring intro, points;
    In([&] {
        intro  = Decoded(FrameGetChild(m_page, VN_UITEM_CHILD_INTRO), true);
        points = Decoded(FrameGetChild(FrameGetChild(m_page, VN_UITEM_CHILD_POINTS), 0), false);
    });
    EXPECT_NE(std::wstring::npos, intro.find(L"Pick a kind of upgrade")) << "the introduction";
    EXPECT_EQ(L"Reward points: 250", points);

    // Twelve buttons of 32 in a row from the left, 4 apart, under the points;
    // the first shows the check mark over its icon.
    const UiCapRect page  = UiCapFromFrame(VNUCAP_POS, VNUCAP_SIZE);
    const UiCapRect first = Rect(VN_UITEM_CHILD_TYPE_FIRST);
    const UiCapRect last  = Rect(VN_UITEM_CHILD_TYPE_LAST);
    EXPECT_EQ(page.x0, first.x0);
    EXPECT_EQ(32, first.x1 - first.x0);
    EXPECT_EQ(first.x0 + 11 * 36, last.x0);
    EXPECT_EQ(first.y0, last.y0);
    EXPECT_GT(first.y0, Rect(VN_UITEM_CHILD_POINTS).y1 - 1) << "under the points line";
    EXPECT_FALSE(Bounds(UiCapArtColor(VNUCAP_CHECK), first.Inset(4)).Empty()) << "the check mark";
    for (FrameChildCode code = VN_UITEM_CHILD_TYPE_FIRST + 1; code <= VN_UITEM_CHILD_TYPE_LAST; ++code) {
        const UiCapRect button = Rect(code);
        EXPECT_FALSE(Bounds(UiCapArtColor(VNUCAP_TYPES), button.Inset(4)).Empty()) << "icon of button " << code;
        EXPECT_TRUE(Bounds(UiCapArtColor(VNUCAP_CHECK), button.Inset(4)).Empty()) << "no check on button " << code;
    }

    // Unlock disabled left of Exit, both at the bottom right.
    const UiCapRect unlock = Rect(VN_UITEM_CHILD_UNLOCK);
    const UiCapRect exit   = Rect(VN_UITEM_CHILD_EXIT);
    EXPECT_EQ(page.x1, exit.x1);
    EXPECT_EQ(page.y1, exit.y1);
    EXPECT_EQ(unlock.x1, exit.x0);
    EXPECT_GE(exit.x1 - exit.x0, 100);
    EXPECT_FALSE(Bounds(UiCapArtColor(VNUCAP_DISABLED), unlock).Empty()) << "Unlock disabled";
    EXPECT_FALSE(Bounds(UiCapArtColor(VNUCAP_BUTTON), exit).Empty()) << "Exit enabled";
    // The component list fills the middle.
    const UiCapRect list = Rect(VN_UITEM_CHILD_VIEW);
    EXPECT_LT(first.y1, list.y0 + 1);
    EXPECT_LT(list.y1, unlock.y0 + 1);
}

} // namespace
