#pragma once
// The loading screen: the game frame's child 0 from the start of a travel
// until the game view of the new map is ready. It shows a picture of the map
// loaded now (or the destination region's art), the destination's name, the
// download progress and the game server's address. The game frame decides
// when loading ends: LOADING_MSG_MAP_READY fades the screen out over 1.5
// seconds and destroys it; LOADING_MSG_MAP_FAILED shows the failure, as a
// failed download does, and gives the game connection up. One loading
// screen exists at a time.

#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    LOADING_MSG_MAP_READY  = FRAME_MSG_EX,      // the map is loaded: fade out
    LOADING_MSG_MAP_FAILED = FRAME_MSG_EX + 1,  // the map cannot load: the failure, then character select
};

// The create parameter, the words of the travel start.
struct LoadingCreateParam {
    uint32_t mapId;          // the destination mission
    uint32_t sameMap;        // 1: the destination is the map loaded now
    uint32_t downloadTrack;  // handed to the download tracker
};
static_assert(sizeof(LoadingCreateParam) == 12, "the travel start's three words");

// Create parameter: const LoadingCreateParam *.
int LoadingFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The map that never gets a rendered picture.
constexpr uint32_t LOADING_MAP_NO_PICTURE = 855;
