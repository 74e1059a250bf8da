#include "client/ui/game/gmapi.h"

#include "client/const/constchar.h"
#include "client/const/constskill.h"
#include "client/pref/pref.h"
#include "client/ui/game/gmsk.h"
#include "engine/gr/tests/grtest.h"
#include "testing/qvtest.h"
#include "testing/standintest.h"

#include <string>
#include <vector>

namespace {

const GmIndexMapPair s_unsetPair = { 9, 9 };
const GmIndexMapPair * const s_unset = &s_unsetPair;

// Text encoding needs the thread's context.
using GmApiTest = GrTest;

// Descriptions span every rank of what governs the skill, with their numbers.
TEST_F(GmApiTest, SkillDescriptionsAreTheSkillTextsOverEveryRank) {
    PrefInit();
    const ConstSkillData * skill   = ConstSkillGetData(345);
    const unsigned         high    = skill->title < TITLES ? 15 : 12;
    const std::wstring     concise = GmApiSkillDescription(345, 1);
    const std::wstring     full    = GmApiSkillDescription(345, 0);
    EXPECT_EQ(concise, std::wstring(GmSkBuildDescription(345, 0, high, true)));
    EXPECT_EQ(full, std::wstring(GmSkBuildDescription(345, 0, high, false)));
    EXPECT_NE(concise, full);
    TextReleaseBuffers();
}

// The skill image's cache lives from the first reference to the last.
TEST_F(GmApiTest, IconCacheCallsReachTheSkillImage) {
    GmApiSkillIconCacheAddRef();
    GmApiSkillIconPreload(0, nullptr);
    const uint32_t files[] = { 116001, 116002 };
    GmApiSkillIconPreload(2, files);
    GmApiSkillIconCacheTrim();
    GmApiSkillIconCacheRelease();
    EXPECT_ASSERT(GmApiSkillIconPreload(2, files), "Controls::SkillImage::s_iconTextureCache");
    EXPECT_ASSERT(GmApiSkillIconPreload(1, nullptr), "fileIds || !count");
}

TEST(GmApi, CameraSettingsAndTheCameraAtAMapPoint) {
    GmApiSetCameraFov(60);
    EXPECT_EQ(GmApiGetCameraFov(), 60);
    GmApiSetCameraRotationSpeed(GM_CAMERA_ROTATION_SPEED_MIN);
    EXPECT_EQ(GmApiGetCameraRotationSpeed(), GM_CAMERA_ROTATION_SPEED_MIN);
    EXPECT_ASSERT(GmApiSetCameraRotationSpeed(0.0005f), "speed >= GM_CAMERA_ROTATION_SPEED_MIN");
    GmApiSetCameraFov(GM_CAMERA_FOV_DEFAULT);
    GmApiSetCameraRotationSpeed(GM_CAMERA_ROTATION_SPEED_DEFAULT);

    ASSERT_TRUE(MapLoad(L"(null)", 0, nullptr, 0));
    MathVec3 eye, target;
    GmApiCameraFromMapPoint({ 100, 200, 0, 0 }, 0, &eye, &target);
    // Above the ground (toward -z), behind the point along the angle.
    EXPECT_EQ(target.x, 100);
    EXPECT_EQ(target.y, 200);
    EXPECT_LT(target.z, MapGetAltitude({ 100, 200, 0, nullptr }));
    EXPECT_LT(eye.x, target.x);
    EXPECT_EQ(eye.y, target.y);
    EXPECT_LT(eye.z, target.z);
    MathVec3 kept[2];
    GmApiGetCamera(&kept[0], &kept[1]);
    EXPECT_EQ(kept[0].x, eye.x);
    EXPECT_EQ(kept[1].z, target.z);
    float fov = 0;
    GmCamGetView(&kept[0], &kept[1], &fov);
    EXPECT_EQ(kept[0].z, eye.z);
    EXPECT_EQ(kept[1].x, target.x);
    EXPECT_EQ(fov, GM_CAMERA_FOV_DEFAULT);
    for (unsigned kind : { GM_CAM_VIEW_GAME, GM_CAM_VIEW_OBSERVER }) {
        MathVec3 vector;
        GmCamGetViewVector(&vector, kind);
        EXPECT_EQ(vector.x, target.x - eye.x);
        EXPECT_EQ(vector.y, 0);
        EXPECT_EQ(vector.z, target.z - eye.z);
    }
    MapClose();
}

TEST(GmApi, CameraModesAreSetOneByOne) {
    EXPECT_FALSE(GmCamGetMode(GM_CAM_MODE_OBSERVER));
    GmCamSetMode(GM_CAM_MODE_OBSERVER, true);
    GmCamSetMode(31, true);
    EXPECT_TRUE(GmCamGetMode(GM_CAM_MODE_OBSERVER));
    EXPECT_FALSE(GmCamGetMode(7));
    GmCamSetMode(GM_CAM_MODE_OBSERVER, false);
    EXPECT_FALSE(GmCamGetMode(GM_CAM_MODE_OBSERVER));
    EXPECT_TRUE(GmCamGetMode(31));
    GmCamSetMode(31, false);
    EXPECT_ASSERT(GmCamGetMode(GM_CAM_MODES), "mode < GM_CAM_MODES");
}

TEST(GmApi, TextScaleGrowsWithTheTextsLength) {
    EXPECT_FLOAT_EQ(GmApiGetTextScale(L""), 1);
    EXPECT_FLOAT_EQ(GmApiGetTextScale(L"twenty characters!!!"), 2.5f);
    EXPECT_ASSERT(GmApiGetTextScale(nullptr), "text");
}

TEST(GmApi, IndexMapsOfTheMappedValuePreferences) {
    const struct {
        unsigned                                   valuePref;
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
    } cases[] = {
        { 0, { { 1, 0 }, { 0, 1 } } },
        { 5, {} },
        { 16, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        { 17, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 7 } } },
        { 18, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
    };
    for (const auto & c : cases) {
        const GmIndexMapPair * table = s_unset;
        unsigned               count = 99;
        GmApiGetIndexMap(c.valuePref, &table, &count);
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        for (unsigned i = 0; i < count; ++i)
            pairs.emplace_back(table[i].value, table[i].mapped);
        EXPECT_EQ(c.pairs, pairs) << c.valuePref;
        if (!count)
            EXPECT_EQ(nullptr, table) << c.valuePref;
    }
}

} // namespace
