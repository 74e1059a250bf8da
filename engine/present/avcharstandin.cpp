// Stand-in of the character views' entry points: each call is recorded in the
// stand-in call log with its arguments.

#include "engine/present/avchar.h"

#include "engine/standin/standin.h"

void AvCharSetModelId (unsigned agent, uint32_t modelId) {
    StandInLog("AvCharSetModelId(%u, %u)", agent, modelId);
}

void AvCharForceModelId (unsigned agent, uint32_t modelId) {
    StandInLog("AvCharForceModelId(%u, %u)", agent, modelId);
}

void AvGadgetAnimate (unsigned agent, const MapPoint & point, float value, uint32_t a, uint32_t b) {
    StandInLog("AvGadgetAnimate(%u, %g, %g, %u, %g, %u, %u)", agent, point.x, point.y, point.plane, value, a, b);
}

void AvGadgetAction (unsigned agent, uint32_t a, uint32_t b) {
    StandInLog("AvGadgetAction(%u, %u, %u)", agent, a, b);
}
