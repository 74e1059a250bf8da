#include "engine/map/map.h"

#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "engine/event/evtlocal.h"
#include "engine/map/tests/maptest.h"
#include "engine/model/model.h"
#include "engine/path/path.h"
#include "engine/terrain/trntable.h"
#include "testing/qvtest.h"
#include "testing/world/worldkitmesh.h"
#include "testing/world/worldmap.h"

#include <filesystem>
#include <functional>

namespace {

constexpr uint32_t MAP_FILE_ID = 0x1234;

std::function<void()> s_contextBody;

void RunBody (const EventRecord *, const void *) {
    if (s_contextBody)
        s_contextBody();
    s_contextBody = nullptr;
}

// Steps the context until its body has run (a recording opens in the first
// step, its creation comes in the next), then ends it.
void RunUntilNoContext (unsigned start) {
    unsigned run = 0;
    while (s_contextBody && run < 10)
        EvtSchedulerRun(start + 16 * run++, 1);
    EventQuit();
    while (EvtContextCount() && run < 100)
        EvtSchedulerRun(start + 16 * run++, 1);
    ASSERT_EQ(0u, EvtContextCount());
}

// Runs body in the creation of an event context, live or replaying a
// recording, as the game loads its maps.
void InEventContext (bool playback, const std::function<void()> & body) {
    const std::filesystem::path record = std::filesystem::path(TestDataDir()) / "map.rec";
    std::error_code ignored;
    std::filesystem::remove(record, ignored);
    EvtSchedulerSetManual(true);
    EvtSchedulerReset();
    const unsigned start = TimeGetOsMs() + 1000;
    s_contextBody        = body;
    if (playback) {
        s_contextBody = [] {};
        EventContextCreate(RunBody, 0, nullptr, record.wstring().c_str());
        RunUntilNoContext(start);
        EvtSchedulerReset();
        s_contextBody = body;
        EventContextCreatePlayback(RunBody, record.wstring().c_str());
    } else {
        EventContextCreate(RunBody, 0, nullptr, nullptr);
    }
    RunUntilNoContext(start);
    EXPECT_FALSE(s_contextBody) << "the body did not run";
    EvtSchedulerReset();
    EvtSchedulerSetManual(false);
}

std::string Join (const std::vector<std::wstring> & lines) {
    std::string text;
    for (const std::wstring & line : lines)
        for (wchar_t c : line + L"|")
            text += (char) c;
    return text;
}

class MapTest : public ::testing::Test {
protected:
    void SetUp () override {
        // One archive per test: a closed archive's file may stay open a while.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::path path = std::filesystem::path(TestDataDir()) / (name + ".dat");
        std::filesystem::remove(path);
        m_archivePath = path.wstring();
        m_archive     = ArchiveOpen(m_archivePath.c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
        MakeArchiveFilePath(m_path, MAP_FILE_ID);
    }
    void TearDown () override {
        MapClose();
        HandleCloseSafe(m_archive);
    }
    void Write (unsigned stream, const Bytes & data) {
        HFile file = ArchiveOpenFile(nullptr, MAP_FILE_ID, stream, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, data.data(), (unsigned) data.size());
        HandleClose(file);
    }
    Bytes Read (unsigned stream) {
        HFile file = ArchiveOpenFile(nullptr, MAP_FILE_ID, stream, FILE_OPEN_READ, nullptr);
        if (!file)
            return {};
        unsigned     bytes = 0;
        const void * data  = FileGetData(file, &bytes);
        Bytes        out((const uint8_t *) data, (const uint8_t *) data + (data ? bytes : 0));
        if (data)
            FileReleaseData(file, data);
        HandleClose(file);
        return out;
    }
    static MapRect Rect () {
        MapRect rect;
        MapGetRect(&rect);
        return rect;
    }
    static Map * Load (const Bytes & file, const wchar_t name[] = L"test.map") {
        MapProgress progress(nullptr, 0);
        return MapDataLoad(MAP_TYPE_CLIENT, name, 0, (unsigned) file.size(), file.data(), &progress);
    }

    HArchive     m_archive = nullptr;
    std::wstring m_archivePath;
    wchar_t      m_path[FILE_ID_MAX_PATH];
};

void ExpectRect (const MapRect & expected, const MapRect & rect) {
    EXPECT_EQ(expected.x0, rect.x0);
    EXPECT_EQ(expected.y0, rect.y0);
    EXPECT_EQ(expected.x1, rect.x1);
    EXPECT_EQ(expected.y1, rect.y1);
}

// A stripped download as the content tool writes it: the kinds that are
// copied, each with bytes of its own, and Water's dependency list.
Bytes StrippedMap (std::vector<MapFileChunk> * copied) {
    const unsigned kinds[] = { MAP_CHUNK_WATER, MAP_CHUNK_MISSION, MAP_CHUNK_ENVIRONMENT, MAP_CHUNK_LIGHT,
                               MAP_CHUNK_SHORE, MAP_CHUNK_SOUND, MAP_CHUNK_CUBEMAP, MAP_CHUNK_VISDATA,
                               MAP_CHUNK_OCCLUDERS };
    std::string text = "header\nparams rect=0,0,3072,3072 flags=0 guid=1,2,3,4 fileid=0x1234\n";
    copied->push_back({ MapChunkId(MAP_CHUNK_HEADER, false, MAP_STAGE_BLOAT), HeaderData() });
    // The blocks that are read must read for the map to load: empty sets.
    const Bytes emptyCubeMaps  = { 0x43, 0x55, 0x42, 0x45, 2, 0, 0, 0, 0, 0, 0, 255 };
    const Bytes emptyOccluders = { 0x42, 0x43, 0x55, 0x46, 1, 0, 0, 0, 0, 0, 0, 255 };
    Bytes emptyMission = { 0x20, 0x00, 0x01, 0x40, 10 };
    emptyMission.resize(emptyMission.size() + 24 + 2 + 2);
    const Bytes noLights = { 0x4c, 0x49, 0x54, 0x45, 2, 0, 0 };
    const Bytes noSounds = { 0x64, 0x6e, 0x73, 0x6d, 2, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 255 };
    for (unsigned kind : kinds) {
        Bytes bytes = { (uint8_t) kind, 0xA5, (uint8_t) ~kind };
        if (kind == MAP_CHUNK_CUBEMAP)
            bytes = emptyCubeMaps;
        else if (kind == MAP_CHUNK_OCCLUDERS)
            bytes = emptyOccluders;
        else if (kind == MAP_CHUNK_MISSION)
            bytes = emptyMission;
        else if (kind == MAP_CHUNK_LIGHT)
            bytes = noLights;
        else if (kind == MAP_CHUNK_SOUND)
            bytes = noSounds;
        text += "chunk kind=" + std::to_string(kind) + " bytes=";
        for (uint8_t byte : bytes) {
            char hex[3];
            snprintf(hex, sizeof(hex), "%02x", byte);
            text += hex;
        }
        text += "\n";
        copied->push_back({ MapChunkId(kind, false, MAP_STAGE_BLOAT), bytes });
    }
    text += "deps kind=6 names=@0x1234,@0x5678\n";
    wchar_t paths[2][FILE_ID_MAX_PATH];
    MakeArchiveFilePath(paths[0], MAP_FILE_ID);
    MakeArchiveFilePath(paths[1], 0x5678);
    copied->push_back({ MapChunkId(MAP_CHUNK_WATER, true, MAP_STAGE_BLOAT), DepsData({ paths[0], paths[1] }) });
    Bytes       map;
    std::string error;
    EXPECT_TRUE(WorldMapWrite(text, &map, &error)) << error;
    return map;
}

} // namespace

TEST(MapIds, ChunkIdsCarryKindListAndStage) {
    EXPECT_EQ(0x20000000u, MapChunkId(MAP_CHUNK_HEADER, false, MAP_STAGE_BLOAT));
    EXPECT_EQ(0x11000004u, MapChunkId(MAP_CHUNK_PROPS, true, MAP_STAGE_STRIP));
    EXPECT_ASSERT(MapChunkId(1u << 24, false, 0), "kind < (1u << MAP_CHUNK_TYPE_SHIFT)");
}

TEST(MapDeps, ListsFollowTheNameRule) {
    MapDepList list;
    MapTestLog log;
    const Bytes old = DepsData({ L"a\\b.dds", L"c.wav" }, MAP_DEPS_SIGNATURE_OLD);
    ASSERT_TRUE(MapDepListRead((unsigned) old.size(), old.data(), &list));
    EXPECT_EQ(std::wstring(L"a\\b.dds\0c.wav\0", 15), std::wstring(list.Ptr(), list.Count()));

    struct Case {
        const char * what;
        Bytes        data;
        const char * line;
    };
    const std::wstring tooLong(260, L'x');
    const Case cases[] = {
        { "short", { 0x30, 0x98, 0x93 }, "MapPath: Invalid size" },
        { "signature", DepsData({ L"a" }, 0x12345678), "MapPath: Invalid signature (expected 29939830, found 12345678)" },
        { "260 units", DepsData({ L"a", tooLong }), nullptr },
        { "empty name", DepsData({ L"a", L"", L"b" }), "MapPath: Invalid filename ''" },
        { "cut off", [] { Bytes d = DepsData({ L"ab" }); d.resize(d.size() - 2); return d; }(),
          "MapPath: Invalid filename 'ab'" },
    };
    log.Take();
    for (const Case & c : cases) {
        EXPECT_FALSE(MapDepListRead((unsigned) c.data.size(), c.data.data(), &list)) << c.what;
        EXPECT_EQ(0u, list.Count()) << c.what;
        std::vector<std::wstring> lines = log.Take();
        ASSERT_EQ(1u, lines.size()) << c.what;
        std::wstring expected = c.line ? std::wstring(c.line, c.line + strlen(c.line))
                                       : L"MapPath: Invalid filename '" + tooLong + L"'";
        EXPECT_NE(std::wstring::npos, lines[0].find(expected)) << c.what;
    }
}

// A name that could open a file outside the archive or the game's folder is
// refused alone, in its slot, so later indexes keep their files; file ids and
// plain relative names are kept as written.
TEST(MapDeps, UnsafeNamesAreRefusedAlone) {
    MapDepList list;
    MapTestLog log;
    const Bytes data = DepsData({ L"\x1234\x100", L"..\\up.dds", L"a.dds", L"C:\\x.dds", L"\\root.dds",
                                  L"d/../../e.wav", L"f\\g.dds" });
    log.Take();
    ASSERT_TRUE(MapDepListRead((unsigned) data.size(), data.data(), &list));
    const std::wstring expected = std::wstring(L"\x1234\x100") + L'\0' + L"?" + L'\0' + L"a.dds" + L'\0' + L"?"
                                + L'\0' + L"?" + L'\0' + L"?" + L'\0' + L"f\\g.dds" + L'\0' + L'\0';
    EXPECT_EQ(expected, std::wstring(list.Ptr(), list.Count()));
    const std::vector<std::wstring> lines = log.Take();
    const std::vector<std::wstring> refused = { L"..\\up.dds", L"C:\\x.dds", L"\\root.dds", L"d/../../e.wav" };
    ASSERT_EQ(refused.size(), lines.size()) << Join(lines);
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_NE(std::wstring::npos, lines[i].find(L"MapPath: Invalid filename '" + refused[i] + L"'")) << i;
}

// A plain name in an archive map is a file name like any other, and an unsafe
// one costs the map nothing but that name.
TEST_F(MapTest, DependencyNamesDoNotFailTheMap) {
    std::vector<std::wstring> frames;
    for (unsigned i = 0; i < 32; ++i)
        frames.push_back(L"water\\frame" + std::to_wstring(i) + L".dds");
    std::vector<std::wstring> unsafe = frames;
    unsafe[5]                        = L"..\\..\\secret.dds";
    struct Case {
        const char *              what;
        std::vector<std::wstring> names;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        { "a.dds", { L"a.dds" }, {} },
        { "one unsafe of 32", unsafe, { L"MapPath: Invalid filename '..\\..\\secret.dds'" } },
    };
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 0x4321);
    for (const Case & c : cases) {
        const Bytes file = MapFile(MAP_RIFF_TYPE_CLIENT,
                                   { { MapChunkId(MAP_CHUNK_HEADER, false, MAP_STAGE_BLOAT), HeaderData() },
                                     { MapChunkId(MAP_CHUNK_PARAMS, false, MAP_STAGE_BLOAT),
                                       ParamsData({ -3072, -3072, 3072, 3072 }, 0) },
                                     { MapChunkId(MAP_CHUNK_WATER, false, MAP_STAGE_BLOAT), { 1, 0, 0, 0, 1 } },
                                     { MapChunkId(MAP_CHUNK_WATER, true, MAP_STAGE_BLOAT), DepsData(c.names) } });
        MapTestLog log;
        Map *      map = Load(file, path);
        const std::vector<std::wstring> lines = log.Take();
        ASSERT_TRUE(map) << c.what << ": " << Join(lines);
        ASSERT_EQ(c.lines.size(), lines.size()) << c.what << ": " << Join(lines);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(std::wstring::npos, lines[i].find(c.lines[i])) << c.what << ": " << Join(lines);
        MapDataDestroy(map);
    }
}

TEST_F(MapTest, NullNameCreatesTheDefaultMapWithoutFileOrLog) {
    MapTestLog log;
    EXPECT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    EXPECT_EQ(1, MapIsCreated());
    EXPECT_EQ(0, MapIsFallback()) << "asked for, not standing in";
    ExpectRect({ -3072, -3072, 3072, 3072 }, Rect());
    const std::vector<std::wstring> lines = log.Take();
    EXPECT_TRUE(lines.empty()) << Join(lines);
    EXPECT_EQ(1u, ModelGetShaderQuality());
    MapSetId(77);
    EXPECT_EQ(77u, MapGetId());
    MapClose();
    EXPECT_EQ(0, MapIsCreated());
    EXPECT_EQ(0u, ModelGetShaderQuality());
}

// The map's start-up builds the terrain's tables: nothing here fills them.
TEST(MapStartup, TerrainTablesExistBeforeAnyMap) {
    EXPECT_EQ(4u, g_trnVertIndex[16][16]);
    EXPECT_EQ(8u, g_trnVertIndex[32][16]);
    EXPECT_EQ(4u, g_trnTris[2].baseNeighbor);
    EXPECT_EQ(13u, g_trnBoxes[3].triPair[1]);
    EXPECT_EQ(TRN_NO_BOX, g_trnBoxNextSibling[0]);
    EXPECT_EQ(0.9995117f, g_trnTexCoord[32]);
}

TEST(MapCreate, RectsFollowTheChunkGrid) {
    MapProgress progress(nullptr, 0);
    Map *       map = MapDataCreate(MAP_TYPE_CLIENT, { 9216, 9216 }, &progress);
    ExpectRect({ -3072, -3072, 6144, 6144 }, map->params.rect);
    EXPECT_TRUE(map->terrain && map->path && map->pathEngine);
    EXPECT_EQ(0, PeHasMesh(map->pathEngine));
    ASSERT_TRUE(map->props);
    EXPECT_EQ(0u, PropsGetCount(map->props));
    EXPECT_EQ(0x03000020u, map->params.flags);
    MapDataDestroy(map);
    EXPECT_ASSERT(MapDataCreate(MAP_TYPE_CLIENT, { 5000, 5000 }, &progress), "(float) cx * MAP_CHUNK_DIMS == dims.x");
    EXPECT_ASSERT(MapDataCreate(MAP_TYPES, { 6144, 6144 }, &progress), "type < MAP_TYPES");
    EXPECT_ASSERT(MapLoad(nullptr, 0, nullptr, 0), "fileName");
}

TEST_F(MapTest, ChunkFailuresAreLoggedAndUnwound) {
    const uint32_t header = MapChunkId(MAP_CHUNK_HEADER, false, MAP_STAGE_BLOAT);
    const uint32_t params  = MapChunkId(MAP_CHUNK_PARAMS, false, MAP_STAGE_BLOAT);
    const uint32_t terrain = MapChunkId(MAP_CHUNK_TERRAIN, false, MAP_STAGE_BLOAT);
    const Bytes    sound   = ParamsData({ 0, 0, 3072, 3072 }, 0);
    struct Case {
        const char *              what;
        Bytes                     file;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        { "no header", MapFile(3, { { params, sound } }),
          { L"Map '0x001234' missing chunk 'Header Bloated Data'" } },
        { "version 2", MapFile(3, { { header, HeaderData(2) }, { params, sound } }),
          { L"Map incorrect header version (found 2, expected 3)", L"Map '0x001234' corrupt chunk 'Header Bloated Data'" } },
        { "riff type", MapFile(2, { { header, HeaderData() } }), { L"Map '0x001234' is not a valid riff type" } },
        { "params dependencies", MapFile(3, { { header, HeaderData() }, { params, sound },
                                              { MapChunkId(MAP_CHUNK_PARAMS, true, MAP_STAGE_BLOAT), { 1, 2 } } }),
          { L"MapPath: Invalid size", L"Map '0x001234' corrupt chunk 'Map Parameters Bloated Dependencies'" } },
        { "terrain without dependencies",
          MapFile(3, { { header, HeaderData() }, { params, sound }, { terrain, { 1, 2, 3 } } }),
          { L"Terrain: Failed to import data.", L"Map '0x001234' corrupt chunk 'Terrain Bloated Data'" } },
        { "terrain dependencies without data",
          MapFile(3, { { header, HeaderData() }, { params, sound },
                       { MapChunkId(MAP_CHUNK_TERRAIN, true, MAP_STAGE_BLOAT), DepsData({ L"\x1234\x100" }) } }),
          { L"Terrain: Failed to import data.", L"Map '0x001234' corrupt chunk 'Terrain Bloated Data'" } },
        { "no terrain for the rect",
          MapFile(3, { { header, HeaderData() }, { params, ParamsData({ 0, 0, 200 * 3072.0f, 3072 }, 0) } }),
          { L"Terrain: Map rect out of range.", L"Map '0x001234' corrupt chunk 'Terrain Bloated Data'" } },
    };
    for (const Case & c : cases) {
        MapTestLog log;
        EXPECT_EQ(nullptr, Load(c.file, m_path)) << c.what;
        std::vector<std::wstring> lines = log.Take();
        ASSERT_EQ(c.lines.size(), lines.size()) << c.what;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(std::wstring::npos, lines[i].find(c.lines[i])) << c.what << ": " << i;
    }
}

// A map's kit mesh loads in the kit library beside the program; a mesh the
// kit refuses fails the map's load.
TEST_F(MapTest, AKitMeshLoadsInTheKitBesideTheProgram) {
    Bytes       mesh;
    std::string error;
    ASSERT_TRUE(WorldKitMeshWrite("0  -3072 -3072  -3072 3072  3072 3072  3072 -3072\n", &mesh, &error)) << error;
    const uint32_t kit  = MapChunkId(MAP_CHUNK_PATHENGINE, false, MAP_STAGE_BLOAT);
    const auto     file = [&](const Bytes & data) {
        return MapFile(MAP_RIFF_TYPE_CLIENT,
                       { { MapChunkId(MAP_CHUNK_HEADER, false, MAP_STAGE_BLOAT), HeaderData() },
                         { MapChunkId(MAP_CHUNK_PARAMS, false, MAP_STAGE_BLOAT), ParamsData({ -3072, -3072, 3072, 3072 }, 0) },
                         { kit, data } });
    };
    Map * map = Load(file(mesh), m_path);
    ASSERT_TRUE(map);
    EXPECT_EQ(1, PeHasMesh(map->pathEngine));
    MapDataDestroy(map);

    MapTestLog log;
    EXPECT_EQ(nullptr, Load(file({ 1, 0, 0, 0 }), m_path));
    const std::vector<std::wstring> lines = log.Take();
    ASSERT_EQ(2u, lines.size()) << Join(lines);
    EXPECT_EQ(L"Path error (NonFatal): mesh data are damaged", lines[0]);
    EXPECT_NE(std::wstring::npos, lines[1].find(L"corrupt chunk 'PathEngine")) << Join(lines);
}

TEST_F(MapTest, ParametersAreCheckedAndKeyed) {
    const uint32_t key     = MapParamsNameKey(L"test.map");
    const uint32_t guid[4] = { 1 ^ key, 2 ^ key, 3 ^ key, 4 ^ key };
    struct Case {
        const char * what;
        MapRect      rect;
        uint32_t     flags;
        bool         loads;
        uint32_t     flagsRead;
        unsigned     quality;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case  cases[] = {
        { "level 0", { 0, 0, 3072, 3072 }, 0x00000001, true, 0x01000001, 0 },
        { "level 2", { 0, 0, 3072, 3072 }, 0x02000000, true, 0x02000000, 0 },
        { "level 3", { 0, 0, 3072, 3072 }, 0x03000000, true, 0x03000020, 1 },
        { "empty", { 0, 0, 0, 3072 }, 0, false, 0, 0 },
        { "inverted", { 0, 3072, 3072, 0 }, 0, false, 0, 0 },
        { "not finite", { nan, 0, 3072, 3072 }, 0, false, 0, 0 },
        { "beyond 255 cells", { 0, 0, 256 * 3072.0f, 3072 }, 0, false, 0, 0 },
    };
    for (const Case & c : cases) {
        ModelSetShaderQuality(1 - c.quality);
        const Bytes file = MapFile(3, { { MapChunkId(MAP_CHUNK_HEADER, false, MAP_STAGE_BLOAT), HeaderData() },
                                        { MapChunkId(MAP_CHUNK_PARAMS, false, MAP_STAGE_BLOAT),
                                          ParamsData(c.rect, c.flags, guid) } });
        Map * map = Load(file);
        ASSERT_EQ(c.loads, map != nullptr) << c.what;
        if (!map)
            continue;
        EXPECT_EQ(c.flagsRead, map->params.flags) << c.what;
        EXPECT_EQ(c.quality, ModelGetShaderQuality()) << c.what;
        EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 3, 4 }), std::vector<uint32_t>(map->params.guid, map->params.guid + 4));
        MapDataDestroy(map);
        EXPECT_EQ(0u, ModelGetShaderQuality());
    }
}

TEST_F(MapTest, AMapWithoutMissionOrParametersLoads) {
    Map * map = Load(MapFile(3, { { MapChunkId(MAP_CHUNK_HEADER, false, MAP_STAGE_BLOAT), HeaderData() } }));
    ASSERT_TRUE(map);
    ExpectRect({ 0, 0, 0, 0 }, map->params.rect);
    EXPECT_TRUE(map->terrain && map->path && map->pathEngine);
    MapDataDestroy(map);
}

TEST_F(MapTest, BloatCopiesChunksAndReportsEqualSteps) {
    std::vector<MapFileChunk> copied;
    const Bytes stripped = StrippedMap(&copied);
    std::vector<float> steps;
    auto record = [](unsigned, uintptr_t user, float value) { ((std::vector<float> *) user)->push_back(value); };
    TArray<uint8_t> out;
    ASSERT_TRUE(MapBloatFile(MAP_FILE_ID, (unsigned) stripped.size(), stripped.data(), &out, record,
                             (uintptr_t) &steps));
    ASSERT_EQ(19u, steps.size());
    for (unsigned i = 0; i < 19; ++i)
        EXPECT_NEAR((i + 1) / 19.0f, steps[i], 1e-5f) << i;

    const Bytes stored = Read(1);
    EXPECT_EQ(Bytes(out.begin(), out.end()), stored);
    EXPECT_EQ(MAP_RIFF_TYPE_CLIENT, RiffGetType((unsigned) stored.size(), stored.data()));
    HRiff riff = RiffOpenMemory(0, (unsigned) stored.size(), stored.data());
    ASSERT_TRUE(riff);
    for (const MapFileChunk & chunk : copied) {
        unsigned     bytes = 0;
        const void * data  = RiffChunkReadLock(riff, chunk.id, &bytes);
        ASSERT_TRUE(data) << std::hex << chunk.id;
        EXPECT_EQ(chunk.data, Bytes((const uint8_t *) data, (const uint8_t *) data + bytes)) << std::hex << chunk.id;
        RiffChunkReadUnlock(riff, chunk.id);
    }
    HandleClose(riff);

    EXPECT_EQ(1, MapLoad(m_path, 0, nullptr, 0));
    EXPECT_EQ(0, MapIsFallback());
    ExpectRect({ 0, 0, 3072, 3072 }, Rect());
    const uint32_t * guid = MapGetCurrent()->params.guid;
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 3, 4 }), std::vector<uint32_t>(guid, guid + 4));
}

TEST_F(MapTest, AFailedBloatWritesNothing) {
    const Bytes noHeader = MapFile(3, { { MapChunkId(MAP_CHUNK_WATER, false, MAP_STAGE_STRIP), { 1 } } });
    MapTestLog log;
    TArray<uint8_t> out;
    EXPECT_FALSE(MapBloatFile(MAP_FILE_ID, (unsigned) noHeader.size(), noHeader.data(), &out, nullptr, 0));
    EXPECT_EQ(0u, out.Count());
    EXPECT_TRUE(Read(1).empty());
    std::vector<std::wstring> lines = log.Take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"Map '0x001234' missing chunk 'Header Stripped Data'"));
}

TEST_F(MapTest, ADamagedStoredMapIsBloatedAgainOnce) {
    std::vector<MapFileChunk> copied;
    Write(0, StrippedMap(&copied));
    Write(1, { 1, 2, 3 });
    MapTestLog log;
    EXPECT_EQ(1, MapLoad(m_path, 0, nullptr, 0));
    ExpectRect({ 0, 0, 3072, 3072 }, Rect());
    std::vector<std::wstring> lines = log.Take();
    ASSERT_EQ(2u, lines.size()) << Join(lines);
    EXPECT_NE(std::wstring::npos, lines[0].find(L"Map '0x001234' is not a valid riff type"));
    EXPECT_NE(std::wstring::npos, lines[1].find(L"Map file '0x001234' failed to load.  Attempting to re-bloat."));
    const Bytes stored = Read(1);
    EXPECT_EQ(MAP_RIFF_TYPE_CLIENT, RiffGetType((unsigned) stored.size(), stored.data()));
}

TEST_F(MapTest, WhenNothingLoadsTheDefaultMapFollowsOneRebloat) {
    Write(0, MapFile(3, { { MapChunkId(MAP_CHUNK_WATER, false, MAP_STAGE_STRIP), { 1 } } }));
    Write(1, { 1, 2, 3 });
    InEventContext(false, [&] {
        std::vector<float> steps;
        auto record = [](unsigned, uintptr_t user, float value) { ((std::vector<float> *) user)->push_back(value); };
        MapTestLog log;
        EXPECT_EQ(1, MapLoad(m_path, 0, record, (uintptr_t) &steps));
        ExpectRect({ -3072, -3072, 3072, 3072 }, Rect());
        MapClose();
        std::vector<std::wstring> lines = log.Take();
        std::vector<std::wstring> expected = { L"Map '0x001234' is not a valid riff type",
                                               L"Map file '0x001234' failed to load.  Attempting to re-bloat.",
                                               L"Map '0x001234' missing chunk 'Header Stripped Data'",
                                               L"Map '0x001234' failed to load", L"Creating default map" };
        ASSERT_EQ(expected.size(), lines.size()) << Join(lines);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(std::wstring::npos, lines[i].find(expected[i])) << i;
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(0.0f, steps[0]);  // back to the start before the default map
    });
    EXPECT_EQ(Bytes({ 1, 2, 3 }), Read(1));
}

TEST_F(MapTest, ADiskPathIsNeverBloatedAgain) {
    InEventContext(false, [&] {
        MapTestLog log;
        EXPECT_EQ(1, MapLoad(L"no such folder\\none.map", 0, nullptr, 0));
        EXPECT_EQ(1, MapIsFallback()) << "the caller can tell the stand-in";
        MapClose();
        EXPECT_EQ(0, MapIsFallback());
        std::vector<std::wstring> lines = log.Take();
        ASSERT_EQ(2u, lines.size()) << Join(lines);
        EXPECT_NE(std::wstring::npos, lines[0].find(L"Map 'no such folder\\none.map' failed to load"));
        EXPECT_NE(std::wstring::npos, lines[1].find(L"Creating default map"));
    });
}

TEST_F(MapTest, PlaybackLeavesOutTheLoadAndWriteFailures) {
    std::vector<MapFileChunk> copied;
    const Bytes stripped = StrippedMap(&copied);
    Write(0, stripped);
    // Read only: the re-bloat cannot store what it made.
    const std::wstring path = m_archivePath;
    HandleClose(m_archive);
    m_archive = ArchiveOpen(path.c_str(), 0, nullptr, nullptr);
    ASSERT_TRUE(m_archive);
    ArchiveSetDefault(m_archive);
    for (bool playback : { false, true }) {
        InEventContext(playback, [&] {
            MapTestLog log;
            EXPECT_EQ(1, MapLoad(m_path, 0, nullptr, 0));
            MapClose();
            const std::string lines = Join(log.Take());
            EXPECT_NE(std::string::npos, lines.find("Attempting to re-bloat")) << lines;
            for (const char * line : { "Map '0x001234' could not be opened for writing",
                                       "Map '0x001234' failed to load", "Creating default map" })
                EXPECT_EQ(playback, lines.find(line) == std::string::npos) << line << " in " << lines;
        });
    }
}

TEST(WorldMapWriter, RefusesWhatItCannotWrite) {
    const char * const texts[] = {
        "header\nterrain kind=2\n", "header size=3\n", "chunk kind=23 bytes=00\n", "params rect=0,0,1\n",
        "params rect=0,0,1,1 guid=1,2\n", "deps kind=4 names\n", "path start=1\n", "path sequence=2\n",
    };
    for (const char * text : texts) {
        Bytes       map;
        std::string error;
        EXPECT_FALSE(WorldMapWrite(text, &map, &error)) << text;
        EXPECT_NE(std::string::npos, error.find("line ")) << text;
    }
}

TEST(MapProgressTest, TasksShareTheirRangeAndMisuseAsserts) {
    std::vector<float> steps;
    MapProgress progress([](unsigned, uintptr_t user, float value) { ((std::vector<float> *) user)->push_back(value); },
                         (uintptr_t) &steps);
    MapProgressPush(&progress, 0.5f);
    MapProgressPush(&progress, 0.5f);
    MapProgressPop(&progress);
    MapProgressPop(&progress);
    EXPECT_EQ((std::vector<float>{ 0.25f, 0.5f }), steps);
    EXPECT_ASSERT(MapProgressPush(&progress, 1.5f), "cost <= 1.0f");
    EXPECT_ASSERT(MapProgressPop(&progress), "m_tasks.Count() > 1");
}
