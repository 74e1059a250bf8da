#pragma once
// What the texturing tests share: an interactive context with an archive of
// their own, the log lines since the last look, and texture files made by
// our image library's DXT encoder.

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "engine/gr/grimage.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntexfile.h"
#include "testing/qvtest.h"

#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A DXT3 chain of one level whose four 128 x 128 quadrants (O0..O3) have
// their own ARGB colour.
inline ImgLevelChain QuadrantChain (Coord2u dims, const uint32_t colors[4]) {
    ImgLevelChain argb = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    uint32_t *    px   = (uint32_t *) ImgLevels(argb)[0];
    for (unsigned y = 0; y < dims.y; ++y)
        for (unsigned x = 0; x < dims.x; ++x)
            px[y * dims.x + x] = colors[(y >= dims.y / 2) * 2 + (x >= dims.x / 2)];
    ImgLevelChain dxt = GrImageAlloc(GR_FORMAT_DXT3, dims, 1, nullptr);
    GrImageBlt(dxt, nullptr, GR_FORMAT_DXT3, argb, nullptr, GR_FORMAT_ARGB_8888, dims, 1, 0);
    GrImageFree(argb);
    return dxt;
}

inline Bytes Encode (const wchar_t extension[], ImgLevelChain chain, Coord2u dims, unsigned levels) {
    TArray<uint8_t> out;
    EXPECT_TRUE(GrImageEncode(&out, extension, chain, nullptr, GR_FORMAT_DXT3, dims, levels));
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

// A plain DDS of one level.
inline Bytes QuadrantDds (const uint32_t colors[4], Coord2u dims = { HTILE_TEXEL_CX, HTILE_TEXEL_CY }) {
    ImgLevelChain chain = QuadrantChain(dims, colors);
    Bytes         dds   = Encode(L"dds", chain, dims, 1);
    GrImageFree(chain);
    return dds;
}

inline Bytes UniformDds (uint32_t color) {
    const uint32_t colors[4] = { color, color, color, color };
    return QuadrantDds(colors);
}

class TrnTexTest : public ::testing::Test {
protected:
    void SetUp () override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_dir                  = std::filesystem::path(TestDataDir()) / ("trntex_" + name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_archive = ArchiveOpen((m_dir / "archive.dat").wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        // The default archive is set from the default property context.
        ArchiveSetDefault(m_archive);
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        m_log = LogQueueCreate(0);
        LogThrottleReset();
    }
    void TearDown () override {
        for (TerrainRecord * terrain : m_terrains)
            TrnDestroy(terrain);
        LogQueueDestroy(m_log);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        HandleCloseSafe(m_archive);
    }
    void Put (uint32_t id, const Bytes & data) {
        HFile file = ArchiveOpenFile(nullptr, id, 0, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, data.data(), (unsigned) data.size());
        HandleClose(file);
    }
    Bytes Get (uint32_t id) {
        HFile file = ArchiveOpenFile(nullptr, id, 0, FILE_OPEN_READ, nullptr);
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
    static std::wstring PathOf (uint32_t id) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, id);
        return path;
    }
    // Every log line since the last call, joined by "|".
    std::string Logged () {
        std::string text;
        unsigned    severity = 0;
        while (const wchar_t * line = LogQueueRead(m_log, &severity)) {
            for (const wchar_t * c = line; *c; ++c)
                text += (char) *c;
            text += "|";
        }
        return text;
    }
    // A terrain of 2 x 2 chunks, one tile type and id 0 everywhere.
    TerrainRecord * Terrain () {
        TerrainRecord * terrain = TrnCreateEmpty({ 0, 0, 6144, 6144 }, 0);
        EXPECT_TRUE(terrain);
        m_terrains.push_back(terrain);
        return terrain;
    }
    // The tile colours after setting the paths on a new terrain.
    std::vector<uint16_t> Colors (const std::vector<std::wstring> & paths) {
        std::vector<const wchar_t *> p;
        for (const std::wstring & path : paths)
            p.push_back(path.c_str());
        TerrainRecord * terrain = Terrain();
        EXPECT_TRUE(TrnSetTileTextures(terrain, (unsigned) p.size(), p.data()));
        unsigned         count  = 0;
        const uint16_t * colors = TrnGetTileColors(terrain, &count);
        return std::vector<uint16_t>(colors, colors + count);
    }

    PropContext *                m_context = nullptr;
    HArchive                     m_archive = nullptr;
    LogQueueReader *             m_log     = nullptr;
    std::filesystem::path        m_dir;
    std::vector<TerrainRecord *> m_terrains;
};
