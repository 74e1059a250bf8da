#pragma once
// Terrain texturing: what the chunks are drawn with. Near (high-detail)
// chunks draw the tile textures straight from one atlas, three layers of
// atlas coordinates per cell corner; far chunks get a texture of their own,
// composited from the tiles' low-resolution cells block by block in DXT
// form. Tile codes order a cell's corners by tile type; the layers of a cell
// follow from its code and its variant. The texture task of the scheduler
// runs the steps below a little each frame.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "base/rtl/random.h"
#include "engine/gr/gr.h"
#include "engine/terrain/trngrid.h"
#include "engine/terrain/trntextile.h"
#include "engine/terrain/trntypes.h"

struct TerrainRecord;
struct TrnHiVert;
struct TrnLightState;
struct TrnLightTask;

constexpr unsigned MAP_TILE_MAX_COUNT  = 63;
constexpr unsigned TRN_TEX_LAYERS      = 3;
constexpr uint16_t TRN_QUAD_TURNED     = 0x8000;
constexpr unsigned TRN_ATLAS_TILE_SIDE = 256;
constexpr unsigned TRN_ATLAS_LEVELS    = 6;
constexpr uint32_t TRN_BLANK_COLOR     = 0x84108410;  // both colours mid grey

// Validate-once states of a program material.
enum : uint8_t { TRN_VALIDATE_FAILED = 0, TRN_VALIDATE_UNTESTED = 1, TRN_VALIDATE_WORKS = 2 };
enum : unsigned { TRN_VALIDATE_HI, TRN_VALIDATE_HI_PASSES, TRN_VALIDATE_LO, TRN_VALIDATES };

struct TrnTileAtlas {
    HGrTexture                          atlas = nullptr;
    TrnCoord                            m_tileDims   = { 0, 0 };
    TrnCoord                            m_advTilePos = { 0, 0 };
    float                               advU = 0, advV = 0;
    float                               tileU = 0, tileV = 0;    // one slot
    float                               texelU = 0, texelV = 0;  // one texel
    float                               blankU = 0, blankV = 0, blankCentreU = 0, blankCentreV = 0;
    float                               quadU[4] = {}, quadV[4] = {};
    float                               quadExtentU = 0, quadExtentV = 0;
    TArray<TrnTileTexture *>            tiles;
    THash<TrnTileTexture, THashKeyStrI> cache{ &TrnTileTexture::link };
};

struct TrnTexturing {
    uint32_t         m_displayMode    = 0;  // 0 normal, 1 overlay
    uint32_t         altMaterials     = 0;
    HGrTexture       m_overlayTexture = nullptr;
    unsigned         texQuality       = 0;
    float            ambient          = 0.55f;
    float            diffuse          = 0.7f;
    uint32_t         lightMapColor    = 0;  // RGB565 in both halves
    float            sunAngle         = 0.6981317f;  // 40 degrees
    MathVec3         lightDir         = { 0.76604444f, 0.0f, 0.64278761f };
    TArray<uint16_t> tileColors;  // RGB565, in tile order
    TArray<uint32_t> textureIds;  // archive file ids of the tiles' paths, 0 for none
    TrnTileAtlas     tiles;
    RandParkMiller   rand;
    TrnCoord         codesChunk = { UINT32_MAX, UINT32_MAX };
    uint8_t          codes[TRN_CHUNK_CELLS];
    ImgLevelChain    m_loResBuffer = nullptr;  // DXT1 chain of the chunk being textured
    uint8_t          validate[TRN_VALIDATES];
    float            normalScale   = 1.0f;
    float            shinyHeight   = 0.0f;
    float            shinyScale    = 0.0f;
    float            shinyStrength = 0.0f;
    HGrTexture       shinyTexture  = nullptr;
    HGrTexture       solidShiny[2] = {};  // high and low detail, made when first needed

    TrnTexturing ();
    TrnTexturing (const TrnTexturing &) = delete;
    TrnTexturing & operator= (const TrnTexturing &) = delete;
    ~TrnTexturing ();
};

// ---------------------------------------------------------------------------
// Settings. Those that change what is drawn refresh the terrain's chunks.
// ---------------------------------------------------------------------------

void TrnTexturingSetQuality (TrnTexturing * texturing, unsigned quality);
// 0x180, or 0x2180 from texture quality 3 on; every terrain material's layers.
uint32_t TrnTexStageFlags ();
void TrnSetTexDisplayMode (TerrainRecord * terrain, uint32_t mode);
void TrnSetOverlayTexture (TerrainRecord * terrain, HGrTexture texture);
void TrnSetAltMaterials (TrnTexturing * texturing, TerrainRecord * terrain, uint32_t on);
void TrnSetAmbient (TerrainRecord * terrain, float value);
void TrnSetDiffuse (TerrainRecord * terrain, float value);
void TrnSetLightMapColor565 (TerrainRecord * terrain, uint16_t color);
void TrnSetLightMapColor (TerrainRecord * terrain, uint8_t blue, uint8_t green, uint8_t red);
// path may be null; sets the shader constants when a device exists.
void TrnSetShiny (TerrainRecord * terrain, const wchar_t path[], float strength, float scale, float normalScale,
                  float height);
// colours are bytes blue, green, red.
void TrnSetLight (TerrainRecord * terrain, const uint8_t diffuse[3], float diffuseScale, const uint8_t ambient[3],
                  float ambientScale, const MathVec3 & sunDir);
// Only archive paths are read: any other path, like a file that does not
// load, gives the solid white tile. No paths: one solid white tile. False
// (nothing changed) for more than MAP_TILE_MAX_COUNT paths.
bool TrnSetTileTextures (TerrainRecord * terrain, unsigned count, const wchar_t * const paths[]);
const uint16_t * TrnGetTileColors (TerrainRecord * terrain, unsigned * count);
// The file ids of the tile textures, in tile order.
const uint32_t * TrnGetTextureIds (TerrainRecord * terrain, unsigned * count);
void TrnToggleDebug (TerrainRecord * terrain);

// ---------------------------------------------------------------------------
// Tile codes and layers
// ---------------------------------------------------------------------------

// Corners 0..3 (NW, NE, SW, SE) in order of their types, two bits each from bit 0.
uint8_t TrnTileCode (const uint8_t types[4]);
// One code a cell of the chunk into texturing.codes.
void    TrnTileCodes (TerrainRecord * terrain, TrnCoord chunk);

struct TrnLayer {
    uint8_t  tile;
    uint16_t cell;  // low detail: cell 0..15; high detail: quadrant 0..3 | TRN_QUAD_TURNED
};
// The cell's layers, bottom first; advances the generator once.
unsigned TrnCellLayers (TrnTexturing * texturing, const uint8_t tiles[4], const uint8_t types[4], uint8_t code,
                        unsigned variantValue, bool hires, TrnLayer out[TRN_TEX_LAYERS]);
// The texture of a tile id; the import keeps ids below the tile count.
const TrnTileTexture * TrnTileAt (const TrnTexturing & texturing, uint8_t id);
// The 2-bit variant value of a cell.
unsigned TrnCellVariant (const TerrainRecord * terrain, unsigned x, unsigned y);
// (chunk x << 16) XOR chunk y.
void     TrnSeedChunk (TrnTexturing * texturing, TrnCoord chunk);

// ---------------------------------------------------------------------------
// DXT blocks: 16-byte DXT3 layers composited into 8-byte DXT1 blocks
// ---------------------------------------------------------------------------

// layers[2] and layers[1] may be null (fully transparent).
void TrnBlendLayers (const uint8_t * const layers[TRN_TEX_LAYERS], uint8_t out[8]);
// out from four DXT1 blocks: top-left, top-right, bottom-left, bottom-right.
void TrnDxt1Reduce (const uint8_t * const blocks[4], uint8_t out[8]);

// ---------------------------------------------------------------------------
// Steps of the texture task; each returns whether it did its work
// ---------------------------------------------------------------------------

bool TrnBlendLoStep (TerrainRecord * terrain, TrnLightTask * task, unsigned * budget);
bool TrnBlendLoMips (TerrainRecord * terrain, TrnLightTask * task, unsigned * budget);
bool TrnMaterialStepHi (TerrainRecord * terrain, TrnLightState * light, TrnLightTask * task, unsigned * budget);
bool TrnMaterialStepLo (TerrainRecord * terrain, TrnLightState * light, TrnLightTask * task, unsigned * budget);
void TrnTexturingReleaseWork (TerrainRecord * terrain, TrnLightState * light);

// ---------------------------------------------------------------------------
// The tile atlas of near chunks
// ---------------------------------------------------------------------------

// Slots for count tiles and the blank tile; drops any previous atlas.
void TrnAtlasCreate (TrnTileAtlas * atlas, unsigned count);
// The tile's full-resolution texture (made from its chain the first time)
// goes into the next slot and the record learns its place.
void TrnAtlasAddTile (TrnTileAtlas * atlas, TrnTileTexture * tile);
// Texture sets 0 to 2 of a cell's four vertices (NW, NE, SW, SE).
void TrnBlendHiCell (TerrainRecord * terrain, const uint8_t tiles[4], uint8_t code, unsigned variantValue,
                     TrnHiVert verts[4]);
