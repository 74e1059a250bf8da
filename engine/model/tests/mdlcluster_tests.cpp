// Cluster info over model files on disk: shared textures by name and
// directory, files that are no cluster model, and the cluster flags.

#include "engine/model/tests/mdltest.h"

#include "engine/model/mdlcluster.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"

namespace {

// One geoset with texture sets and one plain layer drawn on both faces.
std::string ClusterText (const char texture[], const char extra[] = "", unsigned mtlFlags = 0x1,
                         unsigned geosets = 1) {
    std::string text = std::string("texture ") + texture + "\ngeometry " + extra + "\nlayered flags="
                       + std::to_string(mtlFlags) + "\nlayer op=4 name=0\n";
    for (unsigned i = 0; i < geosets; ++i)
        text += "geoset fvf=0x15 vertices=3 lod1=0,1,2\n";
    return text + "skeleton\nbone\n";
}

class ModelCluster : public ModelInstTest {
protected:
    void TearDown () override {
        for (HGrGeoset geoset : m_geosets)
            HandleCloseSafe(geoset);
        for (HGrTexture texture : m_textures)
            HandleCloseSafe(texture);
        ModelInstTest::TearDown();
    }
    void Get (const std::vector<std::wstring> & paths) {
        const size_t n = paths.size();
        std::vector<const wchar_t *> names;
        for (const std::wstring & path : paths)
            names.push_back(path.c_str());
        m_geosets.assign(n, nullptr);
        m_textures.assign(n, (HGrTexture) 1);  // every unused entry must be cleared
        m_indices.assign(n, 99);
        m_flags.assign(n, 99);
        ModelGetClusterInfo((unsigned) n, names.data(), m_geosets.data(), &m_textureCount, m_indices.data(),
                            m_textures.data(), m_flags.data());
    }
    unsigned Lines (const wchar_t text[]) {
        unsigned count = 0;
        for (const std::wstring & line : Log())
            count += line.find(text) != std::wstring::npos;
        return count;
    }

    std::vector<HGrGeoset>  m_geosets;
    std::vector<HGrTexture> m_textures;
    std::vector<unsigned>   m_indices;
    std::vector<uint32_t>   m_flags;
    unsigned                m_textureCount = 0;
};

TEST_F(ModelCluster, TexturesAreSharedByNameAndDirectoryAndABadFileStopsNothing) {
    const std::vector<std::wstring> paths = {
        File("one/a.mdl", ClusterText("leaf.dds")),
        File("one/two.mdl", ClusterText("leaf.dds", "", 0x1, 2)),
        File("one/b.mdl", ClusterText("LEAF.dds")),
        (m_dir / "one" / "missing.mdl").wstring(),
        File("other/c.mdl", ClusterText("leaf.dds")),
    };
    Log();
    Get(paths);
    EXPECT_EQ(2u, m_textureCount);
    EXPECT_EQ((std::vector<unsigned>{ 0, 0, 0, 0, 1 }), m_indices);
    ASSERT_TRUE(m_textures[0] && m_textures[1]);
    EXPECT_NE(m_textures[0], m_textures[1]);
    for (unsigned i = 2; i < 5; ++i)
        EXPECT_FALSE(m_textures[i]) << i;
    EXPECT_TRUE(m_geosets[0] && m_geosets[2] && m_geosets[4]);
    EXPECT_FALSE(m_geosets[1]) << "left as the caller gave it";
    EXPECT_FALSE(m_geosets[3]);
    const std::wstring failed = L"Model: GetClusterInfo failed on '" + paths[1] + L"' (undefined)";
    EXPECT_EQ(1u, Lines(failed.c_str()));
    // The geoset handle is the geometry's level-1 geoset, and the caller's.
    ModelGeometry * geom = static_cast<ModelGeometry *>(ModelDataFind(MODEL_DATA_GEOMETRY, paths[0].c_str()));
    ASSERT_TRUE(geom && geom->m_geosets);
    EXPECT_EQ(GrGeosetFromHandle(geom->m_geosets[0]), GrGeosetFromHandle(m_geosets[0]));
    EXPECT_EQ(0u, geom->m_instanceCount) << "released after the call";
}

TEST_F(ModelCluster, NotClusterModelsAreReported) {
    struct Case {
        const char * name;
        std::string  text;
    };
    const Case cases[] = {
        { "two materials", ClusterText("t.dds") + "layered flags=1\nlayer op=4 name=0\n" },
        { "a uv set", ClusterText("t.dds", "uvsets=1") },
        { "material flags", ClusterText("t.dds", "", 0x9) },
        { "texture flags", "texture t.dds\ngeometry\nlayered flags=1\nlayer op=4 flags=0x40\n"
                           "geoset fvf=0x15 vertices=3 lod1=0,1,2\nskeleton\nbone\n" },
        { "texture operation", "texture t.dds\ngeometry\nlayered flags=1\nlayer op=1\n"
                               "geoset fvf=0x15 vertices=3 lod1=0,1,2\nskeleton\nbone\n" },
    };
    unsigned n = 0;
    for (const Case & c : cases) {
        const std::wstring path = File(("bad" + std::to_string(n++) + ".mdl").c_str(), c.text);
        Log();
        Get({ path });
        EXPECT_EQ(0u, m_textureCount) << c.name;
        EXPECT_FALSE(m_geosets[0]) << c.name;
        EXPECT_EQ(1u, Lines(L"GetClusterInfo failed")) << c.name;
    }
}

TEST_F(ModelCluster, CullingWarningAndFlags) {
    const std::vector<std::wstring> paths = {
        File("culled.mdl", ClusterText("a.dds", "", 0)),
        File("class.mdl", ClusterText("a.dds", "class=0x1000")),
        File("plain.mdl", "texture a.dds\ngeometry\nlayered flags=1\nlayer op=4\n"
                          "geoset fvf=0x1 vertices=3 lod1=0,1,2\nskeleton\nbone\n"),
    };
    Log();
    Get(paths);
    EXPECT_EQ(1u, Lines(L"doesn't use GR_MATERIAL_DISABLE_CULLING"));
    EXPECT_TRUE(m_geosets[0]) << "still used";
    EXPECT_EQ(1u, m_textureCount);
    EXPECT_EQ((std::vector<uint32_t>{ MODEL_CLUSTER_FLAG_TEX_SETS, MODEL_CLUSTER_FLAG_CLASS_1000 | MODEL_CLUSTER_FLAG_TEX_SETS, 0 }),
              m_flags);
}

TEST(ModelClusterArguments, EveryOneIsRequired) {
    const wchar_t * names[1] = { L"x.mdl" };
    HGrGeoset       geosets[1];
    HGrTexture      textures[1];
    unsigned        count, indices[1];
    uint32_t        flags[1];
    EXPECT_ASSERT(ModelGetClusterInfo(0, names, geosets, &count, indices, textures, flags), "fileNameCount");
    EXPECT_ASSERT(ModelGetClusterInfo(1, nullptr, geosets, &count, indices, textures, flags), "fileNames");
    EXPECT_ASSERT(ModelGetClusterInfo(1, names, geosets, nullptr, indices, textures, flags), "textureCount");
    EXPECT_ASSERT(ModelGetClusterInfo(1, names, geosets, &count, indices, textures, nullptr), "clusterFlags");
}

} // namespace
