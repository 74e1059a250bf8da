#pragma once
// A model of one triangle, drawn from both sides, written to disk with real
// vertex positions and normals: the content tool's writer leaves geometry
// at 0, so the three corners are patched into both geosets afterwards.

#include "gtest/gtest.h"
#include "testing/world/worldmodel.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// corners: three vertices of {x, y, z, nx, ny, nz}; cylinder: the skeleton's
// bound, as "radius=... top=... bottom=..."; materials: the material records
// (and their names); tracks: skeleton records after the sequence.
inline std::wstring MdlTestWriteTriangle (const std::filesystem::path & path, const float corners[18],
                                          const std::string & cylinder,
                                          const std::string & materials = "texture skin.dds\ngeometry\nlayered\nlayer\n",
                                          const std::string & tracks = "") {
    const std::string text = materials
                             + "geoset vertices=3 fvf=5 lod1=0,1,2,0,2,1\ngeoset vertices=3 fvf=5 lod1=0,1,2,0,2,1\n"
                               "skeleton id=5 flags=2 impostor=500\ncylinder level=0 " + cylinder + "\n"
                               "bone\nsequence id=1 end=10\n" + tracks;
    std::vector<uint8_t> model, collision;
    std::string          error;
    EXPECT_TRUE(WorldModelWrite(text, &model, &collision, &error)) << error;
    const size_t bytes = 18 * sizeof(float);
    // Each geoset's 36-byte header (3 vertices, 6 indices of 2 bytes) is
    // followed by its indices, then its positions.
    unsigned found = 0;
    for (size_t at = 0; at + 36 + 12 + bytes <= model.size(); ++at) {
        uint32_t head[9];
        memcpy(head, &model[at], sizeof(head));
        if (head[1] == 6 && head[2] == 6 && head[3] == 6 && head[4] == 3 && head[5] == 5 && (head[0] & 0xFFFF) == 0) {
            memcpy(&model[at + 36 + 12], corners, bytes);
            ++found;
        }
    }
    EXPECT_EQ(2u, found);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write((const char *) model.data(), (std::streamsize) model.size());
    return path.wstring();
}
