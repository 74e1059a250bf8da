// Stand-in of the agent views until the presentation module is built.

#include "engine/present/av.h"
#include "engine/present/avlocal.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

namespace {

unsigned s_avManualTarget;
unsigned s_avAutoTarget;

} // namespace


void AvMannequinCreate (unsigned kind, uint32_t first, uint32_t second, const AvMannequinData & data) {
    StandInLog("AvMannequinCreate(%u, %u, %u, %u %u %u %u %u, %u %u %u %u %u, %u %u %u %u %u)", kind, first, second,
               data.words[0], data.words[1], data.words[2], data.words[3], data.words[4], data.halves[0],
               data.halves[1], data.halves[2], data.halves[3], data.halves[4], data.bytes[0], data.bytes[1],
               data.bytes[2], data.bytes[3], data.bytes[4]);
}

void AvMannequinDestroy (unsigned kind) {
    StandInLog("AvMannequinDestroy(%u)", kind);
}

void AvMannequinUpdate (unsigned kind, const uint32_t words[3], const MathVec2 & pos) {
    ASSERT(words);
    StandInLog("AvMannequinUpdate(%u, %u %u %u, %g %g)", kind, words[0], words[1], words[2], pos.x, pos.y);
}

unsigned AvSelectGetManual () {
    return s_avManualTarget;
}

unsigned AvSelectGetAuto () {
    StandInLog("AvSelectGetAuto()");
    return s_avAutoTarget;
}

void AvStandInSetAuto (unsigned agent) {
    s_avAutoTarget = agent;
}

void AvSelectSetManual (unsigned agent) {
    StandInLog("AvSelectSetManual(%u)", agent);
    s_avManualTarget = agent;
}

