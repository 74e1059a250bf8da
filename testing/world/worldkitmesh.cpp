#include "testing/world/worldkitmesh.h"

#include <cstring>
#include <sstream>

namespace {

void PutU32 (std::vector<uint8_t> * out, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        out->push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

bool WorldKitMeshWrite (const std::string & text, std::vector<uint8_t> * mesh, std::string * error) {
    std::vector<uint8_t> polygons;
    uint32_t             count = 0;
    std::istringstream   lines(text);
    std::string          line;
    for (unsigned number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::istringstream   fields(line);
        float                height = 0;
        std::vector<int32_t> corners;
        bool                 read = (bool) (fields >> height);
        for (int32_t v; read && fields >> v;)
            corners.push_back(v);
        if (!read || !fields.eof() || corners.size() < 6 || corners.size() % 2) {
            *error = "line " + std::to_string(number) + ": a polygon is a height and three corners or more, x and y each";
            return false;
        }
        uint32_t heightBits;
        memcpy(&heightBits, &height, sizeof(heightBits));
        PutU32(&polygons, (uint32_t) corners.size() / 2);
        PutU32(&polygons, heightBits);
        for (int32_t v : corners)
            PutU32(&polygons, (uint32_t) v);
        ++count;
    }
    mesh->clear();
    PutU32(mesh, count);
    mesh->insert(mesh->end(), polygons.begin(), polygons.end());
    return true;
}
