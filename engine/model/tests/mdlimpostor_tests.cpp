// Impostors on the recording back end: cell sizes and octants, sharing of
// target sets, the cross-fade, device resets and the eviction of pictures.

#include "engine/model/tests/mdltest.h"

#include <sstream>

#include "engine/gr/gr.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/model/mdlimpostor.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/model/modelinst.h"

namespace {

// Cells of 64 by 64 (radius 30, height 100); two parts, so that the
// loader keeps the skeleton's impostor.
std::string Tall (unsigned id) {
    return "texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\ngeoset vertices=3 lod1=0,1,2\n"
           "skeleton id=" + std::to_string(id)
         + " flags=2 impostor=500\ncylinder level=0 radius=30 top=100 bottom=0\nbone\nsequence id=1 end=10\n";
}

class ModelImpostors : public ModelInstTest {
protected:
    void TearDown () override {
        ModelClockReset(0);
        ModelViewReset();
        ModelImpostorsRelease();
        ModelInstTest::TearDown();
    }
    // The default device, with or without render-target sheets.
    HGrDevice Device (bool targets) {
        DdiRecSetMetric(GR_METRIC_CAPS, targets ? MODEL_IMPOSTOR_CAPS_TARGETS : 0);
        HGrDevice device = Create();
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetDefault(device);
        EXPECT_EQ(targets ? MODEL_IMPOSTOR_CAPS_TARGETS : 0, GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & MODEL_IMPOSTOR_CAPS_TARGETS);
        ModelImpostorsCreate();
        return device;
    }
    HModel Instance (const std::wstring & path, const MathVec3 & forward, const MathVec3 & at = { 0, 0, 0 }) {
        HModel model = Keep(ModelCreate(path.c_str(), at, 0, nullptr));
        ModelSetPosition(model, at, forward, { 0, 0, -1 });
        return model;
    }
    std::wstring Archived (const std::string & text) {
        const std::wstring path = Archive(m_nextId++, MODEL_STREAM_EXPANDED, MdlWrite(text));
        Forget(path);
        return path;
    }
    static uint32_t Id (HModel model) { return ModelResolve(model, "iModel")->m_impostor; }
    static uint32_t Set (HModel model) { return ModelImpostorTargetSet(Id(model)); }
    // One draw decision seen from eye; its answer.
    static int Decide (HModel model, const MathVec3 & eye, ModelTime time, unsigned flags = 0) {
        int used = 0;
        return ModelImpostorDrawDecision(Id(model), eye, 500.0f * 500.0f, time, flags, &used);
    }

    uint32_t m_nextId = 0x6000;
};

constexpr MathVec3 FAR  = { 0, -2000, 0 };  // looks along +y: angle 2
constexpr MathVec3 NEAR = { 0, -100, 0 };

// The 14 sheets' textures go to the device as one preload; a device without
// render targets gets no sheets and no preload.
TEST_F(ModelImpostors, SheetsArePreloadedWhereTheyExist) {
    for (bool targets : { false, true }) {
        Device(targets);
        unsigned preloads = 0, textures = 0;
        std::istringstream trace(DdiRecTrace());
        for (std::string line; std::getline(trace, line);) {
            if (line.rfind("PRELOAD_TEXTURES", 0) != 0)
                continue;
            ++preloads;
            std::istringstream words(line.substr(line.find(' ') + 1));
            unsigned count = 0;
            words >> count;
            for (std::string word; words >> word;)
                textures += (unsigned) __builtin_popcount((unsigned) std::stoul(word, nullptr, 16));
        }
        EXPECT_EQ(targets ? 1u : 0u, preloads) << targets;
        EXPECT_EQ(targets ? 14u : 0u, textures) << targets;
        ModelImpostorsRelease();
    }
}

TEST_F(ModelImpostors, CellSizesAndOctants) {
    const struct {
        float   radius, height;
        Coord2u cell;
    } cells[] = { { 30, 100, { 64, 64 } }, { 60, 20, { 64, 32 } }, { 20, 100, { 32, 64 } }, { 40, 80, { 32, 32 } },
                  { 45, 90, { 32, 32 } },  { 46, 23, { 64, 64 } } };
    for (const auto & c : cells) {
        const Coord2u cell = ModelImpostorCellSize(c.radius, c.height);
        EXPECT_EQ(c.cell.x, cell.x) << c.radius << " " << c.height;
        EXPECT_EQ(c.cell.y, cell.y) << c.radius << " " << c.height;
    }
    // The camera of angle k stands in direction k: the model is seen along
    // the opposite vector, whose octant is k.
    for (unsigned k = 0; k < MODEL_IMPOSTOR_ANGLES; ++k)
        EXPECT_EQ(k, ModelImpostorOctant(-MODEL_IMPOSTOR_DIRS[k][0], -MODEL_IMPOSTOR_DIRS[k][1])) << k;
    const struct {
        float    x, y;
        unsigned octant;
    } edges[] = { { 1, 1, 2 }, { -1, 1, 1 }, { 1, -1, 5 }, { -1, -1, 6 }, { 0, 0, 5 }, { 1, 0, 4 }, { -1, 0, 7 } };
    for (const auto & e : edges)
        EXPECT_EQ(e.octant, ModelImpostorOctant(e.x, e.y)) << e.x << " " << e.y;
}

TEST_F(ModelImpostors, WithoutRenderTargetsTheModelIsAlwaysDrawnInFull) {
    Device(false);
    EXPECT_EQ(0, ModelImpostorsEnabled());
    EXPECT_EQ(0u, ModelImpostorFreeSheets());
    HModel model = Instance(Archived(Tall(81)), { 0, 1, 0 });
    ASSERT_EQ(1, ModelIsLoaded(model));
    EXPECT_EQ(MODEL_SKELETON_FLAG_IMPOSTOR, ModelResolve(model, "iModel")->m_skel->m_skeletonFlags & MODEL_SKELETON_FLAG_IMPOSTOR);
    ASSERT_NE(0u, Id(model));
    EXPECT_EQ(0, Decide(model, FAR, 1000));
    EXPECT_EQ(0, ModelImpostorGetFade(Id(model))) << "never wanted";
    unsigned full = 0;
    EXPECT_EQ(0, ModelImpostorSplitAlpha(Id(model), 255, &full));
    EXPECT_EQ(255u, full);
    EXPECT_EQ(0u, ModelImpostorCellsInUse());
}

TEST_F(ModelImpostors, InstancesShareTheSetOfTheirFacingOctant) {
    Device(true);
    EXPECT_EQ(1, ModelImpostorsEnabled());
    EXPECT_EQ(MODEL_IMPOSTOR_SHEETS, ModelImpostorFreeSheets());
    const std::wstring path = Archived(Tall(82));
    HModel a = Instance(path, { 0, 1, 0 });
    HModel b = Instance(path, { 0.6f, 0.8f, 0 }, { 500, 0, 0 });
    HModel c = Instance(Archived(Tall(83)), { 0, 1, 0 });
    EXPECT_EQ(Set(a), Set(b));
    EXPECT_NE(Set(a), Set(c)) << "another model";
    const uint32_t shared = Set(a);
    ModelSetPosition(b, { 500, 0, 0 }, { 1, 0, 0 }, { 0, 0, -1 });
    EXPECT_NE(shared, Set(b));
    EXPECT_EQ(shared, Set(a));
    ModelSetPosition(b, { 500, 0, 0 }, { 0.6f, 0.8f, 0 }, { 0, 0, -1 });
    EXPECT_EQ(shared, Set(b)) << "back in the first octant";

    // A picture is one cell of its set, shared by both instances.
    EXPECT_EQ(1, Decide(a, FAR, 1000));
    EXPECT_EQ(1u, ModelImpostorCellsInUse());
    const ModelImpostorAngleState seen = ModelImpostorGetAngle(shared, 2);
    EXPECT_EQ(1u, seen.status);
    EXPECT_TRUE(seen.picture);
    EXPECT_EQ(64u, seen.cell.x);
    EXPECT_EQ(1, Decide(b, { 500, -2000, 0 }, 1000));
    EXPECT_EQ(1u, ModelImpostorCellsInUse()) << "no second picture";
    EXPECT_EQ(1u, ModelImpostorGetAngle(shared, 2).renders);
}

TEST_F(ModelImpostors, FadeTakes150000TicksEachWayAndDrawFlag2HoldsIt) {
    Device(true);
    HModel         model = Instance(Archived(Tall(84)), { 0, 1, 0 });
    const uint32_t id    = Id(model);
    EXPECT_EQ(-1, ModelImpostorGetFade(id));
    Decide(model, NEAR, 0);
    EXPECT_EQ(0, ModelImpostorGetFade(id)) << "first use near";
    // Draw flag 2 holds the fade and the request time, so the next step
    // covers the ticks since the last request that moved it.
    const struct {
        MathVec3  eye;
        ModelTime time;
        unsigned  flags;
        int32_t   fade;
    } steps[] = {
        { FAR, 50000, 0, 50000 },   { FAR, 125000, 0, 125000 }, { FAR, 200000, 0, 150000 },
        { NEAR, 275000, 0, 75000 }, { NEAR, 400000, MODEL_DRAW_FLAG_KEEP_LOD, 75000 },
    };
    for (const auto & s : steps) {
        Decide(model, s.eye, s.time, s.flags);
        EXPECT_EQ(s.fade, ModelImpostorGetFade(id)) << s.time;
    }
    unsigned full = 0;
    EXPECT_EQ(0, ModelImpostorSplitAlpha(id, 200, &full)) << "half way";
    EXPECT_EQ(100u, full);
    Decide(model, FAR, 350000);
    EXPECT_EQ(150000, ModelImpostorGetFade(id));
    EXPECT_EQ(1, ModelImpostorSplitAlpha(id, 200, &full));
    EXPECT_EQ(0u, full);
    Decide(model, NEAR, 500000);
    EXPECT_EQ(0, ModelImpostorGetFade(id));
    EXPECT_EQ(0, ModelImpostorSplitAlpha(id, 200, &full));
    EXPECT_EQ(200u, full);

    // The clock passing 2^31 is a step like any other.
    HModel         late   = Instance(Archived(Tall(85)), { 0, 1, 0 });
    const uint32_t lateId = Id(late);
    Decide(late, NEAR, (ModelTime) 0x7FFFFFF0);
    Decide(late, FAR, (ModelTime) (0x7FFFFFF0u + 100));
    EXPECT_EQ(100, ModelImpostorGetFade(lateId));
}

// Drawn beyond its impostor distance an instance shows the quad alone, at
// its place; coming nearer both cross-fade, then the full model is alone.
TEST_F(ModelImpostors, DrawShowsTheQuadBeyondTheDistanceAndCrossFades) {
    Device(true);
    const MathVec3  at    = { 100, 0, 0 };
    HModel          model = Instance(Archived(Tall(87)), { 0, 1, 0 }, at);
    ModelInstance * inst  = ModelResolve(model, "iModel");
    ModelViewReset();
    ModelClockReset(1000);
    const auto draw = [&](const MathVec3 & eye, unsigned flags = 0) {
        ModelViewSet(eye, { 0, 1, 0 });
        TArray<HGrModel> list;
        ModelDraw(model, 0, &list, flags);
        return std::vector<HGrModel>(list.Ptr(), list.Ptr() + list.Count());
    };
    const HGrModel quad = [&] {
        const std::vector<HGrModel> far = draw(FAR);
        EXPECT_EQ(1u, far.size()) << "the quad alone";
        return far.empty() ? nullptr : far[0];
    }();
    ASSERT_EQ(ModelImpostorGetQuad(Id(model)), quad);
    const CGrModel * gr  = GrModelFromHandle(quad);
    const GrMatrix & put = gr->m_xf.m_combined[gr->m_xf.m_worldToCombined[0]];
    EXPECT_NEAR(at.x, put.m[0][3], 1e-3f);
    EXPECT_NEAR(at.y, put.m[1][3], 1e-3f);

    ModelAdvanceTime(0.75f);
    const std::vector<HGrModel> half = draw(NEAR);
    ASSERT_EQ(2u, half.size()) << "both while they cross-fade";
    EXPECT_EQ(quad, half[0]);
    EXPECT_EQ(inst->m_grModel, half[1]);
    EXPECT_EQ(255u - 127u, inst->m_alpha) << "the model takes what the quad leaves";

    ModelAdvanceTime(1.0f);
    const std::vector<HGrModel> near = draw(NEAR);
    ASSERT_EQ(1u, near.size());
    EXPECT_EQ(inst->m_grModel, near[0]);
    EXPECT_EQ(255u, inst->m_alpha);

    // Disabled impostors leave the full model even far away.
    ModelDisableImpostors(true);
    const std::vector<HGrModel> disabled = draw(FAR);
    ModelDisableImpostors(false);
    ASSERT_EQ(1u, disabled.size());
    EXPECT_EQ(inst->m_grModel, disabled[0]);
    ModelAdvanceTime(1.5f);
    const std::vector<HGrModel> back = draw(FAR);
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(quad, back[0]);
}

TEST_F(ModelImpostors, DeviceResetRendersEveryPictureAgain) {
    HGrDevice device = Device(true);
    HModel    model  = Instance(Archived(Tall(86)), { 0, 1, 0 });
    ASSERT_EQ(1, Decide(model, FAR, 1000));
    const uint32_t set = Set(model);
    EXPECT_EQ(1u, ModelImpostorGetAngle(set, 2).renders);
    ModelAdvanceTime(0.01f);
    EXPECT_EQ(1u, ModelImpostorGetAngle(set, 2).renders) << "no reset, nothing rendered";
    GrDeviceReset(device);
    ModelAdvanceTime(0.01f);
    EXPECT_EQ(2u, ModelImpostorGetAngle(set, 2).renders);
    EXPECT_TRUE(ModelImpostorGetAngle(set, 2).picture);
    EXPECT_EQ(0u, ModelImpostorGetAngle(set, 3).renders) << "angles without a cell wait";
}

// 14 sheets of 16 cells of 64 by 64 hold the pictures of 32 sets seen from
// 7 of the 8 directions. When the next frame wants the eighth, the
// maintenance drops pictures not wanted in that frame to make room.
TEST_F(ModelImpostors, FullSheetsLoseThePicturesNotWantedNow) {
    Device(true);
    // Facings of octants 0 to 7; a model at the origin seen from minus a
    // facing is seen at that facing's angle.
    const MathVec3 octants[8] = { { -0.8f, 0.6f, 0 }, { -0.6f, 0.8f, 0 }, { 0.6f, 0.8f, 0 },   { 0.8f, 0.6f, 0 },
                                  { 0.8f, -0.6f, 0 }, { 0.6f, -0.8f, 0 }, { -0.6f, -0.8f, 0 }, { -0.8f, -0.6f, 0 } };
    std::vector<HModel> models;
    for (unsigned file = 0; file < 4; ++file) {
        const std::wstring path = Archived(Tall(90 + file));
        for (const MathVec3 & f : octants)
            models.push_back(Instance(path, f));
    }
    const auto eye = [&](unsigned angle) {
        return MathVec3{ -2000 * octants[angle].x, -2000 * octants[angle].y, 0 };
    };
    const ModelTime start = 10000000;
    for (unsigned angle = 1; angle < 8; ++angle) {
        for (HModel model : models)
            EXPECT_EQ(1, Decide(model, eye(angle), start));
    }
    ASSERT_EQ(224u, ModelImpostorCellsInUse());

    const ModelTime next = start + 60000;
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(0, Decide(models[i], eye(0), next)) << "no room";
        EXPECT_FALSE(ModelImpostorGetAngle(Set(models[i]), 0).picture);
    }
    ModelImpostorUpdate(next);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_TRUE(ModelImpostorGetAngle(Set(models[i]), 0).picture) << i;
    EXPECT_LE(ModelImpostorCellsInUse(), 224u);
    unsigned kept = 0;
    for (HModel model : models) {
        for (unsigned angle = 1; angle < 8; ++angle)
            kept += ModelImpostorGetAngle(Set(model), angle).picture ? 1 : 0;
    }
    EXPECT_EQ(ModelImpostorCellsInUse() - 4, kept) << "only unwanted pictures went";
    EXPECT_EQ(1, Decide(models[0], eye(0), next + 1));
}

} // namespace
