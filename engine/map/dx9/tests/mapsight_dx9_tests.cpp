// The sight tests' synthetic map on the real Direct3D 9 device: bloated,
// loaded and drawn as the game view draws it, read back from the screen.

#include "engine/map/dx9/tests/mapdx9test.h"

#include "base/rtl/file.h"
#include "engine/map/sight/tests/sightmaptext.h"
#include "engine/model/mdlload.h"
#include "testing/qvtest.h"
#include "testing/world/worldmap.h"
#include "testing/world/worldmodel.h"

#include <filesystem>

namespace {

constexpr int      SIGHTSHOT_WIDTH  = 64;
constexpr int      SIGHTSHOT_HEIGHT = 48;
constexpr uint32_t SIGHTSHOT_CLEAR  = 0xFF0000FF;

class MapSightDx9 : public MapDx9Test {
protected:
    void SetUp () override {
        const std::filesystem::path dir = std::filesystem::path(TestDataDir()) / "mapsight_dx9";
        std::error_code             ignored;
        std::filesystem::remove_all(dir, ignored);
        std::filesystem::create_directories(dir);
        m_archive = ArchiveOpen((dir / "archive.dat").wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
        OpenMapDevice(SIGHTSHOT_WIDTH, SIGHTSHOT_HEIGHT);
    }
    void TearDown () override {
        MapDx9Test::TearDown();
        ArchiveSetDefault(nullptr);
        if (m_archive)
            HandleClose(m_archive);
    }
    static void Put (uint32_t fileId, unsigned stream, const std::vector<uint8_t> & bytes) {
        HFile file = ArchiveOpenFile(nullptr, fileId, stream, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, bytes.data(), (unsigned) bytes.size());
        HandleClose(file);
    }

    HArchive m_archive = nullptr;
};

} // namespace

// From the south-west over the first wall: the ground fills the frame up to
// the horizon, and the map is ours, not the default one.
TEST_F(MapSightDx9, TheSyntheticMapDrawsAFrame) {
    for (const SightMapModel & model : SightMapModels()) {
        std::vector<uint8_t> bytes, collision;
        std::string          error;
        ASSERT_TRUE(WorldModelWrite(model.text, &bytes, &collision, &error)) << error;
        Put(model.fileId, 0, bytes);
        Put(model.fileId, MODEL_STREAM_COLLISION, collision);
        Put(model.fileId, MODEL_STREAM_EXPANDED, bytes);
    }
    std::vector<uint8_t> stripped;
    std::string          error;
    ASSERT_TRUE(WorldMapWrite(SIGHT_MAP, &stripped, &error)) << error;
    ASSERT_TRUE(MapBloatFile(SIGHT_MAP_ID, (unsigned) stripped.size(), stripped.data(), nullptr, nullptr, 0));
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, SIGHT_MAP_ID);
    ASSERT_EQ(1, MapLoad(path, 0, nullptr, 0));
    MapRect rect;
    MapGetRect(&rect);
    ASSERT_EQ(3072.0f, rect.x1) << "our map, not the default one";

    // Props make their models on their first draw: the third frame shows them.
    const MathVec3   eye = { 600, 600, -400 }, target = { 1000, 1000, 0 }, up = { 0, 0, -1 };
    TArray<HGrModel> models;
    for (unsigned frame = 0; frame < 3; ++frame) {
        MathVec3 dir;
        MapUpdate(0.05f, eye, target, up, &dir);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, up);
        models.SetCount(0);
        MapDraw(0.05f, &models, nullptr, nullptr, nullptr);
    }
    ASSERT_GT(models.Count(), 0u);
    GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &SIGHTSHOT_CLEAR);
    GrDeviceRenderModels(m_device, models.Count(), models.Ptr(), 0);
    std::vector<uint32_t> pixels(SIGHTSHOT_WIDTH * SIGHTSHOT_HEIGHT, 0);
    GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { SIGHTSHOT_WIDTH, SIGHTSHOT_HEIGHT },
                          (uint8_t *) pixels.data());
    GrDeviceEndFrame(m_device);
    SavePicture(QV_MAP_SIGHT_SHOT, SIGHTSHOT_WIDTH, SIGHTSHOT_HEIGHT, pixels);
    const auto at = [&](int x, int y) { return pixels[y * SIGHTSHOT_WIDTH + x]; };
    EXPECT_NE(SIGHTSHOT_CLEAR, at(SIGHTSHOT_WIDTH / 2, SIGHTSHOT_HEIGHT / 2)) << "the ground";
    EXPECT_NE(SIGHTSHOT_CLEAR, at(2, SIGHTSHOT_HEIGHT - 2)) << "the ground";
    EXPECT_EQ(SIGHTSHOT_CLEAR, at(2, 0)) << "above the horizon";
}
