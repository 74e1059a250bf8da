#pragma once
// Debug drawing of the ground path map's walls and the obstacle circles.

#include "base/rtl/array.h"
#include "engine/gr/grmodel.h"
#include "engine/path/path.h"

// Builds the wall model, or with enable clear frees it. With a model present,
// enabling again only replaces its material with one of the new colour.
void PathSetDebugDraw (PathData * path, bool enable, Argb color);
void PathToggleDebugDraw (PathData * path, Argb color);
// Appends the wall model, when there is one.
void PathDrawDebug (PathData * path, TArray<HGrModel> * drawList);
