#pragma once
// The fixture of the map's small blocks' tests.

#include "engine/gr/tests/grtest.h"
#include "engine/map/mapdata.h"
#include "engine/map/tests/maptest.h"
#include "testing/world/worldmap.h"

#include <algorithm>

// Maps the content tool writes from a text, bloated and loaded as a client
// map is, in an interactive context without a device.
class MapBlocks : public GrTest {
protected:
    void TearDown () override {
        if (m_map)
            MapDataDestroy(m_map);
        GrTest::TearDown();
    }
    // The stripped file of the text's blocks over a map's header and params.
    static Bytes Stripped (const std::string & blocks) {
        Bytes       stripped;
        std::string error;
        EXPECT_TRUE(WorldMapWrite("header\nparams rect=-3072,-3072,3072,3072\n" + blocks, &stripped, &error))
            << error;
        return stripped;
    }
    // False, with the log's lines in *lines (may be null), when the bloat fails.
    static bool Bloat (const std::string & blocks, TArray<uint8_t> * out, std::vector<std::wstring> * lines = nullptr) {
        const Bytes stripped = Stripped(blocks);
        MapProgress progress(nullptr, 0);
        MapTestLog  log;
        const bool  done = MapDataBloat(L"blocks.map", (unsigned) stripped.size(), stripped.data(), MAP_TYPE_CLIENT,
                                        MAP_STAGE_BLOAT, &progress, out);
        if (lines)
            *lines = log.Take();
        return done;
    }
    Map * Load (const std::string & blocks) {
        TArray<uint8_t> bloated;
        EXPECT_TRUE(Bloat(blocks, &bloated));
        MapProgress progress(nullptr, 0);
        m_map = MapDataLoad(MAP_TYPE_CLIENT, L"blocks.map", 0, bloated.Count(), bloated.Ptr(), &progress);
        return m_map;
    }
    // A chunk of a file: the kind's data, or its dependency list.
    static Bytes Chunk (const TArray<uint8_t> & file, unsigned kind, bool dependencies = false) {
        HRiff        riff  = RiffOpenMemory(0, file.Count(), file.Ptr());
        const uint32_t id  = MapChunkId(kind, dependencies, MAP_STAGE_BLOAT);
        unsigned     bytes = 0;
        const auto * data  = (const uint8_t *) RiffChunkReadLock(riff, id, &bytes);
        Bytes        out(data, data + (data ? bytes : 0));
        if (data)
            RiffChunkReadUnlock(riff, id);
        HandleClose(riff);
        return out;
    }

    Map * m_map = nullptr;
};

inline bool HasLine (const std::vector<std::wstring> & lines, const wchar_t text[]) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::wstring & line) {
        return line.find(text) != std::wstring::npos;
    });
}

