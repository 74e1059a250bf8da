// The characters' bodies in the model source: boxes bound to one bone each
// become geosets, and the composite records and lists become the composite
// data file that player composites are built from.

#include "testing/world/worldcontent_local.h"
#include "testing/world/worldput.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// The data file's shape: races, professions and list types.
constexpr unsigned BODY_RACES       = 3;
constexpr unsigned BODY_PROFESSIONS = 11;
constexpr unsigned BODY_TYPES       = 20;
constexpr unsigned BODY_FILE_SLOTS  = 11;

// A line's name=value fields.
std::map<std::string, std::string> BodyFields (std::istringstream & words) {
    std::map<std::string, std::string> fields;
    std::string                        token;
    while (words >> token) {
        const size_t eq = token.find('=');
        fields[token.substr(0, eq)] = eq == std::string::npos ? std::string() : token.substr(eq + 1);
    }
    return fields;
}

std::vector<double> BodyNumbers (const std::string & list) {
    std::vector<double> values;
    std::istringstream  in(list);
    std::string         item;
    while (std::getline(in, item, ','))
        values.push_back(strtod(item.c_str(), nullptr));
    return values;
}

// The lists' key: the type, and the profession when the list is its own.
unsigned BodyListKey (unsigned type, bool own, unsigned profession) {
    return (own ? profession + 1 : 0) * BODY_TYPES + type;
}

std::string BodyJoin (const std::vector<double> & values) {
    std::ostringstream out;
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? "," : "") << values[i];
    return out.str();
}

} // namespace

bool WorldContentBox (const std::string & line, std::string * geoset) {
    std::istringstream words(line);
    std::string        kind;
    words >> kind;
    auto                      fields = BodyFields(words);
    const std::vector<double> from = BodyNumbers(fields["from"]), to = BodyNumbers(fields["to"]);
    const std::string material = fields.count("material") ? fields["material"] : "0";
    // Where in its texture the box samples: a composite part reads its own
    // area of the blit texture its material names.
    const std::vector<double> uv = fields.count("uv") ? BodyNumbers(fields["uv"]) : std::vector<double>{ 0.5, 0.5 };
    if (kind != "box" || fields["bone"].empty() || from.size() != 3 || to.size() != 3 || uv.size() != 2
        || fields.size() != 3 + fields.count("material") + fields.count("uv"))
        return false;
    const double corner[2][3] = { { from[0], from[1], from[2] }, { to[0], to[1], to[2] } };
    // Per face: the axis it faces along, its side, and four corners round it.
    std::vector<double> vdata;
    std::string         lod;
    unsigned            vertex = 0;
    for (unsigned axis = 0; axis < 3; ++axis)
        for (unsigned side = 0; side < 2; ++side) {
            const unsigned a = (axis + 1) % 3, b = (axis + 2) % 3;
            for (unsigned k = 0; k < 4; ++k) {
                double p[3];
                p[axis] = corner[side][axis];
                p[a]    = corner[k == 1 || k == 2][a];
                p[b]    = corner[k >= 2][b];
                double n[3] = { 0, 0, 0 };
                n[axis]     = side ? 1 : -1;
                vdata.insert(vdata.end(), { p[0], p[1], p[2], n[0], n[1], n[2], uv[0], uv[1] });
            }
            // Both windings, as every model of the content is drawn.
            for (unsigned i : { 0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u })
                lod += (lod.empty() ? "" : ",") + std::to_string(vertex + i);
            vertex += 4;
        }
    *geoset = "geoset material=" + material + " fvf=0x17 vertices=" + std::to_string(vertex) + " lod1=" + lod
            + " groups=1 transforms=" + fields["bone"] + " vdata=" + BodyJoin(vdata) + "\n";
    return true;
}

bool WorldContentCompositeLine (const std::string & line, WorldCompositeSource * source) {
    std::istringstream words(line);
    std::string        kind;
    words >> kind;
    auto fields = BodyFields(words);
    if (kind == "composite") {
        const std::vector<double> files = BodyNumbers(fields["files"]);
        const uint32_t            word  = (uint32_t) strtoul(fields["word"].c_str(), nullptr, 0);
        unsigned                  bits  = 0;
        for (unsigned slot = 0; slot < BODY_FILE_SLOTS; ++slot)
            bits += (word >> slot) & 1;
        if (fields.size() != 2 || bits != files.size())
            return false;
        source->records.push_back({ word, {} });
        for (double file : files)
            source->records.back().files.push_back((uint32_t) file);
        return true;
    }
    const bool own = fields.count("profession") != 0;
    if (kind != "list" || fields.size() != 2u + own || fields["type"].empty() || (own && fields["profession"].empty()))
        return false;
    const unsigned type       = (unsigned) strtoul(fields["type"].c_str(), nullptr, 0);
    const unsigned profession = own ? (unsigned) strtoul(fields["profession"].c_str(), nullptr, 0) : 0;
    if (type >= BODY_TYPES || profession >= BODY_PROFESSIONS)
        return false;
    std::vector<uint16_t> & list = source->lists[BodyListKey(type, own, profession)];
    for (double id : BodyNumbers(fields["ids"])) {
        if (id < 1 || id > (double) source->records.size())
            return false;
        list.push_back((uint16_t) id);
    }
    return true;
}

// Every race shares the lists; a profession's own list of a type replaces
// the shared one. Record 0 is never used.
WorldBytes WorldContentCompositeFile (const WorldCompositeSource & source) {
    WorldBytes bytes = { (uint8_t) BODY_RACES };
    for (unsigned n = 0; n < BODY_RACES * BODY_PROFESSIONS; ++n)
        for (unsigned type = 0; type < BODY_TYPES; ++type) {
            auto list = source.lists.find(BodyListKey(type, true, n % BODY_PROFESSIONS));
            if (list == source.lists.end())
                list = source.lists.find(BodyListKey(type, false, 0));
            const std::vector<uint16_t> ids = list == source.lists.end() ? std::vector<uint16_t>() : list->second;
            WorldPutU16(&bytes, (uint32_t) ids.size());
            for (uint16_t id : ids)
                WorldPutU16(&bytes, id);
        }
    WorldPutU32(&bytes, 0);
    for (const WorldCompositeRecord & record : source.records) {
        WorldPutU32(&bytes, record.word);
        for (uint32_t file : record.files)
            WorldPutU32(&bytes, file);
    }
    return bytes;
}
