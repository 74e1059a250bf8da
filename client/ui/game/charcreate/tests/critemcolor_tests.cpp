// The equipment colour page against a real creation context: the creation
// colours offered, what a player's pick changes, what a colour set from
// code leaves alone, the forms of the professions without head colours and
// the bright piece under the mouse. And the campaign advertisement.

#include "client/ui/game/charcreate/cradvert.h"
#include "client/ui/game/charcreate/crcontext.h"
#include "client/ui/game/charcreate/critemcolor.h"
#include "client/ui/game/charcreate/crpages.h"

#include "client/const/constaccount.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/game/controls/gmctlcolorpick.h"
#include "client/ui/tests/uitest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/frame/frdraw.h"

#include <memory>

namespace {

constexpr unsigned CRTEST_HEAD  = 0;
constexpr unsigned CRTEST_TORSO = 1;

// The context keeps its creation flags in the preferences.
const char CRTEST_PREFS[] = "crprefs";

class CrItemColorTest : public UiPrefTest<CRTEST_PREFS, UiCtlTextFixture> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        if (HasFatalFailure())
            return;
        InText([&] { m_context = std::make_unique<CharCreateContext>(0); });
    }
    void TearDown () override {
        InText([&] { FrameDestroyChildren(parent); });
        m_context.reset();
        UiPrefTest::TearDown();
    }
    FrameId Page () {
        FrameId page = 0;
        InText([&] { page = Control("Page", CrItemColorProc, 0, { 0, 0 }, { 640, 400 }, m_context.get()); });
        return page;
    }
    static FrameId Colors (FrameId page, unsigned slot) {
        return FrameGetChild(FrameGetChild(page, slot), CR_ITEM_COLOR_PICK_CHILD_COLORS);
    }
    static int32_t Selection (FrameId colors) {
        int32_t selection = -2;
        FrameSendMsg(colors, GM_CTL_COLOR_PICK_MSG_GET_SELECTION, nullptr, &selection);
        return selection;
    }
    static int32_t IndexOf (unsigned color) {
        for (unsigned i = 0; i < CHAR_CREATE_ITEM_COLORS; ++i)
            if (ConstCharCreateGetItemColor(i) == color)
                return (int32_t) i;
        return -1;
    }
    // A click in the middle of swatch i, as the player does it. Without the
    // page's form the pieces lie on each other: the others are hidden.
    void ClickSwatch (FrameId colors, unsigned i) {
        const FrameId picker = FrameGetParent(colors);
        const FrameId page   = FrameGetParent(picker);
        for (FrameChildCode code = 0; code < (FrameChildCode) (2 * CR_ITEM_COLOR_PICKERS); ++code)
            FrameShow(FrameGetChild(page, code), FrameGetChild(page, code) == picker);
        FrameSetRect(picker, { 0, 0 }, { 200, 100 });
        FrameSetRect(colors, { 0, 0 }, { 160, 80 });
        FrameRectLayoutPass();
        const FrameId  swatch = FrameGetChild(colors, i);
        const MathRect r      = FrameGetWindowRect(swatch);
        const MathVec2 centre = FrameMapPoint(swatch, { (r.x1 - r.x0) / 2, (r.y1 - r.y0) / 2 }, 0);
        InText([&] { Click(centre); });
        Step();
    }

    std::unique_ptr<CharCreateContext> m_context;
};

// The picker's colour row is the control's record {colours, guild palette,
// no colour first, count, rows, selection}: eight swatches of the creation
// colours in two rows of four, the context's colour selected.
TEST_F(CrItemColorTest, EveryPieceOffersTheEightCreationColoursWithItsOwnSelected) {
    const FrameId page = Page();
    for (unsigned slot = 0; slot < CR_ITEM_COLOR_PICKERS; ++slot) {
        const FrameId colors = Colors(page, slot);
        ASSERT_TRUE(colors) << slot;
        unsigned swatches = 0;
        while (FrameGetChild(colors, swatches))
            ++swatches;
        EXPECT_EQ(swatches, CHAR_CREATE_ITEM_COLORS) << slot;
        EXPECT_EQ(Selection(colors), IndexOf(m_context->GetSlotColor(slot))) << slot;
    }
    const FrameId colors = Colors(page, CRTEST_TORSO);
    FrameSetRect(colors, { 0, 0 }, { 160, 80 });
    FrameRectLayoutPass();
    const MathRect first = FrameGetWindowRect(FrameGetChild(colors, 0));
    const MathRect fifth = FrameGetWindowRect(FrameGetChild(colors, 4));
    EXPECT_EQ(first.x0, fifth.x0) << "four columns";
    EXPECT_GT(first.y0, fifth.y0) << "the second row below the first";
}

TEST_F(CrItemColorTest, DyeingTheHeadSetsItsColourAndShowsTheHead) {
    const FrameId page = Page();
    m_context->ClearOption(CHAR_CREATE_OPTION_SHOW_HEAD);
    const unsigned index = (unsigned) (IndexOf(m_context->GetSlotColor(CRTEST_HEAD)) + 3) % CHAR_CREATE_ITEM_COLORS;
    ClickSwatch(Colors(page, CRTEST_HEAD), index);
    EXPECT_EQ(m_context->GetSlotColor(CRTEST_HEAD), ConstCharCreateGetItemColor(index));
    EXPECT_TRUE(m_context->TestOption(CHAR_CREATE_OPTION_SHOW_HEAD));
    EXPECT_TRUE(CtlBtnIsChecked(FrameGetChild(FrameGetChild(page, CRTEST_HEAD), CR_ITEM_COLOR_PICK_CHILD_SHOW_HEAD)));

    // The box alone hides the head again; other pieces leave it be.
    const FrameId box = FrameGetChild(FrameGetChild(page, CRTEST_HEAD), CR_ITEM_COLOR_PICK_CHILD_SHOW_HEAD);
    FrameSendMsg(box, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(m_context->TestOption(CHAR_CREATE_OPTION_SHOW_HEAD));
    const unsigned torso = (unsigned) (IndexOf(m_context->GetSlotColor(CRTEST_TORSO)) + 1) % CHAR_CREATE_ITEM_COLORS;
    ClickSwatch(Colors(page, CRTEST_TORSO), torso);
    EXPECT_EQ(m_context->GetSlotColor(CRTEST_TORSO), ConstCharCreateGetItemColor(torso));
    EXPECT_FALSE(m_context->TestOption(CHAR_CREATE_OPTION_SHOW_HEAD));
}

// The page shows the context's colours: that is no choice of the player's.
TEST_F(CrItemColorTest, AColourSetFromCodeChangesNeitherTheContextNorTheHeadOption) {
    m_context->ClearOption(CHAR_CREATE_OPTION_SHOW_HEAD);
    const unsigned before = m_context->GetSlotColor(CRTEST_HEAD);
    const FrameId  page   = Page();
    const unsigned other  = ConstCharCreateGetItemColor((unsigned) (IndexOf(before) + 2) % CHAR_CREATE_ITEM_COLORS);
    Notes();
    FrameSendMsg(FrameGetChild(page, CRTEST_HEAD), CR_ITEM_COLOR_PICK_MSG_SET_COLOR, FrameMsgFromValue(other),
                 nullptr);
    EXPECT_EQ(Selection(Colors(page, CRTEST_HEAD)), IndexOf(other));
    EXPECT_EQ(m_context->GetSlotColor(CRTEST_HEAD), before);
    EXPECT_FALSE(m_context->TestOption(CHAR_CREATE_OPTION_SHOW_HEAD));
    EXPECT_EQ(Notes(), "");
}

TEST_F(CrItemColorTest, TheMouseBrightensThePieceUnderItAndFadesTheBrightOne) {
    const FrameId page = Page();
    Run(400);
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(page, CRTEST_HEAD)), 1) << "the head first";
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(page, CRTEST_TORSO)), 0.1f);

    constexpr unsigned LEGS = 2;
    const FrameId legs = FrameGetChild(page, LEGS);
    FrameSetRect(legs, { 300, 100 }, { 120, 80 });
    FrameRectLayoutPass();
    InText([&] { MoveTo({ 310, 110 }); });
    Run(400);
    EXPECT_FLOAT_EQ(FrameGetOpacity(legs), 1);
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(page, CRTEST_HEAD)), 0.1f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(page, CRTEST_TORSO)), 0.1f);
}

// Profession 6 wears nothing to dye on its head: the torso is the bright piece.
TEST_F(CrItemColorTest, AProfessionWithoutHeadColoursStartsOnTheTorso) {
    const FrameId page = Page();
    Run(400);
    InText([&] { m_context->SetProfessionConfirmed(6); });
    Run(400);
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(page, CRTEST_TORSO)), 1);
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(page, CRTEST_HEAD)), 0.1f);
    InText([&] { m_context->SetProfessionConfirmed(9); });
    Run(400);
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(page, CRTEST_HEAD)), 1);
}

using CrAdTest = UiCtlTextFixture;

TEST_F(CrAdTest, EachCardShowsItsCampaignPictureAndOkClosesIt) {
    const uint32_t pictures[CHAR_CREATE_AD_CARDS] = { 205458, 164433, 205460 };
    for (unsigned card = 0; card < CHAR_CREATE_AD_CARDS; ++card) {
        FrameId ad = 0;
        InText([&] { ad = Control("Ad", CrAdProc, 0, { 0, 0 }, { 640, 400 }, (const void *) (uintptr_t) card); });
        const FrameId picture = FrameGetChild(ad, CHAR_CREATE_AD_CHILD_PICTURE);
        FrameSetRect(picture, { 0, 0 }, { 512, 256 });
        FrameRectLayoutPass();
        FrameInvalidate(picture);
        Step();
        const TArray<HGrModel> & models = Layer(picture, 5);
        ASSERT_EQ(models.Count(), 1u) << card;
        EXPECT_EQ(UiTestArtId(models[0]), pictures[card]);
        InText([&] { FrameSendMsg(FrameGetChild(ad, CHAR_CREATE_AD_CHILD_OK), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step();
        EXPECT_FALSE(FrameIsValid(ad)) << "OK closes the advertisement";
    }
}

} // namespace
