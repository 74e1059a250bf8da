// The model preload cache with its reads held back by a wrapper around
// FileIsReady, and the vertex-format helpers.

#include "engine/model/tests/mdltest.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/model/mdlfvf.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlpreload.h"
#include "engine/model/model.h"

namespace {

const char * const PRELOAD_MODEL = R"(
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
skeleton id=77
bone
)";

// Reads look pending while held; every file asked about is noted so that
// the test can wait for the real reads.
std::atomic<bool>  s_held { false };
std::mutex         s_seenLock;
std::vector<HFile> s_seen;

bool HeldReady (HFile file) {
    {
        std::lock_guard<std::mutex> guard(s_seenLock);
        s_seen.push_back(file);
    }
    return !s_held && FileIsReady(file);
}

class ModelPreloadTest : public ModelLoadTest {
protected:
    void SetUp () override {
        ModelLoadTest::SetUp();
        ModelSetKeepUnused(true);
        s_held = true;
        s_seen.clear();
        ModelPreloadSetReadyCheck(HeldReady);
    }
    void TearDown () override {
        ModelPreloadSetReadyCheck(nullptr);
        ModelSetKeepUnused(false);
        ModelShutdown();
        EXPECT_EQ(0u, ModelPreloadCount());
        EXPECT_EQ(0u, ModelLiveInstances());
        ModelLoadTest::TearDown();
    }
    std::wstring Model (uint32_t fileId) {
        const std::wstring path = Archive(fileId, MODEL_STREAM_EXPANDED, m_model);
        Forget(path);
        return path;
    }
    // Lets the held reads finish and waits for each of them.
    void Release () {
        s_held = false;
        std::vector<HFile> files;
        {
            std::lock_guard<std::mutex> guard(s_seenLock);
            files = s_seen;
        }
        for (HFile file : files) {
            while (!FileIsReady(file))
                std::this_thread::yield();
        }
    }
    static unsigned Users (const std::wstring & path) {
        const ModelData * data = ModelDataFind(MODEL_DATA_GEOMETRY, path.c_str());
        return data ? data->m_instanceCount : 0;
    }

    MdlBytes m_model = MdlWrite(PRELOAD_MODEL);
};

TEST_F(ModelPreloadTest, PendingReadsAreKeptAndTheLeastRecentlyAskedFinishedOnesGo) {
    std::vector<std::wstring> paths;
    for (uint32_t i = 0; i < 40; ++i)
        paths.push_back(Model(0x1000 + i));
    for (const std::wstring & path : paths)
        EXPECT_EQ(0, ModelPreload(path.c_str()));
    // Asked again: these become the most recent.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(0, ModelPreload(paths[i].c_str()));
    ModelPreloadUpdate();
    EXPECT_EQ(40u, ModelPreloadCount()) << "pending reads are never dropped";
    EXPECT_EQ(0u, Users(paths[0]));

    Release();
    ModelPreloadUpdate();
    EXPECT_EQ(MODEL_PRELOAD_KEEP, ModelPreloadCount());
    for (unsigned i = 0; i < 40; ++i) {
        const bool dropped = i >= 4 && i < 12;
        EXPECT_EQ(dropped ? 0u : 1u, Users(paths[i])) << i;
    }
    // A kept entry answers at once and changes nothing.
    EXPECT_EQ(1, ModelPreload(paths[20].c_str()));
    EXPECT_EQ(MODEL_PRELOAD_KEEP, ModelPreloadCount());
}

TEST_F(ModelPreloadTest, AnEntryIsMadeOnlyForAReadToWaitFor) {
    // No expanded stream yet: loading the model will make it.
    const std::wstring compressedOnly = Archive(0x2000, MODEL_STREAM_COMPRESSED, m_model);
    EXPECT_EQ(1, ModelPreload(compressedOnly.c_str()));
    const std::wstring disk = Disk("disk.mdl", m_model);
    EXPECT_EQ(1, ModelPreload(disk.c_str()));
    // A geometry already cached needs no read.
    const std::wstring cached = Model(0x2001);
    ModelGeometry * geom = nullptr;
    Load(cached, &geom, nullptr);
    ASSERT_TRUE(geom);
    EXPECT_EQ(1, ModelPreload(cached.c_str()));
    EXPECT_EQ(0u, ModelPreloadCount());

    const std::wstring pending = Model(0x2002);
    EXPECT_EQ(0, ModelPreload(pending.c_str()));
    EXPECT_EQ(1u, ModelPreloadCount());
    Release();
    // The entry's own poll makes the model: no update is needed.
    EXPECT_EQ(1, ModelPreload(pending.c_str()));
    EXPECT_EQ(1u, Users(pending));
    EXPECT_EQ(1u, ModelPreloadCount());
}

// ---------------------------------------------------------------------------
// Vertex formats
// ---------------------------------------------------------------------------

TEST(ModelFvf, FormatFromPartsCountsEveryComponent) {
    struct Case {
        bool     normals, tangents, bitangents, forceGroups;
        unsigned texSets, groups;
        uint32_t fvf;
        unsigned size;
    };
    const Case cases[] = {
        { true, false, false, false, 2, 3, 0x37, 44 },
        { false, false, false, false, 0, 1, 0x01, 12 },
        { false, false, false, true, 1, 1, 0x13, 24 },
        { true, true, true, false, 1, 0, 0x3015, 56 },
    };
    for (const Case & c : cases) {
        uint32_t fvf  = 0;
        unsigned size = 0;
        ModelFvfFromParts(c.normals, c.tangents, c.bitangents, c.forceGroups, c.texSets, c.groups, &fvf, &size);
        EXPECT_EQ(c.fvf, fvf);
        EXPECT_EQ(c.size, size);
    }
}

TEST(ModelFvf, ComponentsInterleaveWithGroupsByRun) {
    // Position, group, normal and one texture set: 36 bytes a vertex.
    const uint32_t fvf = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_TEXCOORD0;
    ASSERT_EQ(36u, GrFvfGetVertexSize(fvf));
    const float    positions[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const float    normals[9]   = { 0, 0, 1, 0, 1, 0, 1, 0, 0 };
    const float    uvs[6]       = { 0.5f, 0.25f, 1, 0, 0, 1 };
    const unsigned runs[2]      = { 1, 5 };  // the second runs past the vertices
    ModelFvfComponents parts;
    parts.positions         = positions;
    parts.normals           = normals;
    parts.texSets[0]        = uvs;
    parts.groupCount        = 2;
    parts.groupVertexCounts = runs;
    std::vector<uint8_t> out(3 * 40, 0xEE);  // a stride of 40 leaves 4 bytes alone
    ModelFvfCopyComponents(out.data(), fvf, 40, 3, parts);
    for (unsigned v = 0; v < 3; ++v) {
        const uint8_t * at = out.data() + 40 * v;
        float    f[3];
        uint32_t group;
        memcpy(f, at, 12);
        EXPECT_EQ(positions[3 * v + 2], f[2]);
        memcpy(&group, at + 12, 4);
        EXPECT_EQ(v ? 1u : 0u, group);
        memcpy(f, at + 16, 12);
        EXPECT_EQ(normals[3 * v + 1], f[1]);
        memcpy(f, at + 28, 8);
        EXPECT_EQ(uvs[2 * v + 1], f[1]);
        EXPECT_EQ(0xEE, at[36]) << "past the format";
    }
    EXPECT_ASSERT(ModelFvfCopyComponents(out.data(), fvf, 32, 3, parts), "destOffset + sourceSize <= destStride");
}

TEST(ModelFvf, TexCoordsMatchWithinOne256th) {
    const uint32_t fvf = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_TEXCOORD0 | (GR_FVF_TEXCOORD0 << 1);
    float a[11] = { 9, 9, 9, 0, 0, 0, 1, 0.5f, 0.5f, 0.25f, 0.75f };
    struct Case {
        unsigned component;
        float    delta;
        bool     match;
    };
    const Case cases[] = {
        { 0, 0, true },          // position differs: not compared
        { 7, 1.0f / 512, true },
        { 7, 1.0f / 256, true },
        { 10, -1.0f / 200, false },
        { 8, 1.0f / 128, false },
    };
    for (const Case & c : cases) {
        float b[11];
        memcpy(b, a, sizeof(a));
        b[c.component] += c.component ? c.delta : 5;
        EXPECT_EQ(c.match, ModelVertexTexCoordsMatch(fvf, 44, a, b)) << c.component << " " << c.delta;
    }
}

} // namespace
