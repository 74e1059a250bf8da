// Browsing the store of the local world: a skill pack's details with its
// skill list open, and the promotion page, with the world's art and texts.
// With QV_CAPTURE_DUMP set the captures are written there as
// storeskillsworld.ppm and storepromoworld.ppm for a person to look at.

#include "client/ui/store/win32/tests/storeworldcapture.h"
#include "client/ui/store/storeui.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

#include <memory>
#include <string>

namespace {

constexpr unsigned       BROWSE_SETTLE_FRAMES = 240;
constexpr unsigned       BROWSE_PACK          = 50;     // chapter 1, professions 0 to 6
constexpr unsigned       BROWSE_SKILL_NAME    = 98000;  // a name of that pack's first group
constexpr unsigned       BROWSE_PROMO_TEXT    = 75241;  // the offer in currency 2
constexpr FrameChildCode PANE_SKILLS_BTN = 8, PANE_SKILLS = 9, PROMO_OFFER = 7;

class StoreBrowseCapture : public StoreWorldCapture {
protected:
    // Pixels of the elite name colour, allowing for the glyphs' smoothing.
    unsigned EliteTinted (const UiCapRect & rect) const {
        unsigned tinted = 0;
        for (int y = std::max(rect.y0, 0); y < std::min(rect.y1, (int) s_uicapSize.y); ++y) {
            for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, (int) s_uicapSize.x); ++x) {
                const uint32_t c = At(x, y);
                const int      r = c >> 16 & 0xff, g = c >> 8 & 0xff, b = c & 0xff;
                tinted += r > 200 && g > 150 && g < 215 && b < 100;
            }
        }
        return tinted;
    }
};

TEST_F(StoreBrowseCapture, ASkillPacksListShowsItsGroupsSortedWithEliteNamesTinted) {
    s_uicapSize             = { 1024, 768 };
    const GmCapStrings file = StoreWorldStrings("storeskills_strings.dat");
    FrameId store = 0, pane = 0;
    In([&] {
        StoreWorldLoadForms();
        store = OpenLinked({ 1024, 768 });
        GmCapUseStrings(file);
        FrameBroadcastMsg(StoreMsgSelectCategory, FrameMsgFromValue(1), nullptr);
        FrameBroadcastMsg(StoreMsgEntrySelected, FrameMsgFromValue(BROWSE_PACK), nullptr);
        const FrameId page = FrameGetChild(store, STORE_CHILD_STORE);
        pane = page ? CtlViewGetPage(FrameGetChild(page, 1)) : 0;
        if (pane)
            FrameNotify(FrameGetChild(pane, PANE_SKILLS_BTN), CTL_NOTIFY_CLICKED, 0, nullptr);
    });
    ASSERT_TRUE(pane) << "the catalogue page shows the pack";
    ASSERT_TRUE(GmCapAwaitString(BROWSE_SKILL_NAME, [this] (auto call) { In(call); })) << "the world's strings";
    Capture(BROWSE_SETTLE_FRAMES);
    Dump("storeskillsworld");

    const UiCapRect list = ChildRect(pane, PANE_SKILLS);
    ASSERT_FALSE(list.Empty()) << "the skill list is open beside the pack's column";
    const unsigned area = (unsigned) ((list.x1 - list.x0) * (list.y1 - list.y0));
    EXPECT_GT(Drawn(list), area / 8) << "the list is drawn";
    EXPECT_GT(EliteTinted(list), 20u) << "elite names are tinted";
    // The first group's names arrived through the text system and sorted it:
    // its skills were listed by id as Ward, Strike, Mend.
    std::wstring first[2];
    In([&] {
        const FrameId items = CtlViewGetPage(FrameGetChild(FrameGetChild(pane, PANE_SKILLS), 0));
        const FrameId row   = CtlFrameListGetItemFrameId(items, 1);
        for (FrameChildCode cell = 0; cell < 2; ++cell) {
            TArray<wchar_t> text;
            CtlTextGetDecodedText(FrameGetChild(row, cell), &text);
            first[cell] = text.Ptr();
        }
    });
    EXPECT_EQ(first[0], L"Mend A1");
    EXPECT_EQ(first[1], L"Strike A1");
    Close(store, file);
}

TEST_F(StoreBrowseCapture, ThePromotionPageStandsInTheCataloguesCurrency) {
    s_uicapSize             = { 1024, 768 };
    const GmCapStrings file = StoreWorldStrings("storepromo_strings.dat");
    FrameId store = 0, page = 0;
    In([&] {
        StoreWorldLoadForms();
        auto catalog      = std::make_unique<GcShopCatalog>();
        *catalog          = {};
        catalog->words[0] = 2;
        store = OpenLinked({ 1024, 768 }, catalog.get());
        GmCapUseStrings(file);
        // As the promotion flag would once the catalogue is in, with the texts there.
        FrameBroadcastMsg(StoreMsgShowPromo, nullptr, nullptr);
        page = FrameGetChild(store, STORE_CHILD_PROMO);
    });
    ASSERT_TRUE(page) << "the promotion page opens with the catalogue";
    ASSERT_TRUE(GmCapAwaitString(BROWSE_PROMO_TEXT, [this] (auto call) { In(call); })) << "the world's strings";
    Capture(BROWSE_SETTLE_FRAMES);
    Dump("storepromoworld");

    const UiCapRect whole = ChildRect(store, STORE_CHILD_PROMO);
    ASSERT_FALSE(whole.Empty());
    const unsigned area = (unsigned) ((whole.x1 - whole.x0) * (whole.y1 - whole.y0));
    EXPECT_GT(Drawn(whole), area / 2) << "the art covers the page";
    const UiCapRect offer = ChildRect(page, PROMO_OFFER);
    EXPECT_FALSE(offer.Empty()) << "the offer stands on the banner";
    Close(store, file);
}

} // namespace
