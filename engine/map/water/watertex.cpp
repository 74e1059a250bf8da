// The water's textures, generated or loaded by name, its reflection target
// and the materials of its techniques.

#include "engine/map/water/water.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/str.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/map/water/waterbuiltin.h"

namespace {

constexpr uint32_t WATER_SOLID_FLAGS  = 0x40;
constexpr uint32_t WATER_GREY         = 0xff808080;
constexpr uint32_t WATER_BLACK        = 0xff000000;
constexpr uint32_t WATER_CAPS_PROGRAMS = 0x200;
constexpr unsigned WATER_SORT         = 5;
constexpr unsigned WATER_BLEND        = 7;  // source alpha over the frame
constexpr int      WATER_CAMERA_SPACE = -1;  // coordinates from the camera-space position
constexpr uint32_t WATER_PROJECTED    = 0x1000;
constexpr uint32_t WATER_ARG_TEXTURE  = 0x3;    // the stage's texture, colour and alpha
constexpr uint32_t WATER_ARG_TINT     = 0x300;  // times the submodel's colour, colour and alpha
constexpr unsigned WATER_OP_MODULATE  = 13;
constexpr unsigned WATER_OP_BUMP      = 23;     // bumps the next stage's coordinates by the texture
// The perturbation matrix that bumps the reflection's coordinates.
constexpr unsigned WATER_PERTURB_REFLECTION = 1;

// A generated texture of every level: fill(level bytes, level dims, level).
template <class Fill>
HGrTexture WaterGenerated (int format, Coord2u dims, Fill && fill) {
    const unsigned levels = GrImageCalcLevelCount(dims);
    ImgLevelChain  bits   = GrImageAlloc(format, dims, levels, nullptr);
    for (unsigned level = 0; level < levels; ++level)
        fill(ImgLevels(bits)[level], GrImageLevelDims(dims, level), level);
    HGrTexture texture = GrTextureCreate(bits, format, dims, levels, 0);
    GrImageFree(bits);
    return texture;
}

HGrTexture BuildFresnel () {
    return WaterGenerated(GR_FORMAT_A_8, { 256, 4 }, [] (uint8_t * texels, Coord2u d, unsigned) {
        for (unsigned j = 0; j < d.y; ++j)
            for (unsigned i = 0; i < d.x; ++i)
                texels[j * d.x + i] = WaterFresnelTexel(i, d.x);
    });
}

HGrTexture BuildPerturbation () {
    return WaterGenerated(GR_FORMAT_VU_88, { 256, 256 }, [] (uint8_t * texels, Coord2u d, unsigned level) {
        const float f = std::pow(0.75f, (float) level);
        for (unsigned j = 0; j < d.y; ++j) {
            for (unsigned i = 0; i < d.x; ++i) {
                const float x = (float) i / (float) d.x - 0.5f, y = (float) j / (float) d.y - 0.5f;
                const float a[4] = { 55 * (x + y), 80 * (0.85f * y - x), 140 * (x + y), 150 * (0.85f * x - y) };
                const float w[4] = { 32 * f, 32 * f, 24 * f, 24 * f };
                float       c = 0, s = 0;
                for (unsigned k = 0; k < 4; ++k) {
                    c += w[k] * std::cos(a[k]);
                    s += w[k] * std::sin(a[k]);
                }
                texels[2 * (j * d.x + i)]     = (uint8_t) (int8_t) std::lround(c);
                texels[2 * (j * d.x + i) + 1] = (uint8_t) (int8_t) std::lround(s);
            }
        }
    });
}

HGrTexture BuildSpecular () {
    return WaterGenerated(GR_FORMAT_L_8, { 256, 256 }, [] (uint8_t * texels, Coord2u d, unsigned) {
        for (unsigned j = 0; j < d.y; ++j) {
            for (unsigned i = 0; i < d.x; ++i) {
                const float x = ((float) i + 0.5f) / (float) d.x - 0.5f, y = ((float) j + 0.5f) / (float) d.y - 0.5f;
                const float r = std::sqrt(x * x + y * y);
                const float v = 255.0f * std::pow(1.0f - r / 0.6f, 8.0f);
                texels[j * d.x + i] = (uint8_t) std::floor(std::fmin(std::fmax(r < 0.6f ? v : 0.0f, 0.0f), 255.0f));
            }
        }
    });
}

void BuildAbsorption (Water * water) {
    HGrTexture texture = GrTextureCreateSolidEx(water->absorptionColor, WATER_SOLID_FLAGS);
    if (!water->absorption) {
        water->absorption = texture;
        return;
    }
    GrTextureBltAll(water->absorption, { 0, 0 }, texture, 0);
    HandleClose(texture);
}

void WaterRelease (HGrTexture * texture) {
    HandleCloseSafe(*texture);
    *texture = nullptr;
}

// Without a reflection target (a screen too small for one) the base texture
// stands in: there is nothing to reflect.
HGrTexture WaterReflectionTexture (const Water & water) {
    return water.target ? water.target : water.m_texturePattern;
}

HGrMaterial WaterBaseMaterial (const Water & water) {
    const unsigned op = 0;
    return GrMaterialCreate(1, &water.m_texturePattern, &op, nullptr, nullptr, nullptr, 0, WATER_SORT);
}

// Passes of two or three stages, each stage modulating the one before. The
// first pass's first colour stage reads its texture alone; the second
// pass's takes the submodel's colour (the pattern colour) too, whose alpha
// lets the reflection under it show. With ripples each pass opens with the
// perturbation texture, which bumps the next stage's coordinates.
HGrMaterial WaterTwoPasses (const unsigned stageCounts[2], const HGrTexture textures[], const int transforms[],
                            const uint32_t flags[], bool rippled) {
    const unsigned total = stageCounts[0] + stageCounts[1];
    const unsigned blend[2] = { WATER_BLEND, WATER_BLEND };
    const unsigned first    = rippled ? 1 : 0;  // the stage that starts a pass's colour
    uint32_t       arguments[5];
    unsigned       colorOps[5], alphaOps[5];
    int            arrays[5];
    uint32_t       stageFlags[5];
    for (unsigned i = 0, stage = 0; i < 2; ++i) {
        for (unsigned k = 0; k < stageCounts[i]; ++k, ++stage) {
            arguments[stage] = i && k == first ? WATER_ARG_TEXTURE | WATER_ARG_TINT : WATER_ARG_TEXTURE;
            colorOps[stage]  = k > first || i ? WATER_OP_MODULATE : GR_TEXOP_LOAD;
            alphaOps[stage]  = colorOps[stage];
            if (k < first) {
                colorOps[stage] = WATER_OP_BUMP;
                alphaOps[stage] = GR_TEXOP_DISABLE;
            }
            arrays[stage] = WATER_CAMERA_SPACE;
            // Without the flag the stage ignores its transform and samples
            // at the raw camera-space position.
            stageFlags[stage] = flags[stage] | (transforms[stage] >= 0 ? GR_TEXFLAG_TRANSFORM : 0);
        }
    }
    return GrMaterialCreatePasses(2, blend, stageCounts, total, arguments, textures, colorOps, alphaOps, stageFlags,
                                  arrays, transforms, 0, WATER_SORT);
}

HGrMaterial WaterProgramMaterial (const Water & water, unsigned technique) {
    const unsigned     passes      = technique == 4 ? 2 : 1;
    const unsigned     counts[2]   = { 4, 3 };
    const HGrTexture   textures[7] = { water.m_texturePerturbation, WaterReflectionTexture(water), water.m_textureFresnel,
                                       water.m_texturePattern, water.m_texturePerturbation, water.m_textureSpecular,
                                       water.m_textureFresnel };
    const int          transforms[7] = { 2, 1, -1, 0, 2, 3, -1 };
    const unsigned     blend[2]      = { WATER_BLEND, 3 };
    const HGrMaterialProgram pixel[2]  = { water.pixel[WATER_PROGRAM_SURFACE], water.pixel[WATER_PROGRAM_SPECULAR] };
    const HGrMaterialProgram vertex[2] = { water.vertex[WATER_PROGRAM_SURFACE],
                                           water.vertex[WATER_PROGRAM_SPECULAR] };
    return GrMaterialCreateFromProgram(passes, pixel, vertex, counts, textures, nullptr, nullptr, transforms, blend,
                                       0, WATER_SORT);
}

} // namespace

void WaterBuildTextures (Water * water) {
    BuildAbsorption(water);
    if (water->m_textureFresnel)
        ErrorAssert("!m_textureFresnel", __FILE__, __LINE__);
    water->m_textureFresnel = BuildFresnel();
    const wchar_t * name = water->patternNames.Count() ? water->patternNames.Ptr() : nullptr;
    for (HGrTexture & frame : water->m_textureNoise) {
        if (frame)
            ErrorAssert("!m_textureNoise[layer]", __FILE__, __LINE__);
        frame = name ? GrTextureLoad(name, 0) : GrTextureCreateSolid(WATER_GREY);
        if (name)
            name += StrLen(name) + 1;
    }
    if (water->m_texturePattern)
        ErrorAssert("!m_texturePattern", __FILE__, __LINE__);
    water->m_texturePattern = water->baseName && water->baseName[0] ? GrTextureLoad(water->baseName, 0)
                                                                      : GrTextureCreateSolid(WATER_BLACK);
    if (water->m_texturePerturbation)
        ErrorAssert("!m_texturePerturbation", __FILE__, __LINE__);
    water->m_texturePerturbation = water->perturbationName && water->perturbationName[0]
                                       ? GrTextureLoad(water->perturbationName, 0)
                                       : BuildPerturbation();
    WaterUpdateTarget(water);
    if (water->m_textureSpecular)
        ErrorAssert("!m_textureSpecular", __FILE__, __LINE__);
    water->m_textureSpecular = BuildSpecular();
    if (water->pixel[0])
        return;
    for (unsigned i = 0; i < WATER_PROGRAMS; ++i) {
        const MapBuiltinCode pixel  = WaterPixelProgram(i);
        const MapBuiltinCode vertex = WaterVertexProgram(i);
        water->pixel[i]  = GrMaterialProgramCreate(0, pixel.bytes, pixel.tokens, pixel.constantCount, pixel.constants);
        water->vertex[i] = GrMaterialProgramCreate(1, vertex.bytes, vertex.tokens, vertex.constantCount,
                                                   vertex.constants);
    }
}

void WaterReleaseTextures (Water * water, unsigned keep) {
    const bool none = keep == WATER_TECHNIQUE_NONE;
    if (none || !WaterUsesReflection(keep)) {
        WaterRelease(&water->target);
        water->targetWidth = water->targetHeight = 0;
    }
    if (none || !WaterUsesAbsorption(keep))
        WaterRelease(&water->absorption);
    if (none || !WaterUsesPattern(keep))
        for (HGrTexture & frame : water->m_textureNoise)
            WaterRelease(&frame);
    if (none || !WaterUsesPerturbation(keep))
        WaterRelease(&water->m_texturePerturbation);
    if (none || keep < 3)
        WaterRelease(&water->m_textureFresnel);
    if (none || !WaterUsesSpecular(keep))
        WaterRelease(&water->m_textureSpecular);
    if (none)
        WaterRelease(&water->m_texturePattern);
}

bool WaterUpdateTarget (Water * water) {
    uint32_t width = 0, height = 0;
    WaterTargetSize((uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CX),
                    (uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CY), &water->m_reflectQuality,
                    (uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_VIDMEM), &width, &height);
    const bool same = width == water->targetWidth && height == water->targetHeight;
    if (same && (water->target || !width || !height))
        return false;
    WaterRelease(&water->target);
    water->targetWidth  = width;
    water->targetHeight = height;
    if (!width || !height)
        return true;
    water->target = GrTextureCreateRenderTarget({ width, height }, false);
    GrDevicePreloadTextures(nullptr, 1, &water->target);
    return true;
}

HGrMaterial WaterBuildMaterial (Water * water, unsigned technique, unsigned frame) {
    switch (technique) {
        case 0:
            return WaterBaseMaterial(*water);
        case 1: {
            const unsigned   counts[2]     = { 2, 2 };
            const HGrTexture textures[4]   = { WaterReflectionTexture(*water), water->absorption, water->m_texturePattern,
                                               water->m_textureNoise[frame] };
            const int        transforms[4] = { 1, -1, 0, 2 };
            const uint32_t   flags[4]      = { WATER_PROJECTED, 0, 0, 0 };
            return WaterTwoPasses(counts, textures, transforms, flags, false);
        }
        case 2: {
            const unsigned   counts[2]     = { 3, 2 };
            const HGrTexture textures[5]   = { water->m_texturePerturbation, WaterReflectionTexture(*water), water->absorption,
                                               water->m_texturePerturbation, water->m_texturePattern };
            const int        transforms[5] = { 2, 1, -1, 2, 0 };
            const uint32_t   flags[5]      = { 0, WATER_PROJECTED, 0, 0, 0 };
            return WaterTwoPasses(counts, textures, transforms, flags, true);
        }
        case 3:
        case 4: {
            if ((uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & WATER_CAPS_PROGRAMS)
                return WaterProgramMaterial(*water, technique);
            const MapBuiltinBlob blob        = WaterBlob();
            const HGrTexture     textures[4] = { water->m_texturePerturbation, WaterReflectionTexture(*water),
                                                 water->m_textureFresnel, water->m_texturePattern };
            const unsigned       perturb     = WATER_PERTURB_REFLECTION;
            return GrMaterialCreateFromData(blob.bytes, blob.data, blob.textureCount, textures, 1, &perturb, 0);
        }
    }
    ErrorAssert("No valid case for switch variable 'm_technique'", __FILE__, __LINE__);
    return nullptr;
}
