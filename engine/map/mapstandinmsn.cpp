// Stand-in of the environment effects the mission client uses.

#include "engine/map/map.h"

#include "engine/standin/standin.h"

void MapEnvFireworksStart (unsigned count, const wchar_t * const paths[], unsigned kind) {
    for (unsigned i = 0; i < count; ++i)
        StandInLog("MapEnvFireworksFile(%u, %S)", i, paths[i]);
    StandInLog("MapEnvFireworksStart(%u, %u)", count, kind);
}

void MapEnvFireworksStop () {
    StandInLog("MapEnvFireworksStop()");
}
