#include "engine/map/env/envdata.h"

#include "engine/services/geompoly.h"

Environment * EnvDataCreate () {
    return new Environment;
}

void EnvDataDestroy (Environment * env) {
    if (!env)
        return;
    for (EnvTag * tag : env->tags)
        delete tag;
    EnvSettingsRelease(env->envGlobal.settings);
    for (EnvEntry * entry : env->envArray) {
        EnvSettingsRelease(entry->settings);
        delete entry;
    }
    delete env;
}

EnvTag * EnvFindTag (const Environment & env, uint32_t value) {
    for (EnvTag * tag : env.tags) {
        if (tag->value == value)
            return tag;
    }
    return nullptr;
}

bool EnvEntryWeight (const EnvEntry & entry, const MathVec2 & point, float * weight) {
    const EnvSettings & s = entry.settings;
    const unsigned      n = entry.polygon.Count();
    if (n) {
        const MathVec2 * points = entry.polygon.Ptr();
        if (!GeomPointInPolygon(point, points, n))
            return false;
        if (s.innerRadiusSq == 0.0f) {
            *weight = 1.0f;
            return true;
        }
        float nearest = MathDistSqPointSegment2(point, points[n - 1], points[0]);
        for (unsigned i = 1; i < n; ++i) {
            const float d = MathDistSqPointSegment2(point, points[i - 1], points[i]);
            if (d < nearest)
                nearest = d;
        }
        *weight = nearest < s.innerRadiusSq ? nearest / s.innerRadiusSq : 1.0f;
        return true;
    }
    const float dx = point.x - s.posX, dy = point.y - s.posY;
    const float d  = dx * dx + dy * dy;
    if (d > s.outerRadiusSq)
        return false;
    if (d < s.innerRadiusSq)
        *weight = 1.0f;
    else if (d >= s.outerRadiusSq)  // also keeps equal radii from dividing by zero
        *weight = 0.0f;
    else
        *weight = (s.outerRadiusSq - d) / (s.outerRadiusSq - s.innerRadiusSq);
    return true;
}
