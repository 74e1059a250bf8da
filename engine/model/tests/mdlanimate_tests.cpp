// The per-frame animation step of an instance: the pose places its attach
// points, sound events fire once per pass, clouds gather their time into
// steps of 5 ms.

#include "engine/model/tests/mdltest.h"

#include <cmath>
#include <limits>

#include "engine/model/mdldraw.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/gr/grfxlocal.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grxform.h"
#include "testing/standintest.h"

namespace {

// A geometry of one geoset, for the records that follow it.
const std::string PARTS = "texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\n";

class ModelAnimateTest : public ModelLoadTest {
protected:
    void TearDown () override {
        for (auto it = m_models.rbegin(); it != m_models.rend(); ++it)
            HandleClose(*it);
        ModelShutdown();
        ModelLoadTest::TearDown();
    }
    ModelInstance * Create (const char name[], const std::string & text, ModelGeometry ** geom = nullptr,
                            ModelSkeleton ** skel = nullptr) {
        const std::wstring path = Disk(name, MdlWrite(text));
        ModelGeometry *    g    = nullptr;
        ModelSkeleton *    s    = nullptr;
        Load(path, &g, &s);
        if (geom)
            *geom = g;
        if (skel)
            *skel = s;
        m_models.push_back(ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr));
        return ModelResolve(m_models.back(), "iModel");
    }
    // One drawn frame's step under an identity world matrix.
    void Step (ModelInstance * inst, ModelTime ticks) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        TArray<HGrModel> list;
        ModelAnimate(inst, ticks, &list, 0);
    }

    std::vector<HModel> m_models;
};

TEST_F(ModelAnimateTest, PosePlacesAttachPointsByTheInterpolatedBone) {
    ModelSkeleton * skel = nullptr;
    ModelInstance * inst = Create("pose.mdl", PARTS + R"(
skeleton
bone pivot=0,0,0 flags=256 positions=0,100000
sequence id=1 start=0 end=100000
sequence id=2 start=100000 end=200000
attach key=5 position=1,2,3
)", nullptr, &skel);
    // The writer leaves key values 0: the second position key moves 10 along x.
    const float ten = 10;
    memcpy(const_cast<uint8_t *>(skel->m_boneTracks.records[0]) + 6 + 8 + 12, &ten, 4);
    Step(inst, 50000);
    EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_POSED);
    const MathVec3 & at = inst->m_actionPoints[0].position;
    EXPECT_NEAR(6.0f, at.x, 1e-4f);
    EXPECT_NEAR(2.0f, at.y, 1e-4f);
    EXPECT_NEAR(3.0f, at.z, 1e-4f);
    EXPECT_NEAR(1.0f, inst->m_actionPoints[0].forward.y, 1e-6f);
    // Sequence 2 lies past the track's last key: the bone stays at 10. Half
    // way through the cross-fade the pose is half way between the two.
    ModelPlaySequence(m_models.back(), 2, 0);
    Step(inst, 10000);
    EXPECT_NEAR(1 + 0.5f * 6 + 0.5f * 10, inst->m_actionPoints[0].position.x, 1e-3f);
}

TEST_F(ModelAnimateTest, CloudEmittersSitAtTheirAttachPointInTheCloudsSpace) {
    const std::wstring path = Disk("emit.mdl", MdlWrite(PARTS + R"(
cloud material=0
emitter kind=0 attach=0
skeleton
bone flags=256
sequence id=1 start=0 end=100000
attach key=5 position=1,2,3
)"));
    ModelGeometry * geom = nullptr;
    ModelSkeleton * skel = nullptr;
    Load(path, &geom, &skel);
    // The writer leaves the emitter's numbers 0: a period, sizes and masses
    // the graphics core takes, and a cloud lifetime.
    const float one = 1.0f;
    for (unsigned w : { 13u, 14u })
        memcpy(geom->m_sClouds + w, &one, 4);
    for (unsigned w : { 6u, 18u, 19u })
        memcpy(geom->m_emitters + w, &one, 4);
    m_models.push_back(ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr));
    ModelInstance * inst = ModelResolve(m_models.back(), "iModel");
    ASSERT_EQ(1u, GrCloudFromHandle(inst->m_iClouds[0].cloud)->m_emitters.Count());

    // Placed as the draw walk places it; the pose leaves the stack as it
    // found it.
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 5, 0, 0 });
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(inst->m_grModel, 0);
    TArray<HGrModel> list;
    ModelAnimate(inst, 1000, &list, 0);
    EXPECT_EQ(5.0f, GrTransformGetMatrix(GR_TRANSFORM_WORLD)->m[0][3]);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    const GrMatrix & emitter = GrCloudFromHandle(inst->m_iClouds[0].cloud)->m_emitters[0].m_transform;
    EXPECT_NEAR(1.0f, emitter.m[0][3], 1e-5f);
    EXPECT_NEAR(2.0f, emitter.m[1][3], 1e-5f);
    EXPECT_NEAR(3.0f, emitter.m[2][3], 1e-5f);
}

// A skeleton may come with more bones than its geometry has transforms.
TEST_F(ModelAnimateTest, BonesBeyondTheModelsTransformsAreNotStored) {
    ModelInstance * inst = Create("bones.mdl", PARTS + "skeleton\nbone\nbone\nbone\nbone\nsequence id=1 end=100\n");
    ASSERT_GT(4u, GrModelFromHandle(inst->m_grModel)->m_xf.m_worldToCombined.Count());
    Step(inst, 10);
    EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_POSED);
}

TEST_F(ModelAnimateTest, SoundEventsFireOncePerPassUnlessSilent) {
    const std::string text = PARTS + R"(
sound step.wav
skeleton
bone
sequence id=1 start=0 end=100000
soundevent seq=0 time=20000 sound=0 value=2
)";
    ModelInstance * inst = Create("steps.mdl", text);
    StandInLogClear();
    ModelAnimate(inst, 30000, nullptr, 0);
    ASSERT_EQ(1u, inst->m_loopSounds.Count()) << "the event at 20000 was passed";
    EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_HAS_SOUNDS);
    ModelAnimate(inst, 30000, nullptr, 0);
    EXPECT_EQ(1u, inst->m_loopSounds.Count());
    ModelAnimate(inst, 60000, nullptr, 0);
    EXPECT_EQ(1u, inst->m_loopSounds.Count()) << "wrapped to 20000: the event is not yet passed";
    ModelAnimate(inst, 1, nullptr, 0);
    EXPECT_EQ(2u, inst->m_loopSounds.Count()) << "the next pass fires it again";

    m_models.push_back(ModelCreate(m_loaded.back().c_str(), { 0, 0, 0 }, MODEL_INSTANCE_FLAG_NO_SOUND, nullptr));
    ModelInstance * silent = ModelResolve(m_models.back(), "iModel");
    ModelAnimate(silent, 30000, nullptr, 0);
    EXPECT_EQ(0u, silent->m_loopSounds.Count());
}

TEST_F(ModelAnimateTest, TimedSpawnsLinkOnceEachPass) {
    Disk("spawned.mdl", MdlWrite(PARTS + "skeleton id=5\nbone\nsequence\n"));
    ModelInstance * inst = Create("spawner.mdl", PARTS + R"(
spawnname spawned.mdl
skeleton
bone
sequence id=1 start=0 end=100000
attach key=5
spawn time=10000 model=0
spawn time=30000 model=0
)");
    auto children = [&] {
        const TArray<ModelInstance *> * list = inst->m_actionPoints[0].children;
        return list ? list->Count() : 0u;
    };
    ModelAnimate(inst, 20000, nullptr, 0);
    EXPECT_EQ(1u, children());
    ModelAnimate(inst, 20000, nullptr, 0);
    ASSERT_EQ(2u, children());
    EXPECT_TRUE((*inst->m_actionPoints[0].children)[1]->m_flags & MODEL_INSTANCE_FLAG_LINK_KEEP_TIME);
    ModelAnimate(inst, 50000, nullptr, 0);
    EXPECT_EQ(2u, children()) << "nothing more this pass";
    ModelAnimate(inst, 30000, nullptr, 0);
    EXPECT_EQ(3u, children()) << "the next pass spawns again";
}

TEST_F(ModelAnimateTest, ColoursFollowTracksAndTheDefaultOnlyWhenDirty) {
    const std::string text = R"(
texture skin.dds
geometry
layered flags=16 hash=77
layer
geoset vertices=3 lod1=0,1,2
skeleton
bone
sequence id=1 start=0 end=100000
)";
    ModelInstance * plain = Create("plain.mdl", text);
    auto color = [] (ModelInstance * inst) { return GrModelFromHandle(inst->m_grModel)->m_submodel[0].color; };
    plain->m_flags |= MODEL_INSTANCE_FLAG_COLOR_DIRTY;
    Step(plain, 1000);
    EXPECT_FALSE(plain->m_flags & MODEL_INSTANCE_FLAG_COLOR_DIRTY) << "an instance may idle again";
    EXPECT_EQ(0xFF66667Fu, color(plain)) << "colour slot 3 with the alpha";
    const Argb marked = 0x12345678;
    GrModelSetSubmodelColor(plain->m_grModel, 0, &marked);
    Step(plain, 1000);
    EXPECT_EQ(marked, color(plain)) << "not dirty: the default is not set again";

    ModelSkeleton * skel   = nullptr;
    ModelInstance * tinted = Create("tinted.mdl", text + "colortrack hash=77 keys=0,100000\n", nullptr, &skel);
    const uint8_t   last[4] = { 200, 100, 50, 254 };
    memcpy(const_cast<uint8_t *>(skel->m_keyTracks[MODEL_KEY_TRACK_COLOR].records[0]) + 8 + 8 + 4, last, 4);
    ModelSetOpacity(m_models.back(), 128);
    tinted->m_alpha = 128;
    Step(tinted, 50000);
    // Half way at the main time; the alpha byte scaled by the instance's.
    EXPECT_EQ((Argb) (uint8_t) (128 * 0.003921569f * 127.0f) << 24 | 25u << 16 | 50u << 8 | 100u, color(tinted));
}

TEST_F(ModelAnimateTest, VisibilityTracksSwitchTheirObjects) {
    ModelInstance * inst = Create("vis.mdl", PARTS + R"(
geoset vertices=3 lod1=0,1,2
vistable objects=3,0,0,0
vistable objects=5,1,0,7,1,3,2,4
skeleton
bone
sequence id=1 start=0 end=100000
attach key=5
vistrack id=0 default=0
vistrack id=5 default=0 keys=0,50000
)");
    auto shown = [&] (unsigned submodel) {
        return GrModelFromHandle(inst->m_grModel)->m_submodel[submodel].visible != 0;
    };
    ASSERT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_LOADED);
    Step(inst, 10000);
    // Without keys a track stays at its default: its objects go off at once.
    EXPECT_EQ(0u, inst->m_actionPoints[0].visible);
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1)) << "the keyed track is at its default before 50000";
    EXPECT_EQ(0xFFFFFFFCu, inst->m_visibleTracks);
    Step(inst, 50000);
    EXPECT_TRUE(shown(1)) << "past the second key its state differs from the default; parts it lacks are passed by";
    EXPECT_FALSE(shown(0));
    EXPECT_EQ(0xFFFFFFFEu, inst->m_visibleTracks);
}

TEST_F(ModelAnimateTest, LightningFollowsItsAttachPointsOrTheColourSlots) {
    const std::string text = PARTS + R"(
lightning flags=FLAGS sources=1 targets=1
skeleton
bone flags=256
sequence id=1 start=0 end=100000
attach key=5 position=1,2,3
)";
    for (uint32_t flags : { 0u, 2u, 3u }) {
        SCOPED_TRACE(flags);
        std::string model = text;
        model.replace(model.find("FLAGS"), 5, std::to_string(flags));
        ModelInstance * inst = Create(("bolt" + std::to_string(flags) + ".mdl").c_str(), model);
        ASSERT_EQ(1u, inst->m_iLightnings.Count());
        inst->m_colorParams[1][0] = 7;
        inst->m_colorParams[2][2] = 9;
        Step(inst, 1000);
        const CGrLightning * bolt   = GrLightningFromHandle(inst->m_iLightnings[0]);
        const MathVec3       source = bolt->m_sources[0].position;
        const MathVec3       target = bolt->m_targets[0].position;
        const MathVec3       point  = { 1, 2, 3 };
        const MathVec3       slot1  = { 7, 0, 0 };
        const MathVec3       want[2] = { flags ? slot1 : point,
                                         flags == 2 ? MathVec3{ 0, 0, 9 } : flags == 3 ? MathVec3{ 1, 2, 9 } : point };
        EXPECT_EQ(want[0].x, source.x);
        EXPECT_EQ(want[0].z, source.z);
        EXPECT_EQ(want[1].x, target.x);
        EXPECT_EQ(want[1].y, target.y);
        EXPECT_EQ(want[1].z, target.z);
    }
}

TEST_F(ModelAnimateTest, StreakEmittersRunBetweenTheirAttachPoints) {
    const std::wstring path = Disk("trail.mdl", MdlWrite(PARTS + R"(
streak transform=0
streakemitter
skeleton
bone flags=512
sequence id=1 start=0 end=100000
attach key=5 position=1,2,3
attach key=6 position=4,5,6
)"));
    ModelGeometry * geom = nullptr;
    ModelSkeleton * skel = nullptr;
    Load(path, &geom, &skel);
    // The writer leaves the emitter 0: from the second point to the first,
    // with a lifetime and a period the graphics core takes.
    uint8_t *      w         = const_cast<uint8_t *>(geom->m_streakEmitters);
    const uint32_t points[2] = { 1, 0 };
    const float    times[2]  = { 1.0f, 0.1f };
    memcpy(w + 12, points, 8);
    memcpy(w + 68, times, 8);
    m_models.push_back(ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr));
    ModelInstance * inst = ModelResolve(m_models.back(), "iModel");
    ASSERT_EQ(0u, inst->m_streakEmitters[0].emitter);

    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(inst->m_grModel, 0);
    Step(inst, 1000);
    const GrStreakEmitter * emitter = GrStreakFromHandle(inst->m_iStreaks[0])->m_emitters[0];
    EXPECT_EQ(4.0f, emitter->m_prev[0].x);
    EXPECT_EQ(6.0f, emitter->m_prev[0].z);
    EXPECT_EQ(1.0f, emitter->m_prev[1].x);
    EXPECT_EQ(3.0f, emitter->m_prev[1].z);
}

TEST_F(ModelAnimateTest, TextureTracksAtTheMainTimeOrOnTheClock) {
    ModelSkeleton * skel = nullptr;
    ModelInstance * inst = Create("scroll.mdl", PARTS + R"(
skeleton
bone
sequence id=1 start=0 end=100000
textrack hash=1 translations=0,100000
textrack hash=2 flags=134217728 translations=0,100000
textrack hash=3 flags=536870912 scales=0,100000
)", nullptr, &skel);
    const float half[3] = { 0.5f, 0, 0 }, twice[3] = { 2, 2, 1 };
    for (unsigned j : { 0u, 1u })
        memcpy(const_cast<uint8_t *>(skel->m_texTransformTracks.records[j]) + 24, half, 12);
    for (unsigned at : { 12u, 24u })
        memcpy(const_cast<uint8_t *>(skel->m_texTransformTracks.records[2]) + at, twice, 12);
    ModelClockReset(175000);
    Step(inst, 50000);
    ModelClockReset(0);
    const TArray<GrMatrix> & m = GrModelFromHandle(inst->m_grModel)->m_texture;
    ASSERT_LE(3u, m.Count());
    // Centred on the texture: half way at the main time, three quarters on the clock.
    EXPECT_NEAR(0.25f - 0.5f, m[0].m[0][3], 1e-6f);
    EXPECT_NEAR(-0.5f, m[0].m[1][3], 1e-6f);
    EXPECT_NEAR(0.375f - 0.5f, m[1].m[0][3], 1e-6f);
    // A projection halves and flips its scale and takes the centring back.
    EXPECT_NEAR(1.0f, m[2].m[0][0], 1e-6f);
    EXPECT_NEAR(-1.0f, m[2].m[1][1], 1e-6f);
    EXPECT_NEAR(0.0f, m[2].m[0][3], 1e-6f);
}

TEST_F(ModelAnimateTest, LightsTurnWithTheirBoneAndFollowTheirTracks) {
    const std::wstring path = Disk("lamp.mdl", MdlWrite(PARTS + R"(
light type=1 color=10,20,30 intensity=2
lightanim light=1 intensity=0,1 far=0,1
skeleton
bone flags=0x4000000
sequence id=1 start=0 end=100000
)"));
    ModelGeometry * geom = nullptr;
    ModelSkeleton * skel = nullptr;
    Load(path, &geom, &skel);
    // The writer leaves the vector and the key values 0: a direction along
    // y, the intensity rising from 0 to 4 over the second, a far distance.
    const float up[3] = { 0, 1, 0 }, four = 4, far[2] = { 10, 10 };
    uint8_t *   anim  = const_cast<uint8_t *>(geom->m_lightAnims.records[0]);
    memcpy(const_cast<uint8_t *>(geom->m_lights) + 16, up, 12);
    memcpy(anim + 24 + 8 + 4, &four, 4);
    memcpy(anim + 24 + 16 + 8, far, 8);
    m_models.push_back(ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr));
    ModelInstance * inst = ModelResolve(m_models.back(), "iModel");
    ASSERT_EQ(1u, inst->m_iLights.Count());

    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformRotate(GR_TRANSFORM_WORLD, 1.5707964f, { 0, 0, 1 });
    TArray<HGrModel> list;
    ModelAnimate(inst, 50000, &list, 0);
    GrLightState state;
    GrLightGetState(inst->m_iLights[0], &state);
    EXPECT_NEAR(1.0f, std::fabs(state.vector.x), 1e-5f) << "turned a quarter about z with the world";
    EXPECT_NEAR(0.0f, state.vector.y, 1e-5f);
    EXPECT_NEAR(10.0f / 255 * 2, state.color[0], 1e-5f) << "half way to 4";
    EXPECT_TRUE(state.enabled) << "a far track on a directional light sets no range";
}

// The file's type byte 1 is a directional light and every other value a
// point light; only point lights take the record's range (a directional
// light keeps the graphics core's endless one).
TEST_F(ModelAnimateTest, LightTypesAndRangesFollowTheFileByte) {
    const float endless = std::numeric_limits<float>::infinity();
    const struct {
        unsigned fileType, type;
        float    farDist;
    } cases[] = { { 0, GR_LIGHT_OMNI, 100 }, { 1, GR_LIGHT_DIRECTIONAL, endless }, { 7, GR_LIGHT_OMNI, 100 } };
    for (const auto & c : cases) {
        const std::string  type = std::to_string(c.fileType);
        const std::string  name = "light" + type + ".mdl";
        const std::wstring path = Disk(name.c_str(), MdlWrite(PARTS + "light type=" + type
                                                               + " start=10 end=100\nskeleton\nbone\nsequence id=1 end=10\n"));
        m_models.push_back(ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr));
        ModelInstance * inst = ModelResolve(m_models.back(), "iModel");
        ASSERT_EQ(1u, inst->m_iLights.Count()) << type;
        GrLightState state;
        GrLightGetState(inst->m_iLights[0], &state);
        EXPECT_EQ(c.type, state.type) << type;
        EXPECT_EQ(c.farDist, state.farDist) << type;
    }
}

TEST_F(ModelAnimateTest, CloudsAdvanceEveryFiveMillisecondsWithTheGatheredTime) {
    ModelGeometry * geom = nullptr;
    ModelInstance * inst = Create("smoke.mdl", PARTS + R"(
cloud material=0
emitter kind=0
skeleton
bone
sequence id=1 start=0 end=100000
)", &geom);
    ASSERT_EQ(1u, inst->m_iClouds.Count());
    const struct {
        ModelTime gathered;
        bool      particles;
    } steps[] = { { 200, true }, { 400, true }, { 0, false }, { 200, true } };
    for (const auto & s : steps) {
        Step(inst, 200);
        EXPECT_EQ(s.gathered, inst->m_cloudTime);
        EXPECT_EQ(s.particles, (inst->m_flags & MODEL_INSTANCE_FLAG_PARTICLES) != 0) << s.gathered;
    }
}

} // namespace
