// The map writer's Zones block (worldmapzones.h).

#include "testing/world/worldmapzones.h"
#include "testing/world/worldput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t WORLD_ZONES_SIGNATURE = 0x59220320;
constexpr uint8_t  WORLD_ZONES_VERSION   = 10;
constexpr uint8_t  WORLD_ZONES_TAG_DEFS   = 1;
constexpr uint8_t  WORLD_ZONES_TAG_MODELS = 2;
constexpr uint8_t  WORLD_ZONES_TAG_ZONES  = 3;
constexpr uint8_t  WORLD_ZONES_TAG_END    = 255;
constexpr double   WORLD_ZONES_ALT_BASE   = 25000.0;
constexpr double   WORLD_ZONES_ALT_STEPS  = 65536.0 / 50000.0;

uint32_t ZonesNumber (const std::string & text) {
    return (uint32_t) strtoll(text.c_str(), nullptr, 0);
}

float ZonesFloat (const std::string & text, float fallback) {
    return text.empty() ? fallback : strtof(text.c_str(), nullptr);
}

// The items of a list of fields joined by colons.
std::vector<std::string> ZonesParts (const std::string & item) {
    std::vector<std::string> parts;
    size_t                   at = 0;
    for (size_t colon; (colon = item.find(':', at)) != std::string::npos; at = colon + 1)
        parts.push_back(item.substr(at, colon - at));
    parts.push_back(item.substr(at));
    return parts;
}

void ZonesPutName (std::vector<uint8_t> * out, const std::string & name) {
    for (char c : name)
        WorldPutU16(out, (uint8_t) c);
    WorldPutU16(out, 0);
}

} // namespace

bool WorldMapZones::Read (const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
    if (keyword == "zonedef") {
        Def def;
        def.id   = ZonesNumber(WorldRecordTake(fields, "id"));
        def.name = WorldRecordTake(fields, "name");
        m_defs.push_back(def);
    } else if (keyword == "zonelayer") {
        if (m_defs.empty()) {
            *fault = "a zone layer needs a zonedef before it";
            return true;
        }
        Layer layer;
        const std::string band = WorldRecordTake(fields, "band");
        layer.band    = band.empty() ? 1 : ZonesNumber(band);
        layer.size    = ZonesFloat(WorldRecordTake(fields, "size"), 0);
        layer.radius  = ZonesFloat(WorldRecordTake(fields, "radius"), 0);
        layer.density = ZonesFloat(WorldRecordTake(fields, "density"), 1);
        layer.scale   = ZonesFloat(WorldRecordTake(fields, "scale"), 0);
        layer.pattern = ZonesNumber(WorldRecordTake(fields, "pattern"));
        for (const std::string & item : WorldRecordSplit(WorldRecordTake(fields, "files"))) {
            const std::vector<std::string> parts = ZonesParts(item);
            if (parts.size() != 3) {
                *fault = "a zone layer's files are NAME:prob:flags";
                return true;
            }
            layer.files.push_back(parts[0]);
            layer.probabilities.push_back(strtof(parts[1].c_str(), nullptr));
            layer.flags.push_back(ZonesNumber(parts[2]));
        }
        m_defs.back().layers.push_back(layer);
    } else if (keyword == "zonemodels") {
        const std::vector<std::string> names = WorldRecordSplit(WorldRecordTake(fields, "names"));
        const std::vector<std::string> sizes = WorldRecordSplit(WorldRecordTake(fields, "sizes"));
        const std::vector<std::string> all   = WorldRecordSplit(Names());
        if (names.size() != sizes.size() || names.size() > 255) {
            *fault = "zone models need a size code for each of at most 255 names";
            return true;
        }
        m_models.clear();
        WorldPutU8(&m_models, (uint32_t) names.size());
        for (const std::string & name : names) {
            const auto found = std::find(all.begin(), all.end(), name);
            if (found == all.end()) {
                *fault = "a zone model must be a layer's file: " + name;
                return true;
            }
            WorldPutU32(&m_models, (uint32_t) (found - all.begin()));
        }
        for (size_t i = 0; i < sizes.size(); i += 2) {
            const uint32_t high = i + 1 < sizes.size() ? ZonesNumber(sizes[i + 1]) : 0;
            WorldPutU8(&m_models, (ZonesNumber(sizes[i]) & 15) | (high & 15) << 4);
        }
    } else if (keyword == "zone") {
        const std::vector<std::string> points = WorldRecordSplit(WorldRecordTake(fields, "points"));
        if (points.size() % 2) {
            *fault = "a zone's points are x,y pairs";
            return true;
        }
        const double altitude = ZonesFloat(WorldRecordTake(fields, "altitude"), 0);
        const double q        = std::round((altitude + WORLD_ZONES_ALT_BASE) * WORLD_ZONES_ALT_STEPS);
        WorldPutU32(&m_zones, ZonesNumber(WorldRecordTake(fields, "def")));
        WorldPutU8(&m_zones, ZonesNumber(WorldRecordTake(fields, "seed")));
        WorldPutU16(&m_zones, (uint32_t) std::clamp(q, 0.0, 65535.0));
        WorldPutU32(&m_zones, (uint32_t) points.size() / 2);
        for (const std::string & value : points)
            WorldPutF32(&m_zones, strtof(value.c_str(), nullptr));
        ++m_zoneCount;
    } else {
        return false;
    }
    return true;
}

std::vector<uint8_t> WorldMapZones::Block () const {
    std::vector<uint8_t> out;
    WorldPutU32(&out, WORLD_ZONES_SIGNATURE);
    WorldPutU8(&out, WORLD_ZONES_VERSION);
    WorldPutU8(&out, WORLD_ZONES_TAG_DEFS);
    WorldPutU32(&out, (uint32_t) m_defs.size());
    for (const Def & def : m_defs) {
        WorldPutU32(&out, def.id);
        ZonesPutName(&out, def.name);
        size_t files = 0;
        for (const Layer & layer : def.layers)
            files += layer.files.size();
        WorldPutU32(&out, (uint32_t) def.layers.size());
        WorldPutU32(&out, (uint32_t) files);
        for (const Layer & layer : def.layers)
            WorldPutU32(&out, layer.band);
        for (const Layer & layer : def.layers)
            WorldPutF32(&out, layer.size);
        for (const Layer & layer : def.layers)
            WorldPutF32(&out, layer.radius);
        for (const Layer & layer : def.layers)
            WorldPutF32(&out, layer.density);
        for (const Layer & layer : def.layers)
            WorldPutF32(&out, layer.scale);
        for (const Layer & layer : def.layers)
            WorldPutU8(&out, layer.pattern);
        for (const Layer & layer : def.layers)
            WorldPutU32(&out, (uint32_t) layer.files.size());
        for (const Layer & layer : def.layers) {
            for (float probability : layer.probabilities)
                WorldPutF32(&out, probability);
        }
        for (const Layer & layer : def.layers) {
            for (uint32_t flags : layer.flags)
                WorldPutU32(&out, flags);
        }
    }
    std::vector<uint8_t> models = m_models;
    if (models.empty())
        models.push_back(0);
    WorldPutU8(&out, WORLD_ZONES_TAG_MODELS);
    WorldPutU32(&out, (uint32_t) models.size());
    out.insert(out.end(), models.begin(), models.end());
    WorldPutU8(&out, WORLD_ZONES_TAG_ZONES);
    WorldPutU32(&out, m_zoneCount);
    out.insert(out.end(), m_zones.begin(), m_zones.end());
    WorldPutU8(&out, WORLD_ZONES_TAG_END);
    WorldPutU32(&out, 0);
    return out;
}

std::string WorldMapZones::Names () const {
    std::string joined;
    for (const Def & def : m_defs) {
        for (const Layer & layer : def.layers) {
            for (const std::string & file : layer.files)
                joined += (joined.empty() ? "" : ",") + file;
        }
    }
    return joined;
}
