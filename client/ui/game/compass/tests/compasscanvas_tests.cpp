// The canvas: pings, the drawings' ribbon, their fades and replay, what the
// player's drawing sends, and the shown path. Times are handed in, starting
// from the canvas's own last update.

#include "client/ui/game/compass/tests/compasstest.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "engine/gr/grmodellocal.h"

#include <array>
#include <cmath>

namespace {

class CompassCanvasTest : public CompassTest {
protected:
    void SetUp () override {
        CompassTest::SetUp();
        NorthUp();
        Open();
        m_now = Canvas().lastUpdateTime;
        Canvas().sendCountdown = 250;
        TakeSent();
    }
    CompassCanvas & Canvas () { return *CompassGet(m_frame)->canvas; }
    // One drawn frame after ms, north up about the world's origin.
    void Update (uint32_t ms) {
        m_now += ms;
        CompassCanvasUpdate(&Canvas(), m_now, { 0, 0 }, { 0, 1 });
    }
    std::vector<GameStateSent> Drawings () {
        std::vector<GameStateSent> drawings;
        for (const GameStateSent & sent : TakeSent()) {
            if (sent.id == 41)
                drawings.push_back(sent);
        }
        return drawings;
    }
    static const GrMatrix & World (HGrModel model) { return *GrModelGetWorldMatrix(GrModelFromHandle(model), 0); }

    uint32_t m_now = 0;
};

// The centre line's reference: cubic Hermite pieces with the tangents
// (P(i+1) - P(i-1)) / 2, the end knots doubled.
MathVec2 Hermite (const std::vector<MathVec2> & p, unsigned i, float t) {
    const unsigned n  = (unsigned) p.size();
    auto           m  = [&](unsigned k) {
        const MathVec2 a = p[k ? k - 1 : 0], b = p[k + 1 < n ? k + 1 : n - 1];
        return MathVec2{ (b.x - a.x) / 2, (b.y - a.y) / 2 };
    };
    const float    h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
    const float    h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
    const MathVec2 m0 = m(i), m1 = m(i + 1);
    return { h00 * p[i].x + h10 * m0.x + h01 * p[i + 1].x + h11 * m1.x,
             h00 * p[i].y + h10 * m0.y + h01 * p[i + 1].y + h11 * m1.y };
}

TEST(CompassStrokeSpline, AgreesWithAHermiteSplineOfCentralTangents) {
    const std::vector<MathVec2> knots = { { 10, 10 }, { 40, 20 }, { 60, 70 }, { 20, 90 }, { 25, 40 } };
    for (unsigned i = 0; i + 1 < knots.size(); ++i) {
        for (float t : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }) {
            const MathVec2 want = Hermite(knots, i, t);
            const MathVec2 got  = CompassStrokeSpline(knots.data(), (unsigned) knots.size(), i, t);
            EXPECT_NEAR(want.x, got.x, 1e-4f) << i << " at " << t;
            EXPECT_NEAR(want.y, got.y, 1e-4f) << i << " at " << t;
        }
    }
}

TEST_F(CompassCanvasTest, TheRibbonHasItsVerticesAndIndicesAndFollowsTheCentreLine) {
    // A member's stroke of 4 knots and the path of 3: I = 7 in J = 2.
    const int32_t knots[4][2] = { { 0, 0 }, { 5, 2 }, { 8, 8 }, { 3, 12 } };
    CompassCanvasAddMemberKnots(&Canvas(), 9, 1, 4, knots, m_now);
    const MathVec2 path[3] = { { -900, 0 }, { -900, -900 }, { 0, -1800 } };
    CompassCanvasShowPath(&Canvas(), 3, path, m_now);
    Update(200);
    EXPECT_EQ(2u * (4 * 7 - 3 * 2), Canvas().vertexCount);
    EXPECT_EQ(24u * (7 - 2), Canvas().indexCount);
    const std::vector<CompassColorVertex> vertices = CompassTestVertices(Canvas().strokeGeometry);
    ASSERT_EQ(44u, vertices.size());

    // The member's ribbon: pairs at t = 0, 0.25, 0.5, 0.75 of each segment,
    // then the last knot, ±1.92 pixels about the centre line.
    std::vector<MathVec2> radar;
    for (const auto & knot : knots)
        radar.push_back(CompassOffsetToRadar({ 0, 0, 256, 256 }, { 0, 1 },
                                             CompassWorldOffset({ 0, 0 }, { knot[0] * 96.0f, knot[1] * 96.0f })));
    for (unsigned pair = 0; pair < 13; ++pair) {
        const unsigned   i = std::min(pair / 4, 2u);
        const float      t = pair == 12 ? 1.0f : (float) (pair % 4) / 4;
        const MathVec2   want = CompassStrokeSpline(radar.data(), 4, i, t);
        const CompassColorVertex & a = vertices[2 * pair], & b = vertices[2 * pair + 1];
        EXPECT_NEAR(want.x, (a.x + b.x) / 2, 1e-3f) << pair;
        EXPECT_NEAR(want.y, (a.y + b.y) / 2, 1e-3f) << pair;
        EXPECT_NEAR(3.84f, std::hypot(a.x - b.x, a.y - b.y), 1e-3f) << pair;
        EXPECT_EQ(0.0f, a.u);
        EXPECT_EQ(0.5f, b.u);
        EXPECT_EQ(pair == 0 ? 0.0f : pair == 12 ? 0.5f : 0.25f, a.v) << pair;
    }
    // The path follows in yellow.
    EXPECT_EQ(0xFFFF20u, vertices[26].color & 0xFFFFFF);
    EXPECT_EQ(0xFFFFFFu, vertices[0].color & 0xFFFFFF);
    const uint16_t * indices = GrIdDerefHandleAs<CGrDynaset>(Canvas().strokeGeometry, GR_GEOMETRY_KEY,
                                                               DDI_ID_GEOMETRY)->m_index.Ptr();
    EXPECT_EQ((std::vector<uint16_t>{ 0, 2, 1, 1, 2, 3 }), std::vector<uint16_t>(indices, indices + 6));

    // A new path replaces the old one.
    CompassCanvasShowPath(&Canvas(), 2, path, m_now);
    Update(0);
    EXPECT_EQ(2u * (4 * 6 - 3 * 2), Canvas().vertexCount);
}

TEST_F(CompassCanvasTest, KnotsReplayTwentyFiveMsApartFadeOverFiveSecondsAndGoOldestFirst) {
    const int32_t first[2][2]  = { { 1, 1 }, { 2, 2 } };
    const int32_t second[2][2] = { { 3, 3 }, { 4, 4 } };
    CompassCanvasAddMemberKnots(&Canvas(), 9, 2, 2, first, m_now);
    const CompassStroke * stroke = CompassCanvasFindStroke(Canvas(), 9, 2);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(m_now + 25, stroke->knots[0].time);
    EXPECT_EQ(m_now + 50, stroke->knots[1].time);
    Update(40);  // the second knot is due in 10 ms: it has faded in 60 %
    EXPECT_FLOAT_EQ(1 - 0.04f * 0.04f / 25, Canvas().intensities[0]);
    EXPECT_NEAR(0.6f, Canvas().intensities[1], 1e-6f);

    Update(1000 - 40);
    CompassCanvasAddMemberKnots(&Canvas(), 9, 2, 2, second, m_now);
    Update(1500);  // the first knots are 2.5 s old: 1 - 0.25
    EXPECT_NEAR(0.75f, Canvas().intensities[0], 1e-5f);
    EXPECT_EQ(0xBFu, CompassTestVertices(Canvas().strokeGeometry)[0].color >> 24);
    Update(2600);  // 5.1 s: the first two go
    ASSERT_EQ(2u, stroke->knots.Count());
    EXPECT_EQ(3 * 96.0f, stroke->knots[0].x);
    Update(1000);
    EXPECT_FALSE(CompassCanvasFindStroke(Canvas(), 9, 2));
    EXPECT_EQ(0u, Canvas().vertexCount);
}

TEST_F(CompassCanvasTest, AClickWithoutMovingPingsRedAndSendsOneKnotWord) {
    CompassCanvasBeginStroke(&Canvas(), { 960, -192 }, m_now);
    const uint32_t id = Canvas().currentStrokeId;
    EXPECT_EQ(7u, id);  // ids 7 .. 0 queued at creation
    CompassCanvasEndStroke(&Canvas(), { 960, -192 });
    ASSERT_EQ(1u, Canvas().pings.Count());
    EXPECT_EQ(COMPASS_PING_RED, Canvas().pings[0].color);
    EXPECT_FALSE(CompassCanvasFindStroke(Canvas(), 0, (int32_t) id));
    EXPECT_EQ(id, Canvas().freeStrokeIds[Canvas().freeStrokeIds.Count() - 1]);

    Update(249);
    EXPECT_TRUE(Drawings().empty());
    Update(1);
    const std::vector<GameStateSent> sent = Drawings();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(76u, sent[0].record.size());
    EXPECT_EQ(id, sent[0].Word(1));
    EXPECT_EQ(1u, sent[0].Word(2));
    EXPECT_EQ(0xFFFE000Au, sent[0].Word(3));

    // The party member's copy of it: one knot of a stroke not yet seen.
    const int32_t knot[1][2] = { { 10, -2 } };
    UiMsgCompassPing member  = { 9, 3, 1, knot };
    Send(UI_MSG_COMPASS_PING, &member);
    ASSERT_EQ(2u, Canvas().pings.Count());
    EXPECT_EQ(960.0f, Canvas().pings[1].world.x);
    EXPECT_EQ(-192.0f, Canvas().pings[1].world.y);
    EXPECT_FALSE(CompassCanvasFindStroke(Canvas(), 9, 3));
}

TEST_F(CompassCanvasTest, OwnKnotsQueueAtMostEvery25MsAndFortyGoAsSixteenSixteenAndEight) {
    CompassCanvasBeginStroke(&Canvas(), { 0, 0 }, m_now);
    CompassCanvasMoveStroke(&Canvas(), { 50, 0 }, m_now + 25);  // not later than 25 ms: moves the last knot
    EXPECT_EQ(0u, Canvas().outgoingKnots.Count());
    for (uint32_t k = 1; k <= 39; ++k)
        CompassCanvasMoveStroke(&Canvas(), { 96.0f * (float) k, 0 }, m_now + 26 * k);
    ASSERT_EQ(40u, Canvas().outgoingKnots.Count());
    EXPECT_EQ(0, Canvas().outgoingKnots[0].xy[0]);  // the start, queued with the first new knot
    EXPECT_EQ(39, Canvas().outgoingKnots[39].xy[0]);

    // Frames slower than 400 ms: the queue goes in several messages.
    const uint32_t id = Canvas().currentStrokeId;
    CompassCanvasSendKnots(&Canvas(), 1200);
    const std::vector<GameStateSent> sent = Drawings();
    ASSERT_EQ(3u, sent.size());
    const uint32_t counts[] = { 16, 16, 8 };
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_EQ(id, sent[k].Word(1)) << k;
        EXPECT_EQ(counts[k], sent[k].Word(2)) << k;
    }
    EXPECT_EQ(16u, sent[1].Word(3));  // x of knot 16
    EXPECT_EQ(0u, Canvas().outgoingKnots.Count());

    // The end's knot is queued; a new stroke waits until it is sent.
    CompassCanvasEndStroke(&Canvas(), { 96 * 40, 0 });
    EXPECT_EQ(1u, Canvas().outgoingKnots.Count());
    CompassCanvasBeginStroke(&Canvas(), { 0, 0 }, m_now);
    EXPECT_EQ(id, Canvas().currentStrokeId);
    EXPECT_FALSE(Canvas().drawing);
}

TEST_F(CompassCanvasTest, PingsAreEightAtMostLiveThreeSecondsAndFarOnesSitOnTheRim) {
    StandInLogClear();
    FrameShow(m_frame, false);
    CompassCanvasAddPing(&Canvas(), { 0, 0 }, COMPASS_PING_RED, 0);
    EXPECT_EQ(0u, CompassTestSoundsPlayed());  // only while the compass is shown
    FrameShow(m_frame, true);
    CompassCanvasAddPing(&Canvas(), { 6000, 0 }, 0xFF00FF00, 0);
    EXPECT_EQ(1u, CompassTestSoundsPlayed());
    for (int k = 0; k < 9; ++k)
        CompassCanvasAddPing(&Canvas(), { 0, 0 }, COMPASS_PING_RED, 0);
    EXPECT_EQ(8u, Canvas().pings.Count());
    Update(500);
    const GrMatrix & icon = World(Canvas().pings[1].icon);
    EXPECT_NEAR((0.375f + 0.5f) * 256, icon.m[0][3], 1e-3f);
    EXPECT_NEAR(128 + 25.6f, icon.m[1][3], 1e-3f);
    EXPECT_NEAR(19.2f, icon.m[0][0], 1e-3f);
    // The ring fades with the square of the phase.
    EXPECT_EQ((uint32_t) (255 * 0.75f), GrModelFromHandle(Canvas().pings[1].ring)->m_submodel[0].color >> 24);
    Update(2400);
    EXPECT_EQ(8u, Canvas().pings.Count());
    Update(200);
    EXPECT_EQ(0u, Canvas().pings.Count());

    // A member's agent ping follows the agent and is twice the size.
    AgentTestReset();
    Character(61, { 450, 0, 0, nullptr }, Side::ALLY, false);
    const uint32_t call[3] = { 4, 61, 0 };
    Send(0x10000113, (void *) call);
    ASSERT_EQ(1u, Canvas().pings.Count());
    Update(100);
    EXPECT_EQ(450.0f, Canvas().pings[0].world.x);
    AgentTestReset();
    Update(100);
    EXPECT_EQ(0u, Canvas().pings.Count());
}

TEST_F(CompassCanvasTest, KnotsAreCappedPerStrokeAndInAllSoTheRibbonKeepsSixteenBitIndices) {
    // Members' knots are the server's: a long stroke keeps its newest knots,
    // many strokes together drop the oldest, and an empty message adds nothing.
    std::vector<std::array<int32_t, 2>> many(300);
    for (unsigned k = 0; k < many.size(); ++k)
        many[k] = { (int32_t) (k % 40), (int32_t) (k / 40) };
    const auto * knots = (const int32_t (*)[2]) many.data();
    CompassCanvasAddMemberKnots(&Canvas(), 9, 1, 0, knots, m_now);
    EXPECT_FALSE(CompassCanvasFindStroke(Canvas(), 9, 1));
    CompassCanvasAddMemberKnots(&Canvas(), 9, 1, 300, knots, m_now);
    const CompassStroke * first = CompassCanvasFindStroke(Canvas(), 9, 1);
    ASSERT_TRUE(first);
    ASSERT_EQ(COMPASS_KNOTS_PER_STROKE, first->knots.Count());
    EXPECT_EQ(44 % 40 * 96.0f, first->knots[0].x);  // knot 44 is the oldest kept
    Update(100);
    for (uint32_t id = 2; id <= 12; ++id) {
        CompassCanvasAddMemberKnots(&Canvas(), 9, id, 300, knots, m_now);
        Update(10);
    }
    unsigned total = 0;
    for (const CompassStroke * stroke = Canvas().strokes.Head(); stroke; stroke = Canvas().strokes.Next(stroke))
        total += stroke->knots.Count();
    EXPECT_EQ(COMPASS_KNOTS_IN_ALL, total);
    EXPECT_FALSE(CompassCanvasFindStroke(Canvas(), 9, 1)) << "the oldest stroke gave way";
    Update(1000);
    EXPECT_LT(Canvas().vertexCount, 65536u);
    EXPECT_EQ(Canvas().vertexCount, CompassTestVertices(Canvas().strokeGeometry).size());
}

TEST_F(CompassCanvasTest, APressAndReleaseOnTheRadarWithoutMovingPings) {
    FrameMouseMsg mouse = {};
    mouse.x = 150, mouse.y = 160;
    Send(FRAME_MSG_MOUSE_DOWN, &mouse);
    EXPECT_TRUE(Canvas().drawing);
    Send(FRAME_MSG_MOUSE_UP, &mouse);
    EXPECT_FALSE(Canvas().drawing);
    ASSERT_EQ(1u, Canvas().pings.Count());
    const MathVec2 world = CompassPointToWorld(*CompassGet(m_frame), { 150, 160 });
    EXPECT_FLOAT_EQ(world.x, Canvas().pings[0].world.x);
    EXPECT_FLOAT_EQ(world.y, Canvas().pings[0].world.y);
    // Another button draws nothing.
    mouse.button = 1;
    Send(FRAME_MSG_MOUSE_DOWN, &mouse);
    EXPECT_FALSE(Canvas().drawing);
}

} // namespace
