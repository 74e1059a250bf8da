#pragma once
// The start-up manifests (fixed lists of base ids that the download splash
// and the game fetch first) and the build's own executable file id.

#include <cstdint>

enum : unsigned {
    MANIFEST_STARTUP = 0,  // fetched behind the start-up splash
    MANIFEST_CORE    = 1,
    MANIFEST_EXTRA   = 2,
};

constexpr unsigned MANIFEST_STARTUP_COUNT = 4711;
constexpr unsigned MANIFEST_CORE_COUNT    = 3659;
constexpr unsigned MANIFEST_EXTRA_COUNT   = 109;

// The base ids of a manifest; other kinds assert.
const uint32_t * ConstManifestGet (unsigned manifest, unsigned * count);
// The file id of this build's executable, as the file servers name it.
uint32_t ConstGetBuildId ();
