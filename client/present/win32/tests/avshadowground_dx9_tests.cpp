// A real shadow on lit ground on the real Direct3D 9 device: a small map of
// textured, sunlit ground seen from above with an upright model's shadow
// laid on it by its overlay, read back from the screen and saved beside the
// test with the bare ground.

#include "engine/map/dx9/tests/mapdx9test.h"

#include "client/present/avshadow.h"
#include "client/present/win32/tests/avshadowdx9test.h"
#include "engine/terrain/tests/trntextest.h"

namespace {

constexpr int      GROUND_SIZE   = 128;
constexpr uint32_t GROUND_CLEAR  = 0xFF0000FF;
constexpr uint32_t GROUND_MAP_ID = 0x00A0F001;
constexpr uint32_t GROUND_TILES[2] = { 0x00A0F002, 0x00A0F003 };
// Grass and earth in squares, under a warm sun.
constexpr uint32_t GROUND_GRASS = 0xFF508C40, GROUND_EARTH = 0xFFA08850;
constexpr char     GROUND_TERRAIN[] = "size 32 32\nflat 0\ntiles 2\nsun 64\n";

class AvShadowGroundDx9 : public MapDx9Test {
protected:
    void SetUp () override {
        OpenArchive("av_shadow_ground");
        OpenMapDevice(GROUND_SIZE, GROUND_SIZE);
        GrDeviceSetDefault(m_device);
        ModelSetKeepUnused(true);
    }
    void TearDown () override {
        HandleCloseSafe(m_shadow);
        HandleCloseSafe(m_model);
        AvSetShadowPref(0, 0);
        AvShadowShutdown();
        if (MapIsCreated())
            MapClose();
        ModelSetKeepUnused(false);
        ModelShutdown();
        MapDx9Test::TearDown();
    }
    // The map with its ground textures, bloated as a download is, and loaded.
    void LoadGround () {
        const uint32_t grassy[4] = { GROUND_GRASS, GROUND_EARTH, GROUND_EARTH, GROUND_GRASS };
        const uint32_t earthy[4] = { GROUND_EARTH, GROUND_GRASS, GROUND_GRASS, GROUND_EARTH };
        Put(GROUND_TILES[0], 0, QuadrantDds(grassy));
        Put(GROUND_TILES[1], 0, QuadrantDds(earthy));
        LoadMapWithGround(GROUND_MAP_ID, GroundMapText(GROUND_MAP_ID, GROUND_TILES, 3), GROUND_TERRAIN);
    }
    // Straight down on the point, the map's y up the screen; the ground's
    // textures and light are built over the first frames.
    std::vector<uint32_t> Frame (const MathVec3 & ground) {
        TArray<HGrModel> models;
        for (int frame = 0; frame < 10; ++frame)
            MapFrameModels(0.05f, { ground.x, ground.y, ground.z - 400 }, ground, { 0, 1, 0 }, &models);
        return Render(GROUND_SIZE, GROUND_SIZE, GROUND_CLEAR, models);
    }
    static unsigned Brightness (uint32_t p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF); }

    HModel  m_model  = nullptr;
    HShadow m_shadow = nullptr;
};

} // namespace

TEST_F(AvShadowGroundDx9, ARealShadowDarkensTheLitGroundUnderTheModel) {
    LoadGround();
    float ground = 0;
    MapQueryAltitude({ 0, 0, 0, nullptr }, 0, &ground, nullptr);
    const MathVec3 foot = { 0, 0, ground };
    AvSetShadowPref(0, 2);
    AvShadowInit();
    // 160 wide, 180 high.
    m_model = AvShadowTestUpright("av_shadow_ground", foot, 80, 180);
    ASSERT_TRUE(m_model);

    const std::vector<uint32_t> bare = Frame(foot);
    m_shadow = AvShadowCreate(m_model, foot, true);
    ASSERT_EQ(0, AvShadowGetState(m_shadow).group);
    bool rendered = false;
    AvShadowUpdate(m_shadow, m_model, foot, 0, 0, 1, 400, &rendered);
    ASSERT_TRUE(rendered);
    const std::vector<uint32_t> shaded = Frame(foot);
    // Side by side: the bare ground, then the shaded.
    std::vector<uint32_t> picture;
    for (int y = 0; y < GROUND_SIZE; ++y) {
        for (const std::vector<uint32_t> * frame : { &bare, &shaded })
            picture.insert(picture.end(), frame->begin() + y * GROUND_SIZE, frame->begin() + (y + 1) * GROUND_SIZE);
    }
    TestSavePicture(QV_AVSHADOW_GROUND_SHOT, 2 * GROUND_SIZE, GROUND_SIZE, picture);

    unsigned darker = 0, changedFar = 0;
    for (int y = 0; y < GROUND_SIZE; ++y) {
        for (int x = 0; x < GROUND_SIZE; ++x) {
            const unsigned before = Brightness(bare[y * GROUND_SIZE + x]), after = Brightness(shaded[y * GROUND_SIZE + x]);
            darker += after + 30 < before ? 1 : 0;
            const bool nearFoot = std::abs(x - GROUND_SIZE / 2) < 40 && std::abs(y - GROUND_SIZE / 2) < 40;
            changedFar += !nearFoot && after != before ? 1 : 0;
        }
    }
    EXPECT_GT(Brightness(bare[GROUND_SIZE / 2 * GROUND_SIZE + GROUND_SIZE / 2]), 60u) << "lit ground fills the view";
    EXPECT_GT(darker, 100u) << "the shadow darkens the ground under the model";
    EXPECT_EQ(0u, changedFar) << "and nothing away from it";
}
