#pragma once
// Expanding a downloaded model file into its stored form.

#include <cstdint>

struct ModelBloatState;

// True when the file may be stored. With state (may be null) the work may
// spread over calls: *state stays set while it is unfinished.
bool ModelBloatFile (uint32_t fileId, unsigned bytes, const void * data, ModelBloatState ** state);
