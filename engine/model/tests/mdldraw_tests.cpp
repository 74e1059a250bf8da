// Drawing model instances: the draw list, the walk over children, waiting
// for materials and the fade-in on the model clock, the draw flags passed to
// children and the impostor counter.

#include "engine/model/tests/mdltest.h"

#include <algorithm>

#include "engine/gr/grmodellocal.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/grxform.h"
#include "engine/gr/tests/grtextest.h"
#include "engine/model/mdlanim.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/model/modelinst.h"

namespace {

const char * const DRAWN_MODEL = R"(
texture skin.dds
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
skeleton id=77
bone
sequence id=1 end=0
attach key=5
)";

// A model whose texture is an archive file that is not there until the test
// writes it.
std::string LateModel (uint32_t textureId) {
    return "texture @" + std::to_string(textureId)
           + "\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\nskeleton\nbone\nsequence id=1 end=0\n";
}

class ModelDrawTest : public ModelInstTest {
protected:
    void SetUp () override {
        ModelInstTest::SetUp();
        ModelViewReset();
        ModelViewSet({ 0, 0, 0 }, { 0, 1, 0 });
        ModelClockReset(0);
        m_path = File("drawn.mdl", DRAWN_MODEL);
    }
    void TearDown () override {
        ModelInstTest::TearDown();
        ModelClockReset(0);
        ModelViewReset();
    }
    HModel Create (const std::wstring & path, const MathVec3 & at = { 0, 0, 0 }) {
        return Keep(ModelCreate(path.c_str(), at, 0, nullptr));
    }
    static bool Has (const TArray<HGrModel> & list, HModel model) {
        return std::find(list.begin(), list.end(), Inst(model)->m_grModel) != list.end();
    }
    // The draw list of one frame, kept until the next.
    const TArray<HGrModel> & Draw (HModel model, unsigned drawFlags = 0) {
        m_list.ShrinkCount(0);
        ModelDraw(model, 0, &m_list, drawFlags);
        return m_list;
    }
    // The translation of the instance's world transform 0.
    static MathVec3 WorldOffset (HModel model) {
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrModelLoadWorldToCombined(Inst(model)->m_grModel, 0);
        const GrMatrix & m = *GrTransformGetMatrix(GR_TRANSFORM_WORLD);
        const MathVec3   at = { m.m[0][3], m.m[1][3], m.m[2][3] };
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        return at;
    }
    // In the archive: a model on disk would look for its texture on disk.
    std::wstring Late (uint32_t textureId) {
        const std::wstring path = Archive(textureId + 0x1000, MODEL_STREAM_EXPANDED, MdlWrite(LateModel(textureId)));
        Forget(path);
        return path;
    }
    void CompleteLateTexture (HModel model, uint32_t textureId) {
        ImgLevelChain chain = TestSolidChain(GR_FORMAT_ARGB_8888, { 8, 8 }, 1, 0xff0000ff);
        Archive(textureId, 0, TestEncode(L"late.tga", chain, GR_FORMAT_ARGB_8888, { 8, 8 }, 1));
        MemFree(chain);
        IGrTextureComplete(IGrTextureFromHandle(Inst(model)->m_geom->m_baseTexs[0]));
    }
    static void Tick (uint32_t ticks) { ModelClockReset(ModelClockTicks() + ticks); }

    std::wstring     m_path;
    TArray<HGrModel> m_list;
};

// A changed instance updates and is placed; an idle one only appends its
// models and those of its children at visible attach points.
TEST_F(ModelDrawTest, IdleInstancesOnlyAppendTheirModels) {
    HModel parent = Create(m_path, { 1, 2, 3 });
    HModel child  = Create(m_path);
    HModel hidden = Create(m_path);
    ModelLink(parent, 5, child, 0);
    const TArray<HGrModel> & list = Draw(parent);
    EXPECT_TRUE(Has(list, parent) && Has(list, child));
    EXPECT_EQ(1.0f, WorldOffset(parent).x);
    EXPECT_FALSE(Inst(parent)->m_flags & MODEL_INSTANCE_FLAG_DIRTY);

    Inst(parent)->m_actionPoints[0].visible = 0;
    ModelLink(parent, 5, hidden, MODEL_LINK_FLAG_ALWAYS);
    Draw(parent);
    EXPECT_FALSE(Has(list, child)) << "its attach point is hidden";
    EXPECT_TRUE(Has(list, hidden)) << "linked to be updated at a hidden point";
    EXPECT_FALSE(Inst(parent)->m_flags & MODEL_INSTANCE_FLAG_DIRTY);
    Draw(parent);
    EXPECT_EQ(1u, list.Count()) << "idle: the parent and the children of visible points";

    // A null list on an idle instance changes nothing.
    const uint32_t flags = Inst(parent)->m_flags;
    ModelDraw(parent, 1, nullptr, 0);
    EXPECT_EQ(flags, Inst(parent)->m_flags);
    ModelSetOpacity(parent, 0);
    ModelDraw(parent, 1, nullptr, 0);
    EXPECT_TRUE(Inst(parent)->m_flags & MODEL_INSTANCE_FLAG_DIRTY) << "cleared only by a drawn frame";
    EXPECT_FALSE(Has(Draw(parent), parent)) << "alpha 0";
}

// The placeholder of a missing file is drawn at its position every frame.
TEST_F(ModelDrawTest, PlaceholderIsDrawnWhereItStands) {
    HModel ring = Create(L"missing.mdl", { 7, 0, 0 });
    Log();
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_TRUE(Has(Draw(ring), ring));
        EXPECT_EQ(7.0f, WorldOffset(ring).x);
    }
    ModelMoveTo(ring, { 9, 0, 0 });
    Draw(ring);
    EXPECT_EQ(9.0f, WorldOffset(ring).x);
}

// Finished once-linked children are unlinked during the walk: the last child
// moves into each hole and is still updated in the same frame.
TEST_F(ModelDrawTest, FinishedChildrenAreUnlinkedAndTheMovedChildIsVisited) {
    HModel parent = Create(m_path);
    HModel first  = Create(m_path);
    HModel second = Create(m_path);
    HModel kept   = Create(m_path);
    ModelLink(parent, 5, first, MODEL_LINK_FLAG_ONCE);
    ModelLink(parent, 5, second, MODEL_LINK_FLAG_ONCE);
    ModelLink(parent, 5, kept, 0);
    const TArray<HGrModel> & list = Draw(parent);
    EXPECT_EQ(1u, Inst(parent)->m_linkCount);
    EXPECT_TRUE(Has(list, kept));
    EXPECT_FALSE(Has(list, first) || Has(list, second));
    EXPECT_FALSE(Inst(kept)->m_flags & MODEL_INSTANCE_FLAG_DIRTY) << "updated in the frame that moved it";
    EXPECT_FALSE(Inst(first)->m_flags & MODEL_INSTANCE_FLAG_LINKED);
}

// Children of skeleton flag 0x40 stand at the parent's position. Without
// clouds, children whose skeleton flags name effects are updated but left out
// of the list.
TEST_F(ModelDrawTest, DrawFlagsReachTheChildren) {
    const std::wstring effect = File("effect.mdl", "texture skin.dds\ngeometry\nlayered\nlayer\n"
                                                   "geoset vertices=3 lod1=0,1,2\nskeleton class=0x20\nbone\n"
                                                   "sequence id=1 end=0\n");
    const std::wstring ground = File("ground.mdl", "texture skin.dds\ngeometry\nlayered\nlayer\n"
                                                   "geoset vertices=3 lod1=0,1,2\nskeleton class=0x40\nbone\n"
                                                   "sequence id=1 end=0\n");
    HModel parent = Create(m_path, { 4, 5, 6 });
    HModel child  = Create(effect);
    HModel floor  = Create(ground);
    ModelLink(parent, 5, child, 0);
    ModelLink(parent, 5, floor, 0);
    const TArray<HGrModel> & list = Draw(parent);
    EXPECT_EQ(3u, list.Count());
    EXPECT_EQ(4.0f, WorldOffset(floor).x);
    EXPECT_EQ(6.0f, WorldOffset(floor).z);

    ModelSetOpacity(parent, 200);
    Draw(parent, MODEL_DRAW_FLAG_NO_CLOUDS);
    EXPECT_TRUE(Has(list, parent));
    EXPECT_FALSE(Has(list, child) || Has(list, floor));
    EXPECT_EQ(200u, Inst(child)->m_alpha) << "updated all the same";

    ModelSetOpacity(parent, 100);
    Draw(parent, MODEL_DRAW_FLAG_NO_APPEND);
    EXPECT_EQ(0u, list.Count());
    EXPECT_EQ(100u, Inst(floor)->m_alpha);
}

// An instance whose textures still load is animated but not drawn, and keeps
// updating until they arrive; then it fades in from alpha 0 over 40000 ticks
// of the model clock, also across 2^31 and the clock's wrap. One that is
// ready at its first draw shows at once.
TEST_F(ModelDrawTest, WaitingInstancesFadeInOnTheModelClock) {
    uint32_t textureId = 0x5120;
    for (uint32_t start : { 0u, 0x7FFFF000u, 0xFFFFB000u }) {
        ModelClockReset(start);
        HModel model = Create(Late(++textureId));
        ModelSetOpacity(model, 200);
        ModelInstance * inst = Inst(model);
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_FALSE(Has(Draw(model), model));
            EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_DIRTY) << "checked again at the next update";
        }
        EXPECT_TRUE(inst->m_flags2 & MODEL_FLAGS2_FADE_PENDING);

        CompleteLateTexture(model, textureId);
        Tick(5000);
        const struct {
            uint32_t ticks;  // model clock advance before the draw
            uint32_t alpha;
        } steps[] = { { 0, 0 }, { 10000, 50 }, { 20000, 150 }, { 9999, 199 }, { 1, 200 }, { 100000, 200 } };
        for (const auto & step : steps) {
            Tick(step.ticks);
            const TArray<HGrModel> & list = Draw(model);
            EXPECT_EQ(step.alpha, inst->m_alpha) << start << " +" << step.ticks;
            EXPECT_EQ(step.alpha != 0, Has(list, model)) << start;
        }
        EXPECT_FALSE(inst->m_flags2 & MODEL_FLAGS2_FADE_PENDING);
        EXPECT_FALSE(inst->m_flags & MODEL_INSTANCE_FLAG_DIRTY) << "idle once faded in";

        // Its texture is there now: another instance is ready at its first draw.
        HModel atOnce = Create(Late(textureId));
        ModelSetOpacity(atOnce, 200);
        EXPECT_TRUE(Has(Draw(atOnce), atOnce));
        EXPECT_EQ(200u, Inst(atOnce)->m_alpha);
    }
}

// A parent keeps updating while any child does, so the child's next frame
// comes through the parent.
TEST_F(ModelDrawTest, ParentStaysDirtyWhileAChildAnimates) {
    HModel parent = Create(m_path);
    HModel child  = Create(Late(0x5200));
    ModelLink(parent, 5, child, 0);
    for (int frame = 0; frame < 3; ++frame) {
        Draw(parent);
        EXPECT_TRUE(Inst(parent)->m_flags & MODEL_INSTANCE_FLAG_DIRTY) << frame;
    }
    CompleteLateTexture(child, 0x5200);
    for (int frame = 0; frame < 8 && (Inst(parent)->m_flags & MODEL_INSTANCE_FLAG_DIRTY); ++frame) {
        Tick(10000);
        Draw(parent);
    }
    EXPECT_FALSE(Inst(parent)->m_flags & MODEL_INSTANCE_FLAG_DIRTY) << "the child faded in";
    EXPECT_EQ(255u, Inst(child)->m_alpha);
    EXPECT_TRUE(Has(m_list, child));
}

// A child with per-frame work keeps its idle parent updating, so the child
// follows the eye: per-frame work does not wait for a change.
TEST_F(ModelDrawTest, PerFrameChildrenUpdateEveryFrame) {
    for (bool perFrame : { false, true }) {
        HModel parent = Create(m_path);
        HModel child  = Create(m_path);
        ModelLink(parent, 5, child, 0);
        if (perFrame)
            Inst(child)->m_flags |= MODEL_INSTANCE_FLAG_PER_FRAME;
        ModelViewSet({ 0, 0, 0 }, { 0, 1, 0 });
        Draw(parent);
        // The parent keeps its level: only its child can make it update.
        Inst(parent)->m_flags |= MODEL_INSTANCE_FLAG_FULL_LOD;
        ModelViewSet({ 0, -5000, 0 }, { 0, 1, 0 });
        Draw(parent);
        EXPECT_EQ(perFrame ? 4u : 1u, Inst(child)->m_flags2 & MODEL_FLAGS2_LOD_MASK) << perFrame;
    }
}

// Draw flag 0x10 hides the geosets and 0x4 the clouds; each comes back at
// the first draw without its flag.
TEST_F(ModelDrawTest, DrawFlagsHideGeosetsAndCloudsUntilADrawWithout) {
    const std::wstring cloudy = File("cloudy.mdl", "texture skin.dds\ngeometry\nlayered\nlayer\n"
                                                   "geoset vertices=3 lod1=0,1,2\ncloud material=0\nemitter kind=0\n"
                                                   "skeleton\nbone\nsequence id=1 end=0\n");
    HModel           model = Create(cloudy);
    const CGrModel * gr    = GrModelFromHandle(Inst(model)->m_grModel);
    ASSERT_EQ(2u, gr->m_submodelCount);
    const struct {
        unsigned drawFlags;
        bool     geoset, cloud;
    } frames[] = {
        { 0, true, true },
        { MODEL_DRAW_FLAG_NO_GEOSETS, false, true },
        { MODEL_DRAW_FLAG_NO_GEOSETS | MODEL_DRAW_FLAG_NO_CLOUDS, false, false },
        { MODEL_DRAW_FLAG_NO_CLOUDS, true, false },
        { MODEL_DRAW_FLAG_NO_CLOUDS, true, false },
        { 0, true, true },
    };
    for (const auto & frame : frames) {
        Draw(model, frame.drawFlags);
        EXPECT_EQ(frame.geoset, gr->m_submodel[0].visible != 0) << frame.drawFlags;
        EXPECT_EQ(frame.cloud, gr->m_submodel[1].visible != 0) << frame.drawFlags;
    }
}

TEST(ModelImpostorCounter, CountsCallsAndAnswersWhatItAdded) {
    const int before = ModelImpostorsDisabled();
    EXPECT_EQ(1, ModelDisableImpostors(true));
    EXPECT_EQ(1, ModelDisableImpostors(true));
    EXPECT_EQ(-1, ModelDisableImpostors(false));
    EXPECT_EQ(before + 1, ModelImpostorsDisabled());
    ModelDisableImpostors(false);
    EXPECT_EQ(before, ModelImpostorsDisabled());
}

} // namespace
