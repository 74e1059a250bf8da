// The 3D model view over a model without its file and the recording back end: its
// assertions, the light that is not made and what one render does to the device
// and the transform stacks.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctl3dmodel.h"
#include "engine/controls/ctlinstance.h"
#include "engine/gr/gr.h"
#include "engine/gr/grxform.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/model/modelinst.h"
#include "testing/standintest.h"

#include <algorithm>

namespace {

class CtlModelView : public CtlFixture {
protected:
    FrameId View () {
        return Control("V", CtlModelViewProc, FRAME_STYLE_UNIT_POINTS, { 50, 50 }, { 200, 200 });
    }
    static void Light (FrameId view, float intensity, float second) {
        const uint8_t white[3] = { 255, 255, 255 };
        CtlModelViewSetLight(view, { 0, 0, 1 }, white, intensity, white, second);
    }
    static void Render (FrameId view) {
        FrameMsgRender render = { 0.25f, { 0, 0, 1, 1 } };
        FrameMsgSend(FrameLookup(view), FRAME_MSG_RENDER, &render, nullptr);
    }
    static size_t Count (const std::vector<std::string> & lines, const std::string & line) {
        return (size_t) std::count(lines.begin(), lines.end(), line);
    }
};

TEST_F(CtlModelView, RenderingNeedsAModelAndALight) {
    FrameId view = View();
    EXPECT_ASSERT(Render(view), "m_model");
    CtlModelViewSetModel(view, L"hero.mdl");
    Light(view, 0, 0);
    EXPECT_ASSERT(Render(view), "m_light");
    void *      taken = &taken;
    FrameMsgHdr again = { view, FRAME_MSG_CREATE, &taken, 0, 0, 0 };
    EXPECT_ASSERT(CtlModelViewProc(again, nullptr, nullptr), "!*hdr.param");
    EXPECT_TRUE(ModelDataIsCached(MODEL_DATA_SKELETON, L"hero.mdl"));
    FrameDestroy(view);
}

TEST_F(CtlModelView, ARenderClearsLightsAndRestoresTheDeviceState) {
    // Frames rendered before and after the view see the same transforms.
    std::map<FrameId, std::pair<GrMatrix, GrMatrix>> seen;
    auto inner  = log.handler;
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.msgId == FRAME_MSG_RENDER)
            seen[hdr.frameId] = { *GrTransformGetMatrix(GR_TRANSFORM_PROJECTION), *GrTransformGetMatrix(GR_TRANSFORM_VIEW) };
        return inner(hdr, msg, reply, result);
    };
    FrameId before = Make("A", { 0, 0 }, { 10, 10 }, parent, FRAME_STYLE_UNIT_POINTS);
    FrameId view   = View();
    FrameId after  = Make("Z", { 300, 0 }, { 10, 10 }, parent, FRAME_STYLE_UNIT_POINTS);
    CtlModelViewSetEye(view, { 0, -10, 0 });
    CtlModelViewSetModel(view, L"hero.mdl");
    Light(view, 1, 0.5f);
    // A model without its file has no sequences to play.
    CtlModelViewPlaySequence(view, 3, 1);

    DdiRecClearTrace();
    Step(16);
    ASSERT_TRUE(seen.count(before) && seen.count(after));
    EXPECT_EQ(0, memcmp(&seen[before].first, &seen[after].first, sizeof(GrMatrix)));
    EXPECT_EQ(0, memcmp(&seen[before].second, &seen[after].second, sizeof(GrMatrix)));
    const std::string trace = DdiRecTrace();
    EXPECT_NE(trace.find("CLEAR 2 0x00000000"), std::string::npos) << trace;
    EXPECT_NE(trace.find("SET_FOG 0x00000000 0 0"), std::string::npos) << trace;

    FrameDestroy(view);
}

// The template's slot check for control messages.
TEST_F(CtlModelView, ControlMessagesNeedTheInstance) {
    FrameId view = View();
    CtlModelViewSetTarget(view, { 1, 2, 3 });
    void *      empty = nullptr;
    FrameMsgHdr hdr   = { view, CTL_MODELVIEW_MSG_SET_EYE, &empty, 0, 0, 0 };
    MathVec3 eye = {};
    EXPECT_ASSERT(CtlModelViewProc(hdr, &eye, nullptr), "hdr.param == NULL || *hdr.param != NULL");
    EXPECT_ASSERT(CtlInstance::Ptr(hdr), "*hdr.param");
    FrameDestroy(view);
}

} // namespace
