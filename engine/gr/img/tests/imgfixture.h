#pragma once
// The reference image files of tests/data, built into the test executable by
// tests/imgfixtures.cmake.

#include <cstring>

struct ImgFixture {
    const char *          name;
    const unsigned char * data;
    unsigned              bytes;
};

extern const ImgFixture g_imgFixtures[];
extern const unsigned   g_imgFixtureCount;

// The fixture of this file name, or null.
inline const ImgFixture * ImgFixtureFind (const char name[]) {
    for (unsigned i = 0; i < g_imgFixtureCount; ++i) {
        if (!std::strcmp(g_imgFixtures[i].name, name))
            return &g_imgFixtures[i];
    }
    return nullptr;
}
