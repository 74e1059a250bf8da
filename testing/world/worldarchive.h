#pragma once
// Shared by the world, the content tool and their tests.

#include "base/rtl/file.h"

#include <cstdint>
#include <vector>

// Stream 0 of the file; empty when it is missing or cannot be read.
std::vector<uint8_t> WorldArchiveRead (HArchive archive, uint32_t fileId);
