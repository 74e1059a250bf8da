#pragma once
// Level of detail of chunks: the detail class that switches a chunk between
// low- and high-detail geometry, and the choice of a chunk's boxes from the
// eye distance and the boxes' height errors.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/terrain/trnchunk.h"

constexpr unsigned TRN_DETAIL_NONE      = 0;
constexpr unsigned TRN_DETAIL_REBUILD   = 1;
constexpr unsigned TRN_DETAIL_RETEXTURE = 2;

// Scales every distance down by scale, at least 0.1; 1 at start.
void  TrnSetLodScale (float scale);
float TrnLodScaleReciprocal ();

// Stores the chunk's scaled distance and detail class (0 to 3) for the eye
// and texture quality 0 to 4; answers TRN_DETAIL_NONE, _REBUILD or _RETEXTURE.
unsigned TrnChunkDetailClass (TrnChunk * chunk, unsigned textureQuality, float eyeX, float eyeY);

// About (d + 1e-13 d^4) x scale / 5000 for the eye's distance d to p.
float TrnLodMetric (const MathVec3 & eye, const MathVec3 & p);

// Refines the chunk's new box map for the eye; a changed chunk, and its
// neighbours on the sides where boxes changed, join the triangulation list.
void TrnChunkChooseBoxes (TrnChunk * chunk, const MathVec3 & eye, TArray<TrnCoord> * triangulation);
