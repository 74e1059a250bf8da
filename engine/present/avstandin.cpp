// Stand-in of the mannequins until they are built.

#include "engine/present/av.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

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
