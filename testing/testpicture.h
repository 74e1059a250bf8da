#pragma once
// A picture a test read back from the screen, saved beside it for a person
// (or a check after the test) to look at: ARGB pixels, top row first, as a
// binary PPM.

#include "testing/qvtest.h"

#include <cstdint>
#include <cstdio>
#include <vector>

inline void TestSavePicture (const char path[], int width, int height, const std::vector<uint32_t> & pixels) {
    FILE * f = fopen(path, "wb");
    ASSERT_TRUE(f) << path;
    fprintf(f, "P6 %d %d 255\n", width, height);
    for (uint32_t p : pixels) {
        const unsigned char rgb[3] = { (unsigned char) (p >> 16), (unsigned char) (p >> 8), (unsigned char) p };
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
}
