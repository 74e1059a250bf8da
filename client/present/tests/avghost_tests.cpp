#include "client/present/tests/avchartest.h"

#include "client/present/avghost.h"
#include "engine/gr/tests/grtextest.h"
#include "testing/modelpreloadtest.h"

#include <cmath>
#include <map>
#include <string>

namespace {

constexpr uint32_t GHOST_GROUP  = 0x1234;
constexpr uint32_t GHOST_SECOND = 100000;  // model ticks

// The emitters' particle lifetimes a test scripts, by model file.
std::map<std::wstring, float> s_particleLife;

std::wstring FileOf (HModel model) {
    wchar_t name[FILE_ID_MAX_PATH];
    ModelGetFileName(model, FILE_ID_MAX_PATH, name);
    return name;
}

float ScriptedStop (HModel model, bool stop) {
    const float real = ModelStopEmitters(model, stop);
    const auto  it   = s_particleLife.find(FileOf(model));
    return it != s_particleLife.end() ? it->second : real;
}

class AvGhostTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        s_particleLife.clear();
        AvGhostSetEmitterStop(ScriptedStop);
    }
    void TearDown () override {
        AvGhostSetEmitterStop(nullptr);
        AvCharTest::TearDown();
    }

    // A ghost model whose sequence of GHOST_GROUP lasts half a second.
    static HModel Effect (const char name[], const std::string & extra = {}) {
        return Model(name, { { GHOST_GROUP, GHOST_SECOND / 2 } }, extra);
    }

    static AvGhost * Ghost (HModel model, float duration, uint32_t flags = 0) {
        AvGhost * ghost = AvGhostCreateFromModel(model, GHOST_GROUP, duration, { 1, 2, 3 }, flags);
        HandleClose(model);
        return ghost;
    }

    // The models drawn; their handles stay the instances'.
    unsigned Collect () {
        TArray<HGrModel> models;
        AvGhostCollect(0, &models);
        return models.Count();
    }
};

} // namespace

// Duration 0 lasts as long as the sequence; an infinite one until it is
// ended or destroyed; a ghost whose particles die at once goes at the start
// of its destruction.
TEST_F(AvGhostTest, GhostsLiveForTheirDurationOrUntilEnded) {
    Ghost(Effect("avghostseq"), 0);
    AvUpdate(0.49f);
    EXPECT_EQ(1u, AvGhostCount());
    AvUpdate(0.02f);
    EXPECT_EQ(0u, AvGhostCount());

    AvGhost * forever = Ghost(Effect("avghostforever"), INFINITY);
    AvUpdate(100);
    EXPECT_EQ(1u, AvGhostCount());
    EXPECT_EQ(1u, Collect());
    AvGhostEnd(forever, 0.25f);
    AvUpdate(0.2f);
    EXPECT_EQ(1u, AvGhostCount());
    AvUpdate(0.1f);
    EXPECT_EQ(0u, AvGhostCount());

    AvGhost * destroyed = Ghost(Effect("avghostforever"), INFINITY);
    AvGhostDestroy(destroyed);
    EXPECT_EQ(0u, AvGhostCount());
    EXPECT_EQ(0u, Collect());
    AvUpdate(1);
}

// Particles still alive keep the ghost drawing with the dying flag until
// the final trigger; the destroy callback runs at the start.
TEST_F(AvGhostTest, LiveParticlesKeepADyingGhostUntilTheFinalTrigger) {
    static AvGhost * s_told;
    HModel           model = Effect("avghostdying");
    s_particleLife[FileOf(model)] = 0.5f;
    AvGhost * ghost        = Ghost(model, 0.25f);
    AvGhostSetDestroyCallback(ghost, [] (AvGhost * g) { s_told = g; });
    AvUpdate(0.3f);
    EXPECT_EQ(ghost, s_told);
    EXPECT_EQ(1u, AvGhostCount());
    EXPECT_TRUE(AvGhostFlags(ghost) & GHOST_FLAG_DYING);
    EXPECT_EQ(1u, Collect()) << "it still draws";
    AvUpdate(0.4f);
    EXPECT_EQ(1u, AvGhostCount());
    AvUpdate(0.1f);
    EXPECT_EQ(0u, AvGhostCount());
}

// Destroyed records are reused after the next collection.
TEST_F(AvGhostTest, DestroyedRecordsAreReused) {
    AvGhost * first = Ghost(Effect("avghostreuse"), INFINITY);
    AvGhostDestroy(first);
    EXPECT_NE(first, Ghost(Effect("avghostreuse"), INFINITY)) << "not before the next collection";
    Collect();
    EXPECT_EQ(first, Ghost(Effect("avghostreuse"), INFINITY));
}

// A follower stands at its source's action point of the ghost's key; a beam
// whose target has no view does the same, and one whose target was drawn
// reaches between both action points.
TEST_F(AvGhostTest, BeamsWithoutATargetStandAtTheSourcesActionPoint) {
    CCharView * source = Char(4);
    source->SetBaseModel(Model("avghostsource", { { GHOST_GROUP, GHOST_SECOND } }, "attach key=77 position=10,20,-30\n"));
    source->m_flags |= AV_FLAG_DRAWN;
    TArray<HGrModel> posed;  // attach points move with the pose
    ModelDraw(source->m_model, 0, &posed, 0);
    MathVec3 point;
    ASSERT_TRUE(AvGetActionPoint(source->m_model, 77, &point));
    ASSERT_NE(source->m_position.z, point.z) << "the fixture tells the point from the position";

    AvGhost * beam = Ghost(Effect("avghostbeam", "skeleton id=77\n"), INFINITY);
    AvGhostFollow(beam, 4);
    AvGhostBeamTo(beam, 9);
    EXPECT_EQ(1u, Collect());
    EXPECT_EQ(point.x, AvGhostPosition(beam).x);
    EXPECT_EQ(point.y, AvGhostPosition(beam).y);
    EXPECT_EQ(point.z, AvGhostPosition(beam).z);

    CCharView * target = Char(9);
    target->m_flags |= AV_FLAG_DRAWN;
    Collect();
    EXPECT_EQ(source->m_position.z, AvGhostPosition(beam).z) << "a drawn target: the beam stands at its source";
}

// A model file still loading makes no ghost; the caller tries again.
TEST_F(AvGhostTest, AModelStillLoadingCreatesNoGhost) {
    ModelPreloadProbe probe;
    probe.Add(424242);
    EXPECT_FALSE(AvGhostCreate(424242, GHOST_GROUP, 0, { 0, 0, 0 }, 0));
    EXPECT_EQ(0u, AvGhostCount());
    AvGhost * ghost = AvGhostCreate(424242, GHOST_GROUP, 0, { 0, 0, 0 }, GHOST_FLAG_NO_PRELOAD);
    EXPECT_TRUE(ghost) << "unless it need not wait";
    AvGhostDestroy(ghost);
}

// One ghost per slot, of the slot's model; clearing an empty slot does
// nothing; with agents hidden, planting only removes the old flag.
TEST_F(AvGhostTest, FlagsHoldOneGhostPerSlot) {
    ModelPreloadProbe archive;  // the flag models are archive files, here unreadable ones
    const MapPoint point = { 5, 6, 0, nullptr };
    AvFlagSet(2, point);
    AvFlagSet(2, point);
    EXPECT_EQ(1u, AvGhostCount());
    AvFlagClear(3);
    EXPECT_EQ(1u, AvGhostCount());
    AvFlagClear(2);
    EXPECT_EQ(0u, AvGhostCount());
    EXPECT_FALSE(AvFlagGet(2));

    const struct {
        unsigned flag;
        uint32_t fileId;
    } cases[] = { { 0, 254690 }, { 1, 254695 }, { 3, 254697 }, { 4, 254695 }, { 7, 254695 } };
    for (const auto & c : cases) {
        AvFlagSet(c.flag, point);
        ASSERT_TRUE(AvFlagGet(c.flag));
        wchar_t expected[FILE_ID_MAX_PATH], actual[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(expected, c.fileId);
        ModelGetFileName(AvGhostModel(AvFlagGet(c.flag)), FILE_ID_MAX_PATH, actual);
        EXPECT_STREQ(expected, actual) << c.flag;
        EXPECT_EQ(5.0f, AvGhostPosition(AvFlagGet(c.flag)).x);
    }

    AvHideAgents();
    AvFlagSet(0, point);
    EXPECT_FALSE(AvFlagGet(0)) << "the old one went, no new one came";
    AvShowAgents();
    AvFlagSet(0, point);
    EXPECT_TRUE(AvFlagGet(0));
}

// A team colour tints the model's texture 0, each team its own way; a model
// without one is left alone.
TEST_F(AvGhostTest, TeamColoursTintTheFirstTexture) {
    const uint32_t     red  = 0xffc04040;
    const std::wstring path = MdlTestSequenceFile("avghosttint", { { GHOST_GROUP, GHOST_SECOND } });
    auto tinted = [&](unsigned team) {
        HGrTexture blits[MODEL_NUM_TEX_BLITIDS] = {};
        blits[0] = GrTextureCreate(TestSolidChain(GR_FORMAT_ARGB_8888, { 4, 4 }, 1, red), GR_FORMAT_ARGB_8888,
                                   { 4, 4 }, 1, GR_TEXTURE_ENABLE_MODIFICATION);
        HModel    model = ModelCreate(path.c_str(), { 0, 0, 0 }, 0, blits);
        AvGhost * ghost = AvGhostCreateFromModel(model, GHOST_GROUP, INFINITY, { 0, 0, 0 }, GHOST_FLAG_NO_PRELOAD);
        EXPECT_TRUE(ghost);
        AvGhostSetTint(ghost, team);
        HGrTexture texture = nullptr;
        ModelGetTexture(model, 0, &texture, nullptr);
        EXPECT_TRUE(texture);
        IGrTextureComplete(IGrTextureFromHandle(texture));
        const uint32_t texel = TestTexels(texture, 0)[0];
        HandleClose(texture);
        AvGhostDestroy(ghost);
        HandleClose(model);
        HandleClose(blits[0]);
        return texel;
    };
    const uint32_t first = tinted(1), second = tinted(2);
    EXPECT_NE(red, first);
    EXPECT_NE(first, second);

    HModel    plain = ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr);
    AvGhost * bare  = AvGhostCreateFromModel(plain, GHOST_GROUP, INFINITY, { 0, 0, 0 }, GHOST_FLAG_NO_PRELOAD);
    AvGhostSetTint(bare, 1);
    AvGhostDestroy(bare);
    HandleClose(plain);
}
