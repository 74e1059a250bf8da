#pragma once
// The content tool's picture writer: a text description of one picture
// becomes the image file the archive holds (DDS), or raw bytes for a file
// that is not a picture.
//
// One record a line: a keyword, then name=value fields (numbers decimal or
// 0x hex); '#' starts a comment.
//
//   picture format=argb|dxt1|dxt3 size=w,h seed=N
//                         opaque texels that tell each other apart, from the
//                         seed, stored in the format (sides multiples of 4)
//   raw text=WORDS        the bytes of the text, '_' read as a space

#include <cstdint>
#include <string>
#include <vector>

// False, with the line and its fault in *error, for a text it cannot write.
bool WorldPictureWrite (const std::string & text, std::vector<uint8_t> * file, std::string * error);
