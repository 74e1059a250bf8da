#pragma once
// The environment's lights: the sun in the default zone, its copy in the
// zone the map selects for its own models, and a camera fill light.

#include "base/rtl/math.h"
#include "engine/gr/grlight.h"
#include "engine/map/env/envsettings.h"

struct EnvLight {
    HGrLight     camera = nullptr;
    HGrLightZone zone1  = nullptr;
    HGrLight     sun    = nullptr;
    MathVec3     sunDirection{};
    HGrLight     zone2Light = nullptr;
    HGrLightZone zone2      = nullptr;
};

void EnvLightSetup (EnvLight * light, const MathRect & worldRect, const EnvSettings & settings);
// Sends what changed from prev to next, and turns the camera light after view.
void EnvLightUpdate (EnvLight * light, const MathVec3 & view, const EnvSettings & prev, const EnvSettings & next);
void EnvLightDestroy (EnvLight * light);
// 0 the default zone, 1 the camera light's, 2 the map's own models'.
void EnvLightSelectZone (const EnvLight & light, unsigned zone);
