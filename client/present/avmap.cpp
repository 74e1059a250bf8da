// The per-map context of the agent views: what the mission client said of
// the map when it loaded, so that a map's views keep one answer while the
// mission client moves on to the next.

#include "client/present/avlocal.h"
#include "client/present/avcharhost.h"

namespace {

struct AvMapContext {
    unsigned kind         = AV_MAP_NONE;
    uint32_t missionFlags = 0;
    uint32_t missionWord  = 0;
};

AvMapContext s_avMap;

} // namespace

void AvMapInit () {
    const AvCharHost & host = AvCharGetHost();
    s_avMap = { host.getMap(), host.getMissionFlags(), host.getMissionWord() };
}

void AvMapContextReset () {
    s_avMap = {};
}

unsigned AvMapGetKind () {
    return s_avMap.kind;
}

uint32_t AvMapGetMissionFlags () {
    return s_avMap.missionFlags;
}

uint32_t AvMapGetMissionWord () {
    return s_avMap.missionWord;
}
