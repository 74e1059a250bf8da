// The DDS reader: probe, then load what it accepts, cube maps face by face.

#include "testing/fuzz/fuzzimg.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy file(data, size);
    int format;
    Coord2u dims;
    unsigned levels, kind;
    if (!DdsProbe(file.data, file.bytes, &format, &dims, &levels, &kind))
        return 0;
    if (kind != DDS_KIND_CUBE) {
        if (FuzzImgCheckProbe(format, dims, levels)) {
            FuzzChain chain(format, dims, levels);
            uint32_t palette[IMG_PALETTE_ENTRIES];
            DdsLoad(file.data, file.bytes, format, dims, levels, chain.Chain(), FuzzImgPalette(format, palette));
        }
        return 0;
    }
    if (!FuzzImgCheckProbe(format, dims, levels, IMG_CUBE_FACES))
        return 0;
    std::unique_ptr<FuzzChain> faces[IMG_CUBE_FACES];
    ImgLevelChain chains[IMG_CUBE_FACES];
    for (unsigned f = 0; f < IMG_CUBE_FACES; ++f) {
        faces[f] = std::make_unique<FuzzChain>(format, dims, levels);
        chains[f] = faces[f]->Chain();
    }
    DdsLoadFaces(file.data, file.bytes, format, dims, levels, chains);
    return 0;
}
