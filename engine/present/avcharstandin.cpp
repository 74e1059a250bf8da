// Stand-in of the character views' entry points: each call is recorded in the
// stand-in call log with its arguments.

#include "engine/present/avchar.h"

#include "engine/standin/standin.h"

void AvCharAction0 (unsigned agent) {
    StandInLog("AvCharAction0(%u)", agent);
}

void AvCharAction1 (unsigned agent) {
    StandInLog("AvCharAction1(%u)", agent);
}

void AvCharAction2 (unsigned agent) {
    StandInLog("AvCharAction2(%u)", agent);
}

void AvCharAction3 (unsigned agent, unsigned source, uint32_t value) {
    StandInLog("AvCharAction3(%u, %u, %u)", agent, source, value);
}

void AvCharAction5 (unsigned agent, uint32_t value, uint32_t a, uint32_t b) {
    StandInLog("AvCharAction5(%u, %u, %u, %u)", agent, value, a, b);
}

void AvCharAction6 (unsigned agent, uint32_t value, uint32_t a) {
    StandInLog("AvCharAction6(%u, %u, %u)", agent, value, a);
}

void AvCharAction7 (unsigned agent, uint32_t value, uint32_t a) {
    StandInLog("AvCharAction7(%u, %u, %u)", agent, value, a);
}

void AvCharAction8 (unsigned agent, uint32_t value, uint32_t a) {
    StandInLog("AvCharAction8(%u, %u, %u)", agent, value, a);
}

void AvCharAction9 (unsigned agent, unsigned position, uint32_t item) {
    StandInLog("AvCharAction9(%u, %u, %u)", agent, position, item);
}

void AvCharAction11 (unsigned agent, const MapPoint & point, float value, uint32_t a, uint32_t b) {
    StandInLog("AvCharAction11(%u, %g, %g, %u, %g, %u, %u)", agent, point.x, point.y, point.plane, value, a, b);
}

void AvCharAction12 (unsigned agent, uint32_t a, uint32_t b) {
    StandInLog("AvCharAction12(%u, %u, %u)", agent, a, b);
}

void AvCharAction13 (unsigned agent, uint32_t value) {
    StandInLog("AvCharAction13(%u, %u)", agent, value);
}

void AvCharAction15 (unsigned agent) {
    StandInLog("AvCharAction15(%u)", agent);
}

void AvCharAction17 (unsigned agent) {
    StandInLog("AvCharAction17(%u)", agent);
}

void AvCharAction18 (unsigned agent) {
    StandInLog("AvCharAction18(%u)", agent);
}

void AvCharAction19 (unsigned agent) {
    StandInLog("AvCharAction19(%u)", agent);
}

void AvCharAction21 (unsigned agent, unsigned source, uint32_t value) {
    StandInLog("AvCharAction21(%u, %u, %u)", agent, source, value);
}

void AvCharAction22 (unsigned agent) {
    StandInLog("AvCharAction22(%u)", agent);
}

void AvCharAction23 (unsigned agent) {
    StandInLog("AvCharAction23(%u)", agent);
}

void AvCharAction24 (unsigned agent, float value) {
    StandInLog("AvCharAction24(%u, %g)", agent, value);
}

void AvCharAction25 (unsigned agent, unsigned source, uint32_t value) {
    StandInLog("AvCharAction25(%u, %u, %u)", agent, source, value);
}

void AvCharAction27 (unsigned agent, unsigned position) {
    StandInLog("AvCharAction27(%u, %u)", agent, position);
}

void AvCharEffect0 (unsigned agent, uint32_t effect, unsigned on) {
    StandInLog("AvCharEffect0(%u, %u, %u)", agent, effect, on);
}

void AvCharEffect1 (unsigned agent) {
    StandInLog("AvCharEffect1(%u)", agent);
}

void AvCharEffect2 (unsigned agent, unsigned source, float value, uint32_t pendingSource, unsigned kind) {
    StandInLog("AvCharEffect2(%u, %u, %g, %u, %u)", agent, source, value, pendingSource, kind);
}

void AvCharEffect3 (unsigned agent, uint32_t value) {
    StandInLog("AvCharEffect3(%u, %u)", agent, value);
}

void AvCharEffect7 (unsigned agent, unsigned source, uint32_t value) {
    StandInLog("AvCharEffect7(%u, %u, %u)", agent, source, value);
}

void AvCharEffect8 (unsigned agent, unsigned allegiance) {
    StandInLog("AvCharEffect8(%u, %u)", agent, allegiance);
}

void AvCharEffect9 (unsigned agent, unsigned source, uint32_t value) {
    StandInLog("AvCharEffect9(%u, %u, %u)", agent, source, value);
}

void AvCharEffect10 (const MapPoint & point, unsigned agent, unsigned a, unsigned b, unsigned c) {
    StandInLog("AvCharEffect10(%g, %g, %u, %u, %u, %u, %u)", point.x, point.y, point.plane, agent, a, b, c);
}

void AvCharEffect11 (unsigned agent, unsigned source, unsigned kind, float value,
                     uint32_t pendingSource, unsigned flag) {
    StandInLog("AvCharEffect11(%u, %u, %u, %g, %u, %u)", agent, source, kind, value, pendingSource, flag);
}

void AvCharEffect12 (unsigned agent, unsigned stat, float fraction, float rate) {
    StandInLog("AvCharEffect12(%u, %u, %g, %g)", agent, stat, fraction, rate);
}

void AvCharEffect13 (unsigned agent, unsigned stat, uint32_t value) {
    StandInLog("AvCharEffect13(%u, %u, %u)", agent, stat, value);
}

void AvCharEffect14 (unsigned agent, unsigned stat, uint32_t value) {
    StandInLog("AvCharEffect14(%u, %u, %u)", agent, stat, value);
}

void AvCharEffect15 (unsigned agent, unsigned stat, float rate) {
    StandInLog("AvCharEffect15(%u, %u, %g)", agent, stat, rate);
}

void AvCharEffect16 (unsigned agent, unsigned stat, float value) {
    StandInLog("AvCharEffect16(%u, %u, %g)", agent, stat, value);
}

void AvCharEffect19 (unsigned agent, float value) {
    StandInLog("AvCharEffect19(%u, %g)", agent, value);
}

void AvCharSetGlow (unsigned agent, uint32_t glow) {
    StandInLog("AvCharSetGlow(%u, %u)", agent, glow);
}

void AvCharSetModelId (unsigned agent, uint32_t modelId) {
    StandInLog("AvCharSetModelId(%u, %u)", agent, modelId);
}

void AvCharForceModelId (unsigned agent, uint32_t modelId) {
    StandInLog("AvCharForceModelId(%u, %u)", agent, modelId);
}

void AvCharSetLevelEffect (unsigned agent, uint32_t level) {
    StandInLog("AvCharSetLevelEffect(%u, %u)", agent, level);
}

void AvCharShowNpcBang (unsigned agent, uint32_t marker) {
    StandInLog("AvCharShowNpcBang(%u, %u)", agent, marker);
}

void AvCharEndPendingEffects (unsigned agent) {
    StandInLog("AvCharEndPendingEffects(%u)", agent);
}

void AvCharFlagNextAction (unsigned agent) {
    StandInLog("AvCharFlagNextAction(%u)", agent);
}

void AvCharUpdateEquipment (unsigned agent, uint32_t value) {
    StandInLog("AvCharUpdateEquipment(%u, %u)", agent, value);
}

void AvGadgetAnimate (unsigned agent, const MapPoint & point, float value, uint32_t a, uint32_t b) {
    StandInLog("AvGadgetAnimate(%u, %g, %g, %u, %g, %u, %u)", agent, point.x, point.y, point.plane, value, a, b);
}

void AvGadgetAction (unsigned agent, uint32_t a, uint32_t b) {
    StandInLog("AvGadgetAction(%u, %u, %u)", agent, a, b);
}
