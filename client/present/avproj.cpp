// Projectiles. The arc starts as the plain parabola through the end with the
// default pull; over longer flights each ground point it would pass below,
// in order from the start, bends it to pass through that point, and later
// points are tested against the bent arc. Spent records wait on a free list
// for the next launch.

#include "client/present/avproj.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/list.h"
#include "base/rtl/log.h"
#include "client/present/avcharhost.h"
#include "client/present/avsound.h"
#include "client/present/avstreak.h"
#include "engine/map/map.h"
#include "engine/model/modelinst.h"

struct AvProjectile {
    HModel    model;
    MathVec3  start;
    MathVec3  end;
    float     flightTime;
    AvProjArc arc;
    uint32_t  flags;
    float     elapsed;
    unsigned  streakClass;
    TLink     link;
};

namespace {

constexpr unsigned AV_PROJ_CREATE_FLAGS   = 2;
constexpr uint32_t AV_PROJ_SEQ_FLIGHT     = 0xf60d3909;
constexpr unsigned AV_PROJ_SEQ_FLAGS      = 6;
constexpr float    AV_PROJ_RANGE_MIN_SQ   = 144.0f;
constexpr float    AV_PROJ_RANGE_MAX_SQ   = 2.5e7f;
constexpr float    AV_PROJ_ACCEL          = 720.0f;
constexpr float    AV_PROJ_ACCEL_MAX      = 7200.0f;
constexpr float    AV_PROJ_VZ_MAX         = 5000.0f;
// Shorter flights only clear the end point.
constexpr float    AV_PROJ_FOLLOW_GROUND  = 0.25f;
// Arrivals later than this are dropped without their sound.
constexpr float    AV_PROJ_SOUND_LATE     = 1.0f;
constexpr float    AV_PROJ_FORWARD_ANY    = 0.57735f;

TList<AvProjectile> s_avProjFlying{ &AvProjectile::link };
TList<AvProjectile> s_avProjFree{ &AvProjectile::link };
TArray<MathVec3>    s_avProjLine;

bool AvProjFinite (const MathVec3 & v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void AvProjCheckFinite (float value, const char expression[]) {
    if (!((float) fabs(value) < (float) HUGE_VAL))
        ErrorAssert(expression, __FILE__, __LINE__);
}

void AvProjNormalize (MathVec3 * v) {
    float scale = v->x * v->x + v->y * v->y + v->z * v->z;
    MathInvSqrt(&scale);
    *v = { v->x * scale, v->y * scale, v->z * scale };
}

void AvProjLogForward (const MathVec3 & forward) {
    LogPrintf(LOG_ERROR, "Projectile forward: (%g,%g,%g)", forward.x, forward.y, forward.z);
}

// The ground under the flight as the arc's profile.
bool AvProjPath (AvProjectile * proj) {
    ASSERT(proj->end.x != proj->start.x || proj->end.y != proj->start.y || proj->end.z != proj->start.z);
    s_avProjLine.SetCount(0);
    if (!MapQueryTerrainLine({ proj->start.x, proj->start.y }, { proj->end.x, proj->end.y }, &s_avProjLine) ||
        !s_avProjLine.Count())
        return false;
    for (MathVec3 & point : s_avProjLine) {
        const float dx = point.x - proj->start.x, dy = point.y - proj->start.y;
        point          = { sqrtf(dx * dx + dy * dy), 0, point.z - proj->start.z };
    }
    return AvProjFitArc(proj->start, proj->end, proj->flightTime, &s_avProjLine, &proj->arc);
}

void AvProjPose (const AvProjectile & proj) {
    const AvProjArc & arc = proj.arc;
    const float       t   = proj.elapsed;
    MathVec3 forward = { arc.vx, arc.vy, 2 * arc.a * t + arc.vz };
    AvProjNormalize(&forward);
    if (proj.flags & AV_PROJ_FLAG_BACKWARDS)
        forward = { -forward.x, -forward.y, -forward.z };
    AvProjCheckFinite(forward.x, "(float)fabs(forward.x) < (float)HUGE_VAL");
    AvProjCheckFinite(forward.y, "(float)fabs(forward.y) < (float)HUGE_VAL");
    AvProjCheckFinite(forward.z, "(float)fabs(forward.z) < (float)HUGE_VAL");
    if (forward.x == 0 && forward.y == 0 && forward.z == 0) {
        AvProjLogForward(forward);
        forward = { AV_PROJ_FORWARD_ANY, AV_PROJ_FORWARD_ANY, AV_PROJ_FORWARD_ANY };
    }
    // Upward, at right angles to the flight in its vertical plane.
    MathVec3 up = { forward.x * forward.z, forward.y * forward.z, -(forward.x * forward.x + forward.y * forward.y) };
    AvProjNormalize(&up);
    MathVec3 norm = { forward.y * up.z - forward.z * up.y, forward.z * up.x - forward.x * up.z,
                      forward.x * up.y - forward.y * up.x };
    AvProjNormalize(&norm);
    AvProjCheckFinite(norm.y, "(float)fabs(norm.y) < (float)HUGE_VAL");
    AvProjCheckFinite(norm.z, "(float)fabs(norm.z) < (float)HUGE_VAL");
    AvProjCheckFinite(up.y, "(float)fabs(up.y) < (float)HUGE_VAL");
    AvProjCheckFinite(up.z, "(float)fabs(up.z) < (float)HUGE_VAL");
    const MathVec3 row1 = { norm.y, forward.y, up.y };
    if (row1.x == 0 && row1.y == 0 && row1.z == 0)
        AvProjLogForward(forward);
    ModelSetPosition(proj.model, AvProjArcPosition(proj.start, arc, t), row1, { norm.z, forward.z, up.z });
}

void AvProjRetire (AvProjectile * proj) {
    HandleClose(proj->model);
    proj->model = nullptr;
    s_avProjFree.LinkTail(proj);
}

} // namespace

bool AvProjFitArc (const MathVec3 & start, const MathVec3 & end, float flightTime, TArray<MathVec3> * profile,
                   AvProjArc * arc) {
    ASSERT(profile && profile->Count() && arc);
    const float T    = flightTime;
    MathVec3 &  last = (*profile)[profile->Count() - 1];
    last.z           = std::min(last.z, end.z - start.z);
    const float Z    = last.z;
    const float c    = last.x / T;
    if (c == 0)
        return false;
    float a  = AV_PROJ_ACCEL;
    float vz = Z / T - a * T;
    if (T > AV_PROJ_FOLLOW_GROUND) {
        for (unsigned i = 1; i + 1 < profile->Count(); ++i) {
            const float e = (*profile)[i].x, d = (*profile)[i].z;
            const float t = e / c;
            if (!(t * (a * t + vz) > d))
                continue;
            const float l = (e - c * T) * e * T;
            if (l != 0) {
                a  = std::min(c * (T * c * d - e * Z) / l, AV_PROJ_ACCEL_MAX);
                vz = Z / T - a * T;
            }
        }
    }
    const float angle = atan2f(end.y - start.y, end.x - start.x);
    *arc              = { cosf(angle) * c, sinf(angle) * c, vz, a };
    return (arc->vx != 0 || arc->vy != 0) && fabsf(a) <= AV_PROJ_ACCEL_MAX && fabsf(vz) <= AV_PROJ_VZ_MAX;
}

MathVec3 AvProjArcPosition (const MathVec3 & start, const AvProjArc & arc, float t) {
    return { start.x + arc.vx * t, start.y + arc.vy * t, start.z + (arc.a * t + arc.vz) * t };
}

AvProjectile * AvProjLaunch (const wchar_t modelFile[], const MathVec3 & start, const MathVec3 & end,
                             float flightTime, uint32_t flags) {
    ASSERT(modelFile);
    // The points come from the server: anything not finite would reach the pose.
    if (!(flightTime > 0) || !std::isfinite(flightTime) || !AvProjFinite(start) || !AvProjFinite(end))
        return nullptr;
    // The range counts the height too: a missile shot straight up or down
    // still flies, with its end moved off the vertical below.
    const float dx = end.x - start.x, dy = end.y - start.y, dz = end.z - start.z;
    const float rangeSq = dx * dx + dy * dy + dz * dz;
    if (rangeSq > AV_PROJ_RANGE_MAX_SQ || rangeSq < AV_PROJ_RANGE_MIN_SQ || !ModelPreload(modelFile))
        return nullptr;
    AvProjectile * proj = s_avProjFree.Head();
    if (proj)
        proj->link.Unlink();
    else
        proj = new AvProjectile{};
    proj->model       = ModelCreate(modelFile, start, AV_PROJ_CREATE_FLAGS, nullptr);
    proj->start       = start;
    proj->end         = end;
    if (end.x == start.x && end.y == start.y)
        proj->end = { end.x + 1, end.y + 1, end.z + 1 };
    proj->flightTime  = flightTime;
    proj->flags       = flags;
    proj->elapsed     = 0;
    proj->streakClass = 0;
    if (!AvProjPath(proj)) {
        AvProjRetire(proj);
        return nullptr;
    }
    ModelPlaySequence(proj->model, AV_PROJ_SEQ_FLIGHT, AV_PROJ_SEQ_FLAGS);
    s_avProjFlying.LinkTail(proj);
    return proj;
}

void AvProjSetTrail (AvProjectile * proj, unsigned streakClass) {
    ASSERT(proj);
    if (streakClass >= AV_STREAK_CLASSES)
        ErrorAssert("streakClass < STREAK_CLASSES", __FILE__, __LINE__);
    proj->streakClass = streakClass;
}

void AvProjUpdate (float seconds, TArray<HGrModel> * models) {
    AvProjectile * next;
    for (AvProjectile * proj = s_avProjFlying.Head(); proj; proj = next) {
        next              = s_avProjFlying.Next(proj);
        const bool first  = proj->elapsed == 0;
        proj->elapsed    += seconds;
        if (proj->elapsed > proj->flightTime) {
            if (proj->elapsed - proj->flightTime < AV_PROJ_SOUND_LATE) {
                const MathVec3 at = AvProjArcPosition(proj->start, proj->arc, proj->flightTime);
                HandleCloseSafe(AvSoundPlayModelKey(proj->model, 0, at, false));
            }
            AvProjRetire(proj);
            continue;
        }
        AvProjPose(*proj);
        ModelDraw(proj->model, seconds, models, 0);
        if (first && proj->streakClass)
            AvStreakCreate(proj->streakClass, proj->model, std::max(proj->flightTime - proj->elapsed, 0.0f), true);
    }
}

void AvProjDestroyAll () {
    while (AvProjectile * proj = s_avProjFlying.Head()) {
        HandleClose(proj->model);
        delete proj;
    }
    while (AvProjectile * proj = s_avProjFree.Head())
        delete proj;
    s_avProjLine.Destroy();
}

unsigned AvProjCount () {
    unsigned count = 0;
    for (AvProjectile * proj = s_avProjFlying.Head(); proj; proj = s_avProjFlying.Next(proj))
        ++count;
    return count;
}

AvProjArc AvProjGetArc (const AvProjectile * proj) {
    ASSERT(proj);
    return proj->arc;
}

HModel AvProjGetModel (const AvProjectile * proj) {
    ASSERT(proj);
    return proj->model;
}
