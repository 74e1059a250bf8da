#pragma once
// Program code and material blobs that map components carry built in.

#include <cstdint>

// A program's tokens and the constant names bound to c0, c1, ...
struct MapBuiltinCode {
    const uint32_t *     tokens;
    unsigned             bytes;
    const char * const * constants;
    unsigned             constantCount;
};

struct MapBuiltinBlob {
    const uint8_t * data;
    unsigned        bytes;
    unsigned        textureCount;
};
