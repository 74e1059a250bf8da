#pragma once
// Model instances: every 3D object the client shows. An instance is made from
// a model file's shared geometry and skeleton records (mdldata.h), holds its
// own graphics objects, placement, opacity, blit textures and the children
// linked at its attach points, and is reached through an HModel handle.
// Closing the last handle, and dropping the last parent link, destroys it.
// Everything runs on the thread that owns the event context and draws.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"
#include "engine/model/mdldata.h"

HANDLE_DECLARE(HModel);

// ModelLink flags.
enum : unsigned {
    MODEL_LINK_FLAG_ONCE         = 0x1,   // the child plays its sequences once and is unlinked after
    MODEL_LINK_FLAG_OWN_OPACITY  = 0x2,
    MODEL_LINK_FLAG_ALWAYS       = 0x4,   // updated while its attach point is hidden
    MODEL_LINK_FLAG_PLACE        = 0x8,   // placed at its attach point as an instance of its own
    MODEL_LINK_FLAG_OWN_SEQUENCE = 0x10,
};

// Creation. A file that cannot be read still gives a valid handle: the
// instance shows a placeholder ring and ModelIsLoaded answers 0. Each
// non-null texture of blitTextures (MODEL_NUM_TEX_BLITIDS entries, or null)
// is duplicated into the blit slot of its index.
HModel ModelCreateSimple (const wchar_t fileName[], const MathVec3 & position);
HModel ModelCreate (const wchar_t fileName[], const MathVec3 & position, unsigned flags,
                    const HGrTexture blitTextures[]);
struct ModelSkeletonCreateParams {
    const wchar_t *    skelFileName;
    MathVec3           position;
    unsigned           flags;
    const HGrTexture * blitTextures;
};
// A private copy of the skeleton over an empty geometry, to be filled by
// ModelAddGeometry.
HModel ModelCreateWithSkeleton (const ModelSkeletonCreateParams & params);
// Rebuilds the instance from geometry files combined onto its skeleton; work
// holds geomCount pointers, or is null.
void   ModelAddGeometry (HModel model, unsigned geomCount, const wchar_t * const geomFileNames[], void ** work);
void   ModelAddGeometryById (HModel model, unsigned count, const uint32_t fileIds[], void ** work);

// Advances the animation and appends the instance's graphics models to the
// list; the handles stay owned by the instance.
void   ModelDraw (HModel model, float elapsedSeconds, TArray<HGrModel> * drawList, unsigned flags);
void   ModelPlaySequence (HModel model, uint32_t sequenceId, unsigned flags);
// 1 when the model can be shown without waiting; else its read has started
// (mdlpreload.h) and 0 comes back until it is done.
int    ModelPreload (const wchar_t path[]);

struct ModelSequenceData {
    uint32_t sequenceId;
    float    seconds;  // the length of one play
    float    value;    // the model file's number for the sequence
};

// The range of the model's sequences carrying the id; count 0 for none.
void ModelFindSequences (HModel model, uint32_t sequenceId, unsigned * count, unsigned * first);
// Past the last sequence the first one answers, and a line is logged.
void ModelQuerySequence (HModel model, unsigned index, ModelSequenceData * data);
void ModelPlaySequenceIndex (HModel model, unsigned index, unsigned flags);
// Weighs a sequence in over the main one: rising over rampIn, blendRatio in
// the middle, falling to 0 over rampOut at blendTime (seconds). Ignored while
// an earlier blend runs.
void ModelBlendSequence (HModel model, unsigned index, float offset, float blendTime, float rampIn, float rampOut,
                         float blendRatio);
// Deformers animate the bones of the sequence's deformer set over the main
// sequence, with a weight of 0 to 1.
void ModelPlayDeformerSequence (HModel model, uint32_t sequenceId, float weight, unsigned flags);
void ModelSetSequencePhase (HModel model, uint32_t sequenceId, float fraction);
void ModelStopSequence (HModel model, uint32_t sequenceId);
// The sequence's events, or null and count 0 past the last sequence.
const ModelSeqEvent * ModelGetSequenceEvents (HModel model, unsigned index, unsigned * count);
// Appends the id of every sequence in index order.
void ModelListSequences (HModel model, TArray<uint32_t> * sequenceArray);
// Once per process: ids a model lacks play their fallback id instead;
// pairs holds count {id, fallback id} pairs.
void ModelSetFallbackSequences (unsigned count, const uint32_t pairs[][2]);

// Links: a child lives while linked, even with every handle closed.
void ModelLink (HModel model, uint32_t attachKey, HModel link, unsigned linkFlags);
void ModelUnlink (HModel model, uint32_t attachKey, HModel link);

// Opacity 0 to 255 (the low byte); children linked without
// MODEL_LINK_FLAG_OWN_OPACITY follow it.
void ModelSetOpacity (HModel model, unsigned alpha);

// A value every sound of the model is told, now and when it starts.
void ModelSetSoundVar (HModel model, uint32_t key, int32_t value);
// Removes the particle emitters of the model and its children; the seconds
// until their last particle dies. stop also keeps geosets hidden from then on.
float ModelStopEmitters (HModel model, bool stop);

// Placement. Forward and up are unit vectors; the world's z axis points
// down, so the default up is (0, 0, -1).
int   ModelSetPosition (HModel model, const MathVec3 & position, const MathVec3 & forward, const MathVec3 & up);
void  ModelSetPositionDir (HModel model, const MathVec3 & position, const MathVec3 & forward);
// Position only: the orientation is dropped.
void  ModelMoveTo (HModel model, const MathVec3 & position);
void  ModelSetScale (HModel model, float scale);
float ModelGetScale (HModel model);
void  ModelBuildTransform (const MathVec3 & position, const MathVec3 & forward, const MathVec3 & up, float scale,
                           float rows[3][4]);
void  ModelSetImpostorDistance (HModel model, float distance);
void  ModelSetDrawLayer (HModel model, unsigned layer);

// Queries.
int      ModelIsPosed (HModel model);
// 1 when the instance has real geometry.
int      ModelIsLoaded (HModel model);
void     ModelGetFileName (HModel model, unsigned chars, wchar_t fileName[]);
uint32_t ModelGetFlags (HModel model);
uint32_t ModelGetSkeletonFlags (HModel model);
uint32_t ModelGetSkeletonId (HModel model);
float    ModelGetBaseScale (HModel model);
void     ModelGetAxisExtent (HModel model, unsigned cylinder, float * radius, float * top, float * bottom);
void     ModelGetAttachKeys (HModel model, TArray<uint32_t> * keys);
// The attach points of the key, appended: posed world positions and
// directions, or the instance's own before the first pose. directions may be
// null.
void     ModelGetAttachPoints (HModel model, uint32_t key, TArray<MathVec3> * positions, TArray<MathVec3> * directions);
// Appends the names of the files the model lists under the kind (a hashed
// key): the sound files of its sounds.
void     ModelGetFiles (HModel model, uint32_t kind, TArray<const wchar_t *> * files);
// kind 2: the one target point and the third bounding radius; 0 when the
// model has none or several.
int      ModelGetTargetPoint (HModel model, unsigned kind, MathVec3 * point, float * radius);

// Blit textures: each instance has its own copy of the model's slot textures.
// New handles (or null) to the slot's texture and to the file's second
// texture of that slot; returns the last one made.
HGrTexture ModelGetTexture (HModel model, unsigned blitTexId, HGrTexture * blit, HGrTexture * file);
void       ModelRestoreBlitTexture (HModel model, unsigned blitTexId);
// Sets (a duplicate) or clears the slot and rebuilds the materials.
void       ModelSetBlitTexture (HModel model, unsigned blitTexId, HGrTexture texture);
// A tool's view of hidden data drawn with the model, 0 for none: 5 and 6
// mirror its surfaces, 7 and 8 its bounds, 9 its lights, 10 its sound
// positions; views 1 to 4 (collision) build nothing yet.
void       ModelSetDebugView (HModel model, unsigned view);
// 0 the model's materials, 1 the mip-level view, 2 flat colours by part count.
void       ModelSetDebugTint (HModel model, unsigned mode);

// The mip-level view of a model texture: its levels after the first painted
// red, green, then blue; white when it cannot be read or is not block
// compressed in power-of-two sizes.
HGrTexture MdlTex (const wchar_t modelPath[], const wchar_t texPath[]);
// 4 x 4 white DXT1 in three levels, for a picture that cannot be loaded.
HGrTexture ModelCreatePlaceholderTexture (uint32_t textureFlags);

// Effects: up to four ids 1 to 255 per instance; the largest four stay.
void ModelAddEffect (HModel model, uint32_t effectId);
void ModelRemoveEffect (HModel model, uint32_t effectId);
// Colour slot 0 tints effects, 3 is the default submodel colour; 1 and 2
// are world points for lightning.
void ModelSetColorParam (HModel model, unsigned param, const float color[4]);
