// Stand-in of the music state the mission client sets.

#include "engine/present/av.h"

#include "engine/standin/standin.h"

void AvMusicSetState (unsigned state) {
    StandInLog("AvMusicSetState(%u)", state);
}
