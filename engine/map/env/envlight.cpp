#include "engine/map/env/envlight.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"

#include <cmath>
#include <cstring>

namespace {

const uint8_t ENV_WHITE[3]        = { 0xff, 0xff, 0xff };
const float   ENV_CAMERA_SHARE    = 0.35f;
const float   ENV_CAMERA_TILT     = 1.0471976f;  // pi / 3
const unsigned ENV_LIGHT_CELL_TILES = 32;

MathVec3 EnvSunDirection (float angle) {
    return { std::cos(angle), 0.0f, std::sin(angle) };
}

bool EnvColorDiffers (const uint8_t a[3], const uint8_t b[3]) {
    return memcmp(a, b, 3) != 0;
}

void EnvCloseLight (HGrLight * light) {
    if (*light)
        HandleClose(*light);
    *light = nullptr;
}

void EnvCloseZone (HGrLightZone * zone) {
    if (*zone)
        HandleClose(*zone);
    *zone = nullptr;
}

}  // namespace

void EnvLightSetup (EnvLight * light, const MathRect & worldRect, const EnvSettings & s) {
    light->sunDirection = EnvSunDirection(s.lightAngle);
    light->sun          = GrLightCreate(GR_LIGHT_DIRECTIONAL, s.lightColor2, s.lightIntensity2);
    GrLightSetDirection(light->sun, light->sunDirection, false);
    GrLightSetSecondColor(light->sun, s.lightColor1, s.lightIntensity1);

    light->zone1  = GrLightZoneCreate(0);
    light->camera = GrLightCreateInZone(light->zone1, GR_LIGHT_DIRECTIONAL, ENV_WHITE,
                                        s.lightIntensity2 * ENV_CAMERA_SHARE);

    light->zone2      = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
    light->zone2Light = GrLightCreateInZone(light->zone2, GR_LIGHT_DIRECTIONAL, s.lightColor2, s.lightIntensity2);
    GrLightSetDirection(light->zone2Light, light->sunDirection, false);
    GrLightSetSecondColor(light->zone2Light, s.lightColor1, s.lightIntensity1);

    GrLightZoneSetPartition(nullptr, worldRect, ENV_LIGHT_CELL_TILES);
}

void EnvLightUpdate (EnvLight * light, const MathVec3 & view, const EnvSettings & prev, const EnvSettings & next) {
    light->sunDirection = EnvSunDirection(next.lightAngle);
    if (EnvColorDiffers(prev.lightColor2, next.lightColor2) || prev.lightIntensity2 != next.lightIntensity2) {
        GrLightSetColor(light->sun, next.lightColor2, next.lightIntensity2);
        GrLightSetColor(light->zone2Light, next.lightColor2, next.lightIntensity2);
        GrLightSetColor(light->camera, ENV_WHITE, next.lightIntensity2 * ENV_CAMERA_SHARE);
    }
    if (EnvColorDiffers(prev.lightColor1, next.lightColor1) || prev.lightIntensity1 != next.lightIntensity1) {
        GrLightSetSecondColor(light->sun, next.lightColor1, next.lightIntensity1);
        GrLightSetSecondColor(light->zone2Light, next.lightColor1, next.lightIntensity1);
    }
    if (prev.lightAngle != next.lightAngle) {
        GrLightSetDirection(light->sun, light->sunDirection, false);
        GrLightSetDirection(light->zone2Light, light->sunDirection, false);
    }

    // A vertical view has no axis to tilt about: the light then looks back
    // along the view.
    const MathVec3 back = { -view.x, -view.y, -view.z };
    MathVec3       axis = { view.y, -view.x, 0.0f };  // view x (0, 0, 1)
    MathVec3       direction = back;
    if (axis.x * axis.x + axis.y * axis.y > 0.0f) {
        MathNormalize3(&axis);
        MathVec3RotateAxis(&direction, back, axis, ENV_CAMERA_TILT);
    }
    GrLightSetDirection(light->camera, direction, false);
}

void EnvLightDestroy (EnvLight * light) {
    EnvCloseLight(&light->sun);
    EnvCloseZone(&light->zone1);
    EnvCloseLight(&light->camera);
    EnvCloseZone(&light->zone2);
    EnvCloseLight(&light->zone2Light);
}

void EnvLightSelectZone (const EnvLight & light, unsigned zone) {
    switch (zone) {
        case 0: GrLightZoneSelectDefault(); break;
        case 1: GrLightZoneSelect(light.zone1); break;
        case 2: GrLightZoneSelect(light.zone2); break;
        default: ASSERT_SWITCH(zone);
    }
}
