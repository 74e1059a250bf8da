// QvContent.exe, the content tool of the local world.
//
// QvContent -build OUT -strings FILE -glyphs FILE -forms FILE -portal FILE -art PACK -models FILE -map TEXT
//           -terrain TEXT
//   Builds the content archive from its sources: the strings (UTF-8 lines
//   "id=text", content/strings.txt) as the string files of language 0, the
//   glyph ranges of the pack that the glyph renderer makes
//   (engine/gr/fnt/tools/fntrender.py), the UI forms (content/forms.txt) as
//   they are, two generated textures, the signed portal library, the UI art
//   drawn by tools/uiartdraw.py, the models (content/models.txt), the game
//   map (content/map.txt) on its ground (content/terrain.txt), with the
//   checksum of the path maps that its bloat builds, and the dependency
//   table. The same sources give the same bytes.
// QvContent -client OUT -from CONTENT -port N [-window X,WIDTH,HEIGHT]
//   Makes a client's archive: the settings profile of a world on
//   127.0.0.1:N, the portal library and the string files; the world serves
//   the rest, so every start downloads. With a window, local preferences
//   that start it in a framed window X pixels across the screen, WIDTH by
//   HEIGHT.
// QvContent -uiart OUT -art FILE
//   Writes the game UI's art (content/uiart.txt) into an archive of its own:
//   flat-coloured, marked textures under their file ids, for the tests that
//   capture what the UI draws.
// QvContent -model TEXT -out FILE -collision FILE
//   Writes the expanded model file and its collision container that the
//   model text describes (testing/world/worldmodel.h).
// QvContent -model TEXT -packed FILE
//   Writes the same model in its downloaded (compressed) form.
// QvContent -cloth TEXT -out FILE
//   Writes the compressed cloth block that the cloth text describes
//   (testing/world/worldcloth.h).
// QvContent -picture TEXT -out FILE
//   Writes the image file that the picture text describes
//   (testing/world/worldpicture.h).
// QvContent -map TEXT -out FILE
//   Writes the map file, as downloaded, that the map text describes
//   (testing/world/worldmap.h).
// QvContent -path TEXT -out FILE
//   Writes the bloated path chunk that the path text describes
//   (testing/world/worldpath.h).
// QvContent -kitmesh TEXT -out FILE
//   Writes the path kit's mesh that the mesh text describes
//   (testing/world/worldkitmesh.h).
// QvContent -terrain TEXT -out FILE
//   Writes the stripped terrain data that the terrain text describes
//   (testing/world/worldterrain.h).

#include "testing/world/worldcontent.h"
#include "testing/world/worldcontent_local.h"
#include "testing/world/worldcloth.h"
#include "testing/world/worldkitmesh.h"
#include "testing/world/worldmap.h"
#include "testing/world/worldpicture.h"
#include "testing/world/worldmodel.h"
#include "testing/world/worldpath.h"
#include "testing/world/worldterrain.h"

#include "base/rtl/cmd.h"
#include "base/rtl/handle.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

enum : unsigned {
    CONTENT_ARG_BUILD,
    CONTENT_ARG_CLIENT,
    CONTENT_ARG_STRINGS,
    CONTENT_ARG_GLYPHS,
    CONTENT_ARG_FORMS,
    CONTENT_ARG_PORTAL,
    CONTENT_ARG_FROM,
    CONTENT_ARG_PORT,
    CONTENT_ARG_UIART,
    CONTENT_ARG_ART,
    CONTENT_ARG_MODEL,
    CONTENT_ARG_OUT,
    CONTENT_ARG_COLLISION,
    CONTENT_ARG_CLOTH,
    CONTENT_ARG_MAP,
    CONTENT_ARG_PATH,
    CONTENT_ARG_TERRAIN,
    CONTENT_ARG_KITMESH,
    CONTENT_ARG_PICTURE,
    CONTENT_ARG_PACKED,
    CONTENT_ARG_MODELS,
    CONTENT_ARG_WINDOW,
};

bool WriteDisk (const std::wstring & path, const WorldBytes & bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write((const char *) bytes.data(), (std::streamsize) bytes.size());
    return (bool) out;
}

// The expanded file and collision container, or the packed file when packed
// is given.
bool WriteModel (const std::wstring & text, const std::wstring & out, const std::wstring & collision,
                 const std::wstring & packed) {
    WorldBytes  source, model, collisionBytes, packedBytes;
    std::string error;
    if (!WorldContentReadDisk(text, &source))
        return false;
    if (!WorldModelWrite(std::string(source.begin(), source.end()), &model, &collisionBytes, &error)
        || (!packed.empty() && !WorldModelPack(model, collisionBytes, {}, &packedBytes, &error))) {
        fprintf(stderr, "%ls: %s\n", text.c_str(), error.c_str());
        return false;
    }
    if (!packed.empty())
        return WriteDisk(packed, packedBytes);
    return WriteDisk(out, model) && WriteDisk(collision, collisionBytes);
}

// A text that one writer turns into one file.
using FTextWriter = bool (*)(const std::string & text, std::vector<uint8_t> * out, std::string * error);

bool WriteFromText (FTextWriter writer, const std::wstring & text, const std::wstring & out) {
    WorldBytes  source, written;
    std::string error;
    if (!WorldContentReadDisk(text, &source))
        return false;
    if (!writer(std::string(source.begin(), source.end()), &written, &error)) {
        fprintf(stderr, "%ls: %s\n", text.c_str(), error.c_str());
        return false;
    }
    return WriteDisk(out, written);
}

} // namespace

int main () {
    static const CmdArgDef args[] = {
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"build", CONTENT_ARG_BUILD },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"client", CONTENT_ARG_CLIENT },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"strings", CONTENT_ARG_STRINGS },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"glyphs", CONTENT_ARG_GLYPHS },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"forms", CONTENT_ARG_FORMS },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"portal", CONTENT_ARG_PORTAL },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"from", CONTENT_ARG_FROM },
        { CMD_KIND_NAMED | CMD_TYPE_UNSIGNED, L"port", CONTENT_ARG_PORT },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"uiart", CONTENT_ARG_UIART },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"art", CONTENT_ARG_ART },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"model", CONTENT_ARG_MODEL },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"out", CONTENT_ARG_OUT },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"collision", CONTENT_ARG_COLLISION },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"cloth", CONTENT_ARG_CLOTH },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"map", CONTENT_ARG_MAP },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"path", CONTENT_ARG_PATH },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"terrain", CONTENT_ARG_TERRAIN },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"kitmesh", CONTENT_ARG_KITMESH },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"picture", CONTENT_ARG_PICTURE },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"packed", CONTENT_ARG_PACKED },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"models", CONTENT_ARG_MODELS },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"window", CONTENT_ARG_WINDOW },
    };
    HCmdParser   parser  = CmdParserCreate(args, sizeof(args) / sizeof(args[0]));
    bool         parsed  = CmdParserParse(parser, nullptr, nullptr, nullptr, nullptr);
    std::wstring build   = CmdParserGetValue(parser, CONTENT_ARG_BUILD).str;
    std::wstring client  = CmdParserGetValue(parser, CONTENT_ARG_CLIENT).str;
    std::wstring strings = CmdParserGetValue(parser, CONTENT_ARG_STRINGS).str;
    std::wstring glyphs  = CmdParserGetValue(parser, CONTENT_ARG_GLYPHS).str;
    std::wstring forms   = CmdParserGetValue(parser, CONTENT_ARG_FORMS).str;
    std::wstring portal  = CmdParserGetValue(parser, CONTENT_ARG_PORTAL).str;
    std::wstring from    = CmdParserGetValue(parser, CONTENT_ARG_FROM).str;
    unsigned     port    = CmdParserGetValue(parser, CONTENT_ARG_PORT).u;
    std::wstring uiArt   = CmdParserGetValue(parser, CONTENT_ARG_UIART).str;
    std::wstring art     = CmdParserGetValue(parser, CONTENT_ARG_ART).str;
    std::wstring model   = CmdParserGetValue(parser, CONTENT_ARG_MODEL).str;
    std::wstring out     = CmdParserGetValue(parser, CONTENT_ARG_OUT).str;
    std::wstring collide = CmdParserGetValue(parser, CONTENT_ARG_COLLISION).str;
    std::wstring cloth   = CmdParserGetValue(parser, CONTENT_ARG_CLOTH).str;
    std::wstring map     = CmdParserGetValue(parser, CONTENT_ARG_MAP).str;
    std::wstring path    = CmdParserGetValue(parser, CONTENT_ARG_PATH).str;
    std::wstring terrain = CmdParserGetValue(parser, CONTENT_ARG_TERRAIN).str;
    std::wstring kitMesh = CmdParserGetValue(parser, CONTENT_ARG_KITMESH).str;
    std::wstring picture = CmdParserGetValue(parser, CONTENT_ARG_PICTURE).str;
    std::wstring packed  = CmdParserGetValue(parser, CONTENT_ARG_PACKED).str;
    std::wstring models  = CmdParserGetValue(parser, CONTENT_ARG_MODELS).str;
    std::wstring window  = CmdParserGetValue(parser, CONTENT_ARG_WINDOW).str;
    HandleClose(parser);

    bool done = false;
    if (parsed && !build.empty() && !strings.empty() && !glyphs.empty() && !forms.empty() && !portal.empty()
        && !art.empty() && !models.empty() && !map.empty() && !terrain.empty())
        done = WorldContentBuild(build, strings, glyphs, forms, portal, art, models, map, terrain);
    else if (parsed && !client.empty() && !from.empty() && port)
        done = WorldContentClient(client, from, port, window);
    else if (parsed && !uiArt.empty() && !art.empty())
        done = WorldContentUiArt(uiArt, art);
    else if (parsed && !model.empty() && ((!out.empty() && !collide.empty()) || !packed.empty()))
        done = WriteModel(model, out, collide, packed);
    else if (parsed && !cloth.empty() && !out.empty())
        done = WriteFromText(WorldClothWrite, cloth, out);
    else if (parsed && !map.empty() && !out.empty())
        done = WriteFromText(WorldMapWrite, map, out);
    else if (parsed && !path.empty() && !out.empty())
        done = WriteFromText(WorldPathWrite, path, out);
    else if (parsed && !terrain.empty() && !out.empty())
        done = WriteFromText(WorldTerrainWrite, terrain, out);
    else if (parsed && !kitMesh.empty() && !out.empty())
        done = WriteFromText(WorldKitMeshWrite, kitMesh, out);
    else if (parsed && !picture.empty() && !out.empty())
        done = WriteFromText(WorldPictureWrite, picture, out);
    else
        fprintf(stderr, "usage: QvContent -build OUT -strings FILE -glyphs FILE -forms FILE -portal FILE -art PACK\n"
                        "                  -models FILE -map TEXT -terrain TEXT\n"
                        "       QvContent -client OUT -from CONTENT -port N [-window X,WIDTH,HEIGHT]\n"
                        "       QvContent -uiart OUT -art FILE\n"
                        "       QvContent -model TEXT -out FILE -collision FILE\n"
                        "       QvContent -model TEXT -packed FILE\n"
                        "       QvContent -cloth TEXT -out FILE\n"
                        "       QvContent -map TEXT -out FILE\n"
                        "       QvContent -path TEXT -out FILE\n"
                        "       QvContent -terrain TEXT -out FILE\n"
                        "       QvContent -kitmesh TEXT -out FILE\n"
                        "       QvContent -picture TEXT -out FILE\n");
    return done ? 0 : 1;
}
