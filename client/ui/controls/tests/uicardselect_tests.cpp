// The card carousel: the path and view arithmetic, scrolling, the keys, the
// mouse, the fade-in and the titles, on the recording back end.

#include "client/ui/controls/uicardselectlocal.h"
#include "client/ui/controls/tests/uictltest.h"
#include "engine/event/evtinput.h"
#include "engine/gr/grbuild.h"
#include "testing/standintest.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The user values of the campaign page: five positions.
constexpr UiCardSelectParams UICARD_TEST_PARAMS = { 0.5f, 0.5f, 0, 0.5f, 1.0f, 5 };

// ---------------------------------------------------------------------------
// Path and view
// ---------------------------------------------------------------------------

TEST(UiCardSelectPath, CardsSpreadEvenlyAroundTheMiddle) {
    struct Case {
        unsigned count, visible, index;
        float    scroll, t;
    } const cases[] = {
        { 3, 5, 0, 0, 0.25f }, { 3, 5, 1, 0, 0.5f },  { 3, 5, 2, 0, 0.75f }, { 1, 8, 0, 0, 0.5f },
        { 12, 5, 4, 0, 0.125f }, { 12, 5, 3, 0, -0.125f }, { 3, 5, 2, -0.25f, 0.5f },
    };
    for (const Case & c : cases)
        EXPECT_FLOAT_EQ(UiCardSelectCardPos(c.count, c.visible, c.index, c.scroll), c.t) << c.count << " " << c.index;
    EXPECT_FLOAT_EQ(UiCardSelectScrollLimit(12, 5), 1.25f);
    EXPECT_LT(UiCardSelectScrollLimit(3, 8), 0) << "every card fits";
}

TEST(UiCardSelectPath, ViewWidthAndFovFollowTheFrameShape) {
    // Tall enough for a card at the full span: 2 units and 75 degrees.
    const UiCardSelectView normal = UiCardSelectViewFor(800.0f / 600.0f, 0.4f);
    EXPECT_FLOAT_EQ(normal.viewWidth, 2);
    EXPECT_FLOAT_EQ(normal.fov, 1.308997f);
    // Too short: widened until the card's height fits.
    const UiCardSelectView wide = UiCardSelectViewFor(10, 0.4f);
    EXPECT_FLOAT_EQ(wide.viewWidth, 10 * 1.2f * 0.4f);
    EXPECT_FLOAT_EQ(wide.fov, 2 * std::atan(0.3836635f * 4.8f));
    // Just at the limit the full span still wins only above it.
    const UiCardSelectView edge = UiCardSelectViewFor(2 / (1.2f * 0.4f) * 1.001f, 0.4f);
    EXPECT_GT(edge.viewWidth, 2);
}

TEST(UiCardSelectPath, HalfEllipseAndControlPoints) {
    TArray<MathVec3> points;
    UiCardSelectBuildPath(&points, 5, 2, 0.5f, -0.2f, 0.5f);
    ASSERT_EQ(points.Count(), 4u);
    EXPECT_FLOAT_EQ(points[0].x, -1.25f);
    EXPECT_FLOAT_EQ(points[0].z, -0.2f);
    EXPECT_NEAR(points[3].x, 1.25f, 1e-6f);
    EXPECT_NEAR(points[3].z, -0.2f, 1e-6f);
    // At a whole step along the path the card stands on the control point.
    for (unsigned k = 0; k < points.Count(); ++k) {
        MathVec3 position, tangent;
        UiCardSelectPathAt(points, (float) k / 3, &position, &tangent);
        EXPECT_NEAR(position.x, points[k].x, 1e-6f) << k;
        EXPECT_NEAR(position.z, points[k].z, 1e-6f) << k;
    }
}

// The samples of data/uicardpath.txt, which uicardpath.py checks against
// scipy's Hermite spline.
TEST(UiCardSelectPath, MatchesTheIndependentSplineSamples) {
    std::wstring path = L"Z:";
    for (const char * c = QV_UICARD_PATH_SAMPLES; *c; ++c)
        path += *c == '/' ? L'\\' : (wchar_t) *c;
    FILE * file = _wfopen(path.c_str(), L"r");
    ASSERT_TRUE(file);
    unsigned samples = 0;
    float    v[12];
    while (fscanf(file, "%f %f %f %f %f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                  &v[7], &v[8], &v[9], &v[10], &v[11]) == 12) {
        TArray<MathVec3> points;
        UiCardSelectBuildPath(&points, (unsigned) v[0], v[2], v[1], v[3], v[4]);
        MathVec3 position, tangent;
        UiCardSelectPathAt(points, v[5], &position, &tangent);
        const float got[] = { position.x, position.y, position.z, tangent.x, tangent.y, tangent.z };
        for (unsigned i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], v[6 + i], 2e-5f) << "V " << v[0] << " t " << v[5] << " value " << i;
        ++samples;
    }
    fclose(file);
    EXPECT_GT(samples, 60u);
}

TEST(UiCardSelectPath, PositionsOffThePathAssert) {
    TArray<MathVec3> points;
    UiCardSelectBuildPath(&points, 5, 2, 0.5f, 0, 0.5f);
    MathVec3 position, tangent;
    EXPECT_ASSERT(UiCardSelectPathAt(points, 1.01f, &position, &tangent), "t >= 0.0f && t <= 1.0f");
    EXPECT_ASSERT(UiCardSelectPathAt(points, -0.01f, &position, &tangent), "t >= 0.0f && t <= 1.0f");
}

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------

class UiCardSelectTest : public UiCtlFixture {
protected:
    void TearDown () override {
        if (m_carousel)
            InText([&] { FrameDestroy(m_carousel); });
        UiCtlFixture::TearDown();
    }

    // A carousel filling the parent with count cards; bit i of selectable
    // makes card i selectable.
    void Make (unsigned count, uint32_t selectable = ~0u, UiCardSelectParams params = UICARD_TEST_PARAMS) {
        InText([&] {
            m_carousel        = Control("C", UiCardSelectProc, FRAME_STYLE_FILL_PARENT, { 0, 0 }, { 640, 480 },
                                        &params);
            HGrMaterial solid = GrMaterialCreateSolid(0xff808080, 0x180, 0);
            for (unsigned i = 0; i < count; ++i) {
                UiCardSelectAddCard add = { (selectable >> i) & 1, solid, { 0, 0, 1, 1 } };
                FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_ADD_CARD, &add, nullptr);
            }
            HandleClose(solid);
        });
        onNote = [this](const FrameNotifyMsg & note) {
            if (note.notifyId == UI_CARD_SELECT_NOTIFY_SELECT) {
                auto * select = (UiCardSelectSelect *) note.value;
                m_selects += std::to_string(select->activate) + ":" + std::to_string(select->index) + " ";
                if (m_clearActivate)
                    select->activate = 0;
            }
            if (note.notifyId == UI_CARD_SELECT_NOTIFY_HIGHLIGHT) {
                auto * lit = (UiCardSelectHighlight *) note.value;
                m_highlights += std::to_string(lit->byMouse) + ":" + std::to_string(lit->index) + " ";
            }
        };
    }

    UiCardSelect * Instance () const {
        for (const FrameClass & entry : FrameLookup(m_carousel)->msg.m_classes)
            if (entry.proc == UiCardSelectProc)
                return static_cast<UiCardSelect *>((UiCtlInstance *) entry.param);
        return nullptr;
    }
    int32_t Selection () {
        int32_t selection = -2;
        FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_GET_SELECTION, nullptr, &selection);
        return selection;
    }
    // The cards carrying the flag, as "0 2 ".
    std::string Flagged (uint32_t flag) const {
        std::string cards;
        for (unsigned i = 0; i < Instance()->m_cards.Count(); ++i)
            if (Instance()->m_cards[i]->flags & flag)
                cards += std::to_string(i) + " ";
        return cards;
    }
    // The frame's point at -1..1 across it, in UI units for the mouse.
    MathVec2 At (float x, float y) const {
        const MathRect r = FrameGetWindowRect(m_carousel);
        return { r.x0 + (x + 1) / 2 * (r.x1 - r.x0), r.y0 + (y + 1) / 2 * (r.y1 - r.y0) };
    }
    void DoubleClick (MathVec2 at) {
        const MathVec2 screen = FrameGetScreenSize();
        EventMouseData data   = { 0, 1, at.x / screen.x, at.y / screen.y, 1, 0 };
        Deliver(EVENT_MOUSE_DOWN, &data, sizeof(data));
        data.buttons = 0;
        Deliver(EVENT_MOUSE_UP, &data, sizeof(data));
    }

    FrameId     m_carousel = 0;
    std::string m_selects;
    std::string m_highlights;
    bool        m_clearActivate = false;
};

TEST_F(UiCardSelectTest, TwoPositionsAssert) {
    UiCardSelectParams two = UICARD_TEST_PARAMS;
    two.visibleCards       = 2;
    InText([&] {
        EXPECT_ASSERT(Control("C", UiCardSelectProc, FRAME_STYLE_FILL_PARENT, { 0, 0 }, { 640, 480 }, &two),
                      "m_params.visibleCards >= 3");
    });
}

TEST_F(UiCardSelectTest, FewCardsNeverScroll) {
    Make(3);
    Run(200);
    MoveTo(At(-0.95f, 0));
    Run(500);
    EXPECT_EQ(Instance()->scroll.value, 0);
    EXPECT_EQ(Instance()->scroll.target, 0);
    int32_t visible = 0;
    for (unsigned i = 0; i < 3; ++i) {
        FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_IS_CARD_VISIBLE, FrameMsgFromValue(i), &visible);
        EXPECT_EQ(visible, 1) << i;
    }
}

TEST_F(UiCardSelectTest, EveryPositionOfTheArcHoldsACard) {
    UiCardSelectParams eight = UICARD_TEST_PARAMS;
    eight.visibleCards       = 8;
    for (unsigned count : { 8u, 10u, 12u }) {
        Make(count, ~0u, eight);
        Run(50);
        ASSERT_EQ(Instance()->scroll.value, 0);
        unsigned shown = 0;
        for (unsigned i = 0; i < count; ++i) {
            int32_t visible = 0;
            FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_IS_CARD_VISIBLE, FrameMsgFromValue(i), &visible);
            shown += visible;
        }
        EXPECT_EQ(8u, shown) << count << " cards";
        InText([&] { FrameDestroy(m_carousel); });
        m_carousel = 0;
    }
}

TEST_F(UiCardSelectTest, EdgeScrollingWaitsForTheSpringAndKeepsToTheClamp) {
    Make(12);
    Run(200);
    const float limit = UiCardSelectScrollLimit(12, 5);
    // Over the left edge the cards move right, up to the clamp and no further.
    MoveTo(At(-0.99f, 0));
    float previous = 0;
    for (unsigned step = 0; step < 300; ++step) {
        Step();
        ASSERT_LE(Instance()->scroll.value, limit);
        ASSERT_GE(Instance()->scroll.value, previous);
        previous = Instance()->scroll.value;
    }
    EXPECT_FLOAT_EQ(Instance()->scroll.value, limit);
    int32_t visible = 0;
    FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_IS_CARD_VISIBLE, FrameMsgFromValue(0), &visible);
    EXPECT_EQ(visible, 1) << "the first card reached";

    // While the spring travels the edge does nothing: right edge, target further left.
    Instance()->scroll.target = 0;
    MoveTo(At(0.99f, 0));
    Step();
    EXPECT_GT(std::fabs(Instance()->scroll.value - Instance()->scroll.target), 0.001f);
    EXPECT_GT(Instance()->scroll.target, -0.001f) << "the target is the spring's, not the edge's";
    for (unsigned step = 0; step < 400; ++step) {
        Step();
        ASSERT_GE(Instance()->scroll.value, -limit);
    }
    EXPECT_FLOAT_EQ(Instance()->scroll.value, -limit) << "then the edge scrolls to the other end";
}

TEST_F(UiCardSelectTest, KeysWithoutASelectionPickTheEndsAndSkipDisabledCards) {
    struct Case {
        uint32_t    selectable;
        uint32_t    key;
        int32_t     selection;
        const char *selects;
    } const cases[] = {
        { 0xf, 30, 0, "0:0 " },  { 0xf, 31, 0, "0:0 " },  { 0xf, 29, 3, "0:3 " }, { 0xf, 28, 3, "0:3 " },
        { 0xa, 30, 1, "0:1 " },  { 0x5, 29, 2, "0:2 " },  { 0, 30, -1, "" },      { 0, 29, -1, "" },
    };
    for (const Case & c : cases) {
        m_selects.clear();
        Make(4, c.selectable);
        Press(c.key);
        EXPECT_EQ(Selection(), c.selection) << c.selectable << " key " << c.key;
        EXPECT_EQ(m_selects, c.selects) << c.selectable << " key " << c.key;
        EXPECT_EQ(Flagged(UI_CARD_SELECTED), c.selection < 0 ? "" : std::to_string(c.selection) + " ");
        InText([&] { FrameDestroy(m_carousel); });
        m_carousel = 0;
    }
}

TEST_F(UiCardSelectTest, KeysStepFromTheSelectionWithWrap) {
    Make(4, 0xb);  // card 2 disabled
    Press(30);
    Press(30);
    EXPECT_EQ(Selection(), 1);
    Press(30);
    EXPECT_EQ(Selection(), 3) << "over the disabled card";
    Press(30);
    EXPECT_EQ(Selection(), 0) << "round to the start";
    Press(29);
    EXPECT_EQ(Selection(), 3);
}

TEST_F(UiCardSelectTest, DisablingTheSelectedCardHandsTheSelectionOn) {
    Make(4, 0xb);
    Press(30);
    Press(30);
    ASSERT_EQ(Selection(), 1);
    m_selects.clear();
    FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_DISABLE_CARD, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ(Selection(), 3) << "past the disabled card 2";
    EXPECT_EQ(m_selects, "0:3 ");
    EXPECT_EQ(Flagged(UI_CARD_SELECTED), "3 ");

    // The last selectable card keeps the selection when disabled.
    FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_DISABLE_CARD, FrameMsgFromValue(0), nullptr);
    m_selects.clear();
    FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_DISABLE_CARD, FrameMsgFromValue(3), nullptr);
    EXPECT_EQ(Selection(), 3);
    EXPECT_EQ(m_selects, "");
    EXPECT_EQ(Flagged(UI_CARD_SELECTABLE), "");
    FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_ENABLE_CARD, FrameMsgFromValue(2), nullptr);
    EXPECT_EQ(Flagged(UI_CARD_SELECTABLE), "2 ");
}

TEST_F(UiCardSelectTest, ClicksPickTheCardUnderTheMouse) {
    Make(3, 0x3);
    Run(1500);
    Click(At(0, 0));
    Step();
    EXPECT_EQ(m_selects, "0:1 ") << "the middle card";
    EXPECT_EQ(Flagged(UI_CARD_SELECTED), "1 ");
    EXPECT_EQ(Flagged(UI_CARD_HIGHLIGHT), "1 ");
    EXPECT_EQ(m_highlights.find("1:1 ") != std::string::npos, true) << m_highlights;
    Click(At(0, 0.95f));
    EXPECT_EQ(m_selects, "0:1 ") << "above the cards nothing happens";
    // The third card is not selectable: the parent hears of the click.
    notes.clear();
    Click(At(0.5f, 0));
    EXPECT_EQ(Selection(), 1);
    EXPECT_EQ(Notes().find("C 8 2") != std::string::npos, true);
}

TEST_F(UiCardSelectTest, DoubleClickActivatesWithoutMovingTheMarker) {
    Make(3);
    Run(1500);
    Click(At(0, 0));
    ASSERT_EQ(Flagged(UI_CARD_SELECTED), "1 ");
    m_selects.clear();
    DoubleClick(At(-0.5f, 0));
    EXPECT_EQ(m_selects, "1:0 ");
    EXPECT_EQ(Selection(), 0);
    EXPECT_EQ(Flagged(UI_CARD_SELECTED), "1 ") << "the receiver left activate set";

    m_clearActivate = true;
    m_selects.clear();
    DoubleClick(At(-0.5f, 0));
    EXPECT_EQ(m_selects, "1:0 ");
    EXPECT_EQ(Flagged(UI_CARD_SELECTED), "0 ") << "the receiver cleared activate";
}

TEST_F(UiCardSelectTest, CardsFadeInOneAfterAnother) {
    Make(3);
    StandInLogClear();
    Step();
    Step();
    Step();
    EXPECT_EQ(Flagged(UI_CARD_FADING), "0 ");
    Run(260);
    EXPECT_EQ(Flagged(UI_CARD_FADING), "0 1 ") << "card 1 after a quarter second";
    Run(260);
    EXPECT_EQ(Flagged(UI_CARD_FADING), "0 1 2 ");
    unsigned sounds = 0;
    for (const std::string & call : StandInTake())
        sounds += call.rfind("SndPlay(", 0) == 0;
    EXPECT_GE(sounds, 3u) << "one sound per card";
    EXPECT_GT(Instance()->m_fadeIn[0].value, Instance()->m_fadeIn[2].value);

    // A lone card starts on the first update that counts time.
    InText([&] { FrameDestroy(m_carousel); });
    Make(1);
    Step();
    Step();
    Step();
    EXPECT_EQ(Flagged(UI_CARD_FADING), "0 ");
    EXPECT_GT(Instance()->m_fadeIn[0].value, 0);

    // Restarting lays every card down again.
    Run(1000);
    FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_RESTART_FADE, nullptr, nullptr);
    EXPECT_EQ(Flagged(UI_CARD_FADING), "");
    EXPECT_EQ(Instance()->m_fadeIn[0].value, 0);
}

// The colours themselves show in the captures (win32/tests).
TEST_F(UiCardSelectTest, TitlesAreLaidOutAgainWhenACardIsDisabled) {
    Make(2, 0x1);
    const std::wstring title = Literal(L"Warrior");
    for (uint32_t i = 0; i < 2; ++i) {
        UiCardSelectCardTitle set = { i, 0, 0, title.c_str() };
        InText([&] { FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_SET_CARD_TITLE, &set, nullptr); });
    }
    Arrive([&] { return Instance()->m_cards[0]->textModels.Count() && Instance()->m_cards[1]->textModels.Count(); });
    // Held, so that the new layout cannot reuse its memory.
    CGrModel * before = GrModelFromHandle(Instance()->m_cards[0]->textModels[0]);
    before->AddRef();
    InText([&] { FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_DISABLE_CARD, FrameMsgFromValue(0), nullptr); });
    ASSERT_EQ(Instance()->m_cards[0]->textModels.Count(), 1u);
    EXPECT_NE(GrModelFromHandle(Instance()->m_cards[0]->textModels[0]), before);
    before->Release();
    EXPECT_EQ(std::wstring(Instance()->m_cards[0]->text.Ptr() + Instance()->m_cards[0]->decodedStart), L"Warrior");
}

// Titles wider or taller than their card's box, horizontal and vertical:
// each line is whole words (its glyphs are those of words laid out alone)
// and every word is shown.
TEST_F(UiCardSelectTest, TitlesTooLargeForTheCardKeepTheirWordsWhole) {
    // A tenth of the card's size: "Female" does not fit in one line of it.
    UiCardSelectParams small = UICARD_TEST_PARAMS;
    small.textScale          = 10;
    Make(2, ~0u, small);
    const struct {
        const wchar_t * title;
        uint32_t        flags;
    } cases[] = { { L"Female", 0 }, { L"Campaign Three", 0 }, { L"Profession One", UI_CARD_SELECT_TITLE_VERTICAL } };
    auto vertices = [] (HGrModel model) { return GrModelFromHandle(model)->m_submodel[0].geoset->m_data->vertexCount; };
    for (const auto & c : cases) {
        SCOPED_TRACE(std::string(c.title, c.title + wcslen(c.title)));
        const std::wstring title = Literal(c.title);
        for (uint32_t i = 0; i < 2; ++i) {
            UiCardSelectCardTitle set = { i, c.flags, 0, title.c_str() };
            InText([&] { FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_SET_CARD_TITLE, &set, nullptr); });
        }
        const UiCardSelectCard * card = Instance()->m_cards[0];
        Arrive([&] { return card->decodedStart >= 0 && card->textModels.Count(); });
        // The words' glyphs, each word laid out on one line of its own.
        std::vector<unsigned> words;
        unsigned              all = 0;
        InText([&] {
            for (const wchar_t * w = c.title; *w;) {
                const wchar_t * end = wcschr(w, L' ') ? wcschr(w, L' ') : w + wcslen(w);
                TArray<HGrModel> models;
                FrameBuildText(m_carousel, w, (int) (end - w), { 0, 0, 1e6f, 1e6f }, FRAME_TEXT_SINGLE_LINE,
                               FRAME_TEXT_STYLE_DEFAULT, 0, 0xffffffff, nullptr, &models);
                words.push_back(models.Count() == 1 ? vertices(models[0]) : 0);
                all += words.back();
                for (HGrModel model : models)
                    HandleClose(model);
                w = *end ? end + 1 : end;
            }
        });
        unsigned shown = 0;
        for (HGrModel line : card->textModels) {
            const unsigned n = vertices(line);
            shown += n;
            // A line is one word or a run of them.
            unsigned run = 0;
            bool     whole = false;
            for (size_t first = 0; first < words.size() && !whole; ++first) {
                run = 0;
                for (size_t w = first; w < words.size() && run < n; ++w)
                    whole = (run += words[w]) == n;
            }
            EXPECT_TRUE(whole) << n << " vertices";
        }
        EXPECT_EQ(shown, all);
    }
}

TEST_F(UiCardSelectTest, CardsComeAndGoWithTheSharedPlate) {
    const unsigned before = UiCardSelectCardCount();
    Make(4);
    EXPECT_EQ(UiCardSelectCardCount(), before + 4);
    FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_CLEAR, nullptr, nullptr);
    EXPECT_EQ(UiCardSelectCardCount(), before);
    EXPECT_EQ(Instance()->m_fadeIn.Count(), 0u);
    EXPECT_ASSERT(FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_IS_CARD_VISIBLE, FrameMsgFromValue(0), nullptr),
                  "index < m_count");
    UiCardSelectCardMaterial set = { 0, nullptr };
    EXPECT_ASSERT(FrameSendMsg(m_carousel, UI_CARD_SELECT_MSG_SET_CARD_MATERIAL, &set, nullptr),
                  "msg.index < m_cards.Count()");
}

} // namespace
