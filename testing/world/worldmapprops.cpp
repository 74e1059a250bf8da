// The map writer's Props block (worldmapprops.h).

#include "testing/world/worldmapprops.h"
#include "testing/world/worldput.h"

#include <cstdlib>
#include <sstream>

namespace {

constexpr uint32_t WORLD_PROPS_SIGNATURE = 0x39583392;
constexpr uint8_t  WORLD_PROPS_TAG_PROPS = 0;
constexpr uint8_t  WORLD_PROPS_TAG_KEYS  = 4;
constexpr uint8_t  WORLD_PROPS_TAG_TEX   = 6;
constexpr uint8_t  WORLD_PROPS_TAG_END   = 255;
constexpr uint32_t WORLD_PROPS_SCALE_ONE = 127;  // the code nearest a scale of 1

std::string PropsTake (WorldRecordFields & fields, const char name[]) {
    auto it = fields.find(name);
    if (it == fields.end())
        return {};
    std::string value = it->second;
    fields.erase(it);
    return value;
}

uint32_t PropsNumber (const std::string & text) {
    return (uint32_t) strtoll(text.c_str(), nullptr, 0);
}

std::vector<std::string> PropsItems (const std::string & list) {
    std::vector<std::string> items;
    std::istringstream       in(list);
    for (std::string item; std::getline(in, item, ',');)
        items.push_back(item);
    return items;
}

} // namespace

unsigned WorldMapProps::NameIndex (const std::string & name) {
    return WorldRecordNameIndex(&m_names, name);
}

bool WorldMapProps::Read (const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
    if (keyword == "props") {
        const std::string version = PropsTake(fields, "version");
        m_version                 = version.empty() ? m_version : PropsNumber(version);
    } else if (keyword == "prop") {
        const std::string              model     = PropsTake(fields, "model");
        const std::vector<std::string> pos       = PropsItems(PropsTake(fields, "pos"));
        const std::vector<std::string> angles    = PropsItems(PropsTake(fields, "angles"));
        const std::vector<std::string> footprint = PropsItems(PropsTake(fields, "footprint"));
        if (model.empty() || pos.size() != 3 || (!angles.empty() && angles.size() != 3) || footprint.size() % 2) {
            *fault = "a prop needs model=, pos=x,y,z, three angles and footprint pairs";
            return true;
        }
        WorldPutU16(&m_records, NameIndex(model));
        for (const std::string & value : pos)
            WorldPutF32(&m_records, strtof(value.c_str(), nullptr));
        for (unsigned i = 0; i < 3; ++i)
            WorldPutU8(&m_records, angles.empty() ? 0 : PropsNumber(angles[i]));
        const std::string scale = PropsTake(fields, "scale");
        WorldPutU8(&m_records, scale.empty() ? WORLD_PROPS_SCALE_ONE : PropsNumber(scale));
        WorldPutU8(&m_records, PropsNumber(PropsTake(fields, "flags")));
        WorldPutU8(&m_records, (uint32_t) footprint.size() / 2);
        for (const std::string & offset : footprint)
            WorldPutU16(&m_records, (uint32_t) strtol(offset.c_str(), nullptr, 0));
        ++m_count;
    } else if (keyword == "propkey") {
        WorldPutU16(&m_keys, PropsNumber(PropsTake(fields, "key")));
        WorldPutU16(&m_keys, PropsNumber(PropsTake(fields, "prop")));
    } else if (keyword == "proptexture") {
        WorldPutU16(&m_textures, PropsNumber(PropsTake(fields, "prop")));
        WorldPutU16(&m_textures, NameIndex(PropsTake(fields, "name")));
    } else {
        return false;
    }
    return true;
}

std::vector<uint8_t> WorldMapProps::Block () const {
    std::vector<uint8_t> out;
    WorldPutU32(&out, WORLD_PROPS_SIGNATURE);
    WorldPutU8(&out, m_version);
    WorldPutU8(&out, WORLD_PROPS_TAG_PROPS);
    WorldPutU16(&out, m_count);
    out.insert(out.end(), m_records.begin(), m_records.end());
    WorldPutU8(&out, WORLD_PROPS_TAG_KEYS);
    WorldPutU16(&out, (uint32_t) m_keys.size() / 4);
    out.insert(out.end(), m_keys.begin(), m_keys.end());
    if (!m_textures.empty()) {
        WorldPutU8(&out, WORLD_PROPS_TAG_TEX);
        WorldPutU8(&out, 0);
        WorldPutU16(&out, (uint32_t) m_textures.size() / 4);
        out.insert(out.end(), m_textures.begin(), m_textures.end());
    }
    WorldPutU8(&out, WORLD_PROPS_TAG_END);
    return out;
}

std::string WorldMapProps::Names () const {
    return WorldRecordJoin(m_names);
}
