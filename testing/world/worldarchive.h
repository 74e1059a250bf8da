#pragma once
// Shared by the world, the content tool and their tests.

#include "base/rtl/file.h"

#include <cstdint>
#include <vector>

// Stream 0 of the file; empty when it is missing or cannot be read.
std::vector<uint8_t> WorldArchiveRead (HArchive archive, uint32_t fileId);
// The little-endian 32-bit word at; the caller checks that four bytes are there.
uint32_t WorldArchiveWord (const std::vector<uint8_t> & bytes, size_t at);

// One glyph file of the glyph renderer's pack: {base id, byte count, the
// range} per file, little-endian.
struct WorldGlyphRange {
    uint32_t             baseId;
    std::vector<uint8_t> bytes;
};
// The pack's ranges in order; false when it is cut short, names no range or
// holds an empty one.
bool WorldGlyphPackRead (const std::vector<uint8_t> & pack, std::vector<WorldGlyphRange> * ranges);
