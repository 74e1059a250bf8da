#pragma once
// Combining model files: the geometry of several part files that share one
// skeleton merged into a composited instance's own geometry, one geoset per
// material and visibility track, with the parts' seam vertices welded, over
// the instance's copy of the skeleton, which keeps only the transforms the
// parts use and their ancestors.
//
// Part files are downloaded data: a part that breaks what the combine needs
// (vertex layout, formats within a set, counts and indexes, objects it cannot
// merge) is left out, logged, as a part of another skeleton is (silently).
// One combine runs at a time, on the thread that builds model instances.

#include <cstdint>

#include "engine/model/mdldata.h"

// Back to the file's own skeleton: the copy's tables and its lineage copies'
// point at their sources' again. Before the destination's blocks are freed.
void MdlCombineResetSkeleton (ModelSkeleton * skel);

// dest is empty (no geosets, cloths or lightning). partSkels gives the
// skeleton of each part file whose clouds' emitters ride on its attach
// points (null for none, or for every part). hdrFlags receives per part its
// geometry flags, or 0 for a part left out. Tables the skeleton copy gets
// live in dest's blocks.
void MdlCombineGeometry (ModelGeometry * dest, unsigned partCount, const ModelGeometry * const parts[],
                         const ModelSkeleton * const partSkels[], ModelSkeleton * skel,
                         const bool texSlots[MODEL_NUM_TEX_BLITIDS], uint32_t hdrFlags[]);
