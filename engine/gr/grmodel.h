#pragma once
// Models: what the rest of the client draws. A model is an ordered list of
// submodels, each one geometry (a geoset or dynamic geometry) with one
// material, a tint and a visible flag, plus the state the renderer needs:
// world transforms set by index and blended per vertex group (the combined
// matrices), texture and perturbation matrices, the view-projection it is
// drawn with, its light zones, a layer and an owner tag.
//
// GrDeviceRenderModels queues the models of a draw: culled submodels go into
// the 17 sort groups and come out as draw batches with their light slots.
// A queued model is held until the device's next send; its geometry,
// materials, frustum and zones may not change meanwhile.
//
// Everything runs on the drawing thread; misuse is an assertion.

#include <cstdint>

#include "engine/gr/grgeo.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grmat.h"

HANDLE_DECLARE(HGrModel);
// Any geometry handle ('grgm'): a geoset or dynamic geometry.
HANDLE_DECLARE(HGrGeometry);

constexpr uint32_t GR_MODEL_KEY = HandleKey("grmd");

inline HGrGeometry GrGeometryHandle (HGrGeoset geoset) { return (HGrGeometry) geoset; }
inline HGrGeometry GrGeometryHandle (HGrDynaset dynaset) { return (HGrGeometry) dynaset; }

// A tint: bits 24-31 alpha, then red, green, blue.
using Argb = uint32_t;

// GrDeviceRenderModels flags, passed on to the queueing of every model.
enum : unsigned {
    GR_RENDER_KEEP_DEPTHS = 0x1,  // order shaders and materials by the previous call's depths
    GR_RENDER_GROUP_16    = 0x2,  // draw sort group 16 only (else everything but it)
};

// GrModelIntersectRay flags.
constexpr unsigned GR_PICK_SKIP_TRANSLUCENT = 0x1;

// The device keeps one triangle tally per layer.
constexpr unsigned GR_MODEL_LAYERS = 9;

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

// visible and colors may be null (visible, 0xffffffff).
HGrModel GrModelCreate (unsigned count, const HGrGeometry geometries[], const HGrMaterial materials[],
                        const unsigned visible[], const Argb colors[]);
// Tag 0, layer 0, not cached, not queued; the extra light zone is copied.
HGrModel GrModelClone (HGrModel model);
// One submodel: every part's geoset (one group at most) merged through its
// world rows {x, y, z}[i] (4 floats each) and texture rows {x, y}[i] (3
// floats each). A 4-bit mode per texture set: 1 writes the part's x, y
// translation, 2 writes (0, 0) where the part's geoset lacks that set. The
// parts' vertices together must stay below 65536 (16-bit indices).
HGrModel GrModelCreateCombined (unsigned count, const HGrGeoset geosets[], HGrMaterial material,
                                const float xWorldTransform[][4], const float yWorldTransform[][4],
                                const float zWorldTransform[][4], const float xTextureTransform[][3],
                                const float yTextureTransform[][3], uint32_t texSetModes);

// ---------------------------------------------------------------------------
// Changes that need the model not queued
// ---------------------------------------------------------------------------

void GrModelSetGeometry (HGrModel model, unsigned submodel, HGrGeometry geometry);
// Replaces submodels 0 .. count - 1.
void GrModelSetGeosets (HGrModel model, unsigned count, const HGrGeometry geometries[]);
void GrModelSetSubmodelMaterial (HGrModel model, unsigned submodel, HGrMaterial material);
void GrModelSetMaterial (HGrModel model, HGrMaterial material);
// The current view-projection.
void GrModelSetFrustum (HGrModel model);
void GrModelArraySetFrustum (unsigned count, const HGrModel models[]);
// The current light zone; or the given one (null for none).
void GrModelArraySetDefaultLightZone (unsigned count, const HGrModel models[]);
void GrModelArraySetLightZone (unsigned count, const HGrModel models[], HGrLightZone zone);

// ---------------------------------------------------------------------------
// Changes allowed at any time
// ---------------------------------------------------------------------------

// Stores the current world matrix under the index. A matrix with an infinite
// row or a translation of 1e6 or more is stored as the identity (logged the
// first 8 times).
void GrModelSetWorldTransform (HGrModel model, unsigned index);
// Loads the matrix stored under the index into the world stack.
void GrModelLoadWorldToCombined (HGrModel model, unsigned index);
// The current texture (perturbation) matrix at the index; new entries below it are zero.
void GrModelSetTextureTransform (HGrModel model, unsigned index);
void GrModelSetPerturbTransform (HGrModel model, unsigned index);
// Which stored texture transform every submodel samples with (0 at creation).
void GrModelSetTextureTransformIndex (HGrModel model, unsigned index);
void GrModelSetColor (HGrModel model, const Argb * color);
void GrModelSetSubmodelColor (HGrModel model, unsigned submodel, const Argb * color);
// Replaces the alpha byte of every submodel's colour.
void GrModelSetAlpha (HGrModel model, uint8_t alpha);
void GrModelSetVisible (HGrModel model, bool visible);
void GrModelSetSubmodelVisible (HGrModel model, unsigned submodel, bool visible);
// Replaces the constant's value or inserts it in id order.
void GrModelSetSubmodelConstant (HGrModel model, unsigned submodel, unsigned constantId, const float value[4]);
void GrModelSetTag (HGrModel model, uint32_t tag);
// 0 to 8.
void GrModelSetLayer (HGrModel model, unsigned layer);
void GrModelArrayCacheAddRef (unsigned count, const HGrModel models[]);
void GrModelArrayCacheRelease (unsigned count, const HGrModel models[]);

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

uint32_t GrModelGetTag (HGrModel model);
// True when a visible submodel's picking geoset was hit nearer than *dist,
// which becomes the hit distance. radius 0 is a ray; above 0 a cone widening
// by radius per unit of distance. direction is a unit vector.
bool     GrModelIntersectRay (HGrModel model, const MathVec3 & origin, const MathVec3 & direction, float radius,
                              float * dist, unsigned flags);

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// Queues the models' visible submodels into the sort groups and writes them as
// draw batches on queue 2; they go out with the next send.
void GrDeviceRenderModels (HGrDevice device, unsigned count, const HGrModel models[], unsigned flags);
