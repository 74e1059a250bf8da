// Terrain textures as the file server sends them: the input is the image
// file. One that bloats becomes a terrain texture file whose trailer finds
// its container of the blend cells and the mean colour.

#include "engine/map/map.h"
#include "engine/terrain/trntexfile.h"
#include "base/rtl/handle.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

namespace {

uint32_t Word (const TArray<uint8_t> & bytes, unsigned at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (uint32_t) bytes[at + 3] << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy        file(data, size);
    TArray<uint8_t> out;
    if (!MapBloatTerrainTexture(file.bytes, file.data, &out)) {
        FUZZ_CHECK(!out.Count());
        return 0;
    }
    FUZZ_CHECK(out.Count() > TRN_TEX_TRAILER_BYTES);
    const unsigned trailer = out.Count() - TRN_TEX_TRAILER_BYTES;
    FUZZ_CHECK(Word(out, trailer + 8) == TRN_TEX_TRAILER_TAG);
    const unsigned textureBytes = Word(out, trailer);
    FUZZ_CHECK(textureBytes < trailer);
    HRiff riff = RiffOpenMemory(0, trailer - textureBytes, out.Ptr() + textureBytes);
    FUZZ_CHECK(riff);
    unsigned bytes = 0;
    FUZZ_CHECK(RiffChunkReadLock(riff, TRN_TEX_CHUNK_IMAGE, &bytes));
    RiffChunkReadUnlock(riff, TRN_TEX_CHUNK_IMAGE);
    FUZZ_CHECK(RiffChunkReadLock(riff, TRN_TEX_CHUNK_COLOR, &bytes));
    RiffChunkReadUnlock(riff, TRN_TEX_CHUNK_COLOR);
    HandleClose(riff);
    return 0;
}
