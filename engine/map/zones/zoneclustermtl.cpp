// A cluster's material, from what the device can do: multitextured with the
// terrain's light texture through a built-in blob, or the atlas alone. The
// first single-texture material of a zone map probes the device once with
// the built-in program variant and sets its constants when it validates.

#include "engine/map/zones/zonebuiltin.h"
#include "engine/map/zones/zonelocal.h"

#include "base/rtl/handle.h"
#include "engine/gr/gr.h"

namespace {

#include "grassprog.inc"
#include "grasskmat.inc"

constexpr uint32_t ZONE_CAPS_NO_BLOBS     = 0x200;
constexpr uint32_t ZONE_CAPS_PIXEL_11     = 0x8000;
constexpr uint32_t ZONE_CAPS_VERTEX_11    = 0x800000;
constexpr uint32_t ZONE_MAP_FLAG_HAZE     = 0x20;
constexpr unsigned ZONE_BLOB_TEXTURES     = 2;  // the light texture, then the atlas
constexpr unsigned ZONE_SINGLE_OP         = 7;
constexpr uint32_t ZONE_SINGLE_LAYER      = 18;
constexpr uint32_t ZONE_SINGLE_FLAGS      = 0x10080;
constexpr unsigned ZONE_SINGLE_SORT_GROUP = 10;

struct ZoneConstant {
    const char * name;
    float        value[4];
};

const ZoneConstant ZONE_PROBE_CONSTANTS[] = {
    { "znConst1", { 6.2831855f, -3.1415927f, 1.0f, -0.5f } },
    { "znConst2", { -2.5239851e-7f, 2.4760900e-5f, -0.0013888397f, 0.041666642f } },
    { "znConst3", { 0.15915494f, 0.25f, 0.001f, 0.0f } },
    { "znAfs", { 0.0f, 0.0f, 0.0f, 0.0f } },
};

HGrMaterialProgram CreateProgram (unsigned kind, const MapBuiltinCode & code) {
    return GrMaterialProgramCreate(kind, code.bytes, code.tokens, code.constantCount, code.constants);
}

// Whether the device draws the program variant; sets its constants when it does.
void ProbeProgram (HGrTexture light, HGrTexture atlas, bool vertex) {
    HGrMaterialProgram pixel  = CreateProgram(0, ZoneProbePixelProgram());
    HGrMaterialProgram vertexProgram = vertex ? CreateProgram(1, ZoneProbeVertexProgram()) : nullptr;
    const HGrTexture   textures[ZONE_BLOB_TEXTURES] = { light, atlas };
    const unsigned     textureCount = ZONE_BLOB_TEXTURES, blend = 0;
    HGrMaterial material = GrMaterialCreateFromProgram(1, &pixel, &vertexProgram, &textureCount, textures, nullptr,
                                                       nullptr, nullptr, &blend, 0, ZONE_SINGLE_SORT_GROUP);
    if (material && GrDeviceValidateMaterial(nullptr, material)) {
        for (const ZoneConstant & constant : ZONE_PROBE_CONSTANTS)
            GrDeviceSetConstant(nullptr, GrMatConstRegisterSingle(constant.name), constant.value);
    }
    HandleCloseSafe(material);
    HandleCloseSafe(vertexProgram);
    HandleCloseSafe(pixel);
}

} // namespace

MapBuiltinBlob ZoneClusterBlob (unsigned index) {
    static const MapBuiltinBlob s_blobs[ZONE_BLOBS] = {
        { ZONE_KMAT_STILL, sizeof(ZONE_KMAT_STILL), ZONE_BLOB_TEXTURES },
        { ZONE_KMAT_STILL_HAZE, sizeof(ZONE_KMAT_STILL_HAZE), ZONE_BLOB_TEXTURES },
        { ZONE_KMAT_WIND, sizeof(ZONE_KMAT_WIND), ZONE_BLOB_TEXTURES },
        { ZONE_KMAT_WIND_HAZE, sizeof(ZONE_KMAT_WIND_HAZE), ZONE_BLOB_TEXTURES },
    };
    ASSERT(index < ZONE_BLOBS);
    return s_blobs[index];
}

MapBuiltinCode ZoneProbePixelProgram () {
    return { ZONE_PROGRAM_PS_LIT, sizeof(ZONE_PROGRAM_PS_LIT), nullptr, 0 };
}

MapBuiltinCode ZoneProbeVertexProgram () {
    return { ZONE_PROGRAM_VS_PROBE, sizeof(ZONE_PROGRAM_VS_PROBE), ZONE_PROGRAM_VS_PROBE_CONSTANTS,
             (unsigned) std::size(ZONE_PROGRAM_VS_PROBE_CONSTANTS) };
}

HGrMaterial ZoneClusterMaterial (ZoneMap * map, HGrTexture light, bool wind, uint8_t * flags) {
    ASSERT(flags);
    const bool     device = GrDeviceGetDefaultId() != DDI_INVALID_ID;
    const uint32_t caps   = device ? (uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) : 0;
    const bool     shaders = (caps & ZONE_CAPS_PIXEL_11) && (caps & ZONE_CAPS_VERTEX_11) && light;
    if (shaders && !(caps & ZONE_CAPS_NO_BLOBS)) {
        const bool     haze = (map->flags & ZONE_MAP_FLAG_HAZE) != 0;
        const unsigned blob = wind ? (haze ? ZONE_BLOB_WIND_HAZE : ZONE_BLOB_WIND)
                                   : (haze ? ZONE_BLOB_STILL_HAZE : ZONE_BLOB_STILL);
        *flags |= CLUSTER_FLAG_MULTITEXTURED | (wind ? CLUSTER_FLAG_WIND : 0);
        const MapBuiltinBlob data = ZoneClusterBlob(blob);
        const HGrTexture     textures[ZONE_BLOB_TEXTURES] = { light, map->atlas };
        const unsigned       transform = 0;
        return GrMaterialCreateFromData(data.bytes, data.data, ZONE_BLOB_TEXTURES, textures, 1, &transform, 0);
    }
    if (shaders && !map->programProbed) {
        map->programProbed = true;
        ProbeProgram(light, map->atlas, wind);
    }
    const unsigned op    = ZONE_SINGLE_OP;
    const uint32_t layer = ZONE_SINGLE_LAYER;
    return GrMaterialCreate(1, &map->atlas, &op, &layer, nullptr, nullptr, ZONE_SINGLE_FLAGS, ZONE_SINGLE_SORT_GROUP);
}
