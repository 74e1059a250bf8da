// The sky's and the cloud layers' device-free parts.

#include "engine/map/sky/skygeom.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/log.h"

namespace {

constexpr float SKY_TWO_PI = 6.2831855f;

// The dome's rings: height and radius factors of the dome radius, and v.
struct SkyRing {
    float height, radius, v;
};
const SkyRing SKY_DOME_RING_TABLE[SKY_DOME_RINGS] = {
    { 0, 1, 1 },      { 0.03125f, 1, 0.96875f }, { 0.0625f, 1, 0.9375f },     { 0.125f, 1, 0.875f },
    { 0.25f, 1, 0.75f }, { 1, 1, 0.25f },        { 1, 0.5f, 0.125f },         { 1, 0.25f, 0.0625f },
    { 1, 0.125f, 0.03125f }, { 1, 0.0625f, 0.015625f }, { 1, 0, 0.001953f },
};

// Two triangles for each j < 23 between rings r and r + 1.
void SkyAddQuads (unsigned ring, SkyGeometry * out) {
    for (unsigned j = 0; j + 1 < SKY_RING_VERTICES; ++j) {
        uint16_t a = (uint16_t) (ring * SKY_RING_VERTICES + j), b = (uint16_t) (a + 1);
        uint16_t c = (uint16_t) (a + SKY_RING_VERTICES), d = (uint16_t) (c + 1);
        for (uint16_t index : { a, c, b, b, c, d })
            out->indexes.Add(index);
    }
}

} // namespace

int32_t SkySelectionSettle (TArray<EnvSelection> * list) {
    EnvSelection * items = list->Ptr();
    for (unsigned i = 1; i < list->Count(); ++i) {
        EnvSelection item = items[i];
        unsigned     at   = i;
        for (; at && items[at - 1].weight < item.weight; --at)
            items[at] = items[at - 1];
        items[at] = item;
    }
    if (list->Count() > SKY_MAX_LAYERS) {
        list->SetCount(SKY_MAX_LAYERS);
        float sum = items[0].weight + items[1].weight;
        if (sum > 0) {
            items[0].weight /= sum;
            items[1].weight /= sum;
        }
    }
    int32_t signature = 0;
    for (const EnvSelection & item : *list)
        signature = (int32_t) ((uint32_t) signature << 8) | item.index;
    return signature;
}

void SkyBuildDome (float radius, SkyGeometry * out) {
    out->vertices.SetCount(0);
    out->indexes.SetCount(0);
    for (unsigned r = 0; r < SKY_DOME_RINGS; ++r) {
        const SkyRing & ring = SKY_DOME_RING_TABLE[r];
        float           fade = (1 - ring.v) * (1 - ring.v);
        uint32_t        grey = (uint32_t) std::fmax(1.0f, 255.0f * fade);
        for (unsigned j = 0; j < SKY_RING_VERTICES; ++j) {
            float angle = SKY_TWO_PI * (float) j / 23.0f;
            out->vertices.Add({ radius * ring.radius * std::cos(angle), radius * ring.radius * std::sin(angle),
                                -radius * ring.height, 0xFF000000 | grey << 16 | grey << 8 | grey,
                                1.0f - (float) j / 23.0f, ring.v });
        }
        if (r)
            SkyAddQuads(r - 1, out);
    }
}

void CloudBuildDisc (SkyGeometry * out) {
    out->vertices.SetCount(0);
    out->indexes.SetCount(0);
    for (unsigned k = 0; k < CLOUD_DISC_RINGS; ++k) {
        float    f     = (float) k / 6.0f;
        uint32_t alpha = (uint32_t) std::lround(255.0f * (1.0f - f * f));
        for (unsigned j = 0; j < SKY_RING_VERTICES; ++j) {
            float angle = SKY_TWO_PI * (float) j / 23.0f;
            float c = std::cos(angle), s = std::sin(angle);
            out->vertices.Add({ CLOUD_DISC_RADIUS * f * c, CLOUD_DISC_RADIUS * f * s, 0, alpha << 24 | 0xFFFFFF,
                                0.5f * f * c, 0.5f * f * s });
        }
    }
    // The fan: ring 0 is the centre, every vertex at the same point.
    for (unsigned j = 0; j + 1 < SKY_RING_VERTICES; ++j)
        for (uint16_t index : { (uint16_t) 0, (uint16_t) (SKY_RING_VERTICES + j), (uint16_t) (SKY_RING_VERTICES + j + 1) })
            out->indexes.Add(index);
    for (unsigned k = 1; k + 1 < CLOUD_DISC_RINGS; ++k)
        SkyAddQuads(k, out);
}

float CloudMaskAlpha (float altitude, float height, float fadeDepth) {
    float d = 2 * fadeDepth * height;
    float b = height - d;
    if (altitude <= b)
        return 1.0f;
    return std::fmax(0.0f, 1.0f - (altitude - b) / d);
}

int CloudAlphaSlot (float heights[CLOUD_MAX_ALPHA], const bool used[CLOUD_MAX_ALPHA], float height, bool * exists) {
    *exists = false;
    for (unsigned i = 0; i < CLOUD_MAX_ALPHA; ++i) {
        if (used[i] && heights[i] == height) {
            *exists = true;
            return -1;
        }
    }
    for (unsigned i = 0; i < CLOUD_MAX_ALPHA; ++i) {
        if (!used[i]) {
            heights[i] = height;
            return (int) i;
        }
    }
    LogPrintf(1, "Maps can have a maximum of %d cloud alpha textures.", (int) CLOUD_MAX_ALPHA);
    return -1;
}

unsigned CloudLayerAlpha (float eyeAltitude, float height, float opacity, float weight) {
    float near = std::fmin(1.0f, std::fabs(eyeAltitude - height) / 500.0f);
    return (unsigned) (near * near * opacity * weight * 255.0f);
}

void SkyHazeScale (float density, float base, float out[4]) {
    out[0] = density == 0 ? 1e8f : 1.0f / (density * density);
    out[1] = -base;
    out[2] = 0;
    out[3] = 0;
}
