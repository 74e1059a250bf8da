// The sky's programs and blobs, generated from the text in data/.

#include "engine/map/sky/skybuiltin.h"

#include "base/rtl/error.h"

namespace {

#include "skyprog.inc"
#include "skykmat.inc"

} // namespace

const char * const SKY_PROGRAM_CONSTANTS[SKY_PROGRAM_CONSTANT_COUNT] = {
    "grWorldViewProjT0", "grWorldViewProjT1", "grWorldViewProjT2", "skyCloudScroll1",
    "skyHazeScale",      "skyCloudScroll2",   "grFogColor",        "skyBlendWeights0",
};

MapBuiltinCode SkyPixelProgram (unsigned index) {
    static const MapBuiltinCode s_programs[SKY_PIXEL_PROGRAMS] = {
        { SKY_PROGRAM_PS_DOME1, sizeof(SKY_PROGRAM_PS_DOME1), SKY_PROGRAM_CONSTANTS, SKY_PROGRAM_CONSTANT_COUNT },
        { SKY_PROGRAM_PS_DOME2, sizeof(SKY_PROGRAM_PS_DOME2), SKY_PROGRAM_CONSTANTS, SKY_PROGRAM_CONSTANT_COUNT },
        { SKY_PROGRAM_PS_DOME2_1, sizeof(SKY_PROGRAM_PS_DOME2_1), SKY_PROGRAM_CONSTANTS, SKY_PROGRAM_CONSTANT_COUNT },
        { SKY_PROGRAM_PS_DOME2_2, sizeof(SKY_PROGRAM_PS_DOME2_2), SKY_PROGRAM_CONSTANTS, SKY_PROGRAM_CONSTANT_COUNT },
    };
    ASSERT(index < SKY_PIXEL_PROGRAMS);
    return s_programs[index];
}

MapBuiltinCode SkyVertexProgram (unsigned index) {
    static const MapBuiltinCode s_programs[SKY_VERTEX_PROGRAMS] = {
        { SKY_PROGRAM_VS_DOME2, sizeof(SKY_PROGRAM_VS_DOME2), SKY_PROGRAM_CONSTANTS, SKY_PROGRAM_CONSTANT_COUNT },
        { SKY_PROGRAM_VS_DOME, sizeof(SKY_PROGRAM_VS_DOME), SKY_PROGRAM_CONSTANTS, SKY_PROGRAM_CONSTANT_COUNT },
    };
    ASSERT(index < SKY_VERTEX_PROGRAMS);
    return s_programs[index];
}

MapBuiltinBlob SkyBlob (unsigned index) {
    static const MapBuiltinBlob s_blobs[SKY_BLOBS] = {
        { SKY_KMAT_DOME1, sizeof(SKY_KMAT_DOME1), 2 },
        { SKY_KMAT_DOME2, sizeof(SKY_KMAT_DOME2), 4 },
        { SKY_KMAT_DOME2_1, sizeof(SKY_KMAT_DOME2_1), 1 },
        { SKY_KMAT_DOME2_2, sizeof(SKY_KMAT_DOME2_2), 2 },
    };
    ASSERT(index < SKY_BLOBS);
    return s_blobs[index];
}
