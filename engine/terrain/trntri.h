#pragma once
// Triangulation of chunks without cracks: every leaf box becomes a binary
// tree of right triangles, refined along each side where the box across is
// finer; refinements that reach into a neighbouring chunk go onto this
// chunk's split list for that side and are sent to the neighbour later.
// Modeling turns the leaf triangles into 16-bit indices into the chunk's
// vertex-number order.

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/terrain/trnchunk.h"

constexpr unsigned EDGE_LEFT       = 17;
constexpr unsigned EDGE_RIGHT      = 18;
constexpr unsigned EDGE_TOP        = 36;
constexpr unsigned EDGE_BOTTOM     = 40;
constexpr unsigned EDGE_VERTICAL   = 0x10;
constexpr unsigned EDGE_HORIZONTAL = 0x20;

// A chunk that must send the splits on its list for a direction.
struct TrnSplitSend {
    TrnCoord coord;
    uint32_t dir;
};

// Needs the chunk on the triangulation list; afterwards its current box
// map is the new one. Neighbours that lost splits join the triangulation list.
void TrnChunkTriangulate (TrnChunk * chunk, TArray<TrnCoord> * triangulation, TArray<TrnSplitSend> * sends);
// The neighbours that sent splits into the chunk send them again.
void TrnChunkRequestResend (TrnChunk * chunk, TArray<TrnSplitSend> * sends);
// Applies the chunk's splits for direction dir to its neighbour there.
void TrnChunkSendSplits (TrnChunk * chunk, TrnChunk * neighbor, unsigned dir, TArray<TrnSplitSend> * sends);
// Needs the chunk on the modeling list; leaves a new index list in it.
void TrnChunkModel (TrnChunk * chunk);
// After a terrain's chunks are gone: the old lists give their nodes back,
// the pool's blocks go when no chunk object of any terrain is left, and the
// work list's storage is freed.
void TrnLodShutdown ();
