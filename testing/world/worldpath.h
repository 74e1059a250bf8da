#pragma once
// The content tool's path writer: a text description of path maps becomes a
// bloated path chunk, its sub-chunks {u8 tag, u32 length, body} laid out field
// by field. Counts and lengths are the writer's; the text gives records, and
// any index may be out of range on purpose.
//
// One record a line: a keyword, then fields; '#' starts a comment.
//
//   header signature version sequence   (else 0xEEFE704C 12 1)
//   start x y                            a start point
//   map                                  begins a path map; the records below belong to it
//   seed x y | vertex x y
//   trap ul ur ll lr left right y0 y1 xL0 xR0 xL1 xR1   neighbours and portals '-' for none
//   root kind                            0 X node, 1 Y node, 2 sink
//   xnode a b right left | ynode v above below          children x<i>, y<i>, s<i> or '-'
//   sink trapezoid | ref trapezoid
//   portal count first otherMap pairId flags
//   props p0 p1 ...                      prop index per plane
//   grid width height                    then its cells in row-major order:
//   cell count first | obstacle x y r
//   check checksum mismatch

#include <cstdint>
#include <string>
#include <vector>

// False, with the line and its fault in *error, for a text it cannot write.
bool WorldPathWrite (const std::string & text, std::vector<uint8_t> * chunk, std::string * error);
