// The 3-D doll on a player body whose skeleton carries the parts' attach
// points: its messages, the zoom, the camera and lights, the late focus and
// the ring's material, drawn on the recording back end.

#include "client/ui/game/gmdoll.h"
#include "client/ui/game/tests/gmdolltest.h"

#include "client/char/charcli.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/gr/gr.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "testing/cpsplayertest.h"
#include "testing/gamestatetest.h"
#include "testing/testlog.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class GmDollTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceValidate(m_device);
        FrameRectSetScreenSize(640, 480);
        // The skeleton goes through a file, as the body helper takes it.
        const std::filesystem::path path = std::filesystem::path(TestDataDir()) / "gmdoll_body.mdl";
        std::vector<uint8_t>        model, collision;
        std::string                 error;
        ASSERT_TRUE(WorldModelWrite(GM_DOLL_TEST_SKELETON, &model, &collision, &error)) << error;
        std::ofstream(path, std::ios::binary).write((const char *) model.data(), (std::streamsize) model.size());
        m_body = std::make_unique<CpsTestPlayerBody>(0, 3, path.wstring());
        ASSERT_TRUE(m_body->Ready());
        ASSERT_TRUE(GmDollTestWriteParts(nullptr));
    }
    void TearDown () override {
        if (m_doll)
            FrameDestroy(m_doll);
        ModelSetShaderQuality(0);
        GrDeviceSendCommands(m_device);
        FrameFreeModelCache();
        m_body.reset();
        ModelShutdown();
        HandleClose(m_device);
        GameStateTest::TearDown();
    }

    FrameId Doll (uint32_t styles = 0) {
        m_doll = FrameCreate(m_root, styles, 1, GmDollProc, nullptr, nullptr);
        FrameSetRect(m_doll, { 0, 0 }, { 200, 300 });
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_APPEARANCE, (void *) &GM_DOLL_TEST_APPEARANCE, nullptr);
        return m_doll;
    }
    // Frames of the whole screen, each drawing the doll.
    void Render (unsigned frames = 1, float seconds = 0.016f) {
        for (unsigned i = 0; i < frames; ++i) {
            FrameRectLayoutPass();
            CpsUpdate();
            FrameContentUpdate(seconds);
            FrameCacheRender(seconds);
            GrDeviceSendCommands(m_device);
        }
    }
    GmDollState State () const { return GmDollGetState(m_doll); }
    void Camera (uint32_t part) {
        const GmDollCamera camera = { 1, 0, part };
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
    }
    void View (uint32_t part, uint32_t snap) {
        const GmDollView view = { part, snap };
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
    }
    void Mouse (unsigned msgId, float dx, float dy, uint32_t button = 0, uint32_t buttonState = 1) {
        FrameMouseMsg mouse = { button, 0, dx, dy, 1, buttonState, 0 };
        FrameMsgSend(FrameLookup(m_doll), msgId, &mouse, nullptr);
    }
    uint32_t MouseFlags () const { return FrameLookup(m_doll)->mouse.m_flags; }

    HGrDevice                          m_device = nullptr;
    std::unique_ptr<CpsTestPlayerBody> m_body;
    FrameId                            m_doll = 0;
};

TEST_F(GmDollTest, FadeItemsMouseFlagsAndHiddenItems) {
    Doll(GM_DOLL_STYLE_BACKGROUND);
    Render(2);
    ASSERT_TRUE(ModelIsLoaded(State().model));
    const float half = 0.5f;
    FrameSendMsg(m_doll, GM_DOLL_MSG_SET_FADE, (void *) &half, nullptr);
    EXPECT_EQ(127u, ModelResolve(State().model, "model")->m_opacity);
    Render();
    EXPECT_EQ(127u, GrModelFromHandle(State().ring)->m_submodel[0].color >> 24) << "the ring at half opacity";

    struct Case {
        uint32_t rotate, part, flags;
    } cases[] = { { 1, 14, 21 }, { 0, 14, 17 }, { 1, 9, 55 }, { 0, 9, 51 } };
    for (const Case & c : cases) {
        const GmDollCamera camera = { c.rotate, 0, c.part };
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
        EXPECT_EQ(c.flags, MouseFlags()) << c.rotate << " " << c.part;
    }

    const GmDollItem item = { 0, 4, 7 };
    FrameSendMsg(m_doll, GM_DOLL_MSG_SET_ITEM, (void *) &item, nullptr);
    FrameDestroy(m_doll);
    Doll(GM_DOLL_STYLE_NO_ITEMS);
    const GmDollItem ignored = { 55, 4, 7 };
    FrameSendMsg(m_doll, GM_DOLL_MSG_SET_ITEM, (void *) &ignored, nullptr);
    EXPECT_EQ(0u, State().items[4]) << "items are ignored with the style";
}

// A fade sent while the body still loads holds once it has loaded: a doll
// faded out stays out.
TEST_F(GmDollTest, AFadeHoldsOnABodyThatLoadsLater) {
    Doll();
    const float out = 0;
    FrameSendMsg(m_doll, GM_DOLL_MSG_SET_FADE, (void *) &out, nullptr);
    ASSERT_FALSE(ModelIsLoaded(State().model)) << "the body is not combined yet";
    Render(2);
    ASSERT_TRUE(ModelIsLoaded(State().model));
    EXPECT_EQ(0u, ModelResolve(State().model, "model")->m_opacity);
}

TEST_F(GmDollTest, FocusBeforeTheModelLoadsWaitsForItsFirstPose) {
    Doll();
    View(GM_DOLL_PART_MAIN_HAND, 1);
    EXPECT_EQ(GM_DOLL_PART_MAIN_HAND, State().pendingPart) << "the body is not combined yet";
    EXPECT_EQ(14u, State().lastPart);
    Render(3);
    const GmDollState state = State();
    EXPECT_EQ(14u, state.pendingPart);
    EXPECT_EQ(GM_DOLL_PART_MAIN_HAND, state.lastPart);
    // Snapped: the look-at point is the hand's on the body's scale, lifted
    // by the part's offset.
    const float scale = ModelGetScale(state.model);
    EXPECT_FLOAT_EQ(10 * scale, state.target.x);
    EXPECT_FLOAT_EQ(-30 * scale - 3.7f, state.target.z);
    EXPECT_FLOAT_EQ(0.42f, state.fov);
}

TEST_F(GmDollTest, ZoomOnlyWithAPartAndWithinTheWholeRange) {
    Doll();
    Render(3);
    Camera(14);
    const float yaw = State().yaw;
    Mouse(FRAME_MSG_MOUSE_WHEEL, 0, 0, 1200);
    Mouse(FRAME_MSG_MOUSE_DELTA, 0, 300);
    EXPECT_EQ(0.0f, State().blend) << "no part: no zoom";
    Mouse(FRAME_MSG_MOUSE_DELTA, 50, 0);
    EXPECT_FLOAT_EQ(yaw - 0.1f, State().yaw) << "horizontal drags still turn";
    Mouse(FRAME_MSG_MOUSE_DELTA, 50, 0, 0, 2);
    EXPECT_FLOAT_EQ(yaw - 0.1f, State().yaw) << "not with the middle button";

    Camera(GM_DOLL_PART_LEGS);
    Mouse(FRAME_MSG_MOUSE_WHEEL, 0, 0, 1200);
    EXPECT_EQ(1.0f, State().blend);
    EXPECT_EQ(1.0f, State().blendTarget);
    EXPECT_FLOAT_EQ(0.5f, State().fov) << "all the way in frames the part";
    Mouse(FRAME_MSG_MOUSE_WHEEL, 0, 0, (uint32_t) -100);
    EXPECT_FLOAT_EQ(0.8f, State().blend);
    Mouse(FRAME_MSG_MOUSE_DELTA, 0, -5000);
    EXPECT_EQ(0.0f, State().blend);
    EXPECT_FLOAT_EQ(0.90757126f, State().fov) << "all the way out shows the whole body";
}

TEST_F(GmDollTest, EyeHeadFieldOfViewAndLights) {
    Doll();
    Render(3);
    GmDollState state = State();
    const MathVec3 d = { state.eye.x - state.target.x, state.eye.y - state.target.y, state.eye.z - state.target.z };
    EXPECT_NEAR(110.0f, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.001f);
    EXPECT_FLOAT_EQ(-13.405627f, d.z) << "above the look-at point, z down";

    // The head: no target point, so its size is from the top of axis 1 to
    // the head's point.
    Camera(GM_DOLL_PART_HEAD);
    View(GM_DOLL_PART_HEAD, 1);
    const float scale  = ModelGetScale(state.model);
    const float spread = std::fabs(-scale * 70 - -40 * scale) * 0.7f;
    EXPECT_LT(0.17453294f, 2 * std::atan2(spread, 110.0f)) << "wider than the narrowest view";
    EXPECT_FLOAT_EQ(2 * std::atan2(spread, 110.0f), State().fov);

    for (unsigned quality : { 0u, 1u }) {
        ModelSetShaderQuality(quality);
        Render();
        GrLightState light;
        GrLightGetState(State().lights[0], &light);
        const float k = quality ? 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(0xd1 * 0.347f * 1.5f * k / 255, light.color[0]) << quality;
        EXPECT_FLOAT_EQ(0x62 * 1.0f * k / 255, light.color2[0]) << quality;
    }
}

// Item ids past the composite data's records are logged by the composite:
// the log shows which ids reached it.
TEST_F(GmDollTest, ItemIdsBelowTheLimitReachThePlayerAndTheScaledStyleSizesTheBody) {
    Doll(GM_DOLL_STYLE_SCALED);
    CTestLogLines log;
    for (uint32_t id : { 3803u, 3802u }) {
        const GmDollItemId set = { id, 1, 5 };
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_ITEM_ID, (void *) &set, nullptr);
        EXPECT_EQ(id < 3803 ? 1u : 0u, log.Count(L"is not an item")) << id;
    }
    EXPECT_FLOAT_EQ(72.0f / 70, ModelGetScale(State().model)) << "axis 0 is 70 high";
}

// Materials are pooled: a ring on the two layers shares the plain ring's.
TEST_F(GmDollTest, OpaqueRingTakesThePassesOnlyWhenTheDeviceValidatesThem) {
    auto material = [](FrameId doll) { return GrModelFromHandle(GmDollGetState(doll).ring)->m_submodel[0].material; };
    const FrameId plain = FrameCreate(m_root, GM_DOLL_STYLE_BACKGROUND, 2, GmDollProc, nullptr, nullptr);
    for (bool valid : { true, false }) {
        DdiRecSetResult(DDI_CMD_VALIDATE_SHADER, valid ? DDI_OK : DDI_ERR_FAILED);
        Doll(GM_DOLL_STYLE_BACKGROUND | GM_DOLL_STYLE_OPAQUE);
        EXPECT_EQ(valid, material(m_doll) != material(plain)) << valid;
        FrameDestroy(m_doll);
        m_doll = 0;
    }
    FrameDestroy(plain);
}

} // namespace
