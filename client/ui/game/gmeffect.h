#pragma once
// The effects monitor: a row of skill pictures, one per lasting effect the
// shown agent carries, timed ones with their countdown.

#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    GM_EFFECT_MSG_SET_AGENT     = 70,  // const uint32_t *: the agent, 0 for none
    GM_EFFECT_MSG_SET_ICON_SIZE = 71,  // const float *: the side of a picture
};

constexpr float GM_EFFECT_ICON_SIZE_DEFAULT = 26;

// Children 0 .. n - 1: the effects' skill pictures, in the agent's order.
int GmEffectProc (const FrameMsgHdr & hdr, void * msg, void * reply);
