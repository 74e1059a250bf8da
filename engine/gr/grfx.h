#pragma once
// Dynamic effects: particle clouds, cloth, lightning bolts and streaks. Each
// is dynamic geometry behind a 'grgm' handle (grgeo.h) that the back end asks
// for its vertices at every draw; the model layer creates, moves and advances
// them. Every effect draws its random numbers (0 .. 32767) from one seeded
// generator, so a scene replayed from the same seed repeats exactly.
//
// Everything runs on the drawing thread; misuse is an assertion.

#include <cstdint>

#include "engine/gr/grmodel.h"

HANDLE_DECLARE(HGrCloud);
HANDLE_DECLARE(HGrCloth);
HANDLE_DECLARE(HGrLightning);
HANDLE_DECLARE(HGrStreak);

inline HGrGeometry GrGeometryHandle (HGrCloud cloud) { return (HGrGeometry) cloud; }
inline HGrGeometry GrGeometryHandle (HGrCloth cloth) { return (HGrGeometry) cloth; }
inline HGrGeometry GrGeometryHandle (HGrLightning lightning) { return (HGrGeometry) lightning; }
inline HGrGeometry GrGeometryHandle (HGrStreak streak) { return (HGrGeometry) streak; }

// The effects' generator: 0 .. 32767.
constexpr unsigned GR_FX_RAND_MAX = 32767;
void     GrFxRandSeed (uint32_t seed);
unsigned GrFxRand ();

// A range of values; min <= max.
struct GrRange {
    float min;
    float max;
};

// ---------------------------------------------------------------------------
// Particle clouds
// ---------------------------------------------------------------------------

enum : unsigned {
    GR_CLOUD_QUAD_GEOMETRY = 0x1,  // quads instead of single triangles
    GR_CLOUD_FLAT_QUADS    = 0x2,  // quads in the XY plane turned per particle (implies 0x1)
};

enum : unsigned {
    GR_CLOUD_SHAPE_DISK  = 0,
    GR_CLOUD_SHAPE_LINE  = 1,
    GR_CLOUD_SHAPE_MODEL = 2,
    GR_CLOUD_SHAPE_RECT  = 3,
    GR_CLOUD_SHAPE_BALL  = 4,
};

enum : unsigned {
    GR_CLOUD_OBSTACLE_BOUNCE = 0,
    GR_CLOUD_OBSTACLE_PASS   = 1,
    GR_CLOUD_OBSTACLE_STOP   = 2,
    GR_CLOUD_OBSTACLE_KILL   = 3,
};

// Draw flags the effects read: halve every colour channel; sort by depth.
constexpr unsigned GR_FX_DRAW_HALF_COLOR = 0x2000;
constexpr unsigned GR_FX_DRAW_SORT_MASK  = 0xE0000;

// The vertex of clouds, lightning and streaks.
struct GrFxVertex {
    float    position[3];
    uint32_t color;  // ARGB
    float    u;
    float    v;
};
constexpr uint32_t GR_FX_VERTEX_FVF = 0x109;

// The rebirth settings are kept (with a reference on the rebirth cloud) but
// take no part in the simulation.
HGrCloud GrCloudCreate (unsigned matrixIndex, float scale, const MathVec3 & force, const MathVec3 & acceleration,
                        float drag, const GrRange & lifetime, float rebirthProbability, HGrCloud rebirthCloud,
                        unsigned flags);
// The emitter's index. Particles are born every period seconds.
unsigned GrCloudAddEmitter (HGrCloud cloud, unsigned shape, float period, const GrRange & size,
                            const MathVec3 & baseVelocity, const GrRange & inherit, const GrRange & radial,
                            const GrRange & random, const GrRange & mass);
// The current world matrix; an index beyond the emitters is ignored.
void     GrCloudSetEmitterTransform (HGrCloud cloud, unsigned emitter);
unsigned GrCloudSetEmitterModel (HGrCloud cloud, unsigned emitter, HGrModel model, unsigned submodelCount,
                                 const unsigned submodels[]);
// Key times are seconds of particle age, ascending.
void     GrCloudSetColorRamp (HGrCloud cloud, unsigned keyCount, const float keyTimes[], const uint32_t keyColors[]);
void     GrCloudSetScaleRamp (HGrCloud cloud, unsigned keyCount, const float keyTimes[], const float keyScales[]);
// A point p is in front of a plane when n . p + d > 0.
void     GrCloudSetObstacles (HGrCloud cloud, unsigned count, const MathPlane planes[], const unsigned types[],
                              const float dampings[]);
void     GrCloudSetQuadGeometry (HGrCloud cloud, unsigned cellsAcross, unsigned cellsDown, unsigned firstFrame,
                                 unsigned frameCount, float framesPerSecond);
// Emitter i emits when i < emitterCount and enabled[i]; the wind is unused.
// True while particles exist.
bool     GrCloudAdvance (HGrCloud cloud, float seconds, const MathVec3 * wind, unsigned emitterCount,
                         const unsigned enabled[]);
// Ends emission; the longest remaining particle life.
float    GrCloudRemoveEmitters (HGrCloud cloud);
