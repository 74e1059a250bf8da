// The drag-model control: the model it shows, its references, and the mouse
// passing through it.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctldragmodel.h"
#include "engine/gr/grbuild.h"

namespace {

class CtlDragModel : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        HGrMaterial material = GrMaterialCreateSolid(0xffffffff, 0x3e0, 0);
        model                = FrameModelBuildQuad({ 0, 0, 10, 10 }, material, { 0, 0 }, { 1, 1 });
        HandleClose(material);
    }
    void TearDown () override {
        HandleClose(model);
        CtlFixture::TearDown();
    }
    int32_t Refs () const { return GrModelFromHandle(model)->RefCount(); }

    HGrModel model = nullptr;
};

TEST_F(CtlDragModel, ItShowsItsModelAndReleasesItWhenReplaced) {
    const int32_t   alone = Refs();
    CtlDragModelSet set   = { model };
    FrameId         drag  = Control("D", CtlDragModelProc, 0, { 10, 10 }, { 20, 20 }, &set);
    EXPECT_EQ(alone + 1, Refs()) << "a reference of its own";
    Step();
    ASSERT_EQ(1u, Layer(drag, 4).Count());
    EXPECT_EQ(GrModelFromHandle(model), GrModelFromHandle(Layer(drag, 4)[0]));

    CtlDragModelSet none = { nullptr };
    FrameSendMsg(drag, CTL_DRAGMODEL_MSG_SET_MODEL, &none, nullptr);
    Step();
    for (unsigned layer = 0; layer < FRAME_CONTENT_LAYERS; ++layer)
        EXPECT_EQ(0u, Layer(drag, layer).Count()) << layer;
    EXPECT_EQ(alone, Refs()) << "the old reference released";

    FrameSendMsg(drag, CTL_DRAGMODEL_MSG_SET_MODEL, &set, nullptr);
    FrameDestroy(drag);
    Step();
    EXPECT_EQ(alone, Refs()) << "destruction releases it";
}

TEST_F(CtlDragModel, TheMousePassesThroughIt) {
    FrameId         below = Make("U", { 0, 0 }, { 100, 100 }, parent);
    CtlDragModelSet set   = { model };
    FrameId         drag  = Control("D", CtlDragModelProc, 0, { 10, 10 }, { 50, 50 }, &set);
    EXPECT_EQ(0u, FrameHitTest(drag, { 30, 30 }));
    MoveTo({ 30, 30 });
    EXPECT_EQ(below, FrameGetFrameUnderMouse());
}

} // namespace
