#pragma once
// Composites: the layered character bodies of the agent presentation.
// Stand-in until the presentation module is built: calls are recorded in the
// stand-in call log.

// Loads the composite data file from the archive.
void CpsDataLoad ();
// Releases the composite texture cache, the controlled player's composite
// and the loaded UI textures.
void CpsDestroy ();

#include <cstdint>

#include "base/rtl/array.h"

// Refreshes an item on every composite model that shows it.
void CpsRefreshItem (unsigned itemId);
// Appends the file ids of a composite's manifest.
void CpsAddManifestFiles (unsigned compositeId, TArray<uint32_t> * fileIds);

// Appends the manifest file ids of every composite.
void CpsAddAllManifestFiles (TArray<uint32_t> * fileIds);
