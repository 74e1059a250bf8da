#pragma once
// Model instances: created from a model file, animated and drawn into a
// draw list of graphics models. Stand-in until the model module is built:
// calls are recorded in the stand-in call log, and an instance draws the one
// graphics model that a test gave it with ModelStandInSetGraphics.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"

HANDLE_DECLARE(HModel);

// Closed with HandleClose. The blit textures are not used by the stand-in.
HModel ModelCreate (const wchar_t fileName[], const MathVec3 & position, unsigned flags, const void * blitTextures);
// Advances the animation and appends the instance's graphics models to the
// list; the handles stay owned by the instance.
void   ModelDraw (HModel model, float elapsedSeconds, TArray<HGrModel> * drawList, unsigned flags);
void   ModelPlaySequence (HModel model, uint32_t sequenceId, unsigned flags);
// 1 when the model file is resident; else starts loading it and returns 0.
int    ModelPreload (const wchar_t path[]);

// Stand-in controls: the graphics model ModelDraw appends (kept, not owned),
// and the files ModelPreload reports resident (all of them unless set).
void ModelStandInSetGraphics (HModel model, HGrModel graphics);
void ModelStandInSetResident (bool resident);

constexpr unsigned MODEL_BLIT_TEXTURES = 6;

struct ModelSequenceData {
    uint32_t sequenceId;
    float    seconds;  // the length of one play
};

// 1 once the model file is resident and the instance built.
int      ModelIsLoaded (HModel model);
// The range of the model's sequences carrying the id; count 0 for none.
void     ModelFindSequences (HModel model, uint32_t sequenceId, unsigned * count, unsigned * first);
void     ModelQuerySequence (HModel model, unsigned index, ModelSequenceData * data);
void     ModelPlaySequenceIndex (HModel model, unsigned index, unsigned flags);
// The linked model follows the attach point key of the model.
void     ModelLink (HModel model, uint32_t attachKey, HModel linked, unsigned flags);
void     ModelUnlink (HModel model, HModel linked);
uint32_t ModelGetSkeletonId (HModel model);
void     ModelAddEffect (HModel model, uint32_t effectId);
void     ModelRemoveEffect (HModel model, uint32_t effectId);
// The posed attach points of the key, appended: a position and a second
// vector (the point's direction) each.
void     ModelGetAttachPoints (HModel model, uint32_t key, TArray<MathVec3> * positions, TArray<MathVec3> * seconds);
void     ModelSetPositionDir (HModel model, const MathVec3 & position, const MathVec3 & forward);
void     ModelSetScale (HModel model, float scale);
float    ModelGetScale (HModel model);
void     ModelSetBlitTexture (HModel model, unsigned blit, HGrTexture texture);

// Stand-in control: every model answers the key with this one point.
void ModelStandInSetAttachPoint (uint32_t key, const MathVec3 & position, const MathVec3 & second);
// Stand-in control: every model carries these sequences, indexed in order
// (none unless set); a sequence id may repeat in a run.
void ModelStandInSetSequences (unsigned count, const ModelSequenceData sequences[]);
