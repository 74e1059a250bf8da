#include "engine/path/pathdebug.h"
#include "engine/path/pathlocal.h"
#include "engine/path/tests/pathtest.h"

#include "engine/gr/grgeo.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/mapdata.h"

#include <set>
#include <utility>

using namespace IPath;

namespace {

// The walls stand on the ground of the current map, one that holds every
// test's path maps.
class PathDebugTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        MapProgress progress(nullptr, 0);
        PropSet(PROP_SLOT_MAP, MapDataCreate(MAP_TYPE_CLIENT, { 20 * MAP_CHUNK_DIMS, 20 * MAP_CHUNK_DIMS }, &progress));
    }
    void TearDown () override {
        MapClose();
        GrTest::TearDown();
    }
};

// Wall quads of a model: each quad's lower-left and lower-right ends.
std::multiset<std::pair<std::pair<float, float>, std::pair<float, float>>> Quads (const CGrModel * model,
                                                                                 std::vector<unsigned> * indexCounts) {
    std::multiset<std::pair<std::pair<float, float>, std::pair<float, float>>> quads;
    for (unsigned i = 0; i < model->m_submodelCount; ++i) {
        const GrGeosetData & data = *model->m_submodel[i].geoset->m_data;
        indexCounts->push_back(data.indices.Count());
        const float * v = reinterpret_cast<const float *>(data.vertices.Ptr());
        for (unsigned q = 0; q + 6 <= data.indices.Count(); q += 6) {
            const float * a = v + 3 * data.indices[q];
            const float * b = v + 3 * data.indices[q + 2];
            quads.insert({ { a[0], a[1] }, { b[0], b[1] } });
        }
    }
    return quads;
}

TEST_F(PathDebugTest, NoPathMapMakesNoModel) {
    PathPtr          path(PathCreate(PATH_TEST_GUID, 0, nullptr));
    TArray<HGrModel> list;
    PathSetDebugDraw(path.get(), true, 0xFFFF0000);
    PathDrawDebug(path.get(), &list);
    EXPECT_EQ(0u, list.Count());
}

TEST_F(PathDebugTest, ToggleAndRecolour) {
    PathPtr path = PathTestImport(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(path);
    PathToggleDebugDraw(path.get(), 0xFFFF0000);
    HGrModel model = path->debugModel;
    ASSERT_TRUE(model);
    const CGrModel * object   = GrModelFromHandle(model);
    const auto *     material = object->m_submodel[0].material;
    const auto *     geoset   = object->m_submodel[0].geoset;
    PathSetDebugDraw(path.get(), true, 0xFF00FF00);
    EXPECT_EQ(model, path->debugModel);
    EXPECT_NE(material, object->m_submodel[0].material);
    EXPECT_EQ(geoset, object->m_submodel[0].geoset);
    TArray<HGrModel> list;
    PathDrawDebug(path.get(), &list);
    ASSERT_EQ(1u, list.Count());
    EXPECT_EQ(model, list[0]);
    PathToggleDebugDraw(path.get(), 0xFFFF0000);
    EXPECT_EQ(nullptr, path->debugModel);
}

// The room's walls: its outline, the pillar's four sides, nothing twice.
TEST_F(PathDebugTest, RoomWallsOnce) {
    PathPtr path = PathTestImport(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(path);
    PathSetDebugDraw(path.get(), true, 0xFFFFFFFF);
    ASSERT_TRUE(path->debugModel);
    std::vector<unsigned> counts;
    auto quads = Quads(GrModelFromHandle(path->debugModel), &counts);
    std::multiset<std::pair<std::pair<float, float>, std::pair<float, float>>> expected = {
        { { 0, 300 }, { 0, 200 } },     { { 300, 300 }, { 300, 200 } }, { { 0, 300 }, { 300, 300 } },
        { { 100, 200 }, { 200, 200 } }, { { 0, 200 }, { 0, 100 } },     { { 100, 200 }, { 100, 100 } },
        { { 200, 200 }, { 200, 100 } }, { { 300, 200 }, { 300, 100 } }, { { 0, 100 }, { 0, 0 } },
        { { 300, 100 }, { 300, 0 } },   { { 0, 0 }, { 300, 0 } },       { { 100, 100 }, { 200, 100 } },
    };
    EXPECT_EQ(expected, quads);
    PathSetDebugDraw(path.get(), false, 0);
}

// Many isolated trapezoids: four walls each, split into geosets of 10,001 quads.
TEST_F(PathDebugTest, LargeGroundMapSplitsIntoGeosets) {
    std::string text = "map\nroot 2\nsink 0\n";
    const unsigned count = 2600;
    for (unsigned i = 0; i < count; ++i) {
        float y = 10.0f * (float)i;
        text += "trap - - - - - - " + std::to_string(y + 5) + " " + std::to_string(y) + " 0 4 1 3\n";
    }
    PathPtr path = PathTestImport(text);
    ASSERT_TRUE(path);
    PathSetDebugDraw(path.get(), true, 0xFFFFFFFF);
    ASSERT_TRUE(path->debugModel);
    std::vector<unsigned> counts;
    auto quads = Quads(GrModelFromHandle(path->debugModel), &counts);
    EXPECT_EQ((std::vector<unsigned>{ 60006, (4 * count - 10001) * 6 }), counts);
    EXPECT_EQ(4u * count, quads.size());
    std::set<std::pair<std::pair<float, float>, std::pair<float, float>>> distinct(quads.begin(), quads.end());
    EXPECT_EQ(quads.size(), distinct.size());
}

}  // namespace
