#pragma once
// The content tool's writer of path-kit meshes: one convex polygon a line,
// "height x y x y ...", its corners integers in order; '#' starts a comment.
// The mesh is u32 polygon count, then per polygon u32 corner count, f32
// height and i32 x, y per corner, little-endian.

#include <cstdint>
#include <string>
#include <vector>

// False, with the line and its fault in *error, for a text it cannot write.
bool WorldKitMeshWrite (const std::string & text, std::vector<uint8_t> * mesh, std::string * error);
