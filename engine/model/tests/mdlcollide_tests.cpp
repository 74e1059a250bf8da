// Collision: layer queries on live instances, and the collision container
// read back from the archive (expanded from the download when missing).

#include "engine/model/tests/mdltest.h"
#include "engine/model/mdlcollide.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"

#include "engine/gr/grvert.h"

namespace {

const char * const SOLIDS = R"(
geometry class=0x11
skeleton class=0x22
cylinder level=1 radius=5 top=6
cylinder level=2 radius=7 top=8
outline values=1,2,3,4
solid kind=0 planes=1
solid kind=1 planes=2
solid kind=2 planes=0
solid kind=3 planes=1
solid kind=4 planes=3
)";

const char * const WALK = R"(
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
skeleton
bone
sequence id=1 end=10
)";

class Collision : public ModelLoadTest {
protected:
    void TearDown () override {
        for (HModel model : m_models)
            HandleClose(model);
        ModelShutdown();
        ModelLoadTest::TearDown();
    }
    // An instance at the origin whose layers are flat squares 20 units
    // wide at the given heights, seen from above and below.
    HModel Walkable (std::initializer_list<float> heights) {
        const std::wstring path = Disk("walk.mdl", MdlWrite(WALK));
        Forget(path);
        HModel model = ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr);
        m_models.push_back(model);
        ModelGeometry * geom = ModelResolve(model, "model")->m_geom;
        geom->m_collisionCount   = (unsigned) heights.size();
        geom->m_collisionGeosets = (HGrGeoset *) MEM_ALLOC_ZERO(heights.size() * sizeof(HGrGeoset));
        unsigned layer = 0;
        for (float z : heights) {
            const MathVec3 corners[4]   = { { -10, -10, z }, { 10, -10, z }, { 10, 10, z }, { -10, 10, z } };
            const uint16_t indices[12]  = { 0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2 };
            geom->m_collisionGeosets[layer++] = GrGeosetCreate(4, GR_FVF_POSITION, corners, 12, indices, 0);
        }
        return model;
    }
    std::vector<HModel> m_models;
};

TEST_F(Collision, AltitudeAndIntersectByLayer) {
    HModel model  = Walkable({ 100, 50 });
    float  height = 0;
    EXPECT_EQ(1, ModelQueryAltitude(model, { 0, 0, 0 }, 1, 0, &height));
    EXPECT_NEAR(100.0f, height, 0.01f);
    EXPECT_EQ(1, ModelQueryAltitude(model, { 1, 2, 300 }, 2, 0, &height)) << "from below the surface too";
    EXPECT_NEAR(50.0f, height, 0.01f);
    EXPECT_EQ(0, ModelQueryAltitude(model, { 50, 0, 0 }, 1, 0, &height)) << "beside the square";
    EXPECT_EQ(0, ModelQueryAltitude(model, { 0, 0, 0 }, 3, 0, &height)) << "no third layer";

    // Layer 2 is nearer along the segment, but layer 1 is asked first.
    float    dist  = 1e6f;
    uint32_t layer = 9;
    EXPECT_EQ(1, ModelQueryIntersect(model, { 0, 0, -1000 }, { 0, 0, 1 }, 0, &dist, &layer));
    EXPECT_EQ(1u, layer);
    EXPECT_NEAR(1100.0f, dist, 0.01f);
    dist = 1e6f;
    EXPECT_EQ(0, ModelQueryIntersect(model, { 50, 0, -1000 }, { 0, 0, 1 }, 0, &dist, &layer));
    EXPECT_EQ(0u, layer);
    EXPECT_EQ(1e6f, dist);
}

TEST_F(Collision, LayerGeosetFollowsTheInstance) {
    HModel    model    = Walkable({ 100 });
    HGrGeoset geoset   = nullptr;
    uint32_t  checksum = 0, changed = 9;
    ModelGetLayerGeoset(model, { 0, 0, 0 }, 1, 1, &geoset, &checksum, &changed);
    ASSERT_NE(nullptr, geoset);
    EXPECT_EQ(1u, changed);
    EXPECT_NE(0u, checksum);
    const HGrGeoset first = geoset;
    const uint32_t  sum   = checksum;
    ModelGetLayerGeoset(model, { 0, 0, 0 }, 1, 1, &geoset, &checksum, &changed);
    EXPECT_EQ(0u, changed);
    EXPECT_EQ(first, geoset);
    EXPECT_EQ(sum, checksum);

    ModelMoveTo(model, { 1, 0, 0 });
    ModelGetLayerGeoset(model, { 0, 0, 0 }, 1, 1, &geoset, &checksum, &changed);
    EXPECT_EQ(1u, changed);
    EXPECT_NE(sum, checksum);
    ASSERT_NE(nullptr, geoset);
    EXPECT_NE(first, geoset) << "a new geoset of the moved points";

    ModelGetLayerGeoset(model, { 500, 0, 0 }, 1, 1, &geoset, &checksum, &changed);
    EXPECT_EQ(nullptr, geoset);
    EXPECT_EQ(0u, checksum);
    EXPECT_EQ(1u, changed);
}

// Kind codes 0 to 4 give their flag values in record order; a solid whose
// planes run past the chunk ends the reading.
TEST_F(Collision, SolidsAndInfoOfTheContainer) {
    MdlBytes collision;
    MdlWrite(SOLIDS, &collision);
    const std::wstring name = Archive(0x7000, MODEL_STREAM_COLLISION, collision);
    HFile              file = ModelOpenCollision(name.c_str(), nullptr);
    ASSERT_NE(nullptr, file);
    TArray<uint32_t>   flags, counts;
    TArray<ModelPlane> planes;
    EXPECT_EQ(0, ModelReadCollision(file, &flags, &counts, &planes));
    EXPECT_EQ((std::vector<uint32_t>{ 12, 13, 14, 4, 8 }), std::vector<uint32_t>(flags.begin(), flags.end()));
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 0, 1, 3 }), std::vector<uint32_t>(counts.begin(), counts.end()));
    EXPECT_EQ(7u, planes.Count());

    uint32_t              skeleton = 0, geometry = 0;
    TArray<ModelRecord16> outlines, cylinders;
    ModelReadInfo(file, &skeleton, &geometry, &outlines, &cylinders);
    EXPECT_EQ(0x22u, skeleton);
    EXPECT_EQ(0x11u, geometry);
    EXPECT_EQ(1u, outlines.Count());
    ASSERT_EQ(2u, cylinders.Count());
    EXPECT_EQ(2u, cylinders[1].bytes[0]) << "the second cylinder's level";
    ModelReadInfo(file, nullptr, nullptr, nullptr, nullptr);
    ModelReadInfo(nullptr, &skeleton, nullptr, nullptr, nullptr);
    HandleClose(file);

    // The last solid's planes running past the chunk, then an unknown kind first.
    for (const bool unknown : { false, true }) {
        MdlBytes cut = collision;
        const size_t at = MdlChunkOffset(cut, MODEL_CHUNK_SOLIDS);
        if (unknown)
            cut[at + 8] = 5;
        else
            MdlPatch<uint32_t>(&cut, at + 8 + 24 + 40 + 8 + 24 + 4, 100);  // the last solid's plane count
        file = ModelOpenCollision(Archive(0x7001, MODEL_STREAM_COLLISION, cut).c_str(), nullptr);
        ASSERT_NE(nullptr, file);
        flags.SetCount(0);
        counts.SetCount(0);
        planes.SetCount(0);
        ModelReadCollision(file, &flags, &counts, &planes);
        EXPECT_EQ(unknown ? 0u : 4u, flags.Count()) << unknown;
        EXPECT_EQ(unknown ? 0u : 4u, planes.Count()) << unknown;
        HandleClose(file);
    }
}

// Without stream 11 the download is expanded once; the next call opens the
// stream as it is, even when the download has changed since.
TEST_F(Collision, MissingContainerIsExpandedOnce) {
    const std::wstring name = Archive(0x7100, MODEL_STREAM_COMPRESSED, MdlPack(SOLIDS));
    for (const uint32_t expected : { 0x11u, 0x11u }) {
        unsigned error = 9;
        HFile    file  = ModelOpenCollision(name.c_str(), &error);
        ASSERT_NE(nullptr, file);
        uint32_t geometry = 0;
        ModelReadInfo(file, nullptr, &geometry, nullptr, nullptr);
        EXPECT_EQ(expected, geometry);
        HandleClose(file);
        Archive(0x7100, MODEL_STREAM_COMPRESSED, MdlPack("geometry class=0x99\n"));
    }

    wchar_t missing[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(missing, 0x7101);
    Log();
    unsigned error = 0;
    EXPECT_EQ(nullptr, ModelOpenCollision(missing, &error));
    EXPECT_NE(0u, error);
    const std::vector<std::wstring> log = Log();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(L"Model: collision data for model file '0x007101' could not be opened (" + std::to_wstring(error) + L")",
              log[0]);

    MdlBytes collision;
    MdlWrite(SOLIDS, &collision);
    HFile file = ModelOpenCollision(Disk("disk.col", collision).c_str(), nullptr);
    EXPECT_NE(nullptr, file) << "a disk name opens as a file";
    HandleCloseSafe(file);
}

} // namespace
