#pragma once
// Path data of a map and the wrapper of the outside path kit.
// Stand-in until path finding is built: path data hold their start points
// only, the wrapper never has a mesh, and no path data is read from or built
// into a map file.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"

struct PathData;
struct PeWrapper;
struct MapProgress;

PathData * PathCreate (const uint32_t guid[4], unsigned count, const MathVec2 points[]);
// Null when the data do not make path data.
PathData * PathImport (const uint32_t guid[4], unsigned bytes, const void * data, MapProgress * progress);
// Appends the bloated path data to out; 0 on failure.
int        PathBloat (unsigned bytes, const void * data, MapProgress * progress, TArray<uint8_t> * out);
void       PathDestroy (PathData * path);
unsigned   PathGetStartPoints (const PathData * path, const MathVec2 ** points);

PeWrapper * PeCreate ();
// Null when the data hold no usable mesh.
PeWrapper * PeCreateWithMesh (unsigned bytes, const void * data);
void        PeDestroy (PeWrapper * wrapper);
int         PeHasMesh (const PeWrapper * wrapper);
