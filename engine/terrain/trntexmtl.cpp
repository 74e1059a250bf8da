// The material step of the texture task: the chunk's light texture and its
// material, chosen by display mode, device abilities and shiny ground.

#include "engine/terrain/trntex.h"

#include "base/rtl/error.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/map/map.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntexlight.h"

namespace {

#include "trnkmat.inc"

constexpr int      CAPS_PIXEL_PROGRAMS = 0x200;
constexpr int      CAPS_PROGRAM_MTL    = 0x8000 | 0x400000;
constexpr int      CAPS_SHINY          = 0x808000;
constexpr unsigned HI_COST             = 500;
constexpr unsigned LO_COST[TRN_TILE_LEVELS] = { 1300, 900, 90, 50 };
constexpr unsigned COST_CAP            = 1000;
constexpr unsigned MTL_LO_SIDE             = 1024;
constexpr unsigned SHINY_QUALITY       = 3;
constexpr unsigned OP_LOAD             = 0;
constexpr unsigned OP_BLEND            = 7;   // over the layers below by the texture's alpha
constexpr unsigned OP_ADD              = 3;
constexpr unsigned OP_KEEP_ALPHA       = 16;
constexpr uint32_t THREE_LAYER_FLAGS   = 0x62;
constexpr unsigned BLEND_ADD           = 7;  // the shiny pass over the ground
constexpr int      CUBE_COORDS         = -1;  // generated: the reflection vector
constexpr uint32_t SOLID_SHINY[2]      = { 0xff0000ff, 0xff8080ff };  // high, low detail

struct Blob {
    const uint8_t * data;
    unsigned        bytes;
};
#define TRN_BLOB(name) Blob{ TRN_KMAT_##name, sizeof(TRN_KMAT_##name) }

struct Program {
    const uint32_t *     tokens;
    unsigned             bytes;
    const char * const * constants;
    unsigned             count;
};
#define TRN_PROGRAM(name) \
    Program{ TRN_PROGRAM_##name, sizeof(TRN_PROGRAM_##name), TRN_PROGRAM_##name##_CONSTANTS, \
             (unsigned) (sizeof(TRN_PROGRAM_##name##_CONSTANTS) / sizeof(char *)) }

// What a chunk's material is made of.
struct Inputs {
    bool       hires;
    HGrTexture base;   // the atlas or the blended texture
    HGrTexture light;
    HGrTexture cube;   // shiny ground only
};

bool DeviceHas (int bits) {
    return (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & bits) == bits;
}

unsigned BaseTextures (const Inputs & in, HGrTexture out[], int coords[]) {
    if (!in.hires) {
        out[0] = in.base, out[1] = in.light;
        coords[0] = coords[1] = 0;
        return 2;
    }
    for (unsigned i = 0; i < TRN_TEX_LAYERS; ++i)
        out[i] = in.base, coords[i] = (int) i;
    out[3] = in.light, coords[3] = 3;
    return 4;
}

HGrMaterial FromBlob (const Blob & blob, unsigned count, const HGrTexture textures[]) {
    return GrMaterialCreateFromData(blob.bytes, blob.data, count, textures, 0, nullptr, 0);
}

HGrMaterialProgram MakeProgram (const Program & p) {
    return GrMaterialProgramCreate(0, p.bytes, p.tokens, p.count, p.constants);
}

// The ground's program, and a second pass of shiny program when given.
HGrMaterial FromPrograms (const Inputs & in, const Program * shiny, const HGrTexture shinyTextures[],
                          unsigned shinyCount) {
    HGrTexture textures[6];
    int        coords[6];
    unsigned   counts[2]    = { BaseTextures(in, textures, coords), shinyCount };
    unsigned   blend[2]     = { 0, BLEND_ADD };
    HGrMaterialProgram programs[2] = { MakeProgram(in.hires ? TRN_PROGRAM(HI) : TRN_PROGRAM(LO)), nullptr };
    for (unsigned i = 0; i < shinyCount; ++i) {
        textures[counts[0] + i] = shinyTextures[i];
        coords[counts[0] + i]   = shinyTextures[i] == in.cube ? CUBE_COORDS : coords[counts[0] - 1];
    }
    if (shiny)
        programs[1] = MakeProgram(*shiny);
    HGrMaterial material = GrMaterialCreateFromProgram(shiny ? 2 : 1, programs, nullptr, counts, textures, nullptr,
                                                       coords, nullptr, blend, 0, 0);
    for (HGrMaterialProgram program : programs)
        HandleCloseSafe(program);
    return material;
}

HGrMaterial Passes (const Inputs & in) {
    HGrTexture     textures[4];
    int            coords[4];
    const unsigned stages    = BaseTextures(in, textures, coords);
    const unsigned bufferOp  = 0;
    const uint32_t args[4]   = { 1, 1, 1, 1 };
    const unsigned colors[4] = { OP_LOAD, OP_BLEND, OP_BLEND, OP_BLEND };
    const unsigned alphas[4] = { OP_LOAD, OP_KEEP_ALPHA, OP_KEEP_ALPHA, OP_KEEP_ALPHA };
    return GrMaterialCreatePasses(1, &bufferOp, &stages, stages, args, textures, colors, alphas, nullptr, coords,
                                  nullptr, 0, 0);
}

// A program material is asked of the device once; a kind it rejects is never made again.
HGrMaterial Validated (TrnTexturing * tex, unsigned kind, HGrMaterial material) {
    if (material && tex->validate[kind] == TRN_VALIDATE_UNTESTED)
        tex->validate[kind] = GrDeviceValidateMaterial(nullptr, material) ? TRN_VALIDATE_WORKS : TRN_VALIDATE_FAILED;
    if (!material)
        tex->validate[kind] = TRN_VALIDATE_FAILED;
    if (tex->validate[kind] == TRN_VALIDATE_FAILED) {
        HandleCloseSafe(material);
        return nullptr;
    }
    return material;
}

HGrMaterial Normal (TrnTexturing * tex, const Inputs & in) {
    HGrTexture textures[4];
    int        coords[4];
    const unsigned count = BaseTextures(in, textures, coords);
    const bool     alt   = tex->altMaterials != 0;
    if (!DeviceHas(CAPS_PIXEL_PROGRAMS)) {
        const Blob hi = alt ? TRN_BLOB(HI_ALT) : TRN_BLOB(HI), lo = alt ? TRN_BLOB(LO_ALT) : TRN_BLOB(LO);
        return FromBlob(in.hires ? hi : lo, count, textures);
    }
    const unsigned program = in.hires ? TRN_VALIDATE_HI : TRN_VALIDATE_LO;
    if (tex->validate[program] != TRN_VALIDATE_FAILED && DeviceHas(CAPS_PROGRAM_MTL))
        if (HGrMaterial material = Validated(tex, program, FromPrograms(in, nullptr, nullptr, 0)))
            return material;
    if (!in.hires)
        return GrMaterialCreate(1, &in.base, &OP_LOAD, nullptr, nullptr, nullptr, 0, 0);
    if (tex->validate[TRN_VALIDATE_HI_PASSES] != TRN_VALIDATE_FAILED)
        if (HGrMaterial material = Validated(tex, TRN_VALIDATE_HI_PASSES, Passes(in)))
            return material;
    const unsigned ops[3]   = { OP_LOAD, OP_BLEND, OP_BLEND };
    const uint32_t flags    = TrnTexStageFlags() | THREE_LAYER_FLAGS;
    const uint32_t layer[3] = { flags, flags, flags };
    return GrMaterialCreate(TRN_TEX_LAYERS, textures, ops, layer, coords, nullptr, 0, 0);
}

HGrTexture ShinyTexture (TrnTexturing * tex, bool hires) {
    if (tex->shinyTexture)
        return tex->shinyTexture;
    HGrTexture & solid = tex->solidShiny[hires ? 0 : 1];
    if (!solid)
        solid = GrTextureCreateSolid(SOLID_SHINY[hires ? 0 : 1]);
    return solid;
}

HGrMaterial Shiny (TrnTexturing * tex, const Inputs & in) {
    if (!DeviceHas(CAPS_SHINY) || !in.cube)
        return Normal(tex, in);
    const bool programs = DeviceHas(CAPS_PIXEL_PROGRAMS);
    HGrTexture textures[6];
    int        coords[6];
    unsigned   count    = BaseTextures(in, textures, coords);
    HGrMaterial material = nullptr;
    if (tex->texQuality >= SHINY_QUALITY) {
        const HGrTexture shiny[2] = { ShinyTexture(tex, in.hires), in.cube };
        if (programs) {
            const Program program = TRN_PROGRAM(SHINY);
            material = FromPrograms(in, &program, shiny, 2);
        } else {
            textures[count] = shiny[0], textures[count + 1] = shiny[1];
            material = FromBlob(in.hires ? TRN_BLOB(HI_SHINY) : TRN_BLOB(LO_SHINY), count + 2, textures);
        }
    }
    if (!material) {
        if (programs) {
            const Program program = TRN_PROGRAM(CUBE);
            material = FromPrograms(in, &program, &in.cube, 1);
        } else {
            textures[count] = in.cube;
            material = FromBlob(in.hires ? TRN_BLOB(HI_CUBE) : TRN_BLOB(LO_CUBE), count + 1, textures);
        }
    }
    return material ? material : Normal(tex, in);
}

HGrMaterial Choose (TerrainRecord * terrain, const TrnChunk * chunk, const Inputs & in) {
    TrnTexturing & tex = terrain->texturing;
    switch (tex.m_displayMode) {
        case 0: {
            const bool shiny = tex.shinyStrength != 0 && !(tex.shinyHeight < -chunk->lowest);
            if (!shiny)
                return Normal(&tex, in);
            Inputs withCube = in;
            withCube.cube   = MapGetCubeMapAt({ chunk->cornerX, chunk->cornerY, chunk->lowest });
            return Shiny(&tex, withCube);
        }
        case 1: {
            ASSERT(tex.m_overlayTexture && "m_overlayTexture");
            const unsigned   hiOps[4] = { OP_LOAD, OP_BLEND, OP_BLEND, OP_ADD };
            const unsigned   loOps[2] = { OP_LOAD, OP_ADD };
            const HGrTexture hi[4]    = { in.base, in.base, in.base, tex.m_overlayTexture };
            const HGrTexture lo[2]    = { in.base, tex.m_overlayTexture };
            return in.hires ? GrMaterialCreate(4, hi, hiOps, nullptr, nullptr, nullptr, 0, 0)
                            : GrMaterialCreate(2, lo, loOps, nullptr, nullptr, nullptr, 0, 0);
        }
        default:
            ASSERT_SWITCH(tex.m_displayMode);
    }
    return nullptr;
}

HGrTexture TakeChain (ImgLevelChain * chain, int format, unsigned side) {
    const Coord2u dims = { side, side };
    HGrTexture    texture = GrTextureCreate(*chain, format, dims, GrImageCalcLevelCount(dims),
                                            GR_TEXTURE_TRANSFER_OWNERSHIP);
    *chain = nullptr;
    return texture;
}

void Install (TerrainRecord * terrain, TrnLightTask * task, const Inputs & in) {
    TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, task->chunk);
    ASSERT(chunk);
    HGrMaterial material = Choose(terrain, chunk, in);
    TrnChunkSetLightTexture(chunk, in.light);
    TrnChunkSetMaterial(chunk, material);
    HandleCloseSafe(material);
}

} // namespace

bool TrnMaterialStepHi (TerrainRecord * terrain, TrnLightState * light, TrnLightTask * task, unsigned * budget) {
    ASSERT(task->level == 0 && "level == 0");
    if (*budget < HI_COST)
        return false;
    *budget -= HI_COST;
    ASSERT(light->m_lightMap);
    const Inputs in = { true, terrain->texturing.tiles.atlas, TakeChain(&light->m_lightMap, GR_FORMAT_DXT5, TRN_LIGHT_SIDE),
                        nullptr };
    Install(terrain, task, in);
    HandleClose(in.light);
    return true;
}

bool TrnMaterialStepLo (TerrainRecord * terrain, TrnLightState * light, TrnLightTask * task, unsigned * budget) {
    const unsigned c = task->level;
    ASSERT(c < TRN_TILE_LEVELS);
    const unsigned cost = LO_COST[c];
    if (*budget < (cost < COST_CAP ? cost : COST_CAP))
        return false;
    // The full cost, which may empty the budget and so end the frame's tasks.
    *budget = *budget > cost ? *budget - cost : 0;
    TrnTexturing & tex = terrain->texturing;
    ASSERT(tex.m_loResBuffer && light->m_lightMap);
    const Inputs in = { false, TakeChain(&tex.m_loResBuffer, GR_FORMAT_DXT1, MTL_LO_SIDE >> c),
                        TakeChain(&light->m_lightMap, GR_FORMAT_DXT5, TRN_LIGHT_SIDE >> c), nullptr };
    Install(terrain, task, in);
    HandleClose(in.base);
    HandleClose(in.light);
    return true;
}

void TrnTexturingReleaseWork (TerrainRecord * terrain, TrnLightState * light) {
    TrnTexturing & tex = terrain->texturing;
    if (tex.m_loResBuffer)
        GrImageFree(tex.m_loResBuffer);
    tex.m_loResBuffer = nullptr;
    if (light && light->m_lightMap)
        GrImageFree(light->m_lightMap);
    if (light)
        light->m_lightMap = nullptr;
}
