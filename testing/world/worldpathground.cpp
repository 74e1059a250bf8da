// The ground that the path checks hold a map's path maps against, read
// from the map's sources (worldpathcheck.h).

#include "testing/world/worldpathcheck.h"
#include "testing/world/worldrecords.h"
#include "testing/world/worldterrain.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

std::vector<float> GroundFloats (const std::string & list) {
    std::vector<float> values;
    for (const std::string & item : WorldRecordSplit(list))
        values.push_back(strtof(item.c_str(), nullptr));
    return values;
}

// Each model's closed ground outline, x, y pairs, by file id.
bool GroundOutlines (const std::string & modelText, std::map<uint32_t, std::vector<float>> * outlines, std::string * error) {
    std::istringstream lines(modelText);
    uint32_t           model  = 0;
    bool               closed = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line.substr(0, line.find('#')));
        std::string        keyword, word;
        in >> keyword;
        if (keyword == "file" && in >> word) {
            model  = (uint32_t) strtoul(word.c_str(), nullptr, 0);
            closed = false;
        }
        if (keyword != "outline")
            continue;
        WorldRecordFields fields;
        while (in >> word) {
            const size_t eq = word.find('=');
            fields[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
        }
        const std::vector<float> point = GroundFloats(fields["point"]);
        // Flag 2 ends the outline, back at its first point.
        const unsigned flags = (unsigned) strtoul(fields["flags"].c_str(), nullptr, 0);
        if (closed || point.size() != 3 || (flags != 0 && flags != 2) || strtoul(fields["layer"].c_str(), nullptr, 0)
            || fields.count("portal") || fields.count("portallayer")) {
            *error = "model " + std::to_string(model) + ": an outline other than one closed ground footprint";
            return false;
        }
        closed = flags == 2;
        if (!closed)
            (*outlines)[model].insert((*outlines)[model].end(), point.begin(), point.begin() + 2);
    }
    return true;
}

} // namespace

bool WorldPathGroundRead (const std::string & mapText, const std::string & modelText, const std::string & terrainText,
                          WorldPathGround * ground, std::string * error) {
    std::map<uint32_t, std::vector<float>> outlines;
    if (!GroundOutlines(modelText, &outlines, error)
        || !WorldTerrainHeights(terrainText, &ground->columns, &ground->rows, &ground->heights, error))
        return false;
    const auto reader = [&](const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
        if (keyword == "params") {
            const std::vector<float> rect = GroundFloats(WorldRecordTake(fields, "rect"));
            if (rect.size() == 4)
                std::copy(rect.begin(), rect.end(), ground->rect);
            ground->flags = (uint32_t) strtoul(WorldRecordTake(fields, "flags").c_str(), nullptr, 0);
        } else if (keyword == "path") {
            const std::vector<float> starts = GroundFloats(WorldRecordTake(fields, "start"));
            ground->starts.insert(ground->starts.end(), starts.begin(), starts.end());
        } else if (keyword == "prop") {
            const std::string        name  = WorldRecordTake(fields, "model");
            const std::vector<float> pos   = GroundFloats(WorldRecordTake(fields, "pos"));
            const std::string        code  = WorldRecordTake(fields, "scale");
            const auto               it    = outlines.find((uint32_t) strtoul(name.c_str() + 1, nullptr, 0));
            // The scale's byte code, the map writer's 127 (nearest 1) when left out.
            const double             scale = (code.empty() ? 127 : strtoul(code.c_str(), nullptr, 0)) * 0.007781982421875
                                           + 0.0078125;
            if (!fields.empty() || pos.size() != 3)
                *fault = "a prop turned or without a place";
            else if (it != outlines.end()) {
                // Unturned, a prop's outline point lands on whole units.
                std::vector<float> footprint = it->second;
                for (size_t i = 0; i < footprint.size(); ++i)
                    footprint[i] = (float) std::floor(pos[i % 2] + scale * footprint[i] + 0.5);
                ground->footprints.push_back(footprint);
            }
        } else if (keyword == "zone" || keyword == "collision") {
            *fault = "zones and collision lines are beyond the world's path checks";
        }
        fields.clear();
    };
    if (!WorldReadRecords(mapText, reader, error))
        return false;
    // Vertices 96 apart, the last row and column of tiles copying the ones before.
    if (ground->columns * 96.0f != ground->rect[2] - ground->rect[0]
        || ground->rows * 96.0f != ground->rect[3] - ground->rect[1]) {
        *error = "the terrain does not span the map";
        return false;
    }
    return true;
}
