#pragma once
// The content tool's cloth writer: a text description of cloths becomes the
// compressed cloth block of a downloaded model's geometry, {u32 byte size,
// u32 cloth count} and the cloths, laid out field by field. Counts and sizes
// are the writer's; the text gives records.
//
// One record a line: a keyword, then fields; '#' starts a comment.
//
//   cloth value= flags= mass= rigidness= bend= sets= locks= first=w,... second=w,...
//   v x y z [u v ...]        a vertex: its position and sets x (u, v)
//   f a b c                  a triangle
//   word w                   the next vertex word (missing ones are 0)
//   soft vertex weight       a soft weight, 0 to 255
//   collider a b x y z x y z value
//
// Records after a cloth line belong to that cloth; vertices are numbered
// from 0 in each cloth, and the first locks= of them are its locked ones.

#include <cstdint>
#include <string>
#include <vector>

// False, with the line and its fault in *error, for a text it cannot write.
bool WorldClothWrite (const std::string & text, std::vector<uint8_t> * block, std::string * error);
