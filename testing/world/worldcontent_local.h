#pragma once
// Private to the content tool.

#include "base/rtl/file.h"

#include "engine/gr/img/img.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

using WorldBytes = std::vector<uint8_t>;

// Both report their failure on standard error.
bool WorldContentBuild (const std::wstring & out, const std::wstring & strings, const std::wstring & glyphs,
                        const std::wstring & forms, const std::wstring & portal, const std::wstring & art,
                        const std::wstring & models, const std::wstring & map, const std::wstring & terrain);
// window: empty for the client's own defaults, else "X,WIDTH,HEIGHT": local
// preferences that start it in a framed window X pixels across the screen,
// its client area WIDTH by HEIGHT.
bool WorldContentClient (const std::wstring & out, const std::wstring & from, unsigned port,
                         const std::wstring & window);

// The sources turned into files.
bool       WorldContentReadDisk (const std::wstring & path, WorldBytes * bytes);
// The string source (see content/strings.txt) as WORLD_STRING_FILES string
// files, empty where a file holds no string; false, with the faulty line on
// standard error, when a line is not a text.
bool       WorldContentStrings (const WorldBytes & utf8, std::vector<WorldBytes> * files);
// A generated DXT1 texture of 64 x 64 texels with its full mip chain: a
// checkerboard of the two colours (RGB 565) in squares of cell texels.
WorldBytes WorldContentTexture (uint16_t colorA, uint16_t colorB, unsigned cell);
// A DXT1 texture of the dims (powers of two) with its full mip chain: colour
// B (RGB 565) where isB holds for the level-0 texel, else colour A.
WorldBytes WorldContentTexturePattern (Coord2u dims, uint16_t colorA, uint16_t colorB,
                                       const std::function<bool (unsigned x, unsigned y)> & isB);
// A DXT1 texture of the dims (powers of two) with its full mip chain, whose
// rows run from the top colour to the bottom one (RGB 565).
WorldBytes WorldContentTextureGradient (Coord2u dims, uint16_t top, uint16_t bottom);

// The material-effects table the client loads at start-up, naming no effect.
WorldBytes WorldContentEffects ();

// The model source (see content/models.txt): its flat textures and its
// models in their downloaded form, each under its file id, which fileIds
// receives in source order; false, with the fault on standard error, for a
// line or model it cannot write.
bool WorldContentPutModels (HArchive archive, const WorldBytes & source, std::vector<uint32_t> * fileIds);

// The characters' bodies in the model source. A "box bone=N from=x,y,z
// to=x,y,z [material=M] [uv=u,v]" line of a model: the geoset line of that
// box, bound whole to transform N, every corner at the texture point (u, v)
// (0.5, 0.5 unless given); false for a line that is not one.
bool WorldContentBox (const std::string & line, std::string * geoset);
// "composite word=W files=a,b,..." (records from id 1 in source order, one
// file per slot bit of W) and "list type=T ids=a,b,..." (the type's list of
// every race and profession).
struct WorldCompositeRecord {
    uint32_t              word;
    std::vector<uint32_t> files;
};
struct WorldCompositeSource {
    std::vector<WorldCompositeRecord>           records;
    std::map<unsigned, std::vector<uint16_t>>   lists;  // by type, and profession when its own
};
// False for a line that is neither, or names what is not there.
bool       WorldContentCompositeLine (const std::string & line, WorldCompositeSource * source);
// The composite data file of the records and lists.
WorldBytes WorldContentCompositeFile (const WorldCompositeSource & source);

// The UI art source (see content/uiart.txt) as an archive of its own.
bool WorldContentUiArt (const std::wstring & out, const std::wstring & source);
// The drawn art pack: per art its file id, width and height (32-bit words),
// then its texels in ARGB 8888, row 0 at the top. Each art goes in as a
// texture under its file id, which is also its base id; fileIds receives
// them in pack order. False for a pack that does not parse.
bool WorldContentPutDrawnArt (HArchive archive, const WorldBytes & pack, std::vector<uint32_t> * fileIds);

// The bloated path chunk of the map, bloated as a client bloats it, in a
// scratch archive at scratchPath that gets the content's files of fileIds
// (what the bloat reads) and is deleted again.
bool WorldContentPathChunk (HArchive content, const std::wstring & scratchPath, const std::vector<uint32_t> & fileIds,
                            const WorldBytes & map, WorldBytes * pathChunk);

// A fresh archive at path (an old file is deleted first); null on failure.
// It saves only when closed by WorldContentClose, so the same writes give
// the same bytes however the disk keeps pace.
HArchive   WorldContentCreate (const std::wstring & path);
// Saves the archive once, waits until it is on disk and closes it.
void       WorldContentClose (HArchive archive);
// Writes the file under its file id and links the base id to it, as the
// file client stores a download.
bool       WorldContentPut (HArchive archive, uint32_t fileId, uint32_t baseId, const WorldBytes & bytes);
