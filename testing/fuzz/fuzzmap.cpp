// What the map and path code call of the map, model and event layers and of
// the path kit's library, which are not in this build: the switch is kept, no
// event stream is played back, the map's id is 0, no kit loads (so no map
// has a kit mesh) and the visibility grids take no VisData margin.

#include "engine/event/event.h"
#include "engine/map/map.h"
#include "engine/map/mapvis.h"
#include "engine/model/model.h"
#include "engine/path/pelibrary.h"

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

void MapVisSetMargin (float) {}

bool PeLibraryDefaultPath (wchar_t dst[], unsigned chars) {
    if (chars)
        dst[0] = 0;
    return false;
}

void * PeLibraryLoad (const wchar_t[]) {
    return nullptr;
}

void * PeLibraryOrdinal (void *, unsigned) {
    return nullptr;
}

void PeLibraryFree (void *) {}
