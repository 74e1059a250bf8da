// What the map and path code call of the map, model and event layers, which
// are not in this build: the switch is kept, no event stream is played back,
// and the map's id is 0.

#include "engine/event/event.h"
#include "engine/map/map.h"
#include "engine/model/model.h"

namespace {

unsigned s_shaderQuality;

} // namespace

void ModelSetShaderQuality (unsigned quality) {
    s_shaderQuality = quality;
}

bool EventContextIsPlayback () {
    return false;
}

unsigned MapGetId () {
    return 0;
}
