#pragma once
// The model clock, key tracks, quaternion maths and the advance of one
// sequence playback.

#include <cstdint>

#include "base/rtl/math.h"
#include "engine/model/mdldata.h"

// Ticks of 1/100000 s. The clock wraps past 2^31 after about six hours, so it
// is kept unsigned and compared by signed difference.
using ModelTime = int32_t;

const int32_t  MODEL_TICKS_PER_SECOND = 100000;
const uint32_t MODEL_PURGE_TICKS      = 1000000;

enum : uint32_t {
    MODEL_SEQ_FLAG_FROM_END  = 0x01,
    MODEL_SEQ_FLAG_NO_BLEND  = 0x02,
    MODEL_SEQ_FLAG_ONCE      = 0x04,
    MODEL_SEQ_FLAG_HOLD      = 0x08,
    MODEL_SEQ_FLAG_KEEP_TIME = 0x10,
};

struct ModelSeqPlayback {
    uint32_t         flags;
    ModelTime        time;
    const ModelSeq * seq;
};

// Receives the event ranges a playback step passes: sound ranges relative to
// the sequence's start, spawn ranges in skeleton time; both half-open.
struct ModelSeqEventSink {
    virtual void Sounds (const ModelSeqPlayback & playback, ModelTime from, ModelTime to) = 0;
    virtual void Spawns (const ModelSeqPlayback & playback, ModelTime from, ModelTime to) = 0;
protected:
    ~ModelSeqEventSink () = default;
};

// Truncated toward zero into 0..most; negative and NaN give 0.
ModelTime ModelSecondsToTicks (float seconds, ModelTime most);
uint32_t  ModelClockTicks ();
// The clock modulo span on its unsigned value; 0 for a span of 0.
ModelTime ModelClockModulo (uint32_t span);
// Tests: the clock and purge counter back to a given state.
void ModelClockReset (uint32_t clock);

float    ModelKeySearch (const ModelTime keyTimes[], unsigned keyCount, ModelTime time, unsigned * index);
unsigned ModelKeyFind (const ModelTime keyTimes[], unsigned keyCount, ModelTime time);

// Quaternions are (x, y, z, w).
void ModelQuatNlerp (const float a[4], const float b[4], float t, float out[4]);
// Rows for row vectors: the rotation of q, then the translation p.
void ModelQuatToRows (const float q[4], const MathVec3 & p, float rows[3][4]);
void ModelInterpVec3 (const ModelTime keyTimes[], const float values[][3], unsigned keyCount, ModelTime time,
                      float out[3]);
void ModelInterpQuat (const ModelTime keyTimes[], const float values[][4], unsigned keyCount, ModelTime time,
                      float out[4]);

// 1 while the playback runs; events go to sink when it is not null.
int ModelSeqAdvance (ModelSeqPlayback * playback, ModelTime ticks, ModelSeqEventSink * sink);

// The camera the model code draws for: eye and the billboard rotations, full
// (bones with flag bit 30) and upright (bit 31).
struct ModelView {
    MathVec3 eye;
    float    full[3][4];
    float    upright[3][4];
};

const unsigned MODEL_VIEW_ABUSE = 10;
const float    MODEL_LOD_NEAR   = 250000;
const float    MODEL_LOD_FAR    = 1562500;

enum : unsigned {
    MODEL_DRAW_FLAG_IMPOSTOR_ONLY = 0x1,
    MODEL_DRAW_FLAG_KEEP_LOD      = 0x2,
    MODEL_DRAW_FLAG_NO_CLOUDS     = 0x4,
    MODEL_DRAW_FLAG_NO_APPEND     = 0x8,
    MODEL_DRAW_FLAG_NO_GEOSETS    = 0x10,
};

class ModelInstance;

const ModelView & ModelViewTop ();
void ModelViewPush ();
void ModelViewPop ();
// Tests: one view entry again, its matrices zero.
void ModelViewReset ();
const MathVec3 & ModelWind ();
// Level 1, 2 or 4 for a model at the squared distance from the eye.
unsigned ModelLodLevel (float distanceSquared, const ModelCylinder & bounds);
// Chooses the instance's level for the top view and applies the draw flags
// that hide clouds and geosets.
void ModelUpdateLod (ModelInstance * inst, unsigned drawFlags);
// Calls of ModelForceFullLod (true) not yet undone.
int  ModelFullLodCount ();
