// The mission picture: which file or colour a map shows, the download it
// asks for, its children by style and its square measure.

#include "client/ui/uimissionpicture.h"

#include "client/const/constmission.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/tests/uitest.h"
#include "engine/controls/ctlimage.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/img/img.h"
#include "testing/gamestatetest.h"

#include <cstring>

namespace {

constexpr unsigned MISSION_PICTURE_WITH_FILE = 601;  // its picture: 301601
constexpr unsigned MISSION_PICTURE_NO_FILE   = 55;

// The caption's coded text (691) needs the text context.
class UiMissionPictureTest : public CtlTextFixture {
protected:
    UiMissionPictureTest () { m_stringsPerFile = 1024; }
    void SetUp () override {
        CtlTextFixture::SetUp();
        GameStateAccount().downloads.clear();
    }
    FrameId Picture (unsigned missionId, uint32_t styles = 0) {
        FrameId picture = 0;
        InText([&] {
            picture = Control("M", UiMissionPictureProc, styles, { 10, 10 }, { 128, 128 },
                              (const void *) (uintptr_t) missionId);
        });
        return picture;
    }
    // The material the image child draws after the next paint, or null.
    HGrModel Drawn (FrameId picture) {
        const FrameId image = FrameGetChild(picture, UI_MISSION_PICTURE_CHILD_IMAGE);
        FrameInvalidate(image);
        Step();
        const TArray<HGrModel> & models = Layer(image, 5);
        return models.Count() ? models[0] : nullptr;
    }
    static bool IsSolid (HGrModel model, uint32_t color) {
        const CGrMaterial * material = GrModelFromHandle(model)->m_submodel[0].material;
        const auto * data = static_cast<const CIGrTexture2dData *>(IGrTextureGetData(material->m_textureSet->m_textures[0]));
        int          format = 0;
        uint8_t               block[16];
        GrImageColorToDxtBlock(color, &format, block);
        return data && data->m_bits && !memcmp(ImgLevels(data->m_bits)[0], block, format == GR_FORMAT_DXT1 ? 8 : 16);
    }
};

TEST_F(UiMissionPictureTest, AMapShowsItsFileMapZeroTheDefaultAndNoFileMagenta) {
    struct Case {
        unsigned missionId;
        uint32_t fileId;
    };
    const Case cases[] = {
        { 0, 164483 },
        { MISSION_PICTURE_WITH_FILE, 301601 },
    };
    for (const Case & c : cases) {
        const FrameId picture = Picture(c.missionId);
        HGrModel      model   = Drawn(picture);
        ASSERT_TRUE(model) << c.missionId;
        EXPECT_EQ(c.fileId, UiTestArtId(model));
        ASSERT_EQ(1u, GameStateAccount().downloads.size());
        EXPECT_EQ(std::vector<uint32_t>{ c.fileId }, GameStateAccount().downloads[0].ids);
        EXPECT_EQ(0x10u, GameStateAccount().downloads[0].flags);
        GameStateAccount().downloads.clear();
        InText([&] { FrameDestroy(picture); });
    }
    const FrameId none  = Picture(MISSION_PICTURE_NO_FILE);
    HGrModel      model = Drawn(none);
    ASSERT_TRUE(model);
    EXPECT_TRUE(IsSolid(model, 0xffff00ff));
    EXPECT_TRUE(GameStateAccount().downloads.empty()) << "nothing to fetch";
}

TEST_F(UiMissionPictureTest, CreatedWithoutAMapItStaysEmptyUntilItGetsOne) {
    const FrameId picture = Picture(MISSIONS);
    EXPECT_FALSE(Drawn(picture));
    EXPECT_TRUE(GameStateAccount().downloads.empty());
    FrameSendMsg(picture, UI_MISSION_PICTURE_MSG_SET, FrameMsgFromValue(0), nullptr);
    HGrModel model = Drawn(picture);
    ASSERT_TRUE(model);
    EXPECT_EQ(164483u, UiTestArtId(model));
    FrameSendMsg(picture, UI_MISSION_PICTURE_MSG_SET, FrameMsgFromValue(MISSIONS + 5), nullptr);
    model = Drawn(picture);
    ASSERT_TRUE(model);
    EXPECT_TRUE(IsSolid(model, 0xffff00ff)) << "a map the tables do not know shows no picture";
}

TEST_F(UiMissionPictureTest, StylesLeaveOutBorderAndCaption) {
    struct Case {
        uint32_t styles;
        bool     border;
        bool     caption;
    };
    const Case cases[] = {
        { 0, true, true },
        { UI_MISSION_PICTURE_STYLE_NO_BORDER, false, true },
        { UI_MISSION_PICTURE_STYLE_NO_CAPTION, true, false },
        { UI_MISSION_PICTURE_STYLE_NO_BORDER | UI_MISSION_PICTURE_STYLE_NO_CAPTION, false, false },
    };
    for (const Case & c : cases) {
        const FrameId picture = Picture(MISSIONS, c.styles);
        const FrameId image   = FrameGetChild(picture, UI_MISSION_PICTURE_CHILD_IMAGE);
        ASSERT_TRUE(image);
        EXPECT_TRUE(FrameHasClass(image, CtlImgProc));
        EXPECT_EQ(c.border, FrameHasClass(image, UiCtlPanelProc)) << c.styles;
        EXPECT_EQ(c.caption, FrameGetChild(picture, UI_MISSION_PICTURE_CHILD_CAPTION) != 0) << c.styles;
        InText([&] { FrameDestroy(picture); });
    }
}

TEST_F(UiMissionPictureTest, ItMeasuresASquareOfTheShorterSide) {
    const FrameId picture = Picture(MISSIONS);
    EXPECT_EQ("120 120", Text(FrameMeasure(picture, { 300, 120 })));
    EXPECT_EQ("80 80", Text(FrameMeasure(picture, { 80, 300 })));
}

} // namespace
