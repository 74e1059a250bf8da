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
