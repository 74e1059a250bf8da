// The picture writer of the content tool (worldpicture.h).

#include "testing/world/worldpicture.h"

#include "base/rtl/mem.h"
#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imgfile.h"
#include "testing/world/worldrecords.h"

#include <cstdlib>
#include <map>

namespace {

using Record = WorldRecordFields;

bool Picture (Record & fields, std::vector<uint8_t> * file, std::string * error) {
    static const std::map<std::string, int> formats = {
        { "argb", GR_FORMAT_ARGB_8888 }, { "dxt1", GR_FORMAT_DXT1 }, { "dxt3", GR_FORMAT_DXT3 } };
    const auto format = formats.find(fields["format"]);
    unsigned   width = 0, height = 0;
    if (format == formats.end() || sscanf(fields["size"].c_str(), "%u,%u", &width, &height) != 2 || !width ||
        !height || width % 4 || height % 4 || width > 4096 || height > 4096) {
        *error = "a picture needs format=argb|dxt1|dxt3 and size=w,h of multiples of 4 up to 4096";
        return false;
    }
    const uint32_t seed = (uint32_t) strtoul(fields["seed"].c_str(), nullptr, 0);
    fields.erase("format"), fields.erase("size"), fields.erase("seed");

    const Coord2u dims = { width, height };
    ImgLevelChain argb = ImgAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    auto *        texels = (uint32_t *) ImgLevels(argb)[0];
    for (unsigned i = 0; i < width * height; ++i)
        texels[i] = 0xff000000 | ((i * 2654435761u + seed * 0x9e3779b9u) & 0xf8f8f8);
    ImgLevelChain  stored = ImgAlloc(format->second, dims, 1, nullptr);
    const unsigned argbPitch = width * 4;
    unsigned       storedPitch;
    ImgCalcLevelPitches(format->second, width, 1, &storedPitch);
    ImgBltLevels(ImgLevels(stored), nullptr, format->second, &storedPitch, ImgLevels(argb), nullptr,
                 GR_FORMAT_ARGB_8888, &argbPitch, dims, 1, 0, nullptr);
    ImgFileData data;
    const bool  saved = DdsSave(stored, nullptr, format->second, dims, 1, &data);
    MemFree(argb);
    MemFree(stored);
    if (!saved) {
        *error = "the picture does not save";
        return false;
    }
    file->assign(data.begin(), data.end());
    return true;
}

} // namespace

bool WorldPictureWrite (const std::string & text, std::vector<uint8_t> * file, std::string * error) {
    unsigned   records = 0;
    const bool read    = WorldReadRecords(
        text, [&](const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
            if (++records > 1) {
                *fault = "one picture a text";
            } else if (keyword == "picture") {
                Picture(fields, file, fault);
            } else if (keyword == "raw") {
                std::string bytes = fields["text"];
                fields.erase("text");
                for (char & c : bytes)
                    c = c == '_' ? ' ' : c;
                file->assign(bytes.begin(), bytes.end());
            } else {
                *fault = "unknown record " + keyword;
            }
        },
        error);
    if (read && !records)
        *error = "no picture";
    return read && records;
}
