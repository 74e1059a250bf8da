// The map writer of the content tool (worldmap.h).

#include "testing/world/worldmap.h"
#include "testing/world/worldmapblocks.h"
#include "testing/world/worldmapcube.h"
#include "testing/world/worldmapenv.h"
#include "testing/world/worldmappath.h"
#include "testing/world/worldmapwater.h"
#include "testing/world/worldmapprops.h"
#include "testing/world/worldmapsight.h"
#include "testing/world/worldmapvis.h"
#include "testing/world/worldmapzones.h"
#include "testing/world/worldput.h"
#include "testing/world/worldrecords.h"

#include "base/rtl/file.h"
#include "base/rtl/str.h"
#include "base/services/riff.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace {

constexpr unsigned WORLD_MAP_RIFF_TYPE   = 3;
constexpr uint32_t WORLD_MAP_STRIPPED    = 1u << 28;
constexpr uint32_t WORLD_MAP_DEPS        = 1u << 24;
constexpr uint32_t WORLD_MAP_KIND_HEADER = 0;
constexpr uint32_t WORLD_MAP_KIND_ENV    = 9;
constexpr uint32_t WORLD_MAP_KIND_PROPS  = 4;
constexpr uint32_t WORLD_MAP_KIND_ZONES  = 3;
constexpr uint32_t WORLD_MAP_KIND_PARAMS = 12;
constexpr uint32_t WORLD_MAP_KIND_SOUND  = 18;
constexpr uint32_t WORLD_MAP_KIND_WATER  = 6;
constexpr uint32_t WORLD_MAP_KIND_PATH   = 8;
constexpr uint32_t WORLD_MAP_KIND_SHORE  = 16;
constexpr uint32_t WORLD_MAP_KIND_SIGHT  = 17;
constexpr uint32_t WORLD_MAP_KIND_CUBE   = 19;
constexpr uint32_t WORLD_MAP_KIND_VIS    = 20;
constexpr uint32_t WORLD_MAP_KIND_OCCLUDERS = 21;
constexpr float    WORLD_MAP_CHUNK_DIMS  = 3072;
constexpr uint32_t WORLD_MAP_KINDS       = 23;
constexpr uint32_t WORLD_MAP_HEADER_SIG  = 0x39871124;
constexpr uint32_t WORLD_MAP_PARAMS_SIG  = 0x5943EEEF;
constexpr uint32_t WORLD_MAP_DEPS_SIG    = 0x29939830;

using Bytes   = std::vector<uint8_t>;
using Record  = WorldRecordFields;

uint32_t Number (const std::string & text) {
    return (uint32_t) strtoll(text.c_str(), nullptr, 0);
}

// The key the map stores its GUID with: that of the file's archive path.
uint32_t NameKey (uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return StrHashI(path + 1) * 2 ^ StrHashI(path);
}

class MapWriter {
public:
    bool Write (const std::string & keyword, Record & fields, std::string * error) {
        if (keyword == "header") {
            Bytes data;
            WorldPutU32(&data, WORLD_MAP_HEADER_SIG);
            WorldPutU32(&data, fields.count("version") ? Number(Take(fields, "version")) : 3);
            m_chunks[WORLD_MAP_KIND_HEADER | WORLD_MAP_STRIPPED] = data;
        } else if (keyword == "params") {
            return Params(fields, error);
        } else if (WorldMapEnv::IsRecord(keyword)) {
            return m_env.Write(keyword, fields, error);
        } else if (WorldMapWater::IsRecord(keyword)) {
            return m_water.Write(keyword, fields, error);
        } else if (WorldMapPath::IsRecord(keyword)) {
            return m_path.Write(keyword, fields, error);
        } else if (WorldMapSight::IsRecord(keyword)) {
            return m_sight.Write(keyword, fields, error);
        } else if (WorldMapCube::IsRecord(keyword)) {
            return m_cube.Write(keyword, fields, error);
        } else if (WorldMapVis::IsRecord(keyword)) {
            return m_vis.Write(keyword, fields, error);
        } else if (keyword == "chunk" || keyword == "deps") {
            const uint32_t kind = Number(Take(fields, "kind"));
            if (kind >= WORLD_MAP_KINDS) {
                *error = "no such chunk kind";
                return false;
            }
            if (keyword == "chunk")
                m_chunks[kind | WORLD_MAP_STRIPPED] = Hex(Take(fields, "bytes"));
            else
                m_chunks[kind | WORLD_MAP_DEPS | WORLD_MAP_STRIPPED] = Dependencies(Take(fields, "names"));
        } else if (!m_props.Read(keyword, fields, error) && !m_blocks.Read(keyword, fields, error)
                   && !m_zones.Read(keyword, fields, error)) {
            *error = "unknown record " + keyword;
            return false;
        }
        return true;
    }
    Bytes Save () {
        if (!m_env.Empty()) {
            m_chunks[WORLD_MAP_KIND_ENV | WORLD_MAP_STRIPPED]                  = m_env.Block();
            m_chunks[WORLD_MAP_KIND_ENV | WORLD_MAP_DEPS | WORLD_MAP_STRIPPED] =
                Dependencies(WorldRecordJoin(m_env.Names()));
        }
        if (!m_props.Empty()) {
            m_chunks[WORLD_MAP_KIND_PROPS | WORLD_MAP_STRIPPED]                  = m_props.Block();
            m_chunks[WORLD_MAP_KIND_PROPS | WORLD_MAP_DEPS | WORLD_MAP_STRIPPED] = Dependencies(m_props.Names());
        }
        for (const WorldMapBlocks::Block & block : m_blocks.Blocks())
            m_chunks[block.kind | WORLD_MAP_STRIPPED] = block.data;
        if (!m_blocks.SoundNames().empty())
            m_chunks[WORLD_MAP_KIND_SOUND | WORLD_MAP_DEPS | WORLD_MAP_STRIPPED] = Dependencies(m_blocks.SoundNames());
        if (!m_zones.Empty()) {
            m_chunks[WORLD_MAP_KIND_ZONES | WORLD_MAP_STRIPPED]                  = m_zones.Block();
            m_chunks[WORLD_MAP_KIND_ZONES | WORLD_MAP_DEPS | WORLD_MAP_STRIPPED] = Dependencies(m_zones.Names());
        }
        SaveWater();
        if (m_path.HasPath())
            m_chunks[WORLD_MAP_KIND_PATH | WORLD_MAP_STRIPPED] = m_path.Block();
        if (m_sight.HasSight())
            m_chunks[WORLD_MAP_KIND_SIGHT | WORLD_MAP_STRIPPED] = m_sight.Block();
        SaveVis();
        HRiff riff = RiffCreate(WORLD_MAP_RIFF_TYPE);
        for (const auto & [id, data] : m_chunks) {
            TArray<uint8_t> * buffer = RiffChunkWriteLock(riff, id);
            buffer->SetCount((unsigned) data.size());
            memcpy(buffer->Ptr(), data.data(), data.size());
            RiffChunkWriteUnlock(riff, id);
        }
        TArray<uint8_t> saved;
        RiffSave(riff, &saved);
        HandleClose(riff);
        return Bytes(saved.begin(), saved.end());
    }
    static std::string Take (Record & fields, const char name[]) { return WorldRecordTake(fields, name); }

private:
    void SaveWater () {
        if (m_water.HasWater()) {
            m_chunks[WORLD_MAP_KIND_WATER | WORLD_MAP_STRIPPED]                  = m_water.WaterBlock();
            m_chunks[WORLD_MAP_KIND_WATER | WORLD_MAP_DEPS | WORLD_MAP_STRIPPED] = Dependencies(WorldRecordJoin(m_water.WaterNames()));
        }
        if (m_water.HasShore()) {
            m_chunks[WORLD_MAP_KIND_SHORE | WORLD_MAP_STRIPPED]                  = m_water.ShoreBlock();
            m_chunks[WORLD_MAP_KIND_SHORE | WORLD_MAP_DEPS | WORLD_MAP_STRIPPED] = Dependencies(WorldRecordJoin(m_water.ShoreNames()));
        }
    }
    void SaveVis () {
        if (m_cube.HasCube())
            m_chunks[WORLD_MAP_KIND_CUBE | WORLD_MAP_STRIPPED] = m_cube.Block();
        if (m_vis.HasOccluders())
            m_chunks[WORLD_MAP_KIND_OCCLUDERS | WORLD_MAP_STRIPPED] = m_vis.OccludersBlock();
        if (m_vis.HasVisData())
            m_chunks[WORLD_MAP_KIND_VIS | WORLD_MAP_STRIPPED] =
                m_vis.VisDataBlock(ChunksOver(m_width), ChunksOver(m_height));
    }
    static unsigned ChunksOver (float extent) {
        return extent > 0 ? (unsigned) std::ceil(extent / WORLD_MAP_CHUNK_DIMS) : 0;
    }
    bool Params (Record & fields, std::string * error) {
        const std::vector<std::string> rect = WorldRecordSplit(Take(fields, "rect"));
        const std::vector<std::string> guid = WorldRecordSplit(Take(fields, "guid"));
        if (rect.size() != 4 || (!guid.empty() && guid.size() != 4)) {
            *error = "params need rect=x0,y0,x1,y1 and four guid words";
            return false;
        }
        const uint32_t flags = Number(Take(fields, "flags"));
        const uint32_t key   = fields.count("fileid") ? NameKey(Number(Take(fields, "fileid"))) : 0;
        Bytes          data;
        WorldPutU32(&data, WORLD_MAP_PARAMS_SIG);
        data.push_back(2);
        for (const std::string & value : rect)
            WorldPutF32(&data, strtof(value.c_str(), nullptr));
        m_width  = strtof(rect[2].c_str(), nullptr) - strtof(rect[0].c_str(), nullptr);
        m_height = strtof(rect[3].c_str(), nullptr) - strtof(rect[1].c_str(), nullptr);
        WorldPutU32(&data, flags);
        for (unsigned i = 0; i < 4; ++i)
            WorldPutU32(&data, (guid.empty() ? 0 : Number(guid[i])) ^ key);
        m_chunks[WORLD_MAP_KIND_PARAMS | WORLD_MAP_STRIPPED] = data;
        return true;
    }
    static Bytes Hex (const std::string & text) {
        Bytes bytes;
        for (size_t i = 0; i + 1 < text.size(); i += 2)
            bytes.push_back((uint8_t) strtoul(text.substr(i, 2).c_str(), nullptr, 16));
        return bytes;
    }
    static Bytes Dependencies (const std::string & names) {
        Bytes data;
        WorldPutU32(&data, WORLD_MAP_DEPS_SIG);
        data.push_back(1);
        for (const std::string & name : WorldRecordSplit(names)) {
            std::wstring wide;
            if (name[0] == '@') {
                wchar_t path[FILE_ID_MAX_PATH];
                MakeArchiveFilePath(path, Number(name.substr(1)));
                wide = path;
            } else {
                wide.assign(name.begin(), name.end());
            }
            for (wchar_t unit : wide + L'\0') {
                data.push_back((uint8_t) unit);
                data.push_back((uint8_t) (unit >> 8));
            }
        }
        return data;
    }

    std::map<uint32_t, Bytes> m_chunks;
    WorldMapEnv               m_env;
    WorldMapWater             m_water;
    WorldMapSight             m_sight;
    WorldMapPath              m_path;
    WorldMapCube              m_cube;
    WorldMapVis               m_vis;
    float                     m_width  = 0;
    float                     m_height = 0;
    WorldMapProps             m_props;
    WorldMapBlocks            m_blocks;
    WorldMapZones             m_zones;
};

} // namespace

bool WorldMapWrite (const std::string & text, std::vector<uint8_t> * map, std::string * error) {
    MapWriter writer;
    const bool read = WorldReadRecords(
        text, [&](const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
            writer.Write(keyword, fields, fault);
        },
        error);
    if (read)
        *map = writer.Save();
    return read;
}
