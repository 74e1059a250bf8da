#pragma once
// Collision: the queries on a live instance's collision layers (layer
// numbers count from 1), and the readers of a model file's collision
// container (stream 11 of an archive model: outlines, bounding cylinders,
// the class-flag words and the collision solids). Container data come from
// a download: a chunk that is missing, of another version or too short is
// passed by without a message.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/file.h"
#include "base/rtl/math.h"
#include "engine/gr/grgeo.h"
#include "engine/model/modelinst.h"

// A 16-byte record as stored: outlines, cylinders.
struct ModelRecord16 {
    uint8_t bytes[16];
};

struct ModelPlane {
    float a, b, c, d;
};

// The points of the layer's triangles within radius of the vertical line
// through point, in world space, as a geoset of its own: *geoset and
// *checksum are kept when the points are those of the last call
// (*geosetChanged 0); else the geoset is replaced, or removed (null,
// checksum 0) when there are none, and *geosetChanged is 1.
void ModelGetLayerGeoset (HModel model, const MathVec3 & point, uint32_t layer, float radius, HGrGeoset * geoset,
                          uint32_t * checksum, uint32_t * geosetChanged);
// 1 and the layer of the first layer hit (in layer order, not nearest),
// its distance in *dist; else 0 and layer 0.
int  ModelQueryIntersect (HModel model, const MathVec3 & start, const MathVec3 & direction, float radius, float * dist,
                          uint32_t * layer);
// 1 and the height of the layer's surface under point; 0 when it has none
// or the layer does not exist.
int  ModelQueryAltitude (HModel model, const MathVec3 & point, uint32_t layer, float radius, float * height);

// The collision container of a model file; an archive model whose stream 11
// is missing is expanded from its download once. Null, logged, when it
// cannot be opened.
HFile ModelOpenCollision (const wchar_t fileName[], unsigned * error);
// The class-flag words and the outline and cylinder records; any output may
// be null. Nothing when file is null.
void  ModelReadInfo (HFile file, uint32_t * skeletonWord, uint32_t * geometryWord, TArray<ModelRecord16> * outlines,
                     TArray<ModelRecord16> * cylinders);
// The collision solids: each one's flag value, plane count and planes.
// Reading stops at the first solid that does not lie inside the chunk or
// whose kind is unknown. Always 0.
int   ModelReadCollision (HFile file, TArray<uint32_t> * flags, TArray<uint32_t> * planeCounts,
                          TArray<ModelPlane> * planes);
