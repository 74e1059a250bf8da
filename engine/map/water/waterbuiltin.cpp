// The water's programs and blob, generated from the text in data/.

#include "engine/map/water/waterbuiltin.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

#include "waterprog.inc"
#include "waterkmat.inc"

} // namespace

const char * const WATER_PROGRAM_CONSTANTS[WATER_PROGRAM_CONSTANT_COUNT] = {
    "grWorldViewProjT0", "grWorldViewProjT1", "grWorldViewProjT2", "grWorldViewProjT3", "grWorldViewT0",
    "grWorldViewT1",     "grWorldViewT2",     "grZhot",            "grTexTrans0T0",     "grTexTrans0T1",
    "grTexTrans1T0",     "grTexTrans1T1",     "grTexTrans1T2",     "grTexTrans3T0",     "grTexTrans3T1",
    "grWorldT0",         "grWorldT1",         "grWorldT2",         "grCamera",          "waterFresnel",
    "waterPattern",      "waterAbsorption",   "grFogColor",        "grOne",             "waterSpecularColor",
};

MapBuiltinCode WaterPixelProgram (unsigned index) {
    static const MapBuiltinCode s_programs[WATER_PROGRAMS] = {
        { WATER_PROGRAM_PS_SURFACE, sizeof(WATER_PROGRAM_PS_SURFACE), WATER_PROGRAM_PS_SURFACE_CONSTANTS,
          arrsize(WATER_PROGRAM_PS_SURFACE_CONSTANTS) },
        { WATER_PROGRAM_PS_SPECULAR, sizeof(WATER_PROGRAM_PS_SPECULAR), WATER_PROGRAM_PS_SPECULAR_CONSTANTS,
          arrsize(WATER_PROGRAM_PS_SPECULAR_CONSTANTS) },
    };
    ASSERT(index < WATER_PROGRAMS);
    return s_programs[index];
}

MapBuiltinCode WaterVertexProgram (unsigned index) {
    static const MapBuiltinCode s_programs[WATER_PROGRAMS] = {
        { WATER_PROGRAM_VS_SURFACE, sizeof(WATER_PROGRAM_VS_SURFACE), WATER_PROGRAM_CONSTANTS, WATER_PROGRAM_CONSTANT_COUNT },
        { WATER_PROGRAM_VS_SPECULAR, sizeof(WATER_PROGRAM_VS_SPECULAR), WATER_PROGRAM_CONSTANTS, WATER_PROGRAM_CONSTANT_COUNT },
    };
    ASSERT(index < WATER_PROGRAMS);
    return s_programs[index];
}

MapBuiltinBlob WaterBlob () {
    return { WATER_KMAT_SURFACE, sizeof(WATER_KMAT_SURFACE), 4 };
}
