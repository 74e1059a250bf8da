#include "client/present/tests/avchartest.h"

#include "client/const/consteffect.h"
#include "client/present/avchar.h"
#include "client/present/avproj.h"
#include "client/present/avseq.h"
#include "client/present/avstreak.h"
#include "engine/standin/standin.h"
#include "testing/modelpreloadtest.h"

#include <cstring>
#include <string>

namespace {

// A bone that poses four points: the origin, where the flight put the
// model, one 10 ahead on its forward axis, and the two edge points a trail
// needs.
constexpr uint32_t PROJ_TEST_ORIGIN_KEY = 4242;
constexpr uint32_t PROJ_TEST_NOSE_KEY   = 4243;
const std::string  PROJ_TEST_POINTS =
    "bone flags=1024\nattach key=" + std::to_string(PROJ_TEST_ORIGIN_KEY) + " position=0,0,0\n" +
    "attach key=" + std::to_string(PROJ_TEST_NOSE_KEY) + " position=0,10,0\n" +
    "attach key=" + std::to_string(AV_STREAK_EDGE_KEY) + " position=-20,0,0\n" +
    "attach key=" + std::to_string(AV_STREAK_EDGE_KEY) + " position=20,0,0\n";

class AvProjTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        Create();
        // The arrow lists its impact under the model's first sound key: the
        // sound layer's only sound here.
        m_file = MdlTestSequenceFile("avprojarrow", { { 0xf60d3909, 100000 } },
                                     PROJ_TEST_POINTS + "sound @301114\nsoundfile kind=0x300F0AA8 sound=0\n");
        StandInLogClear();
    }

    AvProjectile * Launch (const MathVec3 & start, const MathVec3 & end, float seconds) {
        return AvProjLaunch(m_file.c_str(), start, end, seconds, 0);
    }

    static unsigned Step (float seconds) {
        TArray<HGrModel> models;
        AvProjUpdate(seconds, &models);
        return models.Count();
    }

    static MathVec3 Placed (const AvProjectile * proj, uint32_t key = PROJ_TEST_ORIGIN_KEY) {
        MathVec3 point;
        EXPECT_TRUE(AvGetActionPoint(AvProjGetModel(proj), key, &point));
        return point;
    }

    // The model's forward axis, from its origin to its nose.
    static MathVec3 Heading (const AvProjectile * proj) {
        const MathVec3 origin = Placed(proj), nose = Placed(proj, PROJ_TEST_NOSE_KEY);
        return { (nose.x - origin.x) / 10, (nose.y - origin.y) / 10, (nose.z - origin.z) / 10 };
    }

    static unsigned ImpactSounds () {
        unsigned count = 0;
        for (unsigned i = 0; i < StandInLogCount(); ++i)
            count += strncmp(StandInLogLine(i), "SndPlay3d(", 10) == 0;
        return count;
    }

    std::wstring m_file;
};

AvProjArc Fit (const MathVec3 & end, float seconds, std::initializer_list<MathVec3> profile, bool * fits = nullptr) {
    TArray<MathVec3> points;
    for (const MathVec3 & p : profile)
        points.Add(p);
    AvProjArc arc = {};
    const bool ok = AvProjFitArc({ 0, 0, 0 }, end, seconds, &points, &arc);
    if (fits)
        *fits = ok;
    return arc;
}

} // namespace

// The default pull over flat ground; a short flight ignores a hill between;
// a longer one is bent through each point it would pass below, each against
// the arc the earlier points left (the first alone gives a = 2500).
TEST(AvProjArcTest, ArcsClearTheGroundInOrderOverLongerFlights) {
    const AvProjArc flat = Fit({ 1000, 0, 0 }, 2, { { 0, 0, 0 }, { 500, 0, 0 }, { 1000, 0, 0 } });
    EXPECT_FLOAT_EQ(-1440, flat.vz);
    EXPECT_FLOAT_EQ(720, flat.a);
    EXPECT_FLOAT_EQ(500, flat.vx);
    EXPECT_NEAR(0, flat.vy, 1e-3);
    EXPECT_FLOAT_EQ(-720, AvProjArcPosition({ 0, 0, 0 }, flat, 1).z) << "the peak, 720 up";
    for (float t : { 0.9f, 1.1f })
        EXPECT_GT(AvProjArcPosition({ 0, 0, 0 }, flat, t).z, -720) << t;
    EXPECT_NEAR(0, AvProjArcPosition({ 0, 0, 0 }, flat, 2).z, 1e-3);

    const AvProjArc shortHop = Fit({ 200, 0, 0 }, 0.2f, { { 0, 0, 0 }, { 100, 0, -500 }, { 200, 0, 0 } });
    EXPECT_FLOAT_EQ(720, shortHop.a);
    EXPECT_FLOAT_EQ(-144, shortHop.vz);

    const AvProjArc hill = Fit({ 300, 0, 0 }, 0.3f, { { 0, 0, 0 }, { 100, 0, -50 }, { 200, 0, -80 }, { 300, 0, 0 } });
    EXPECT_NEAR(4000, hill.a, 0.5f);
    EXPECT_NEAR(-1200, hill.vz, 0.2f);
    EXPECT_NEAR(-80, AvProjArcPosition({ 0, 0, 0 }, hill, 0.2f).z, 0.05f) << "through the second point";
    EXPECT_LT(AvProjArcPosition({ 0, 0, 0 }, hill, 0.1f).z, -50) << "still above the first";

    // The end above its ground: the arc ends at the end, not on the ground.
    const AvProjArc raised = Fit({ 1000, 0, -100 }, 1, { { 0, 0, 0 }, { 1000, 0, 0 } });
    EXPECT_NEAR(-100, AvProjArcPosition({ 0, 0, 0 }, raised, 1).z, 1e-3);
}

// A steep hill needs more pull than the cap: the arc keeps the cap and may
// pass below; an end too high needs too much vertical speed.
TEST(AvProjArcTest, PullAndClimbAreCapped) {
    bool            fits  = false;
    const AvProjArc steep = Fit({ 300, 0, 0 }, 0.3f, { { 0, 0, 0 }, { 100, 0, -200 }, { 300, 0, 0 } }, &fits);
    EXPECT_TRUE(fits);
    EXPECT_FLOAT_EQ(7200, steep.a);
    Fit({ 100, 0, -6000 }, 1, { { 0, 0, 0 }, { 100, 0, 0 } }, &fits);
    EXPECT_FALSE(fits);
}

TEST_F(AvProjTest, LaunchesThatCannotFlyLeaveNothing) {
    const struct {
        MathVec3 end;
        float    seconds;
        float    startX;
    } cases[] = {
        { { 11, 0, 0 }, 1, 0 },         // 11 units away
        { { 5001, 0, 0 }, 1, 0 },       // beyond 5000
        { { 1000, 0, 0 }, 0, 0 },       // no flight time
        { { 1000, 0, 0 }, NAN, 0 },
        { { 1000, 0, 0 }, 1, INFINITY },
        { { 1000, NAN, 0 }, 1, 0 },
    };
    for (const auto & c : cases)
        EXPECT_FALSE(Launch({ c.startX, 0, 0 }, c.end, c.seconds)) << c.end.x << " " << c.seconds;
    // A model file still being read.
    ModelPreloadProbe archive;
    constexpr uint32_t READING = 0x7EAD0164;
    archive.Add(READING);
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, READING);
    EXPECT_FALSE(AvProjLaunch(path, { 0, 0, 0 }, { 1000, 0, 0 }, 1, 0));
    EXPECT_EQ(0u, AvProjCount());
    EXPECT_EQ(0u, Step(0.1f));
}

// Over the flat default map: 2 s give the 720-unit peak at 1 s, then the
// impact sound at the end once the flight is over.
TEST_F(AvProjTest, MissilesFlyTheirArcAndSoundOnArrival) {
    const MathVec3 start = { 100, 200, 0 };
    AvProjectile * proj  = Launch(start, { 1100, 200, 0 }, 2);
    ASSERT_TRUE(proj);
    const AvProjArc arc = AvProjGetArc(proj);
    EXPECT_FLOAT_EQ(-1440, arc.vz);
    const MathVec3 peak = AvProjArcPosition(start, arc, 1);
    EXPECT_NEAR(600, peak.x, 0.01f);
    EXPECT_NEAR(200, peak.y, 0.01f);
    EXPECT_NEAR(-720, peak.z, 0.01f);
    EXPECT_EQ(1u, AvProjCount());
    EXPECT_GT(Step(1), 0u);
    const MathVec3 placed = Placed(proj);
    EXPECT_NEAR(600, placed.x, 0.1f);
    EXPECT_NEAR(200, placed.y, 0.1f);
    EXPECT_NEAR(-720, placed.z, 0.1f);
    EXPECT_NEAR(1, Heading(proj).x, 0.01f) << "level at the peak";
    EXPECT_GT(Step(0.75f), 0u);
    EXPECT_NEAR(975, Placed(proj).x, 0.1f);
    // Falling at 1.75 s: along (500, 0, 1080).
    const MathVec3 falling = Heading(proj);
    EXPECT_NEAR(0.4199f, falling.x, 0.01f);
    EXPECT_NEAR(0, falling.y, 0.01f);
    EXPECT_NEAR(0.9076f, falling.z, 0.01f);
    EXPECT_EQ(0u, ImpactSounds());
    EXPECT_EQ(0u, Step(0.5f));
    EXPECT_EQ(0u, AvProjCount());
    ASSERT_EQ(1u, ImpactSounds());
    const std::string played = StandInLogLine(StandInLogCount() - 1);
    EXPECT_EQ(", 0x1441, 1100 200 0, 0)", played.substr(played.find(", "))) << "where the flight ended";

    // A record is reused; a frame more than a second late ends it silently.
    StandInLogClear();
    ASSERT_EQ(proj, Launch({ 0, 0, 0 }, { 0, 500, 0 }, 0.5f));
    EXPECT_EQ(0u, Step(1.6f));
    EXPECT_EQ(0u, ImpactSounds());
}

// A model that flies backwards points its forward axis against the flight.
TEST_F(AvProjTest, BackwardModelsFaceAgainstTheFlight) {
    AvProjectile * proj = AvProjLaunch(m_file.c_str(), { 0, 0, 0 }, { 0, 1000, 0 }, 2, AV_PROJ_FLAG_BACKWARDS);
    ASSERT_TRUE(proj);
    Step(1);
    EXPECT_NEAR(-1, Heading(proj).y, 0.01f);
}

// An end straight above the start moves one unit on each axis and flies.
TEST_F(AvProjTest, AnEndStraightAboveTheStartIsMovedOffIt) {
    AvProjectile * proj = Launch({ 50, 50, 0 }, { 50, 50, -100 }, 1);
    ASSERT_TRUE(proj);
    const AvProjArc arc = AvProjGetArc(proj);
    EXPECT_NEAR(1, arc.vx, 1e-4);
    EXPECT_NEAR(1, arc.vy, 1e-4);
    EXPECT_NEAR(-99, AvProjArcPosition({ 50, 50, 0 }, arc, 1).z, 1e-3);
    EXPECT_GT(Step(0.5f), 0u);
}

// The trail starts with the first frame, once per flight; the map's close
// frees every flying missile with its model.
TEST_F(AvProjTest, TrailsStartOnTheFirstFrameAndDestroyAllEndsEveryFlight) {
    AvProjectile * proj = Launch({ 0, 0, 0 }, { 800, 0, 0 }, 1);
    ASSERT_TRUE(proj);
    AvProjSetTrail(proj, 1);
    EXPECT_EQ(0u, AvStreakCount());
    Step(0.25f);
    EXPECT_EQ(1u, AvStreakCount());
    Step(0.25f);
    EXPECT_EQ(1u, AvStreakCount()) << "one streak per flight";
    ASSERT_TRUE(Launch({ 0, 0, 0 }, { 0, 800, 0 }, 1));
    EXPECT_EQ(2u, AvProjCount());
    AvProjDestroyAll();
    EXPECT_EQ(0u, AvProjCount());
    EXPECT_EQ(0u, Step(0.5f));
    EXPECT_EQ(0u, ImpactSounds());
}

// A character's missile leaves with its blow, and its arrival is due after
// the flight.
TEST_F(AvProjTest, ACharactersBlowLaunchesItsMissile) {
    ModelPreloadProbe archive;  // the effect's archive file, never read
    ASSERT_TRUE(ConstEffectGet(1)->fileId);
    CCharView * view = Char(4);
    AvCharAction11(4, { 600, 0, 0, nullptr }, 1, 1, 7);
    AvUpdate(0.01f);
    EXPECT_EQ(0u, AvProjCount()) << "the missile waits for the blow";
    AvUpdate(0.01f);
    EXPECT_EQ(1u, AvProjCount());
    const IAgentView::CTrigger * arrival = view->FindPendingTrigger(IAgentView::TRIGGER_TYPE_PROJECTILE_ARRIVAL);
    ASSERT_TRUE(arrival);
    EXPECT_EQ(7u, arrival->value);
    EXPECT_NEAR(1, arrival->dueTime - AvTriggerClock(), 1e-4);
    AvProjDestroyAll();
}
