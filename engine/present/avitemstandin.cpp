// Stand-in for the item views until the presentation module is built.

#include "engine/present/av.h"
#include "engine/standin/standin.h"

void AvItemViewDestroy (unsigned agent) {
    StandInLog("AvItemViewDestroy(%u)", agent);
}

void AvItemViewRelease (unsigned agent) {
    StandInLog("AvItemViewRelease(%u)", agent);
}

void AvItemViewSetState (unsigned agent, unsigned state) {
    StandInLog("AvItemViewSetState(%u, %u)", agent, state);
}

void AvItemViewSetOwner (unsigned agent, unsigned owner) {
    StandInLog("AvItemViewSetOwner(%u, %u)", agent, owner);
}
