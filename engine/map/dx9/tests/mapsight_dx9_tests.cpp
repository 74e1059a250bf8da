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
        OpenArchive("mapsight_dx9");
        OpenMapDevice(SIGHTSHOT_WIDTH, SIGHTSHOT_HEIGHT);
    }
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
    TArray<HGrModel> models;
    for (unsigned frame = 0; frame < 3; ++frame)
        MapFrameModels(0.05f, { 600, 600, -400 }, { 1000, 1000, 0 }, { 0, 0, -1 }, &models);
    ASSERT_GT(models.Count(), 0u);
    const std::vector<uint32_t> pixels = Render(SIGHTSHOT_WIDTH, SIGHTSHOT_HEIGHT, SIGHTSHOT_CLEAR, models);
    SavePicture(QV_MAP_SIGHT_SHOT, SIGHTSHOT_WIDTH, SIGHTSHOT_HEIGHT, pixels);
    const auto at = [&](int x, int y) { return pixels[y * SIGHTSHOT_WIDTH + x]; };
    EXPECT_NE(SIGHTSHOT_CLEAR, at(SIGHTSHOT_WIDTH / 2, SIGHTSHOT_HEIGHT / 2)) << "the ground";
    EXPECT_NE(SIGHTSHOT_CLEAR, at(2, SIGHTSHOT_HEIGHT - 2)) << "the ground";
    EXPECT_EQ(SIGHTSHOT_CLEAR, at(2, 0)) << "above the horizon";
}
