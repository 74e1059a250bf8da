#pragma once
// The vendor quantity edit: a label, a number edit and a spinner keeping an
// unsigned value between a step and a maximum, a multiple of the step unless
// clamped to the maximum. Only what the player does notifies the parent.

#include "engine/frame/frame.h"

#include <cstdint>

// The optional create record.
struct VnQuantityCreate {
    uint32_t step;  // at least 1
    uint32_t maximum;
    uint32_t value;
};

enum : FrameChildCode {
    VN_QUANTITY_CHILD_EDIT    = 0,
    VN_QUANTITY_CHILD_SPINNER = 1,
    VN_QUANTITY_CHILD_LABEL   = 2,
};

enum : unsigned {
    VN_QUANTITY_MSG_GET_VALUE   = FRAME_MSG_EX,      // reply: uint32_t
    VN_QUANTITY_MSG_SET_STEP    = FRAME_MSG_EX + 1,  // value, at least 1
    VN_QUANTITY_MSG_SET_MAXIMUM = FRAME_MSG_EX + 2,  // value; the value is clamped again
    VN_QUANTITY_MSG_SET_VALUE   = FRAME_MSG_EX + 3,  // value, clamped
};

// The player changed the value; value: the new value.
constexpr unsigned VN_QUANTITY_NOTIFY_CHANGED = FRAME_NOTIFY_EX;

int VnQuantityProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The value clamped: above the maximum the maximum, below the step the step
// (or the maximum when that is smaller), else rounded down to a multiple of
// the step.
uint32_t VnQuantityClamp (uint32_t value, uint32_t step, uint32_t maximum);

uint32_t FrameQueryMsg70 (FrameId frameId);
void     FrameSendMsg72 (FrameId frameId, uintptr_t value);
void     FrameSendMsg73 (FrameId frameId, uintptr_t value);
