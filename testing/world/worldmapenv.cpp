// The map writer's Environment block (worldmapenv.h).

#include "testing/world/worldmapenv.h"
#include "testing/world/worldput.h"

#include <cstdlib>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t WORLD_ENV_SIGNATURE    = 0x92991030;
constexpr unsigned WORLD_ENV_TABLES       = 8;
constexpr unsigned WORLD_ENV_NO_NAME      = 0xffff;
constexpr unsigned WORLD_ENV_WATER_FLOATS = 9;

const char * const s_envTableNames[WORLD_ENV_TABLES] = { "cloud", "post", "fog", "light", "aux", "sky", "water", "wind" };
const unsigned     s_envRowBytes[WORLD_ENV_TABLES]   = { 10, 6, 19, 8, 2, 15, 57, 4 };

uint32_t EnvNumber (WorldRecordFields & fields, const char name[]) {
    return (uint32_t) strtoll(WorldRecordTake(fields, name).c_str(), nullptr, 0);
}

float EnvFloat (const std::string & text) {
    return strtof(text.c_str(), nullptr);
}

// 0xRRGGBB as the block stores it: blue, green, red.
void EnvPutColor (Bytes * out, uint32_t rgb) {
    WorldPutU8(out, rgb);
    WorldPutU8(out, rgb >> 8);
    WorldPutU8(out, rgb >> 16);
}

void EnvPutList (Bytes * out, unsigned tag, const std::vector<Bytes> & items) {
    WorldPutU8(out, tag);
    WorldPutU16(out, (uint32_t) items.size());
    for (const Bytes & item : items)
        out->insert(out->end(), item.begin(), item.end());
}

}  // namespace

bool WorldMapEnv::IsRecord (const std::string & keyword) {
    return keyword == "envrow" || keyword == "envglobal" || keyword == "envplace" || keyword == "envtag"
           || keyword == "envpolygon";
}

unsigned WorldMapEnv::NameIndex (const std::string & name) {
    return name.empty() ? WORLD_ENV_NO_NAME : WorldRecordNameIndex(&m_names, name);
}

bool WorldMapEnv::Write (const std::string & keyword, WorldRecordFields & fields, std::string * error) {
    m_used = true;
    if (keyword == "envrow")
        return Row(fields, error);
    if (keyword == "envglobal") {
        Bytes row;
        if (!IndexRow(fields, &row, error))
            return false;
        WorldPutU8(&row, EnvNumber(fields, "angle"));
        m_global = row;
        if (fields.count("version"))
            m_version = EnvNumber(fields, "version");
        return true;
    }
    if (keyword == "envplace") {
        Bytes row;
        if (!IndexRow(fields, &row, error))
            return false;
        for (const char * name : { "x", "y", "inner", "outer" })
            WorldPutU32(&row, EnvNumber(fields, name));
        m_placed.push_back(row);
        return true;
    }
    if (keyword == "envtag") {
        Bytes row;
        WorldPutU16(&row, EnvNumber(fields, "value"));
        WorldPutU16(&row, EnvNumber(fields, "env"));
        WorldPutU8(&row, EnvNumber(fields, "inactive") ? 1 : 0);
        m_tags.push_back(row);
        return true;
    }
    if (keyword != "envpolygon") {
        *error = "unknown record " + keyword;
        return false;
    }
    const std::vector<std::string> points = WorldRecordSplit(WorldRecordTake(fields, "points"));
    if (points.size() % 2 || points.size() / 2 > 255) {
        *error = "a polygon needs x,y pairs, at most 255";
        return false;
    }
    Bytes row;
    WorldPutU8(&row, (uint32_t) points.size() / 2);
    WorldPutU16(&row, EnvNumber(fields, "env"));
    for (const std::string & value : points)
        WorldPutF32(&row, EnvFloat(value));
    m_polygons.push_back(row);
    return true;
}

bool WorldMapEnv::IndexRow (WorldRecordFields & fields, Bytes * out, std::string * error) {
    const std::vector<std::string> rows = WorldRecordSplit(WorldRecordTake(fields, "rows"));
    if (!rows.empty() && rows.size() != WORLD_ENV_TABLES) {
        *error = "rows= needs one row index per table";
        return false;
    }
    for (unsigned t = 0; t < WORLD_ENV_TABLES; ++t)
        WorldPutU16(out, rows.empty() ? 0 : (uint32_t) strtoul(rows[t].c_str(), nullptr, 0));
    return true;
}

bool WorldMapEnv::Row (WorldRecordFields & fields, std::string * error) {
    const std::string table = WorldRecordTake(fields, "table");
    unsigned          t     = 0;
    while (t < WORLD_ENV_TABLES && table != s_envTableNames[t])
        ++t;
    Bytes row;
    switch (t) {
        case 0:
            WorldPutU8(&row, EnvNumber(fields, "opacity"));
            WorldPutU8(&row, EnvNumber(fields, "fade"));
            WorldPutU32(&row, EnvNumber(fields, "height"));
            WorldPutU8(&row, EnvNumber(fields, "scale"));
            WorldPutU8(&row, EnvNumber(fields, "scroll"));
            WorldPutU16(&row, NameIndex(WorldRecordTake(fields, "texture")));
            break;
        case 1:
            for (const char * name : { "blur", "rampa", "rampb" })
                WorldPutU8(&row, EnvNumber(fields, name));
            EnvPutColor(&row, EnvNumber(fields, "color"));
            break;
        case 2:
            EnvPutColor(&row, EnvNumber(fields, "color"));
            for (const char * name : { "start", "end", "hazebottom", "hazetop" })
                WorldPutU32(&row, EnvNumber(fields, name));
            break;
        case 3:
            EnvPutColor(&row, EnvNumber(fields, "color1"));
            WorldPutU8(&row, EnvNumber(fields, "intensity1"));
            EnvPutColor(&row, EnvNumber(fields, "color2"));
            WorldPutU8(&row, EnvNumber(fields, "intensity2"));
            break;
        case 4: WorldPutU16(&row, NameIndex(WorldRecordTake(fields, "texture"))); break;
        case 5: {
            std::vector<std::string> layers = WorldRecordSplit(WorldRecordTake(fields, "layers"));
            layers.resize(3);
            WorldPutU8(&row, EnvNumber(fields, "dome"));
            for (const std::string & layer : layers)
                WorldPutU16(&row, NameIndex(layer));
            WorldPutU16(&row, NameIndex(WorldRecordTake(fields, "sun")));
            WorldPutU8(&row, EnvNumber(fields, "haze"));
            WorldPutU16(&row, EnvNumber(fields, "scroll1"));
            WorldPutU16(&row, EnvNumber(fields, "scroll2"));
            WorldPutU8(&row, EnvNumber(fields, "sunsize"));
            // Rows of the older version end before the haze base.
            WorldPutU8(&row, EnvNumber(fields, "hazebase"));
            break;
        }
        case 6: {
            std::vector<std::string> floats   = WorldRecordSplit(WorldRecordTake(fields, "floats"));
            std::vector<std::string> textures = WorldRecordSplit(WorldRecordTake(fields, "textures"));
            if (floats.size() > WORLD_ENV_WATER_FLOATS || textures.size() > 2) {
                *error = "water rows take nine floats and two textures";
                return false;
            }
            floats.resize(WORLD_ENV_WATER_FLOATS, "0");
            textures.resize(2);
            WorldPutU8(&row, EnvNumber(fields, "kind"));
            WorldPutU8(&row, EnvNumber(fields, "mask"));
            row.resize(row.size() + 3);
            WorldPutF32(&row, EnvFloat(WorldRecordTake(fields, "altitude")));
            for (const std::string & value : floats)
                WorldPutF32(&row, EnvFloat(value));
            WorldPutU32(&row, EnvNumber(fields, "color1"));
            WorldPutU32(&row, EnvNumber(fields, "color2"));
            for (const std::string & texture : textures)
                WorldPutU16(&row, NameIndex(texture));
            break;
        }
        case 7:
            for (const char * name : { "azimuth", "elevation", "gust", "speed" })
                WorldPutU8(&row, EnvNumber(fields, name));
            break;
        default: *error = "no such environment table: " + table; return false;
    }
    m_rows[t].push_back(row);
    return true;
}

std::vector<uint8_t> WorldMapEnv::Block () const {
    const bool longSky = (m_version >> 16) != 0;
    Bytes      out;
    WorldPutU32(&out, WORLD_ENV_SIGNATURE);
    WorldPutU32(&out, m_version);
    for (unsigned t = 0; t < WORLD_ENV_TABLES; ++t) {
        const unsigned bytes = t == 5 && longSky ? 16 : s_envRowBytes[t];
        std::vector<Bytes> rows = m_rows[t];
        if (rows.empty())
            rows.emplace_back(bytes, 0);
        for (Bytes & row : rows)
            row.resize(bytes);
        EnvPutList(&out, t, rows);
    }
    WorldPutU8(&out, 8);
    out.insert(out.end(), m_global.begin(), m_global.end());
    EnvPutList(&out, 9, m_placed);
    EnvPutList(&out, 11, m_tags);
    if (!m_polygons.empty())
        EnvPutList(&out, 12, m_polygons);
    WorldPutU8(&out, 255);
    return out;
}
