#pragma once
// What the content tool writes and the world serves: the content archive
// holds every file under its file id; its dependency table (at a fixed file
// id, base id 4097) lists each file with its base id.

#include <cstdint>

constexpr uint32_t WORLD_FILE_DEP_TABLE = 0x00510001;
constexpr uint32_t WORLD_FILE_PORTAL    = 376457;  // the signed portal library, local only
constexpr uint32_t WORLD_FILE_SETTINGS  = 1;       // the settings profile, made for each run
constexpr uint32_t WORLD_MAP_FILE_ID    = 0x00A00001;  // the map that game maps load (content/map.txt)
constexpr uint32_t WORLD_FILE_COMPOSITES = 13290;     // the composite data (content/models.txt)
constexpr uint32_t WORLD_FILE_PATHS     = 376458;  // the map's bloated path chunk, the world's walks; local only

// The content files: file id, base id. The strings and the UI forms take the
// base ids of the string files of language 0 and of the form file; the
// glyph ranges take the base ids the font table gives them, the first range
// of the smallest body font first, and file ids counting up from the first.
// The start-up manifest reaches the first string file, the glyphs and the
// forms through the first texture, which
// depends on them.
struct WorldContentFile {
    uint32_t fileId;
    uint32_t baseId;
};
// String file n holds the strings n * 1024 to n * 1024 + 1023.
constexpr unsigned WORLD_STRINGS_PER_FILE = 1024;
constexpr unsigned WORLD_STRING_FILES     = 99;
constexpr WorldContentFile WorldContentStringFile (unsigned n) {
    return { 0x00510200 + n, 400001 + n };
}
constexpr WorldContentFile WORLD_CONTENT_STRINGS   = WorldContentStringFile(0);
constexpr WorldContentFile WORLD_CONTENT_GLYPHS    = { 0x00520000, 500001 };
constexpr WorldContentFile WORLD_CONTENT_TEXTURE_A = { 0x00510103, 0x10001 };
constexpr WorldContentFile WORLD_CONTENT_TEXTURE_B = { 0x00510104, 0x10002 };
constexpr WorldContentFile WORLD_CONTENT_FORMS     = { 0x00510105, 96337 };
// The map's ground tile textures (testing/world/worldground.h).
constexpr WorldContentFile WORLD_CONTENT_GRASS     = { 0x00510106, 0x10003 };
constexpr WorldContentFile WORLD_CONTENT_EARTH     = { 0x00510107, 0x10004 };
