#pragma once
// Tile texture records: a terrain texture file loaded once per path, its
// low-resolution cells for the far blend, its full-resolution chain until the
// atlas takes it, and its mean colour. A file that is not yet in the terrain
// texture form is converted once and written back into the archive.

#include <cstdint>

#include "base/rtl/file.h"
#include "base/rtl/hash.h"
#include "engine/gr/gr.h"
#include "engine/gr/img/img.h"

struct TrnTileTexture : THashKeyStrCopyI {
    ImgLevelChain loRes   = nullptr;  // 128 x 128 DXT3, 4 levels, cell order
    ImgLevelChain fullRes = nullptr;  // 256 x 256 DXT3, 9 levels, until fullTexture takes it
    HGrTexture    fullTexture = nullptr;  // blitted into each atlas the tile joins
    float         atlasU  = 0;
    float         atlasV  = 0;
    uint16_t      color   = 0;        // RGB565
    THashLink     link;

    explicit TrnTileTexture (const wchar_t path[]);
    ~TrnTileTexture () override;
};

constexpr uint16_t TRN_TILE_SOLID_COLOR = 0xffff;
// Paths are logged by their key: an archive file id as "%#08x".
constexpr unsigned TRN_TILE_KEY_CHARS   = 64;

// A DXT3 chain of one block everywhere.
ImgLevelChain TrnDxt3ChainFill (Coord2u dims, unsigned levels, const uint8_t block[16]);

// Loads the file (open for reading, and for writing when canWrite) or, when
// that fails, logs and installs the solid white texture. file may be null.
TrnTileTexture * TrnTileTextureCreate (const wchar_t path[], HFile file, bool canWrite);
// "SolidWhite": every block opaque white.
TrnTileTexture * TrnTileTextureCreateSolid ();
// False when the file is neither a terrain texture file nor convertible to
// one; the record is then left without chains.
bool             TrnTexFileLoad (TrnTileTexture * record, HFile file, bool canWrite);
