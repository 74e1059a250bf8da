// Stand-in of the map state and environment effects the mission client uses.

#include "engine/map/map.h"

#include "engine/standin/standin.h"

namespace {

bool s_mapStandInPathingValid = true;

} // namespace

int MapIsPathingValid () {
    StandInLog("MapIsPathingValid()");
    return s_mapStandInPathingValid ? 1 : 0;
}

void MapEnvFade (unsigned from, unsigned to, float seconds) {
    StandInLog("MapEnvFade(%u, %u, %g)", from, to, seconds);
}

void MapEnvFireworksStart (unsigned count, const wchar_t * const paths[], unsigned kind) {
    for (unsigned i = 0; i < count; ++i)
        StandInLog("MapEnvFireworksFile(%u, %S)", i, paths[i]);
    StandInLog("MapEnvFireworksStart(%u, %u)", count, kind);
}

void MapEnvFireworksStop () {
    StandInLog("MapEnvFireworksStop()");
}

void MapStandInSetPathingValid (bool valid) {
    s_mapStandInPathingValid = valid;
}
