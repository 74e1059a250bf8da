// The content archive and the client archives made from it. Files are
// written in one fixed order into a fresh archive, so the same sources give
// the same archive.

#include "testing/world/worldarchive.h"
#include "testing/world/worldcontent.h"
#include "testing/world/worldcontent_local.h"
#include "testing/world/worldground.h"
#include "testing/world/worldmap.h"
#include "testing/world/worldpathcheck.h"
#include "testing/world/worldterrain.h"

#include "base/os/exeaddr.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/handle.h"
#include "base/rtl/program.h"
#include "base/services/dnsname.h"
#include "base/services/profile.h"
#include "net/msg/msg.h"
#include "net/msg/tests/msgtestpeer.h"
#include "net/services/hrvencrypt/tests/paymenttestkey.h"

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr unsigned CONTENT_FILE_SERVER_NAMES = 12;
constexpr unsigned CONTENT_NAME_CHARS        = 128;
constexpr uint32_t CONTENT_FILE_LOCAL_PREFS  = 3;  // the client's local preferences
// The licence agreement of the home territory in language 0, fetched at
// start-up like the art; synthetic.
constexpr uint32_t CONTENT_FILE_LICENCE      = 144741;
const wchar_t      CONTENT_LICENCE_TEXT[]    =
    L"Local world licence agreement\r\n\r\n"
    L"This agreement is a stand-in written for the local test world. "
    L"Accepting it lets the demo account play on this computer only.\r\n";
// The material-effects table, loaded at start-up.
constexpr uint32_t CONTENT_FILE_EFFECTS      = 206255;
// The compass's picture of the game map the characters play (map 5).
constexpr uint32_t CONTENT_FILE_MINIMAP      = 300005;

const WorldContentFile CONTENT_FILES[] = {
    WORLD_CONTENT_TEXTURE_A, WORLD_CONTENT_TEXTURE_B, WORLD_CONTENT_FORMS, WORLD_CONTENT_GRASS, WORLD_CONTENT_EARTH,
};

struct ContentGlyphRange {
    WorldContentFile file;
    WorldBytes       bytes;
};

void ContentPutWord (WorldBytes & bytes, uint32_t value) {
    for (unsigned b = 0; b < 4; ++b)
        bytes.push_back((uint8_t) (value >> (8 * b)));
}

// UTF-16, little-endian, after its byte order mark.
WorldBytes ContentLicence () {
    WorldBytes bytes = { 0xFF, 0xFE };
    for (const wchar_t * c = CONTENT_LICENCE_TEXT; *c; ++c) {
        bytes.push_back((uint8_t) *c);
        bytes.push_back((uint8_t) (*c >> 8));
    }
    return bytes;
}

// Each range of the glyph pack under the next glyph file id.
std::vector<ContentGlyphRange> ContentGlyphFiles (const std::vector<WorldGlyphRange> & pack) {
    std::vector<ContentGlyphRange> files;
    for (const WorldGlyphRange & range : pack)
        files.push_back({ { WORLD_CONTENT_GLYPHS.fileId + (uint32_t) files.size(), range.baseId }, range.bytes });
    return files;
}

// Version 0, then {file id, base id, needed base ids, 0} per file: the
// string files that hold strings, the other files, the glyph ranges, the
// map. The start-up manifest reaches the art through the first texture too.
WorldBytes ContentDependencyTable (const std::vector<WorldBytes> & stringFiles,
                                   const std::vector<ContentGlyphRange> & glyphs, const std::vector<uint32_t> & artIds) {
    std::vector<WorldContentFile> files;
    for (unsigned n = 0; n < stringFiles.size(); ++n)
        if (!stringFiles[n].empty())
            files.push_back(WorldContentStringFile(n));
    files.insert(files.end(), std::begin(CONTENT_FILES), std::end(CONTENT_FILES));
    for (const ContentGlyphRange & range : glyphs)
        files.push_back(range.file);
    // The map stands on its own: only a map's load asks for it.
    files.push_back({ WORLD_MAP_FILE_ID, WORLD_MAP_FILE_ID });
    WorldBytes table;
    ContentPutWord(table, 0);
    for (const WorldContentFile & file : files) {
        ContentPutWord(table, file.fileId);
        ContentPutWord(table, file.baseId);
        if (file.fileId == WORLD_CONTENT_TEXTURE_A.fileId) {
            ContentPutWord(table, WORLD_CONTENT_STRINGS.baseId);
            for (const ContentGlyphRange & range : glyphs)
                ContentPutWord(table, range.file.baseId);
            ContentPutWord(table, WORLD_CONTENT_FORMS.baseId);
            for (uint32_t artId : artIds)
                ContentPutWord(table, artId);
        }
        ContentPutWord(table, 0);
    }
    for (uint32_t artId : artIds) {
        ContentPutWord(table, artId);
        ContentPutWord(table, artId);
        ContentPutWord(table, 0);
    }
    return table;
}

std::wstring ContentHex (const uint8_t bytes[], unsigned count) {
    std::wstring hex;
    for (unsigned i = 0; i < count; ++i) {
        hex += L"0123456789ABCDEF"[bytes[i] >> 4];
        hex += L"0123456789ABCDEF"[bytes[i] & 15];
    }
    return hex;
}

// File servers by every name the client may look up, plain and fully
// qualified; the server key of the world's peers; the public half of the
// payment test key, whose private half the world's shop holds.
bool ContentWriteSettings (unsigned port) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, WORLD_FILE_SETTINGS);
    HProfile profile = ProfileCreate();
    ProfileSetUnsigned(profile, L"File", L"ClientPort", port, 0);
    for (unsigned flags : { 0u, DNS_NAME_FLAG_FQDN })
        for (unsigned i = 1; i <= CONTENT_FILE_SERVER_NAMES; ++i) {
            wchar_t name[CONTENT_NAME_CHARS];
            DnsNameBuild(DNS_BASE_MAKER, L"File", i, (int) ProgramGetId(), CONTENT_NAME_CHARS, name, flags);
            ProfileSetString(profile, L"Hosts", name, L"127.0.0.1", 0);
        }
    uint8_t block[MSG_KEY_PARAMS_BYTES];
    CMsgTestPeer::ServerKeyParams(block);
    ProfileSetString(profile, L"Net", L"ServerKey", ContentHex(block, sizeof(block)).c_str(), 0);
    ProfileSetString(profile, L"Net", L"PaymentKey", ContentHex(PAYMENT_TEST_MODULUS, PAYMENT_TEST_BYTES).c_str(), 0);
    bool saved = ProfileSave(profile, path);
    HandleClose(profile);
    return saved;
}

// The window of "X,WIDTH,HEIGHT": its place across the screen and its size.
struct ContentWindow {
    unsigned x = 0, width = 0, height = 0;
};

bool ContentReadWindow (const std::wstring & text, ContentWindow * window) {
    int used = 0;
    return swscanf(text.c_str(), L"%u,%u,%u%n", &window->x, &window->width, &window->height, &used) == 3
        && (size_t) used == text.size() && window->width && window->height;
}

// The client's local preferences with only a framed window (not the one
// that covers the screen), its place across the screen and its size: two
// clients' windows side by side.
bool ContentWriteWindow (const ContentWindow & window) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, CONTENT_FILE_LOCAL_PREFS);
    HProfile profile = ProfileCreate();
    ProfileSetUnsigned(profile, L"Prefs", L"ScreenBorderless", 0, 0);
    ProfileSetUnsigned(profile, L"Prefs", L"WindowPosX", window.x, 0);
    ProfileSetUnsigned(profile, L"Prefs", L"WindowSizeX", window.width, 0);
    ProfileSetUnsigned(profile, L"Prefs", L"WindowSizeY", window.height, 0);
    bool saved = ProfileSave(profile, path);
    HandleClose(profile);
    return saved;
}

// The map's text with the ground that the terrain text describes as its
// terrain chunk; the map text names the ground's textures.
bool ContentMapText (const WorldBytes & mapSource, const WorldBytes & terrainSource, std::string * text,
                     std::string * error) {
    WorldBytes ground;
    if (!WorldTerrainWrite(std::string(terrainSource.begin(), terrainSource.end()), &ground, error))
        return false;
    const std::wstring hex = ContentHex(ground.data(), (unsigned) ground.size());
    *text = std::string(mapSource.begin(), mapSource.end()) + "\nchunk kind=2 bytes=";
    text->append(hex.begin(), hex.end());
    *text += "\n";
    return true;
}

// The map file given the checksum of the path maps that its bloat builds
// from the archive's files of fileIds, once they pass the world's checks
// against the ground, and those path maps' bloated chunk.
bool ContentMapChecked (HArchive archive, const std::wstring & out, const std::vector<uint32_t> & fileIds,
                        const std::string & text, const WorldPathGround & ground, WorldBytes * mapFile,
                        WorldBytes * pathChunk) {
    uint32_t    checksum = 0;
    std::string fault;
    if (!WorldContentPathChunk(archive, out + L".bloat", fileIds, *mapFile, pathChunk)) {
        fprintf(stderr, "QvContent: the map does not bloat\n");
        return false;
    }
    if (!WorldPathCheck(pathChunk->data(), (unsigned) pathChunk->size(), ground, &checksum, &fault)) {
        fprintf(stderr, "QvContent: the map's bloat built wrong path maps: %s\n", fault.c_str());
        return false;
    }
    char        line[48];
    std::string error;
    snprintf(line, sizeof(line), "pathcheck sum=%#x\n", checksum);
    if (WorldMapWrite(text + line, mapFile, &error))
        return true;
    fprintf(stderr, "QvContent: %s\n", error.c_str());
    return false;
}

// The compass's picture of the map: a texel a vertex, each in its tile's
// ground colour, the first tile grass, the others earth.
WorldBytes ContentMinimap (const WorldBytes & terrainSource) {
    unsigned             x = 0, y = 0;
    std::vector<uint8_t> tiles;
    std::string          error;
    if (!WorldTerrainTiles(std::string(terrainSource.begin(), terrainSource.end()), &x, &y, &tiles, &error))
        return {};
    return WorldContentTexturePattern({ x, y }, WORLD_GROUND_GRASS[0], WORLD_GROUND_EARTH[0],
                                      // The smallest levels' blocks reach past the picture.
                                      [&](unsigned tx, unsigned ty) { return tiles[(size_t) (ty % y) * x + tx % x] != 0; });
}

ExeArchive * ContentExe (HArchive archive) {
    return ExeFileBaseGetArchive(ArchiveGetInterface(archive));
}

} // namespace

bool WorldContentReadDisk (const std::wstring & path, WorldBytes * bytes) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

HArchive WorldContentCreate (const std::wstring & path) {
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(path), error);
    HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    if (archive)
        ExeArchiveSetAutoFlush(ContentExe(archive), false);
    return archive;
}

void WorldContentClose (HArchive archive) {
    ExeArchive * exe = ContentExe(archive);
    ExeArchiveSetAutoFlush(exe, true);
    ExeArchiveWaitSaved(exe);
    HandleClose(archive);
}

bool WorldContentPut (HArchive archive, uint32_t fileId, uint32_t baseId, const WorldBytes & bytes) {
    HFile file = ArchiveOpenFile(archive, fileId, 0, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return false;
    FileWrite(file, bytes.data(), (unsigned) bytes.size());
    HandleClose(file);
    return !baseId || baseId == fileId || ExeArchiveLinkFile(ContentExe(archive), baseId, fileId);
}

bool WorldContentBuild (const std::wstring & out, const std::wstring & strings, const std::wstring & glyphs,
                        const std::wstring & forms, const std::wstring & portal, const std::wstring & art,
                        const std::wstring & models, const std::wstring & map, const std::wstring & terrain) {
    WorldBytes stringSource;
    WorldBytes glyphPack;
    WorldBytes formSource;
    WorldBytes portalImage;
    WorldBytes artPack;
    WorldBytes modelSource;
    WorldBytes mapSource;
    WorldBytes terrainSource;
    if (!WorldContentReadDisk(strings, &stringSource) || !WorldContentReadDisk(glyphs, &glyphPack)
        || !WorldContentReadDisk(forms, &formSource) || !WorldContentReadDisk(portal, &portalImage)
        || !WorldContentReadDisk(art, &artPack) || !WorldContentReadDisk(models, &modelSource)
        || !WorldContentReadDisk(map, &mapSource) || !WorldContentReadDisk(terrain, &terrainSource)) {
        fprintf(stderr, "QvContent: a source cannot be read\n");
        return false;
    }
    std::vector<WorldGlyphRange> glyphPackRanges;
    if (!WorldGlyphPackRead(glyphPack, &glyphPackRanges)) {
        fprintf(stderr, "QvContent: the glyph pack is damaged\n");
        return false;
    }
    const std::vector<ContentGlyphRange> glyphRanges = ContentGlyphFiles(glyphPackRanges);
    std::vector<WorldBytes> stringFiles;
    if (!WorldContentStrings(stringSource, &stringFiles))
        return false;
    WorldBytes  mapFile;
    std::string mapText, mapError;
    WorldPathGround ground;
    if (!ContentMapText(mapSource, terrainSource, &mapText, &mapError) || !WorldMapWrite(mapText, &mapFile, &mapError)
        || !WorldPathGroundRead(std::string(mapSource.begin(), mapSource.end()),
                                std::string(modelSource.begin(), modelSource.end()),
                                std::string(terrainSource.begin(), terrainSource.end()), &ground, &mapError)) {
        fprintf(stderr, "%ls, %ls: %s\n", map.c_str(), terrain.c_str(), mapError.c_str());
        return false;
    }
    HArchive archive = WorldContentCreate(out);
    if (!archive) {
        fprintf(stderr, "QvContent: the archive cannot be created\n");
        return false;
    }
    std::vector<uint32_t> artIds;
    bool good = true;
    for (unsigned n = 0; good && n < stringFiles.size(); ++n)
        good = stringFiles[n].empty()
            || WorldContentPut(archive, WorldContentStringFile(n).fileId, WorldContentStringFile(n).baseId,
                               stringFiles[n]);
    good = good
             && WorldContentPut(archive, WORLD_CONTENT_TEXTURE_A.fileId, WORLD_CONTENT_TEXTURE_A.baseId,
                                WorldContentTexture(0xF800, 0x001F, 8))
             && WorldContentPut(archive, WORLD_CONTENT_TEXTURE_B.fileId, WORLD_CONTENT_TEXTURE_B.baseId,
                                WorldContentTexture(0xFFE0, 0x07E0, 2))
             && WorldContentPut(archive, WORLD_CONTENT_FORMS.fileId, WORLD_CONTENT_FORMS.baseId, formSource)
             && WorldContentPut(archive, WORLD_CONTENT_GRASS.fileId, WORLD_CONTENT_GRASS.baseId,
                                WorldGroundTexture(WORLD_GROUND_GRASS))
             && WorldContentPut(archive, WORLD_CONTENT_EARTH.fileId, WORLD_CONTENT_EARTH.baseId,
                                WorldGroundTexture(WORLD_GROUND_EARTH))
             && WorldContentPut(archive, WORLD_FILE_PORTAL, 0, portalImage)
             && WorldContentPutDrawnArt(archive, artPack, &artIds)
             && WorldContentPut(archive, CONTENT_FILE_LICENCE, 0, ContentLicence())
             && WorldContentPut(archive, CONTENT_FILE_EFFECTS, 0, WorldContentEffects())
             && WorldContentPut(archive, CONTENT_FILE_MINIMAP, 0, ContentMinimap(terrainSource));
    const size_t drawnArt = artIds.size();
    good = good
             && WorldContentPutModels(archive, modelSource, &artIds);
    // The map's bloat reads the models (with the flats they name) and the
    // ground's textures.
    std::vector<uint32_t> bloatIds(artIds.begin() + (std::ptrdiff_t) drawnArt, artIds.end());
    bloatIds.push_back(WORLD_CONTENT_GRASS.fileId);
    bloatIds.push_back(WORLD_CONTENT_EARTH.fileId);
    WorldBytes pathChunk;
    good = good && ContentMapChecked(archive, out, bloatIds, mapText, ground, &mapFile, &pathChunk)
             && WorldContentPut(archive, WORLD_MAP_FILE_ID, 0, mapFile)
             && WorldContentPut(archive, WORLD_FILE_PATHS, 0, pathChunk);
    // Listed with the art: the start-up manifest reaches them the same way.
    artIds.push_back(CONTENT_FILE_LICENCE);
    artIds.push_back(CONTENT_FILE_EFFECTS);
    artIds.push_back(CONTENT_FILE_MINIMAP);
    good = good
             && WorldContentPut(archive, WORLD_FILE_DEP_TABLE, 0, ContentDependencyTable(stringFiles, glyphRanges, artIds));
    for (const ContentGlyphRange & range : glyphRanges)
        good = good && WorldContentPut(archive, range.file.fileId, range.file.baseId, range.bytes);
    WorldContentClose(archive);
    if (!good)
        fprintf(stderr, "QvContent: the archive cannot be written\n");
    return good;
}

bool WorldContentClient (const std::wstring & out, const std::wstring & from, unsigned port,
                         const std::wstring & window) {
    ContentWindow place;
    if (!window.empty() && !ContentReadWindow(window, &place)) {
        fprintf(stderr, "QvContent: the window is not X,WIDTH,HEIGHT\n");
        return false;
    }
    HArchive content = ArchiveOpen(from.c_str(), FILE_OPEN_READ, nullptr, nullptr);
    if (!content) {
        fprintf(stderr, "QvContent: the content archive cannot be opened\n");
        return false;
    }
    WorldBytes              portal = WorldArchiveRead(content, WORLD_FILE_PORTAL);
    std::vector<WorldBytes> strings;
    for (unsigned n = 0; n < WORLD_STRING_FILES; ++n)
        strings.push_back(WorldArchiveRead(content, WorldContentStringFile(n).fileId));
    HandleClose(content);
    HArchive archive = WorldContentCreate(out);
    if (!archive || portal.empty() || strings[0].empty()) {
        fprintf(stderr, "QvContent: the client archive cannot be made\n");
        if (archive)
            WorldContentClose(archive);
        return false;
    }
    ArchiveSetDefault(archive);
    bool good = ContentWriteSettings(port)
             && (window.empty() || ContentWriteWindow(place))
             && WorldContentPut(archive, WORLD_FILE_PORTAL, 0, portal);
    for (unsigned n = 0; good && n < strings.size(); ++n)
        good = strings[n].empty()
            || WorldContentPut(archive, WorldContentStringFile(n).fileId, WorldContentStringFile(n).baseId, strings[n]);
    WorldContentClose(archive);
    if (!good)
        fprintf(stderr, "QvContent: the client archive cannot be written\n");
    return good;
}
