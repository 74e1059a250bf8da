#pragma once
// Projectiles: a model flown from a start to an end point in a given time
// along a vertical arc that clears the ground under its path, turned along
// its flight, optionally trailing a streak, sounding when it arrives. They
// carry no game logic: the launcher times the hit itself.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/model/modelinst.h"

struct AvProjectile;

enum : uint32_t {
    AV_PROJ_FLAG_BACKWARDS = 0x1,  // the model's forward axis points back along the flight
};

// Null when the flight time is 0, the model file is not readable yet, an x
// is infinite, the flight is shorter than 12 or longer than 5000 across, or
// no arc fits; nothing is left behind then.
AvProjectile * AvProjLaunch (const wchar_t modelFile[], const MathVec3 & start, const MathVec3 & end,
                             float flightTime, uint32_t flags);
// The weapon trail drawn on the first frame of the flight; 0 none.
void     AvProjSetTrail (AvProjectile * proj, unsigned streakClass);
// Per collection: advances every flying projectile and draws it into the
// list, or ends it with its impact sound once its flight time is over.
void     AvProjUpdate (float seconds, TArray<HGrModel> * models);
void     AvProjDestroyAll ();
unsigned AvProjCount ();

// The arc: horizontally start + (vx, vy) t, z(t) = start.z + vz t + a t^2
// (z grows downward, so vz < 0 rises).
struct AvProjArc {
    float vx, vy, vz, a;
};
// Fits the arc to the ground profile: points {distance from the start, 0,
// height above the start}, in order, the last one under the end. False when
// none fits.
bool     AvProjFitArc (const MathVec3 & start, const MathVec3 & end, float flightTime, TArray<MathVec3> * profile,
                       AvProjArc * arc);
MathVec3 AvProjArcPosition (const MathVec3 & start, const AvProjArc & arc, float t);
AvProjArc AvProjGetArc (const AvProjectile * proj);
// The flying model; the projectile holds it.
HModel    AvProjGetModel (const AvProjectile * proj);
