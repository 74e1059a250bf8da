// What the map code calls of the model and event layers, which are not in
// this build: the switch is kept, and no event stream is played back.

#include "engine/event/event.h"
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
