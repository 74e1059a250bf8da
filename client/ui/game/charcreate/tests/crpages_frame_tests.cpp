// The creation pages on the real creation context: which campaign and
// profession cards appear and what choosing one does, the sex cards'
// pictures with and without render targets, the appearance pickers' focus
// and arrow keys, and the body scale marker's swing.

#include "client/ui/game/charcreate/crappearance_local.h"
#include "client/ui/game/charcreate/cradvert.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/controls/uicardselectlocal.h"
#include "client/ui/tests/uitexttest.h"
#include "client/ui/tests/uitest.h"
#include "client/const/constchar.h"
#include "client/mission/mscli.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/ui/uipregame.h"
#include "base/rtl/handle.h"
#include "base/services/url.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdrive.h"
#include "engine/gr/gr.h"
#include "engine/standin/standin.h"
#include "testing/gamestatetest.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grmodellocal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <string>

namespace {

// Access bits of the account: chapter c of normal characters is bit 19 + c,
// of PvP-only characters bit 2 + c.
constexpr uint64_t CRTEST_CHAPTER_1   = 1ull << 20;
constexpr uint64_t CRTEST_CHAPTER_2   = 1ull << 21;
constexpr uint64_t CRTEST_CHAPTER_3   = 1ull << 22;
constexpr uint64_t CRTEST_PVP_2       = 1ull << 4;
constexpr uint64_t CRTEST_PVP_ALL     = 7ull << 3;
constexpr uint32_t CRTEST_CAPS_TARGET = 0x80000;

class CrPagesTest : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount()        = GameStateAccountState();
        GameStateAccount().access = CRTEST_CHAPTER_1 | CRTEST_CHAPTER_2 | CRTEST_CHAPTER_3 | CRTEST_PVP_ALL;
        StandInLogClear();
        // An advertisement's address names the language: English here,
        // whatever an earlier test left, or none at all.
        UrlSetLanguage(0);
        GrDeviceSetMode(nullptr, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_CAPS, 0);
        InText([&] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
            MissionCliResetChapterMasks();
            m_scene   = Make("Scene", { 0, 0 }, { 10, 10 });
            m_context = new (MEM_ALLOC(sizeof(CharCreateContext))) CharCreateContext(m_scene);
        });
    }
    void TearDown () override {
        InText([&] {
            FrameDestroyChildren(parent);
            if (m_context) {
                m_context->~CharCreateContext();
                MemFree(m_context);
            }
        });
        UiTextFixture::TearDown();
    }

    FrameId Page (const char name[], FrameProc proc) {
        FrameId page = 0;
        InText([&] { page = Control(name, proc, 0, { 0, 0 }, { 640, 480 }, m_context); });
        Step(10);
        return page;
    }

    template <class T>
    static T * Instance (FrameId frameId, FrameProc proc) {
        for (const FrameClass & entry : FrameLookup(frameId)->msg.m_classes)
            if (entry.proc == proc)
                return static_cast<T *>((UiCtlInstance *) entry.param);
        return nullptr;
    }
    static UiCardSelect * Carousel (FrameId page) {
        return Instance<UiCardSelect>(FrameGetChild(page, CR_PAGE_CHILD_CAROUSEL), UiCardSelectProc);
    }
    static int32_t Selection (FrameId page) {
        int32_t selection = -2;
        FrameSendMsg(FrameGetChild(page, CR_PAGE_CHILD_CAROUSEL), UI_CARD_SELECT_MSG_GET_SELECTION, nullptr,
                     &selection);
        return selection;
    }
    static std::string Selectable (FrameId page) {
        std::string out;
        for (const UiCardSelectCard * card : Carousel(page)->m_cards)
            out += (card->flags & UI_CARD_SELECTABLE) ? '1' : '0';
        return out;
    }
    // The carousel telling the page of a choice, as a click or a double click does.
    void Choose (FrameId page, unsigned index, bool activate) {
        InText([&] {
            UiCardSelectSelect select = { activate, index };
            FrameNotify(FrameGetChild(page, CR_PAGE_CHILD_CAROUSEL), UI_CARD_SELECT_NOTIFY_SELECT,
                        (uintptr_t) &select, nullptr);
        });
    }

    FrameId             m_scene   = 0;
    CharCreateContext * m_context = nullptr;
};

// ---------------------------------------------------------------------------
// Campaign page
// ---------------------------------------------------------------------------

TEST_F(CrPagesTest, ALackedCampaignIsGreyedAndOpensItsAdvertisement) {
    GameStateAccount().access = CRTEST_CHAPTER_1 | CRTEST_CHAPTER_3;
    const FrameId page = Page("Chapter", CrChapterProc);
    EXPECT_EQ("101", Selectable(page));
    EXPECT_EQ(2, Selection(page)) << "the last available campaign";
    EXPECT_EQ(3u, m_context->GetChapter());

    InText([&] {
        FrameNotify(FrameGetChild(page, CR_PAGE_CHILD_CAROUSEL), UI_CARD_SELECT_NOTIFY_DISABLED_CLICK, 1, nullptr);
    });
    const FrameId ad = FrameGetChild(page, CR_CHAPTER_CHILD_AD);
    ASSERT_TRUE(FrameIsValid(ad));
    EXPECT_TRUE(FrameGetChild(ad, CHAR_CREATE_AD_CHILD_PICTURE)) << "the advertisement of that card";
    EXPECT_EQ(3u, m_context->GetChapter()) << "a greyed card is not chosen";

    Choose(page, 0, false);
    EXPECT_EQ(1u, m_context->GetChapter());
    EXPECT_EQ("", Notes());
    Choose(page, 2, true);
    EXPECT_EQ(3u, m_context->GetChapter());
    EXPECT_EQ("Chapter 6", Notes()) << "a double click goes on to the next step";
}

TEST_F(CrPagesTest, APvpCharacterReadsTheAlternateMask) {
    GameStateAccount().access = CRTEST_CHAPTER_1 | CRTEST_PVP_2;
    InText([&] { m_context->SetOption(CHAR_CREATE_OPTION_PVP); });
    const FrameId page = Page("Chapter", CrChapterProc);
    EXPECT_EQ("010", Selectable(page));
    EXPECT_EQ(2u, m_context->GetChapter());
}

TEST_F(CrPagesTest, AnAccountWithoutCampaignsSelectsTheFirstCard) {
    GameStateAccount().access = 0;
    const FrameId page = Page("Chapter", CrChapterProc);
    EXPECT_EQ("000", Selectable(page));
    EXPECT_EQ(1u, m_context->GetChapter());
}

// ---------------------------------------------------------------------------
// Profession page
// ---------------------------------------------------------------------------

TEST_F(CrPagesTest, TheCampaignDecidesTheProfessionCards) {
    struct Case {
        unsigned chapter;
        unsigned cards;
        unsigned positions;
    } const cases[] = { { 1, 6, 8 }, { 2, 8, 10 }, { 3, 8, 10 } };
    const FrameId page = Page("Profession", CrProfessionProc);
    for (const Case & c : cases) {
        InText([&] { m_context->SetChapter(c.chapter); });
        Step(10);
        UiCardSelect * carousel = Carousel(page);
        ASSERT_TRUE(carousel);
        EXPECT_EQ(c.cards, carousel->m_cards.Count()) << "chapter " << c.chapter;
        EXPECT_EQ(c.positions, carousel->m_params.visibleCards) << "chapter " << c.chapter;
        EXPECT_EQ(0, Selection(page)) << "profession 1 first";
        unsigned allowed = 0;
        for (unsigned p = 1; p < CHAR_PROFESSIONS; ++p) {
            const unsigned chapter = ConstCharGetProfessionChapter(p);
            allowed += chapter == 0 || chapter == c.chapter;
        }
        EXPECT_EQ(allowed, carousel->m_cards.Count()) << "the rules' professions of chapter 0 and " << c.chapter;
        EXPECT_EQ(UiTestArtId(carousel->m_cards[0]->pictureModel), 164455u) << "profession 1's picture";
    }
}

TEST_F(CrPagesTest, ChoosingAProfessionCardRequestsIt) {
    InText([&] { m_context->SetChapter(1); });
    const FrameId page = Page("Profession", CrProfessionProc);
    Choose(page, 1, false);
    EXPECT_FALSE(m_context->CanCreate()) << "a preview request is out or waiting";
    EXPECT_EQ("", Notes());
    Choose(page, 1, true);
    EXPECT_EQ("Profession 6", Notes());
}

TEST_F(CrPagesTest, TheProfessionNameShowsOnlyForTheEastAsianLanguages) {
    const FrameId page = Page("Profession", CrProfessionProc);
    const FrameId name = FrameGetChild(page, CR_PROFESSION_CHILD_NAME);
    for (unsigned language = 0; language <= TEXT_LANGUAGE_RUSSIAN; ++language) {
        InText([&] { FrameSetTextScale(language, 0x1); });
        const bool want = language == 1 || language == 6 || language == 7 || language == 8;
        EXPECT_EQ(want, FrameIsShown(name)) << language;
    }
}

// ---------------------------------------------------------------------------
// Sex page
// ---------------------------------------------------------------------------

TEST_F(CrPagesTest, SexCardsUsePlaceholdersWithoutRenderTargets) {
    const FrameId page = Page("Sex", CrSexProc);
    UiCardSelect * carousel = Carousel(page);
    ASSERT_EQ(2u, carousel->m_cards.Count());
    EXPECT_EQ(UiTestArtId(carousel->m_cards[0]->pictureModel), 164467u);
    EXPECT_EQ(UiTestArtId(carousel->m_cards[1]->pictureModel), 164465u);
    EXPECT_EQ(nullptr, CrSexTargetMaterial(0));
    EXPECT_EQ((int32_t) m_context->GetSex(), Selection(page));

    Choose(page, 1 - m_context->GetSex(), true);
    EXPECT_EQ("Sex 6", Notes());
}

TEST_F(CrPagesTest, SexCardsRenderLiveAgainAfterADeviceReset) {
    GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_CAPS, CRTEST_CAPS_TARGET);
    const FrameId page   = Page("Sex", CrSexProc);
    HGrMaterial   before = CrSexTargetMaterial(0);
    ASSERT_TRUE(before) << "the recording device makes targets";
    EXPECT_EQ(GrModelFromHandle(Carousel(page)->m_cards[0]->pictureModel)->m_submodel[0].material,
              GrMaterialFromHandle(before));

    GrDeviceReset(nullptr);
    ASSERT_NE(CrSexTargetsResetCount(), GrDeviceGetResetCount(nullptr));
    Step(10);
    HGrMaterial after = CrSexTargetMaterial(0);
    ASSERT_TRUE(after);
    EXPECT_EQ(CrSexTargetsResetCount(), GrDeviceGetResetCount(nullptr));
    EXPECT_EQ(GrModelFromHandle(Carousel(page)->m_cards[0]->pictureModel)->m_submodel[0].material,
              GrMaterialFromHandle(after))
        << "the card shows the new target";
    InText([&] { FrameDestroy(page); });
    EXPECT_EQ(nullptr, CrSexTargetMaterial(0)) << "the last page releases the targets";
}

// ---------------------------------------------------------------------------
// Appearance pickers
// ---------------------------------------------------------------------------

class CrAppearanceTest : public CrPagesTest {
protected:
    void SetUp () override {
        CrPagesTest::SetUp();
        if (HasFatalFailure())
            return;
        InText([&] {
            m_context->SetChapter(1);
            m_context->SetState(CHAR_CREATE_STATE_APPEARANCE);
        });
        m_page = Page("Appearance", CrAppearanceProc);
    }
    FrameId     Picker (FrameChildCode code) const { return FrameGetChild(m_page, code); }
    std::string Open () const {
        std::string out;
        for (FrameChildCode code = 0; code < CR_PICKS; ++code)
            out += CrPickGetState(Picker(code)).open ? '1' : '0';
        return out;
    }

    FrameId m_page = 0;
};

TEST_F(CrAppearanceTest, TheFocusedPickerIsTheOnlyOpenOne) {
    EXPECT_EQ("1000", Open()) << "hair style opens first";
    for (FrameChildCode code : { CR_PICK_FACE, CR_PICK_SKIN_COLOR, CR_PICK_HAIR_COLOR, CR_PICK_HAIR_STYLE }) {
        InText([&] { FrameSetFocus(Picker(code)); });
        std::string want = "0000";
        want[(size_t) code] = '1';
        EXPECT_EQ(want, Open()) << code;
    }
}

// Opening a picker fades its dolls in over half a second of frames and the
// previous picker's out but for its choice, to the end: no cell is left at a
// step between.
TEST_F(CrAppearanceTest, OpeningAPickerFadesItsCellsInAndTheOthersOutButTheirChoice) {
    InText([&] { FrameSetFocus(Picker(CR_PICK_HAIR_COLOR)); });
    Run(640, 16);
    InText([&] { FrameSetFocus(Picker(CR_PICK_SKIN_COLOR)); });
    Run(640, 16);
    for (FrameChildCode code : { CR_PICK_HAIR_COLOR, CR_PICK_SKIN_COLOR }) {
        const CrPickState state = CrPickGetState(Picker(code));
        ASSERT_GT(state.count, 1u) << code;
        for (unsigned i = 0; i < state.count; ++i)
            EXPECT_FLOAT_EQ(code == CR_PICK_SKIN_COLOR || i == state.selected ? 1.0f : 0.0f,
                            GmDollGetState(FrameGetChild(Picker(code), CR_PICK_CHILD_CELL + i)).fade)
                << "picker " << code << " cell " << i;
    }
}

// A closed picker shows its choice from the first: a click on that cell or
// on its panel opens the picker and chooses nothing; an open picker's cell
// chooses.
TEST_F(CrAppearanceTest, AClickOnAClosedPickerOpensItAndChoosesNothing) {
    const FrameId     picker = Picker(CR_PICK_SKIN_COLOR);
    const CrPickState before = CrPickGetState(picker);
    ASSERT_FALSE(before.open);
    ASSERT_GT(before.count, 1u);
    Run(640, 16);
    for (unsigned i = 0; i < before.count; ++i) {
        const FrameId cell = FrameGetChild(picker, CR_PICK_CHILD_CELL + i);
        EXPECT_EQ(i == before.selected, FrameIsShown(cell)) << i;
        EXPECT_FLOAT_EQ(i == before.selected ? 1.0f : 0.0f, GmDollGetState(cell).fade) << i;
    }
    const FrameMouseMsg mouse = { 0, 0, 1, 1, 1, 1, 0 };
    InText([&] {
        FrameMsgSend(FrameGet(FrameGetChild(picker, CR_PICK_CHILD_CELL + before.selected)), FRAME_MSG_MOUSE_DOWN,
                     (void *) &mouse, nullptr);
    });
    EXPECT_EQ("0001", Open());
    EXPECT_EQ(before.selected, CrPickGetState(picker).selected);
    const unsigned other = (before.selected + 1) % before.count;
    InText([&] {
        FrameMsgSend(FrameGet(FrameGetChild(picker, CR_PICK_CHILD_CELL + other)), FRAME_MSG_MOUSE_DOWN,
                     (void *) &mouse, nullptr);
    });
    EXPECT_EQ(other, CrPickGetState(picker).selected) << "an open picker's cell chooses";
    InText([&] {
        FrameMsgSend(FrameGet(FrameGetChild(Picker(CR_PICK_FACE), CR_PICK_CHILD_BACKGROUND)), FRAME_MSG_MOUSE_DOWN,
                     (void *) &mouse, nullptr);
    });
    EXPECT_EQ("0010", Open()) << "a click on a closed picker's panel opens it";
    EXPECT_EQ(other, CrPickGetState(picker).selected);
}

// A title's new colour, like its text arriving after it was drawn,
// repaints the text's layer alone: the banner under it stays as drawn.
TEST_F(CrAppearanceTest, ATitleRepaintsItsTextAloneWhenItsColourChanges) {
    const FrameId title = FrameGetChild(Picker(CR_PICK_FACE), CR_PICK_CHILD_TITLE);
    ASSERT_TRUE(title);
    InText([&] { FrameSetRect(title, { 0, 0 }, { 200, 20 }); });
    Step(16);
    const unsigned banner = Layer(title, 0).Count();
    ASSERT_GT(banner, 0u) << "the banner is drawn";
    InText([&] { CtlTextSetColor(title, 0xff102030); });
    Step(16);
    EXPECT_EQ(banner, Layer(title, 0).Count());
}

TEST_F(CrAppearanceTest, ArrowKeysChangeTheOpenPickersChoice) {
    const FrameId picker = Picker(CR_PICK_HAIR_COLOR);
    InText([&] { FrameSetFocus(picker); });
    const CrPickState before = CrPickGetState(picker);
    ASSERT_GT(before.count, 1u) << "the rules offer hair colours";
    KeyDown(CR_KEY_RIGHT);
    KeyUp(CR_KEY_RIGHT);
    const CrPickState after = CrPickGetState(picker);
    EXPECT_EQ(CrPickMove(before.selected, before.count, CR_KEY_RIGHT), after.selected);
    EXPECT_EQ(after.selected, CharCreateChoiceOf(CHAR_APPEARANCE_HAIR_COLOR, m_context->GetAppearance()));
    const CrPickState hair = CrPickGetState(Picker(CR_PICK_HAIR_STYLE));
    KeyDown(CR_KEY_LEFT);
    KeyUp(CR_KEY_LEFT);
    EXPECT_EQ(hair.selected, CrPickGetState(Picker(CR_PICK_HAIR_STYLE)).selected) << "a closed picker ignores keys";
}

TEST_F(CrAppearanceTest, AnOpenPickerRebuildsAtOnceAClosedOneWhenOpened) {
    const FrameId open   = Picker(CR_PICK_HAIR_COLOR);
    const FrameId closed = Picker(CR_PICK_SKIN_COLOR);
    InText([&] { FrameSetFocus(open); });
    const unsigned otherSex = 1 - m_context->GetSex();
    const unsigned openWant = std::min(CR_PICK_CELLS, CharCreateChoiceCount(CHAR_APPEARANCE_HAIR_COLOR,
                                       m_context->GetRace(), otherSex, m_context->GetProfession()));
    const unsigned closedWant = std::min(CR_PICK_CELLS, CharCreateChoiceCount(CHAR_APPEARANCE_SKIN_COLOR,
                                         m_context->GetRace(), otherSex, m_context->GetProfession()));
    ASSERT_GT(openWant, 0u);
    ASSERT_GT(closedWant, 0u);
    InText([&] { m_context->SetSex(otherSex); });
    EXPECT_EQ(openWant, CrPickGetState(open).count);
    unsigned shown = 0;
    for (unsigned i = 0; i < CR_PICK_CELLS; ++i)
        shown += FrameIsShown(FrameGetChild(open, CR_PICK_CHILD_CELL + i));
    EXPECT_EQ(openWant, shown) << "the open picker shows one cell per choice";
    unsigned closedShown = 0;
    for (unsigned i = 0; i < CR_PICK_CELLS; ++i)
        closedShown += FrameIsShown(FrameGetChild(closed, CR_PICK_CHILD_CELL + i));
    EXPECT_EQ(1u, closedShown) << "a closed picker shows its choice alone";
    InText([&] { FrameSetFocus(closed); });
    EXPECT_EQ(closedWant, CrPickGetState(closed).count);
    closedShown = 0;
    for (unsigned i = 0; i < CR_PICK_CELLS; ++i)
        closedShown += FrameIsShown(FrameGetChild(closed, CR_PICK_CHILD_CELL + i));
    EXPECT_EQ(closedWant, closedShown) << "and rebuilds when it opens";
}

// ---------------------------------------------------------------------------
// Body scale page
// ---------------------------------------------------------------------------

class CrBodyScaleTest : public CrPagesTest {
protected:
    void SetUp () override {
        CrPagesTest::SetUp();
        if (HasFatalFailure())
            return;
        // The character stands in the middle of the view.
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.frameId == m_scene && hdr.msgId == UI_PREGAME_MSG_SCREEN_HEIGHTS) {
                ((float *) reply)[0] = -0.5f;
                ((float *) reply)[1] = 0.5f;
                *result              = 1;
                return true;
            }
            return inner(hdr, msg, reply, result);
        };
    }
    static float Swing (HGrModel model) {
        unsigned         count    = 0;
        const GrMatrix * matrices = nullptr;
        GrModelGetTextureTransforms(GrModelFromHandle(model), &count, &matrices);
        return count ? matrices[0].m[0][3] : NAN;
    }
    static void PreRender (float elapsed) {
        FrameMsgPreRender msg = { elapsed };
        FrameBroadcastSystemMsg(FRAME_MSG_PRE_RENDER, &msg, nullptr);
    }
    static unsigned Handles () {
        unsigned records = 0, chunks = 0;
        HandleGetCounts(&records, &chunks);
        return records;
    }
    // The thumb the slider of a page drew, null when none.
    static HGrModel Thumb (FrameId page) {
        const TArray<HGrModel> & models = Layer(FrameGetChild(page, CR_BODY_CHILD_SLIDER), 5);
        for (unsigned i = 0; i < models.Count(); ++i)
            if (UiTestArtId(models[i]) == 164459)
                return models[i];
        return nullptr;
    }
};

// The slider spans -8 to 7 and starts at the character's body scale, at
// either end or between.
TEST_F(CrBodyScaleTest, TheSliderStartsAtTheBodyScale) {
    for (int scale : { -8, -3, 7 }) {
        InText([&] { m_context->SetProperty(CHAR_APPEARANCE_BODY_SCALE, (unsigned) scale); });
        const FrameId page  = Page("BodyScale", CrBodyScaleProc);
        int32_t       value = 99;
        InText([&] { FrameSendMsg(FrameGetChild(page, CR_BODY_CHILD_SLIDER), CTL_SLIDER_MSG_GET_VALUE, &value, nullptr); });
        EXPECT_EQ(value, scale);
    }
}

TEST_F(CrBodyScaleTest, TheDrawnThumbIsTheMarkerAndSwingsEveryFrame) {
    const FrameId page  = Page("BodyScale", CrBodyScaleProc);
    const HGrModel thumb = Thumb(page);
    ASSERT_TRUE(thumb) << "the slider drew its thumb";
    std::vector<float> swings;
    for (unsigned step = 0; step < 6; ++step) {
        Step(40);
        swings.push_back(Swing(thumb));
        EXPECT_LE(std::fabs(swings.back()), 0.011021f) << step;
    }
    EXPECT_NE(swings.front(), swings.back()) << "the marker moves";
}

TEST_F(CrBodyScaleTest, TheMarkerSwingFollowsTheElapsedTimeAndANewModelReplacesTheOld) {
    // A thumb to copy from, then a page that has not rendered yet.
    const HGrModel drawn = Thumb(Page("Drawn", CrBodyScaleProc));
    ASSERT_TRUE(drawn);
    FrameId  page   = 0;
    HGrModel first  = nullptr;
    HGrModel second = nullptr;
    InText([&] {
        page   = Control("BodyScale", CrBodyScaleProc, 0, { 0, 0 }, { 640, 480 }, m_context);
        first  = GrModelClone(drawn);
        second = GrModelClone(drawn);
        FrameSendMsg(page, CR_BODY_MSG_MARKER_MODEL, HandleDuplicate(first), nullptr);
    });
    const float k = 5.737337f, a = 0.011021f;
    float elapsed = 0;
    for (float step : { 0.25f, 0.5f, 0.125f }) {
        InText([&] { PreRender(step); });
        elapsed += step;
        EXPECT_NEAR(std::sin(elapsed * k) * a, Swing(first), 1e-6f) << elapsed;
    }
    const unsigned before = Handles();
    InText([&] { FrameSendMsg(page, CR_BODY_MSG_MARKER_MODEL, second, nullptr); });
    EXPECT_EQ(before - 1, Handles()) << "the page closed its handle of the first model";
    const float firstSwing = Swing(first);
    InText([&] { PreRender(0.0625f); });
    elapsed += 0.0625f;
    EXPECT_NEAR(std::sin(elapsed * k) * a, Swing(second), 1e-6f);
    EXPECT_EQ(firstSwing, Swing(first)) << "the old model stays where it was";
    InText([&] {
        FrameDestroy(page);
        HandleClose(first);
    });
}

} // namespace
