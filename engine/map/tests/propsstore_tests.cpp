// The props store: its range, the requests by prop and key, the debug
// visibility modes, each frame's candidates and segment queries, the models
// made on first draw with their animation steps, and the opacity fade.

#include "engine/map/tests/propstest.h"

#include "engine/gr/tests/grtextest.h"
#include "engine/model/mdlintern.h"

#include <cmath>
#include <limits>

namespace {

constexpr uint32_t STORE_WALL  = 0x5400;
constexpr float    FRAME = 0.1f;

class PropsStore : public PropsTest {
protected:
    void SetUp () override {
        PropsTest::SetUp();
        ModelViewSet({ 0, 0, 0 }, { 0, 1, 0 });
        ArchiveModel(STORE_WALL, PropWallModel());
    }
    // One frame: the candidates around the eye, then the normal pass.
    void Frame (Props * props, const MathVec3 & eye, const MathVec3 & target, float elapsed = FRAME,
                float maxRange = 1e9f) {
        ++m_frame;
        PropsUpdate(props, eye, target, maxRange);
        m_models.SetCount(0);
        PropsDraw(props, false, elapsed, m_frame, &m_models, nullptr);
    }
    static ModelInstance * Model (const Props * props, unsigned index) { return Inst(Prop(props, index).model); }

    uint32_t         m_frame = 0;
    TArray<HGrModel> m_models;
};

TEST_F(PropsStore, RangeFollowsTheScaleOfItsCreation) {
    struct Case {
        unsigned factor;
        float    range;
    };
    for (const Case & c : { Case{ 0, 21504 }, Case{ 1, 21504 }, Case{ 2, 36864 } }) {
        PropsSetRangeScale(c.factor);
        Props * props = PropsCreate(m_rect);
        m_stores.push_back(props);
        EXPECT_EQ(c.range, props->range) << c.factor;
        EXPECT_EQ(MathCeilUnsigned(c.range / 1536), props->partition.m_viewRadius);
        EXPECT_EQ(PROPS_VIS_MODE_NORMAL, props->visMode);
    }
    PropsSetRangeScale(1);
    EXPECT_EQ(nullptr, PropsCreate({ 0, 0, 256 * 1536, 3072 })) << "wider than the grid holds";
}

TEST_F(PropsStore, ColoursAndCallbacksShareTheirEntries) {
    Props * props = Load("prop model=@0x5400 pos=0,0,0\nprop model=@0x5400 pos=0,0,0\n");
    ASSERT_TRUE(props);
    const PropColor warm = { 0.1f, 1, 20, 1, 1 };
    PropsSetColor(props, 0, warm);
    PropsSetColor(props, 1, PropColor{ 0.1f, 1, 20, 1, 1 });
    EXPECT_EQ(1u, Prop(props, 0).colorIndex);
    EXPECT_EQ(1u, Prop(props, 1).colorIndex) << "an equal colour";
    PropsSetColor(props, 1, PropColor{});
    EXPECT_EQ(2u, Prop(props, 1).colorIndex) << "five zeros are a colour too";
    EXPECT_EQ(3u, props->colors.Count());

    static FPropTextureCallback const first  = [](HGrTexture, uint32_t, uint32_t) {};
    static FPropTextureCallback const second = [](HGrTexture, uint32_t, uint32_t) {};
    PropsSetCallback(props, 0, 5, first);
    PropsSetCallback(props, 1, 5, second);
    EXPECT_EQ(1u, Prop(props, 1).callbackIndex);
    EXPECT_EQ(first, props->callbacks[1].callback) << "the key keeps its first callback";
    PropsSetCallback(props, 0, 0, second);
    EXPECT_EQ(0u, Prop(props, 0).callbackIndex) << "key 0 removes it";
    EXPECT_EQ(2u, props->callbacks.Count());
}

// At its model's making a prop gets what was asked of it before: the
// sequence, the callback over the colour, its own texture in slot 3.
TEST_F(PropsStore, ModelsAreMadeOnFirstDrawWithWhatWasAsked) {
    // A blit texture in slot 2, from a picture in the archive.
    std::string blit = PropWallModel();
    blit.replace(blit.find("layer\n"), 6, "layer uv=3\n");  // the blit slot plus one
    blit.replace(blit.find("geometry\n"), 9, "geometry uvsets=1\n");
    blit.replace(blit.find("skin.dds"), 8, "@0x5420");
    ImgLevelChain chain = TestSolidChain(GR_FORMAT_ARGB_8888, { 8, 8 }, 1, 0xff0000ff);
    Archive(0x5420, 0, TestEncode(L"blit.tga", chain, GR_FORMAT_ARGB_8888, { 8, 8 }, 1));
    MemFree(chain);
    ArchiveModel(0x5402, blit);
    Props * props = Load("prop model=@0x5402 pos=0,0,0\nprop model=@0x5402 pos=300,0,0\n"
                         "prop model=@0x5400 pos=600,0,0\nproptexture prop=2 name=own.dds\n");
    ASSERT_TRUE(props);
    static std::vector<uint32_t> s_calls;
    s_calls.clear();
    PropsSetColor(props, 0, PropColor{ 0.5f, 1, 0, 1, 1 });
    PropsSetCallback(props, 0, 9, [](HGrTexture, uint32_t key, uint32_t slot2) { s_calls.push_back(key * 10 + slot2); });
    PropsSetColor(props, 1, PropColor{ 0.5f, 1, 0, 1, 1 });
    PropsPlaySequence(props, 2, 2, 0);
    EXPECT_EQ(nullptr, PropsGetModel(props, 0));
    EXPECT_EQ(nullptr, PropsGetModelName(props, 0));
    EXPECT_TRUE(s_calls.empty()) << "no model yet";

    Frame(props, { 0, -2000, -50 }, { 0, 0, -50 });
    ASSERT_TRUE(Prop(props, 0).model && Prop(props, 1).model && Prop(props, 2).model);
    EXPECT_EQ((std::vector<uint32_t>{ 91 }), s_calls) << "the callback, on slot 2, and not the colour";
    EXPECT_NE(nullptr, Model(props, 2)->m_blitTextures[3]) << "its own texture";
    EXPECT_EQ(nullptr, Model(props, 0)->m_blitTextures[3]);
    ASSERT_TRUE(Model(props, 2)->m_seq.m_mainSeq.seq);
    EXPECT_EQ(2u, Model(props, 2)->m_seq.m_mainSeq.seq->id) << "the stored sequence";
    EXPECT_STREQ(Prop(props, 2).modelData->GetString(), PropsGetModelName(props, 2));
    HModel model = PropsGetModel(props, 2);
    EXPECT_TRUE(model) << "a handle of the caller's";
    HandleCloseSafe(model);
    EXPECT_EQ(100.0f, Prop(props, 0).modelData->radius) << "the cylinder, read once per model file";
    EXPECT_EQ(120.0f, Prop(props, 0).modelData->top);

    // Applied at once to a model that exists.
    PropsSetCallback(props, 1, 9, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{ 91, 91 }), s_calls);
}

TEST_F(PropsStore, GlobalAndKeyedPropsAreNeverImpostors) {
    // Two parts, so that the loader keeps the skeleton's impostor.
    std::string impostor = PropWallModel();
    impostor.replace(impostor.find("skeleton\n"), 9, "geoset vertices=3 lod1=0,1,2\nskeleton flags=2 impostor=500\n");
    ArchiveModel(0x5403, impostor);
    Props * props = Load("prop model=@0x5403 pos=0,0,0\nprop model=@0x5403 pos=0,0,0 flags=2\n"
                         "prop model=@0x5403 pos=0,0,0\npropkey key=4 prop=2\n");
    ASSERT_TRUE(props);
    Frame(props, { 0, -2000, -50 }, { 0, 0, -50 });
    const float infinite = std::numeric_limits<float>::infinity();
    EXPECT_NE(infinite, Model(props, 0)->m_impostorDist2);
    EXPECT_EQ(infinite, Model(props, 1)->m_impostorDist2) << "global";
    EXPECT_EQ(infinite, Model(props, 2)->m_impostorDist2) << "keyed";
}

TEST_F(PropsStore, VisModesCycleBackToNormalWithoutATint) {
    Props * props = Load("prop model=@0x5400 pos=0,0,0 flags=1\nprop model=@0x5400 pos=0,0,0 flags=128\n"
                         "prop model=@0x5400 pos=0,0,0\n");
    ASSERT_TRUE(props);
    Frame(props, { 0, -2000, -50 }, { 0, 0, -50 });
    // The views of props without collision, without sight and with both, mode by mode.
    const int views[7][3] = { { 0, 2, 2 }, { 1, 0, 1 }, { 0, 0, 3 }, { 9, 9, 9 }, { 10, 10, 10 }, { 0, 0, 0 },
                              { 0, 0, 0 } };
    for (unsigned mode = 0; mode < 7; ++mode) {
        PropsCycleVisMode(props);
        EXPECT_EQ(mode, props->visMode);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(views[mode][i], Model(props, i)->m_debugView) << mode << " " << i;
        EXPECT_EQ(mode == 5 ? 2 : 0, Model(props, 0)->m_debugTint) << mode;
    }
}

// The caller's contract, on a store of no props.
TEST(PropsContract, BadIndexesAndModesAssert) {
    Props * props = PropsCreate({ -3072, -3072, 3072, 3072 });
    ASSERT_TRUE(props);
    float dist = 1;
    EXPECT_ASSERT(PropsSetColor(props, 0, PropColor{}), "propIndex < props->propArray.Count()");
    EXPECT_ASSERT(PropsIntersectModel(props, 0, {}, { 1, 0, 0 }, &dist), "propIndex < props->propArray.Count()");
    EXPECT_ASSERT(PropsDraw(props, false, 0, 1, nullptr, nullptr), "models");
    props->visMode = 7;
    EXPECT_ASSERT(PropsCycleVisMode(props), "No valid case for switch variable 'props->visMode'");
    PropsDestroy(props);
}

// ---------------------------------------------------------------------------
// Candidates and segment queries
// ---------------------------------------------------------------------------

TEST_F(PropsStore, GlobalPropsComeLastInBothListsOnce) {
    Props * props = Load("prop model=@0x5400 pos=0,0,0 flags=2\nprop model=@0x5400 pos=0,0,0\n"
                         "prop model=@0x5400 pos=5000,0,0\nprop model=@0x5400 pos=10000,10000,0 flags=2\n");
    ASSERT_TRUE(props);
    for (unsigned frame = 0; frame < 2; ++frame) {
        PropsUpdate(props, { 0, 0, -100 }, { 0, 100, 0 }, 1e9f);
        for (const TArray<IProps::Prop *> * list : { &props->mainList, &props->reflectionList }) {
            std::vector<unsigned> order;
            for (const IProps::Prop * prop : *list)
                order.push_back(prop->index);
            EXPECT_EQ((std::vector<unsigned>{ 1, 2, 0, 3 }), order);
        }
    }
    PropsUpdate(props, { 0, 0, -100 }, { 0, 100, 0 }, 3000);
    EXPECT_EQ(3u, props->mainList.Count()) << "the prop 5000 away is out of the maximum range";
}

TEST_F(PropsStore, SegmentsAgainstPropsAndTheirDrawnModels) {
    Props * props = Load("prop model=@0x5400 pos=0,0,0\nprop model=@0x5400 pos=10000,0,0\n");
    ASSERT_TRUE(props);
    const MathVec3 start = { -200, -150, -30 };
    MathVec3       dir   = { 400, 320, 0 };
    const float    len   = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    dir                  = { dir.x / len, dir.y / len, 0 };

    unsigned index = 9, layer = 9;
    float    dist  = 1000;
    EXPECT_EQ(0, PropsQueryIntersect(props, start, dir, &dist, &index, &layer)) << "nothing visible yet";
    EXPECT_EQ(0u, index);
    EXPECT_EQ(0u, layer);
    dist = 1000;
    EXPECT_EQ(0, PropsIntersectModel(props, 0, start, dir, &dist)) << "no model yet";

    Frame(props, { 0, -2000, -50 }, { 0, 0, -50 });
    dist = 1000;
    EXPECT_EQ(1, PropsIntersectBounds(props, 0, start, dir, &dist));
    EXPECT_GT(dist, 100.0f);
    EXPECT_LT(dist, 250.0f);
    dist = 0.09f;
    EXPECT_EQ(0, PropsIntersectBounds(props, 0, start, dir, &dist)) << "below 0.1";
    dist = 1000;
    EXPECT_EQ(0, PropsIntersectBounds(props, 0, { -200, -150, -500 }, dir, &dist)) << "above the cylinder's top";
    dist = 1000;
    EXPECT_EQ(1, PropsIntersectModel(props, 0, start, dir, &dist));
    EXPECT_LT(dist, len);

    // Culled in the latest pass: no model hit though the segment crosses it.
    Frame(props, { 10000, -2000, -50 }, { 10000, 0, -50 }, FRAME, 3000);
    ASSERT_EQ(1u, props->mainList.Count());
    EXPECT_EQ(1u, props->mainList[0]->index);
    dist = 1000;
    EXPECT_EQ(0, PropsIntersectModel(props, 0, start, dir, &dist));
    EXPECT_EQ(1000.0f, dist);
}

// ---------------------------------------------------------------------------
// Animation steps
// ---------------------------------------------------------------------------

class PropsAnimate : public PropsStore {
protected:
    static ModelTime Time (const Props * props, unsigned index) { return Model(props, index)->m_seq.m_mainSeq.time; }
};

TEST_F(PropsAnimate, NeighboursStepAtTheirOwnRates) {
    Props * props = Load("prop model=@0x5400 pos=0,0,0\nprop model=@0x5400 pos=0,0,0\n");
    ASSERT_TRUE(props);
    PropsPlaySequence(props, 0, 1, 0);
    PropsPlaySequence(props, 1, 1, 0);
    m_frame = 5;
    Frame(props, { 0, -2000, -50 }, { 0, 0, -50 });
    const ModelTime before[2] = { Time(props, 0), Time(props, 1) };
    Frame(props, { 0, -2000, -50 }, { 0, 0, -50 });
    ASSERT_EQ(7u, m_frame);
    const double first  = (double) (Time(props, 0) - before[0]);
    const double second = (double) (Time(props, 1) - before[1]);
    EXPECT_NEAR(FRAME * 100000, first, 2) << "factor 1.0";
    EXPECT_NEAR(1.04, second / first, 0.001);
}

TEST_F(PropsAnimate, APropInBothPassesOfAFrameStepsOnce) {
    Props * props = Load("prop model=@0x5400 pos=0,0,0\nprop model=@0x5400 pos=0,0,0\n");
    ASSERT_TRUE(props);
    PropsPlaySequence(props, 0, 1, 0);
    PropsPlaySequence(props, 1, 1, 0);
    Frame(props, { 0, -2000, -50 }, { 0, 0, -50 });
    const ModelTime before[2] = { Time(props, 0), Time(props, 1) };
    PropsUpdate(props, { 0, -2000, -50 }, { 0, 0, -50 }, 1e9f);
    TArray<HGrModel> reflected;
    PropsDraw(props, true, FRAME, 4, &reflected, nullptr);
    EXPECT_EQ(2u, reflected.Count());
    PropsDraw(props, false, FRAME, 4, &m_models, nullptr);
    for (unsigned i = 0; i < 2; ++i)
        EXPECT_NEAR(FRAME * 100000, (double) (Time(props, i) - before[i]), 2) << "the reflection's step alone";
}

// ---------------------------------------------------------------------------
// Opacity fade
// ---------------------------------------------------------------------------

constexpr float FADE_STEP = 0.0625f;  // exact in binary

class PropsFade : public PropsStore {
protected:
    // Frames whose eye-to-target segment crosses the wall at the origin, or
    // stops short of it.
    void Run (Props * props, unsigned frames, bool occluded) {
        const MathVec3 eye = { -1600, -1200, -30 };
        for (unsigned i = 0; i < frames; ++i)
            Frame(props, eye, occluded ? MathVec3{ 400, 300, -30 } : MathVec3{ -1200, -900, -30 }, FADE_STEP);
    }
};

TEST_F(PropsFade, OccludingPropsWaitFadeAndComeBack) {
    Props * props = Load("prop model=@0x5400 pos=0,0,0\n");
    ASSERT_TRUE(props);
    const IProps::Prop & prop = Prop(props, 0);
    Run(props, 24, true);
    EXPECT_EQ(1.0f, prop.opacity) << "1.5 s of waiting";
    EXPECT_EQ(0.0f, prop.fadeTimer);
    Run(props, 1, true);
    EXPECT_EQ(0.875f, prop.opacity) << "2 per second";
    Run(props, 6, true);
    EXPECT_EQ(0.2f, prop.opacity) << "the floor";
    EXPECT_EQ(51u, Model(props, 0)->m_opacity);

    Run(props, 8, false);
    EXPECT_EQ(0.2f, prop.opacity) << "0.5 s of waiting";
    EXPECT_EQ(0.5f, prop.fadeTimer);
    Run(props, 3, false);
    EXPECT_NEAR(0.95f, prop.opacity, 1e-6f) << "4 per second";
    Run(props, 1, false);
    EXPECT_EQ(1.0f, prop.opacity);
    EXPECT_EQ(1.5f, prop.fadeTimer) << "the delay is armed again";
    EXPECT_EQ(255u, Model(props, 0)->m_opacity);
}

TEST_F(PropsFade, ShortFlaggedAndCinematicPropsNeverFade) {
    std::string flagged = PropWallModel();
    flagged.replace(flagged.find("geometry\n"), 9, "geometry class=0x40\n");
    ArchiveModel(0x5410, flagged);
    std::string shortWall = PropWallModel();
    shortWall.replace(shortWall.find("top=120"), 7, "top=36");
    ArchiveModel(0x5411, shortWall);
    for (const char * model : { "@0x5410", "@0x5411" }) {
        Props * props = Load(std::string("prop model=") + model + " pos=0,0,0\n");
        ASSERT_TRUE(props);
        Run(props, 40, true);
        EXPECT_EQ(1.0f, Prop(props, 0).opacity) << model;
        EXPECT_EQ(MAP_FADE_TIMER_FULL, Prop(props, 0).fadeTimer) << model;
    }
    Props * props = Load("prop model=@0x5400 pos=0,0,0\n");
    ASSERT_TRUE(props);
    Run(props, 40, true);
    EXPECT_EQ(0.2f, Prop(props, 0).opacity);
    PropsEnableFade(props, false);
    Run(props, 12, true);
    EXPECT_EQ(1.0f, Prop(props, 0).opacity) << "back while still in the way";
    PropsEnableFade(props, true);
    Run(props, 25, true);
    EXPECT_LT(Prop(props, 0).opacity, 1.0f);
}

// The eye at the target gives no segment: the prop is clear, and that is logged.
TEST_F(PropsFade, AnEyeAtTheTargetIsClear) {
    Props * props = Load("prop model=@0x5400 pos=0,0,0\n");
    ASSERT_TRUE(props);
    LogThrottleReset();
    Log();
    for (unsigned i = 0; i < 40; ++i)
        Frame(props, { 0, 0, -30 }, { 0, 0, -30 }, FADE_STEP);
    EXPECT_EQ(1.0f, Prop(props, 0).opacity);
    unsigned lines = 0;
    for (const std::wstring & line : Log())
        lines += line.rfind(L"Props: eye at the target", 0) == 0;
    EXPECT_EQ(1u, lines) << "throttled";
}

} // namespace
