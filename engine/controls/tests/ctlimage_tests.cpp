// The image and image-list controls: fitting and cropping, point mapping,
// measuring, image lists and the mouse once enabled.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctlimage.h"
#include "engine/gr/grbuild.h"

namespace {

class CtlImage : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        material = GrMaterialCreateSolid(0xffffffff, 0x3e0, 0);
    }
    void TearDown () override {
        HandleClose(material);
        CtlFixture::TearDown();
    }
    // A 100 x 100 image control at (10, 10) showing a 200 x 100 picture.
    FrameId Image (uint32_t styles, MathVec2 natural = { 200, 100 }) {
        FrameId id = Control("I", CtlImgProc, styles, { 10, 10 }, { 100, 100 });
        CtlImgSetImage(id, material, natural, { 1, 1 }, { 0, 0 });
        Step();
        return id;
    }
    static MathVec2 Map (FrameId id, unsigned msgId, float x, float y) {
        MathVec2       result = { -1, -1 };
        CtlImgPointMsg point  = { x, y, &result };
        FrameSendMsg(id, msgId, &point, nullptr);
        return result;
    }

    HGrMaterial material = nullptr;
};

TEST_F(CtlImage, FittingCroppingAndStretching) {
    const struct { uint32_t styles; const char * quad; const char * tex; const char * centre; } cases[] = {
        { CTL_IMG_STYLE_FIT, "0 25 100 75", "0 0 1 1", "0.5 0.5" },
        { CTL_IMG_STYLE_CROP, "0 0 100 100", "0.25 0 0.75 1", "0.5 0.5" },
        { CTL_IMG_STYLE_CROP_ANCHORED, "0 0 100 100", "0 0 0.5 1", "0.25 0.5" },
        { 0, "0 0 100 100", "0 0 1 1", "0.5 0.5" },
    };
    for (const auto & c : cases) {
        FrameId id = Image(c.styles);
        ASSERT_EQ(1u, Layer(id, 5).Count()) << c.styles;
        EXPECT_EQ(c.quad, Text(Bounds(Layer(id, 5)[0]))) << c.styles;
        EXPECT_EQ(c.tex, Text(TexBounds(Layer(id, 5)[0]))) << c.styles;
        EXPECT_EQ(c.centre, Text(Map(id, CTL_IMG_MSG_TO_PICTURE, 50, 50))) << c.styles;
        FrameDestroy(id);
    }
    FrameId crop = Image(CTL_IMG_STYLE_CROP);
    EXPECT_EQ("-50 100", Text(Map(crop, CTL_IMG_MSG_TO_FRAME, 0, 0))) << "the picture's top-left, beyond the frame";
    EXPECT_EQ("150 0", Text(Map(crop, CTL_IMG_MSG_TO_FRAME, 1, 1)));
}

TEST_F(CtlImage, APictureWithoutHeightIsNeitherFittedNorCropped) {
    for (uint32_t styles : { (uint32_t) CTL_IMG_STYLE_FIT, (uint32_t) CTL_IMG_STYLE_CROP }) {
        FrameId id = Image(styles, { 200, 0 });
        ASSERT_EQ(1u, Layer(id, 5).Count());
        EXPECT_EQ("0 0 100 100", Text(Bounds(Layer(id, 5)[0])));
        FrameDestroy(id);
    }
    FrameId none = Control("N", CtlImgProc, 0, { 10, 10 }, { 100, 100 });
    Step();
    EXPECT_EQ(0u, Layer(none, 5).Count()) << "no material, nothing drawn";
    EXPECT_EQ("0 0", Text(Map(none, CTL_IMG_MSG_TO_PICTURE, 50, 50))) << "no area yet";
}

TEST_F(CtlImage, MeasuringShrinksWithTheAspectKept) {
    FrameId id = Image(0, { 64, 32 });
    EXPECT_EQ("32 16", Text(FrameMeasure(id, { 32, 100 })));
    EXPECT_EQ("20 10", Text(FrameMeasure(id, { 100, 10 })));
    EXPECT_EQ("64 32", Text(FrameMeasure(id, { 0, 0 })));
}

TEST_F(CtlImage, TheMouseReachesItOnlyOnceEnabled) {
    FrameId id = Image(0);
    Click({ 50, 50 });
    EXPECT_EQ("", Notes()) << "transparent";
    FrameSetMouseFlags(id, FRAME_MOUSE_DEFAULT, 0);
    const FrameMouseMsg * pressed = nullptr;
    onNote = [&](const FrameNotifyMsg & note) {
        if (note.notifyId == CTL_IMG_NOTIFY_PRESS)
            pressed = (const FrameMouseMsg *) note.value;
        else
            EXPECT_EQ(CTL_IMG_NOTIFY_HOVER, note.notifyId);
    };
    MoveTo({ 50, 50 });
    EXPECT_EQ("I 6 1", Notes());
    Down(0, { 50, 50 });
    ASSERT_EQ(1u, notes.size());
    ASSERT_TRUE(pressed) << "the press record itself";
    EXPECT_EQ(0u, pressed->button);
    Notes();
    onNote = nullptr;
    Up(0, { 50, 50 });
    MoveTo({ 400, 400 });
    EXPECT_EQ("I 6", Notes());
}

TEST_F(CtlImage, TheImageListControl) {
    FrameId empty = Control("E", CtlImageListProc, 0, { 10, 10 }, { 50, 50 });
    Step();
    EXPECT_EQ(0u, Layer(empty, 5).Count());
    EXPECT_EQ("0 0", Text(FrameMeasure(empty, { 0, 0 })));
    EXPECT_EQ(CTL_IMAGELIST_NONE, CtlImageListGetIndex(empty));
    EXPECT_EQ(nullptr, CtlImageListGetImage(empty).imageList);
    EXPECT_ASSERT(FrameSendMsg(empty, CTL_IMAGELIST_MSG_SET_INDEX, FrameMsgFromValue(0), nullptr), "m_imageList");
    EXPECT_ASSERT(CtlImageListSetImage(empty, nullptr, 0), "image.imageList");

    HFrameImageList   list  = FrameImageListCreate(GR_FORMAT_ARGB_8888, 7, 0, { 16, 8 });
    CtlImageListImage image = { list, FrameImageListAlloc(list) };
    FrameId           shown = Control("L", CtlImageListProc, 0, { 100, 10 }, { 50, 50 }, &image);
    HandleClose(list);  // the control keeps its own reference
    Step();
    ASSERT_EQ(1u, Layer(shown, 5).Count());
    EXPECT_EQ("0 0 50 50", Text(Bounds(Layer(shown, 5)[0])));
    EXPECT_EQ("16 8", Text(FrameMeasure(shown, { 0, 0 })));
    CtlImageListImage got = CtlImageListGetImage(shown);
    ASSERT_TRUE(got.imageList);
    EXPECT_EQ(image.index, got.index);
    EXPECT_EQ("16 8", Text(FrameImageListGetDims(got.imageList)));
    HandleClose(got.imageList);
}

} // namespace
