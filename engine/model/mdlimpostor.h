#pragma once
// Impostors: far away, an instance whose skeleton allows it is drawn as a
// camera-facing quad showing a small picture of the model, rendered from
// the nearest of eight fixed directions into a cell of a shared render
// target sheet. Instances of one geometry and skeleton facing into the same
// octant share a target set of eight pictures. Everything runs on the
// thread that draws models.

#include <cstdint>

#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/model/mdlanim.h"
#include "engine/model/mdldata.h"

constexpr unsigned MODEL_IMPOSTOR_ANGLES     = 8;
constexpr int32_t  MODEL_IMPOSTOR_FADE_TICKS = 150000;
constexpr unsigned MODEL_IMPOSTOR_SHEETS     = 14;
constexpr unsigned MODEL_IMPOSTOR_SHEET_SIZE = 256;
// Metric 19 bits: render targets, and pictures drawn with the glow variant.
constexpr int MODEL_IMPOSTOR_CAPS_TARGETS = 0x100000;
constexpr int MODEL_IMPOSTOR_CAPS_GLOW    = 0x8000;

// Horizontal unit directions (scaled by cos 15 degrees) from the model to
// the camera of each angle.
extern const float MODEL_IMPOSTOR_DIRS[MODEL_IMPOSTOR_ANGLES][2];
// The angle whose picture a horizontal vector from the eye to the model
// sees; also the octant of a facing.
unsigned ModelImpostorOctant (float x, float y);
// Cell pixels for a bounding cylinder of that radius and height.
Coord2u  ModelImpostorCellSize (float radius, float height);

void     ModelImpostorsCreate ();
void     ModelImpostorsRelease ();
int      ModelImpostorsEnabled ();
uint32_t ModelImpostorCreate (ModelGeometry * geom, ModelSkeleton * skel, const MathVec3 & position,
                              const MathVec3 & forward, const MathVec3 & up, unsigned numAngles, unsigned option);
void     ModelImpostorRelease (uint32_t id);
void     ModelImpostorSetPlacement (uint32_t id, const MathVec3 & position, float facingX, float facingY,
                                    const ModelSkeleton * skel, const MathVec3 & up);
// 1 when the quad can be drawn; *used becomes 1 once the decision weighs
// the impostor at all.
int      ModelImpostorDrawDecision (uint32_t id, const MathVec3 & eye, float impostorDist2, ModelTime time,
                                    unsigned drawFlags, int * used);
int32_t  ModelImpostorGetFade (uint32_t id);
HGrModel ModelImpostorGetQuad (uint32_t id);
// Splits an instance alpha between the quad and the full model; 1 when the
// full model is no longer needed.
int      ModelImpostorSplitAlpha (uint32_t id, unsigned alpha, unsigned * modelAlpha);
void     ModelImpostorPlaceQuad (uint32_t id, const float rows[3][4], const MathVec3 & viewDirection, float scale);
// Device resets and the periodic maintenance of the sheets.
void     ModelImpostorUpdate (ModelTime time);

// What the manager holds, for checks.
struct ModelImpostorAngleState {
    unsigned status;  // 1 once a cell is allocated
    Coord2u  cell;
    bool     picture;
    unsigned useCount;
    unsigned renders;  // how often its picture was rendered
};
uint32_t ModelImpostorTargetSet (uint32_t id);
ModelImpostorAngleState ModelImpostorGetAngle (uint32_t targetSet, unsigned angle);
unsigned ModelImpostorCellsInUse ();
unsigned ModelImpostorFreeSheets ();
HGrTexture ModelImpostorAngleTexture (uint32_t targetSet, unsigned angle);
