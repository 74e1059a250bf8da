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
