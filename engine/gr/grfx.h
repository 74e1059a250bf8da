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

// ---------------------------------------------------------------------------
// Cloth
// ---------------------------------------------------------------------------

enum : unsigned {
    GR_CLOTH_DOUBLE_SIDED      = 0x1,  // a second, flipped copy of the vertices draws the back
    GR_CLOTH_NORMALIZE_NORMALS = 0x2,
    GR_CLOTH_SOFT_LOCK         = 0x4,  // unlocked vertices blend toward their skinned place
};

enum : unsigned {
    GR_CLOTH_COLLIDER_CYLINDER = 0,  // half-infinite, from point along axis
    GR_CLOTH_COLLIDER_PLANE    = 1,  // through point, normal axis
    GR_CLOTH_COLLIDER_SPHERE   = 2,
};

// Vertices {position, texSetCount x {u, v}} (12 + 8n bytes each); the first
// lockedCount follow the model's group matrices groups[i] (null: all 0);
// with GR_CLOTH_SOFT_LOCK groups holds one entry per vertex. The group
// description is that of GrGeometry.
HGrCloth GrClothCreate (unsigned texSetCount, unsigned vertexCount, const void * vertices, unsigned indexCount,
                        const uint16_t indices[], unsigned lockedCount, const uint32_t groups[], unsigned groupCount,
                        const uint32_t groupTransformCounts[], unsigned matrixCount, const uint32_t matrixIndices[],
                        unsigned flags);
// group: a world transform index of the model the cloth is simulated under.
void GrClothAddCollider (HGrCloth cloth, unsigned type, unsigned group, const MathVec3 & point, const MathVec3 & axis,
                         float size);
void GrClothSetConstraints (HGrCloth cloth, unsigned level, unsigned count, const uint16_t pairs[][2],
                            const float restLengths[]);
// Level 1: the first vertexCount particles of level 0 with their own indices;
// each later level-0 particle is rebuilt from three coarse ones.
void GrClothSetCoarseLod (HGrCloth cloth, unsigned vertexCount, unsigned indexCount, const uint16_t indices[],
                          const float weights[][3], const uint16_t sources[][3]);
// One weight per unlocked vertex: 0 follows the simulation, 1 the animation.
void GrClothSetSoftLockWeights (HGrCloth cloth, unsigned count, const float weights[]);
void GrClothSetLod (HGrCloth cloth, unsigned level);
// Steps at 30 Hz under the model's submodel (whose group matrices pin the
// locked vertices), iterations relaxation passes per step.
void GrClothSimulate (HGrCloth cloth, float seconds, unsigned iterations, HGrModel model, unsigned submodel,
                      const MathVec3 * acceleration, float mass);
// For every cloth; disabled cloths neither step nor draw.
void GrClothEnable (bool enable);

// ---------------------------------------------------------------------------
// Lightning bolts
// ---------------------------------------------------------------------------

enum : unsigned {
    GR_LIGHTNING_SHAPE_CIRCLE     = 0,
    GR_LIGHTNING_SHAPE_HEMISPHERE = 1,
    GR_LIGHTNING_SHAPE_BALL       = 2,
};

// flags bit 0: each bolt gets its own random texture offset.
constexpr unsigned GR_LIGHTNING_TEXTURE_PHASE = 0x1;

// numSegments interior points per bolt; jitter is the displacement amplitude.
HGrLightning GrLightningCreate (unsigned matrixIndex, const GrRange & lifetime, float flickerRate,
                                unsigned numSegments, float scrollRate, float texLength, float halfWidth, float jitter,
                                unsigned flags);
// The source's index; a period below 0.01 s becomes 0.01.
unsigned GrLightningAddSource (HGrLightning lightning, unsigned shape, float period, const GrRange & radius,
                               const MathVec3 & position, uint32_t targetMask);
// At most 32 targets.
void     GrLightningAddTarget (HGrLightning lightning, unsigned shape, const GrRange & radius,
                               const MathVec3 & position);
// Moving a source or target drags the ends of its living bolts along.
void     GrLightningSetSource (HGrLightning lightning, unsigned index, unsigned shape, float period,
                               const GrRange & radius, const MathVec3 & position, uint32_t targetMask);
void     GrLightningSetTarget (HGrLightning lightning, unsigned index, unsigned shape, const GrRange & radius,
                               const MathVec3 & position);
void     GrLightningSetColorRamp (HGrLightning lightning, unsigned keyCount, const float keyTimes[],
                                  const uint32_t keyColors[]);
// True while bolts exist. A step beyond 1 s counts as 1 s.
bool     GrLightningUpdate (HGrLightning lightning, float seconds, uint32_t sourceMask, uint32_t targetMask);

// ---------------------------------------------------------------------------
// Streaks
// ---------------------------------------------------------------------------

enum : unsigned {
    GR_STREAK_NO_FADE       = 0x1,  // alpha stays at the colour's
    GR_STREAK_FIXED_TEXTURE = 0x2,  // texture coordinates stay with the segments
    GR_STREAK_BY_DISTANCE   = 0x4,  // the step is the distance the first edge moved
};

HGrStreak GrStreakCreate (unsigned matrixIndex);
// A segment is dropped every period (seconds or distance) and fades over lifeTime.
unsigned  GrStreakAddEmitter (HGrStreak streak, float lifeTime, float period, float texScale, unsigned flags);
// The emitter's two edge points and their velocities after a step.
void      GrStreakSetEmitter (HGrStreak streak, unsigned emitter, float seconds, const MathVec3 & point0,
                              const MathVec3 & velocity0, const MathVec3 & point1, const MathVec3 & velocity1);
void      GrStreakSetEmitterColor (HGrStreak streak, unsigned emitter, uint32_t color);
// The union of the emitters' boxes; the zero bound before any update.
void      GrStreakUpdateBounds (HGrStreak streak);
