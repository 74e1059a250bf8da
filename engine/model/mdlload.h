#pragma once
// The model loader: reads the expanded model file (stream 2 of an archive
// file id, or a file on disk) into the shared geometry and skeleton records
// of ModelDataCache (mdldata.h). Model files are downloaded data: every
// field that later code indexes with or builds graphics objects from is
// checked here, and a file that fails leaves an empty record, logged, which
// instances show as the placeholder. A stored file whose skeleton no longer
// parses is expanded again once from the downloaded stream.
//
// Names inside an archive model must encode archive file ids; names inside a
// disk model must be relative, without "..". Any other is logged and kept as
// a null entry, a missing file, and never opened.
//
// All of it runs on the thread that creates models; nothing is locked.

#include <cstdint>

#include "base/rtl/file.h"
#include "base/services/riff.h"
#include "engine/model/mdldata.h"

enum ModelChunkId : uint32_t {
    MODEL_CHUNK_GEOMETRY       = 4000,
    MODEL_CHUNK_SKELETON       = 4001,
    MODEL_CHUNK_UI_IMPOSTOR    = 4003,
    MODEL_CHUNK_OUTLINES       = 4004,
    MODEL_CHUNK_TEXTURE_NAMES  = 4005,
    MODEL_CHUNK_SOUND_NAMES    = 4006,
    MODEL_CHUNK_CYLINDERS      = 4007,
    MODEL_CHUNK_LINEAGE        = 4008,
    MODEL_CHUNK_COMPRESSED_TAIL = 4009,
    MODEL_CHUNK_UI_IMPOSTOR_2  = 4010,
    MODEL_CHUNK_SOLIDS         = 4011,
    MODEL_CHUNK_CLASS_FLAGS    = 4012,
    MODEL_CHUNK_MATERIAL_NAMES = 4013,
    MODEL_CHUNK_SPAWN_NAMES    = 4014,
};

constexpr unsigned MODEL_RIFF_TYPE    = 2;
constexpr unsigned MODEL_RIFF_TYPE_UI = 5;

enum : unsigned {
    MODEL_STREAM_COMPRESSED   = 0,
    MODEL_STREAM_UI_IMPOSTOR  = 1,
    MODEL_STREAM_EXPANDED     = 2,
    MODEL_STREAM_COLLISION    = 11,
    MODEL_STREAM_UI_IMPOSTOR_2 = 12,
};

// Hands out the shared records of the file (found in the cache or made and
// loaded now); any out argument may be null. *file receives the open
// expanded file, else it is closed.
void  ModelFileLoad (const wchar_t fileName[], ModelGeometry ** geom, ModelSkeleton ** skel, HFile * file);
// The expanded stream of a model file, expanded on demand; null on failure.
HFile ModelFileOpen (const wchar_t fileName[], unsigned openFlags);
// Chunks 4006, 4008, 4014 and 4001, then the lineage; 0 or a result code.
unsigned ModelSkeletonLoad (ModelSkeleton * skel, const wchar_t fileName[], HRiff riff);
// Chunk 4000 or 4001 into the record; 0 or a result code.
unsigned ModelGeometryParse (ModelGeometry * geom, const uint8_t * data, const uint8_t * end);
unsigned ModelSkeletonParse (ModelSkeleton * skel, const uint8_t * data, const uint8_t * end);
// A name list chunk into the record's blocks; empty when missing or when
// its strings run past the chunk.
void  ModelFileNameList (ModelData * data, HRiff riff, uint32_t chunkId, ModelNameList * list);
