// Explored-map band images from the server: a width in 32-cell columns and a
// height from the first two bytes, the image after them. The decoder must
// stay inside the data and the map, and leave the rows no band covers clear.

#include "client/char/charmapband.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput input(data, size);
    uint32_t  width  = 32 * input.U8();
    uint32_t  height = input.U8();
    size_t    bytes;
    const uint8_t * image = input.Rest(&bytes);
    FuzzCopy  copy(image, bytes);

    unsigned words = width * height / 32;
    BitArray bits;
    bits.SetCount(words);
    CharMapDecodeBands(width, height, copy.data, copy.bytes, &bits);
    FUZZ_CHECK(bits.Count() == words);
    unsigned covered = height / CHAR_MAP_BAND_ROWS * CHAR_MAP_BAND_ROWS * width / 32;
    for (unsigned i = covered; i < words; ++i)
        FUZZ_CHECK(!bits[i]);
    return 0;
}
