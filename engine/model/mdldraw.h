#pragma once
// The per-frame update of an instance, shared between drawing and animation.
// The drawing walk (mdldraw.cpp) chooses the level of detail, moves the
// sounds, takes the short path of idle and file-less instances, checks the
// materials, fades the instance in, fills the draw list and walks the
// children; ModelAnimate animates the instance itself.

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/gr/grmodel.h"
#include "engine/model/mdlanim.h"

class ModelInstance;

// Called by the walk for a loaded instance that is dirty or has per-frame
// work, after its sounds moved. For a drawn frame (list not null) clears
// MODEL_INSTANCE_FLAG_DIRTY first; advances the playbacks (their events fire,
// a running one sets dirty again). A child with
// MODEL_INSTANCE_FLAG_LINK_KEEP_TIME whose playbacks ended has its emitters
// stopped: with no particle left it returns with dirty clear and the walk
// unlinks it, otherwise dirty is set. Only with a list: the pose, the tracks
// and the effects (cloths change level unless MODEL_DRAW_FLAG_KEEP_LOD),
// which place the children at their attach points. The walk reads the alpha
// and appends the models after it returns. Returns m_flags.
uint32_t ModelAnimate (ModelInstance * inst, ModelTime ticks, TArray<HGrModel> * list, unsigned drawFlags);
