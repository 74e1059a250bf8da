// The swept sector is rebuilt as a fan whenever the clock changes, rather
// than masked in a shader: the clocks are few and small.

#include "client/ui/game/gmclock.h"

#include "base/rtl/error.h"
#include "engine/gr/grbuild.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t GM_CLOCK_COLOR         = 0xa0000000;  // darkens what it covers
constexpr unsigned GM_CLOCK_FULL_SEGMENTS = 64;

HGrMaterial s_gmClockMaterial;
unsigned    s_gmClockCount;

float GmClockSweep (const GmClock & clock) {
    return clock.total > 0 ? std::min(clock.elapsed / clock.total, 1.0f) : 0.0f;
}

// Centre first, then the rim from angle 0 up to the sweep.
HGrGeoset GmClockBuildFan (const MathRect & rect, float sweep) {
    const unsigned segments = std::max(1u, (unsigned) std::ceil(sweep * GM_CLOCK_FULL_SEGMENTS));
    const MathVec2 centre   = { (rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2 };
    const MathVec2 radius   = { (rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2 };
    GrBuildVertex  vertices[GM_CLOCK_FULL_SEGMENTS + 2];
    uint16_t       indices[GM_CLOCK_FULL_SEGMENTS * 3];
    vertices[0] = { { centre.x, centre.y, 0 }, { 0, 0, -1 }, { 0.5f, 0.5f } };
    for (unsigned i = 0; i <= segments; ++i) {
        const float    angle = 2 * std::numbers::pi_v<float> * sweep * i / segments;
        const MathVec2 unit  = { std::cos(angle), std::sin(angle) };
        vertices[i + 1] = { { centre.x + unit.x * radius.x, centre.y + unit.y * radius.y, 0 },
                            { 0, 0, -1 },
                            { 0.5f + unit.x / 2, 0.5f - unit.y / 2 } };
    }
    for (unsigned i = 0; i < segments; ++i) {
        indices[i * 3]     = 0;
        indices[i * 3 + 1] = (uint16_t) (i + 1);
        indices[i * 3 + 2] = (uint16_t) (i + 2);
    }
    return GrGeosetCreate(segments + 2, GR_FVF_BUILD, vertices, segments * 3, indices, 0);
}

void GmClockRebuild (GmClock * clock) {
    if (!clock->model)
        return;
    HGrGeoset geoset = GmClockBuildFan(clock->rect, GmClockSweep(*clock));
    GrModelSetGeometry(clock->model, 0, GrGeometryHandle(geoset));
    HandleClose(geoset);
}

} // namespace

void GmClockInit (GmClock * clock, float totalSeconds) {
    ASSERT(clock);
    ASSERT(totalSeconds >= 0);
    if (!s_gmClockCount++) {
        ASSERT(!s_gmClockMaterial);
        s_gmClockMaterial = GrMaterialCreateSolidDefault(GM_CLOCK_COLOR);
    }
    *clock = { 0, totalSeconds, {}, nullptr };
}

void GmClockSet (GmClock * clock, float elapsedSeconds, float totalSeconds) {
    ASSERT(clock);
    ASSERT(elapsedSeconds >= 0);
    ASSERT(elapsedSeconds <= totalSeconds);
    clock->elapsed = elapsedSeconds;
    clock->total   = totalSeconds;
    GmClockRebuild(clock);
}

bool GmClockAdvance (GmClock * clock, float seconds) {
    ASSERT(clock);
    clock->elapsed = std::min(clock->elapsed + seconds, clock->total);
    GmClockRebuild(clock);
    return clock->elapsed < clock->total;
}

HGrModel GmClockDraw (GmClock * clock, const MathRect & rect) {
    ASSERT(clock);
    ASSERT(s_gmClockMaterial);
    clock->rect = rect;
    if (!clock->model) {
        HGrGeoset geoset = GmClockBuildFan(rect, GmClockSweep(*clock));
        HGrGeometry geometry = GrGeometryHandle(geoset);
        clock->model = GrModelCreate(1, &geometry, &s_gmClockMaterial, nullptr, nullptr);
        HandleClose(geoset);
    }
    else {
        GmClockRebuild(clock);
    }
    return clock->model;
}

void GmClockFree (GmClock * clock) {
    ASSERT(clock);
    ASSERT(s_gmClockCount);
    HandleCloseSafe(clock->model);
    clock->model = nullptr;
    if (!--s_gmClockCount) {
        HandleClose(s_gmClockMaterial);
        s_gmClockMaterial = nullptr;
    }
}
