// The local world's models (content/models.txt): small synthetic shapes for
// the model files that the screens before the game ask for, so that they
// show a scene rather than the missing-file placeholder.

#include "testing/world/worldcontent.h"
#include "testing/world/worldcontent_local.h"
#include "testing/world/worldmapcube.h"
#include "testing/world/worldmodel.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// A gradient's size: its rows run the colours smoothly, and so many that the
// filter's wrap from the last row to the first shows only at the very edge.
constexpr Coord2u CONTENT_GRADIENT_DIMS = { 16, 256 };

// One "file ID" section: its id, its first line and its model text.
struct ContentModelText {
    uint32_t    fileId;
    unsigned    line;
    std::string text;
};

bool ContentPutModel (HArchive archive, const ContentModelText & model) {
    WorldBytes  expanded, collision, packed;
    std::string error;
    if (!WorldModelWrite(model.text, &expanded, &collision, &error)
        || !WorldModelPack(expanded, collision, {}, &packed, &error)) {
        fprintf(stderr, "QvContent: the model at line %u: %s\n", model.line, error.c_str());
        return false;
    }
    return WorldContentPut(archive, model.fileId, model.fileId, packed);
}

// A flat texture's optional size "WxH": a composite part's texture fills the
// whole box its blit list covers. None leaves *dims zero.
bool ContentFlatDims (std::istringstream & words, Coord2u * dims) {
    std::string size;
    if (!(words >> size))
        return true;
    unsigned width = 0, height = 0;
    char     by = 0, extra = 0;
    if (sscanf(size.c_str(), "%u%c%u%c", &width, &by, &height, &extra) != 3 || by != 'x')
        return false;
    const auto good = [](unsigned side) { return side >= 4 && side <= 1024 && !(side & (side - 1)); };
    *dims = { width, height };
    return good(width) && good(height);
}

} // namespace

bool WorldContentPutModels (HArchive archive, const WorldBytes & source, std::vector<uint32_t> * fileIds) {
    std::istringstream            in(std::string(source.begin(), source.end()));
    std::string                   line;
    std::vector<ContentModelText> models;
    WorldCompositeSource          composites;
    std::set<uint32_t>            named;
    bool                          good = true;
    for (unsigned number = 1; good && std::getline(in, line); ++number) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string        kind, id, value, bottom;
        words >> kind >> id;
        char * end = nullptr;
        const uint32_t fileId = (uint32_t) strtoul(id.c_str(), &end, 0);
        const bool     texture = kind == "flat" || kind == "gradient" || kind == "cube";
        const bool     names   = (texture || kind == "file") && !id.empty() && !*end && fileId;
        // A second file of one id would silently replace the first.
        if (names && !named.insert(fileId).second) {
            fprintf(stderr, "QvContent: models line %u gives file id %#x a second time\n", number, fileId);
            good = false;
        }
        else if (kind == "flat" && names && (words >> value)) {
            const uint16_t colour = (uint16_t) strtoul(value.c_str(), nullptr, 0);
            Coord2u        dims   = {};
            good = ContentFlatDims(words, &dims);
            if (!good)
                fprintf(stderr, "QvContent: models line %u has a size that is not WxH, each a power of two 4 to 1024\n",
                        number);
            good = good
                && WorldContentPut(archive, fileId, fileId,
                                   dims.x ? WorldContentTexturePattern(dims, colour, colour,
                                                                       [](unsigned, unsigned) { return false; })
                                          : WorldContentTexture(colour, colour, 1));
            fileIds->push_back(fileId);
        }
        else if (kind == "gradient" && names && (words >> value >> bottom)) {
            const uint16_t top = (uint16_t) strtoul(value.c_str(), nullptr, 0);
            good = WorldContentPut(archive, fileId, fileId,
                                   WorldContentTextureGradient(CONTENT_GRADIENT_DIMS, top,
                                                               (uint16_t) strtoul(bottom.c_str(), nullptr, 0)));
            fileIds->push_back(fileId);
        }
        else if (kind == "cube" && names && (words >> value)) {
            good = WorldContentPut(archive, fileId, fileId, WorldCubeImage((uint32_t) strtoul(value.c_str(), nullptr, 0)));
            fileIds->push_back(fileId);
        }
        else if (kind == "file" && names)
            models.push_back({ fileId, number, {} });
        else if (kind == "composite" || kind == "list") {
            good = WorldContentCompositeLine(line.substr(0, line.find('#')), &composites);
            if (!good)
                fprintf(stderr, "QvContent: models line %u is not a composite record or list\n", number);
        }
        else if (kind == "box" && !models.empty()) {
            std::string geoset;
            good = WorldContentBox(line.substr(0, line.find('#')), &geoset);
            if (!good)
                fprintf(stderr, "QvContent: models line %u is not a box\n", number);
            models.back().text += geoset;
        }
        else if (texture || kind == "file" || (models.empty() && !kind.empty())) {
            fprintf(stderr, "QvContent: models line %u is not a model or texture\n", number);
            good = false;
        }
        else if (!models.empty())
            models.back().text += line + "\n";
    }
    for (const ContentModelText & model : models) {
        good = good && ContentPutModel(archive, model);
        fileIds->push_back(model.fileId);
    }
    if (good && !composites.records.empty()) {
        good = WorldContentPut(archive, WORLD_FILE_COMPOSITES, WORLD_FILE_COMPOSITES,
                               WorldContentCompositeFile(composites));
        fileIds->push_back(WORLD_FILE_COMPOSITES);
    }
    return good;
}
