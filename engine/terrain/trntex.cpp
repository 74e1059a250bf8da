// The texturing state of a terrain, its settings and its tile textures.

#include "engine/terrain/trntex.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntask.h"

#include <cmath>

namespace {

constexpr uint32_t STAGE_FLAGS       = 0x180;
constexpr uint32_t STAGE_FLAGS_HIGH  = 0x2180;
constexpr unsigned HIGH_QUALITY      = 3;
constexpr float    LIGHT_MAP_MAX     = 0.15f;
constexpr float    SHINY_STEP[4]     = { -0.472f, 17.857141f, -2.0f, 3.0f };

uint32_t s_stageFlags = STAGE_FLAGS;

// Chunks outside the visible rect do not exist, so the whole grid is the visible rect's refresh.
void RefreshVisible (TerrainRecord * terrain, unsigned options) {
    TrnRefreshRect(terrain, { 0, 0, terrain->chunkDims.x, terrain->chunkDims.y }, options);
}

void FlushAndRefresh (TerrainRecord * terrain, uint32_t * member, uint32_t value) {
    if (*member == value)
        return;
    TrnFlushTasks(terrain);
    *member = value;
    RefreshVisible(terrain, TRN_REFRESH_REBUILD);
    TrnFlushTasks(terrain);
}

void SetConstant (const char name[], float x, float y, float z, float w) {
    const float value[4] = { x, y, z, w };
    GrDeviceSetConstant(nullptr, GrMatConstRegisterSingle(name), value);
}

unsigned PackChannel (unsigned value, unsigned max) {
    return (value * max + 128) / 255;
}

// Texture paths come with the map's data: only archive files are read, and
// a disk path is logged.
bool ArchivePath (const wchar_t path[], const wchar_t what[]) {
    if (ExtractArchiveFileId(path, nullptr))
        return true;
    wchar_t key[TRN_TILE_KEY_CHARS];
    GrFileKeyInit(key, TRN_TILE_KEY_CHARS, path);
    LogPrintfW(LOG_ERROR, L"Terrain: %s '%s' is not an archive file.", what, key);
    return false;
}

// An archive file open for reading, and for writing when the archive allows.
HFile OpenTile (const wchar_t path[], bool * canWrite) {
    *canWrite = false;
    if (!ArchivePath(path, L"tile texture"))
        return nullptr;
    HFile file = FileOpen(path, FILE_OPEN_READ, nullptr);
    if (!file)
        return nullptr;
    if (HFile rw = FileOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr)) {
        HandleClose(file);
        *canWrite = true;
        return rw;
    }
    return file;
}

} // namespace

TrnTexturing::TrnTexturing () {
    RandParkMillerSeed(&rand, 0);
    const uint8_t state = PropIsInteractive() ? TRN_VALIDATE_UNTESTED : TRN_VALIDATE_FAILED;
    for (uint8_t & v : validate)
        v = state;
}

TrnTexturing::~TrnTexturing () {
    HandleCloseSafe(m_overlayTexture);
    HandleCloseSafe(shinyTexture);
    for (HGrTexture solid : solidShiny)
        HandleCloseSafe(solid);
    if (m_loResBuffer)
        GrImageFree(m_loResBuffer);
    while (TrnTileTexture * tile = tiles.cache.Head()) {
        tiles.cache.Remove(tile);
        delete tile;
    }
    HandleCloseSafe(tiles.atlas);
}

void TrnTexturingSetQuality (TrnTexturing * texturing, unsigned quality) {
    texturing->texQuality = quality;
    s_stageFlags          = quality >= HIGH_QUALITY ? STAGE_FLAGS_HIGH : STAGE_FLAGS;
}

uint32_t TrnTexStageFlags () {
    return s_stageFlags;
}

void TrnSetTexDisplayMode (TerrainRecord * terrain, uint32_t mode) {
    TrnValidate(terrain);
    FlushAndRefresh(terrain, &terrain->texturing.m_displayMode, mode);
}

void TrnSetOverlayTexture (TerrainRecord * terrain, HGrTexture texture) {
    TrnValidate(terrain);
    TrnTexturing & tex = terrain->texturing;
    HandleCloseSafe(tex.m_overlayTexture);
    tex.m_overlayTexture = texture ? (HGrTexture) HandleDuplicate(texture) : nullptr;
    RefreshVisible(terrain, TRN_REFRESH_REBUILD);
}

void TrnSetAltMaterials (TrnTexturing * texturing, TerrainRecord * terrain, uint32_t on) {
    TrnValidate(terrain);
    FlushAndRefresh(terrain, &texturing->altMaterials, on);
}

void TrnSetAmbient (TerrainRecord * terrain, float value) {
    TrnValidate(terrain);
    terrain->texturing.ambient = value;
    RefreshVisible(terrain, TRN_REFRESH_RELIGHT);
}

void TrnSetDiffuse (TerrainRecord * terrain, float value) {
    TrnValidate(terrain);
    terrain->texturing.diffuse = value;
    RefreshVisible(terrain, TRN_REFRESH_RELIGHT);
}

void TrnSetSunAngle (TerrainRecord * terrain, float angle) {
    TrnValidate(terrain);
    terrain->texturing.sunAngle = angle;
    terrain->texturing.lightDir = { std::cos(angle), 0.0f, std::sin(angle) };
    RefreshVisible(terrain, TRN_REFRESH_RELIGHT);
}

void TrnSetLightMapColor565 (TerrainRecord * terrain, uint16_t color) {
    TrnValidate(terrain);
    terrain->texturing.lightMapColor = color * 0x10001u;
    RefreshVisible(terrain, TRN_REFRESH_RELIGHT);
}

void TrnSetLightMapColor (TerrainRecord * terrain, uint8_t blue, uint8_t green, uint8_t red) {
    unsigned    bgr[3] = { blue, green, red };
    const float m      = (float) (blue > green ? (blue > red ? blue : red) : (green > red ? green : red)) / 255.0f;
    if (m > LIGHT_MAP_MAX)
        for (unsigned & v : bgr)
            v = (unsigned) std::lround((float) v * (LIGHT_MAP_MAX / m));
    TrnSetLightMapColor565(terrain, (uint16_t) (PackChannel(bgr[2], 31) << 11 | PackChannel(bgr[1], 63) << 5 | PackChannel(bgr[0], 31)));
}

void TrnSetShiny (TerrainRecord * terrain, const wchar_t path[], float strength, float scale, float normalScale,
                  float height) {
    TrnValidate(terrain);
    TrnTexturing & tex = terrain->texturing;
    tex.shinyStrength  = strength;
    tex.shinyScale     = scale;
    tex.normalScale    = normalScale;
    tex.shinyHeight    = height;
    HandleCloseSafe(tex.shinyTexture);
    tex.shinyTexture = nullptr;
    if (path && PropIsInteractive() && ArchivePath(path, L"shiny texture"))
        tex.shinyTexture = GrTextureLoad(path, 0);
    if (!GrDeviceIsCreated())
        return;
    const float inverse = scale != 0 ? 1.0f / scale : 0.0f;
    SetConstant("trnShinyScale", inverse, inverse, inverse, inverse);
    SetConstant("trnShinyStrength", strength, strength, strength, strength);
    SetConstant("trnShinyHeight", -1.0f / (2 * height), 0, 0, 0);
    SetConstant("trnNScale", normalScale, 0, 0, 0);
    SetConstant("trnConst0", 1, 0, 0, 0);
    SetConstant("trnShinyStep", SHINY_STEP[0], SHINY_STEP[1], SHINY_STEP[2], SHINY_STEP[3]);
}

void TrnSetLight (TerrainRecord * terrain, const uint8_t diffuse[3], float diffuseScale, const uint8_t ambient[3],
                  float ambientScale, const MathVec3 & sunDir) {
    TrnValidate(terrain);
    static const unsigned ambientId = GrMatConstRegisterSingle("lightAmbient");
    static const unsigned sumId     = GrMatConstRegisterSingle("lightDiffusePlusAmbient");
    float lightAmbient[4], sum[4];
    for (unsigned ch = 0; ch < 3; ++ch) {
        // Bytes come blue, green, red; constants read red, green, blue.
        lightAmbient[ch] = ambientScale * (float) ambient[2 - ch] / 255.0f;
        const float lit  = lightAmbient[ch] + diffuseScale * sunDir.z * (float) diffuse[2 - ch] / 255.0f;
        sum[ch]          = lit < 1.0f ? lit : 1.0f;
    }
    lightAmbient[3] = sum[3] = 1.0f;
    GrDeviceSetConstant(nullptr, ambientId, lightAmbient);
    GrDeviceSetConstant(nullptr, sumId, sum);
}

bool TrnSetTileTextures (TerrainRecord * terrain, unsigned count, const wchar_t * const paths[]) {
    TrnValidate(terrain);
    if (count > MAP_TILE_MAX_COUNT) {
        LogPrintf(LOG_ERROR, "Terrain: %u tile textures, more than %u.", count, MAP_TILE_MAX_COUNT);
        return false;
    }
    TrnTileAtlas & atlas  = terrain->texturing.tiles;
    const unsigned tiles  = count ? count : 1;
    TArray<HFile>  opened;
    TArray<bool>   writable;
    opened.SetCount(count);
    writable.SetCount(count);
    for (unsigned i = 0; i < count; ++i) {
        opened.Ptr()[i] = nullptr;
        bool repeat     = false;
        for (unsigned j = 0; j < i && !repeat; ++j)
            repeat = !StrCmpI(paths[i], paths[j]);
        if (!repeat && !atlas.cache.Find(THashKeyStrI(paths[i])))
            opened.Ptr()[i] = OpenTile(paths[i], &writable.Ptr()[i]);
    }
    atlas.tiles.SetCount(tiles);
    terrain->texturing.tileColors.SetCount(tiles);
    terrain->texturing.textureIds.SetCount(count);
    const bool interactive = PropIsInteractive();
    if (interactive)
        TrnAtlasCreate(&atlas, tiles);
    for (unsigned i = 0; i < tiles; ++i) {
        const wchar_t *  path   = count ? paths[i] : L"SolidWhite";
        TrnTileTexture * record = atlas.cache.Find(THashKeyStrI(path));
        if (!record) {
            record = count ? TrnTileTextureCreate(path, opened.Ptr()[i], writable.Ptr()[i]) : TrnTileTextureCreateSolid();
            atlas.cache.Add(record);
        }
        atlas.tiles.Ptr()[i] = record;
        if (interactive)
            TrnAtlasAddTile(&atlas, record);
        terrain->texturing.tileColors.Ptr()[i] = record->color;
        if (count)
            terrain->texturing.textureIds.Ptr()[i] = ExtractArchiveFileId(path, nullptr);
    }
    for (HFile file : opened)
        HandleCloseSafe(file);
    return true;
}

const uint16_t * TrnGetTileColors (TerrainRecord * terrain, unsigned * count) {
    TrnValidate(terrain);
    ASSERT(count);
    *count = terrain->texturing.tiles.tiles.Count();
    return terrain->texturing.tileColors.Ptr();
}

const uint32_t * TrnGetTextureIds (TerrainRecord * terrain, unsigned * count) {
    TrnValidate(terrain);
    ASSERT(count);
    *count = terrain->texturing.textureIds.Count();
    return terrain->texturing.textureIds.Ptr();
}

void TrnToggleDebug (TerrainRecord * terrain) {
    TrnValidate(terrain);
    terrain->mapMgr.debugDisplay ^= 1;
}
