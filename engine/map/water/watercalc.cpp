// The water surface's device-free parts.

#include "engine/map/water/watercalc.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/math.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "engine/map/services/msread.h"

namespace {

constexpr float WATER_TWO_PI = 6.2831855f;

// Columns of the technique table: reflection, absorption, pattern frames,
// perturbation (and fresnel), specular.
constexpr uint8_t WATER_TECHNIQUE_USES[WATER_TECHNIQUES][5] = {
    { 0, 0, 0, 0, 0 }, { 1, 1, 1, 0, 0 }, { 1, 1, 0, 1, 0 }, { 1, 0, 0, 1, 0 }, { 1, 0, 0, 1, 1 },
};

bool WaterUses (unsigned technique, unsigned column) {
    ASSERT(technique < WATER_TECHNIQUES);
    return WATER_TECHNIQUE_USES[technique][column] != 0;
}

uint32_t WaterPow2 (unsigned bit, uint32_t limit) {
    uint32_t value = 1u << bit;
    return value < limit ? value : limit;
}

} // namespace

unsigned WaterDesiredTechnique (const EnvWaterInput & input) {
    if (input.floats[WATER_FRESNEL] > 0)
        return input.floats[WATER_SPECULAR] == 0 ? 3 : 4;
    return input.floats[WATER_PERTURB_SCALE] > 0 ? 2 : 1;
}

void WaterApplyCaps (uint32_t caps, int32_t allowed[WATER_TECHNIQUES]) {
    if (!(caps & WATER_CAPS_TECHNIQUES))
        allowed[1] = allowed[2] = allowed[3] = allowed[4] = 0;
    if ((caps & WATER_CAPS_SHADERS) != WATER_CAPS_SHADERS)
        allowed[3] = allowed[4] = 0;
}

bool WaterUsesReflection (unsigned technique) { return WaterUses(technique, 0); }
bool WaterUsesAbsorption (unsigned technique) { return WaterUses(technique, 1); }
bool WaterUsesPattern (unsigned technique) { return WaterUses(technique, 2); }
bool WaterUsesPerturbation (unsigned technique) { return WaterUses(technique, 3); }
bool WaterUsesSpecular (unsigned technique) { return WaterUses(technique, 4); }

void WaterTargetSize (uint32_t width, uint32_t height, int32_t * quality, uint32_t videoMemory, uint32_t * targetWidth,
                      uint32_t * targetHeight) {
    if (*quality && videoMemory < WATER_QUALITY_MEMORY)
        *quality = 0;
    if (width < 2 || height < 2) {
        *targetWidth = *targetHeight = 0;
        return;
    }
    unsigned hw = MathHighBitPos(width), hh = MathHighBitPos(height);
    uint32_t w, v;
    switch (*quality) {
        case 0:
            w = WaterPow2(hw - 1, 512);
            v = WaterPow2(hh - 1, 256);
            break;
        case 1:
            w = WaterPow2(hw, 1024);
            v = WaterPow2(hh, 512);
            break;
        default:
            ASSERT_SWITCH(*quality);
            return;
    }
    v             = v < w ? v : w;
    w             = w < 8 * v ? w : 8 * v;
    *targetWidth  = w;
    *targetHeight = v;
}

uint8_t WaterFresnelTexel (unsigned i, unsigned width) {
    return (uint8_t) std::floor(255.0 / std::pow(1.0 + (double) i / width, 8));
}

void WaterBuildDisc (float radius, TArray<WaterVertex> * vertices, TArray<uint16_t> * indexes) {
    vertices->SetCount(0);
    indexes->SetCount(0);
    vertices->Add({ 0, 0, 0, 0, 0, -1 });
    for (unsigned r = 0; r < WATER_DISC_RINGS; ++r) {
        float f = (float) r / 15.0f;
        for (unsigned j = 0; j < 24; ++j) {
            float angle = WATER_TWO_PI * (float) j / 23.0f;
            vertices->Add({ f * f * radius * std::cos(angle), f * f * radius * std::sin(angle), 0, 0, 0, -1 });
        }
    }
    // Wound to face up (-z), the side the camera sees: the device culls the
    // other.
    for (uint16_t j = 0; j < 23; ++j)
        for (uint16_t index : { (uint16_t) 0, (uint16_t) (2 + j), (uint16_t) (1 + j) })
            indexes->Add(index);
    for (unsigned r = 0; r + 1 < WATER_DISC_RINGS; ++r) {
        for (unsigned j = 0; j < 23; ++j) {
            uint16_t a = (uint16_t) (1 + r * 24 + j), b = (uint16_t) (a + 1);
            uint16_t c = (uint16_t) (a + 24), d = (uint16_t) (c + 1);
            for (uint16_t index : { a, b, c, b, d, c })
                indexes->Add(index);
        }
    }
}

float WaterAdvanceWave (float phases[3], float seconds) {
    static const float s_speeds[3] = { 0.28611958f, 0.93360853f, 2.3271058f };
    for (unsigned i = 0; i < 3; ++i) {
        phases[i] = std::fmod(phases[i] + s_speeds[i] * seconds, WATER_TWO_PI);
        if (phases[i] < 0)
            phases[i] += WATER_TWO_PI;
    }
    return 0.75f * std::sin(phases[0]) + 0.5f * std::sin(phases[1]) + 0.25f * std::sin(phases[2]);
}

bool WaterIsVisible (uint32_t color1, uint32_t color2) {
    return (color1 >> 24) != 0 || (color2 >> 24) != 0;
}

bool WaterIsReflective (unsigned technique, uint32_t color1, uint32_t color2) {
    return WaterUsesReflection(technique) && (color1 >> 24) != 0 && (color2 >> 24) != 0xFF;
}

void WaterLoadData (unsigned bytes, const void * data, const wchar_t deps[], int32_t * quality,
                    TArray<wchar_t> * patternNames) {
    const uint8_t * block = (const uint8_t *) data;
    if (!block || !bytes)
        *quality = 1;
    else
        *quality = bytes >= 5 && MapReadU32(block) == 1 && block[4] ? 1 : 0;

    patternNames->SetCount(0);
    const wchar_t * name = deps;
    unsigned        count = 0;
    for (; name && *name && count < WATER_PATTERN_FRAMES; ++count)
        name += StrLen(name) + 1;
    if (count < WATER_PATTERN_FRAMES) {
        LogPrintf(2, "Water has %u of its %u pattern names: drawn without a pattern.\n", count,
                  WATER_PATTERN_FRAMES);
        return;
    }
    patternNames->SetCount((unsigned) (name - deps));
    MemCopy(patternNames->Ptr(), deps, patternNames->Count() * sizeof(wchar_t));
}
