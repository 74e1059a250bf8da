// Header, map parameters and dependency lists of a map file.

#include "engine/map/mapparams.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"

#include <cmath>
#include <cstring>

namespace {

// Grids over the map hold at most this many cells of a chunk's size a side.
constexpr float MAP_GRID_CELLS_MAX = 255.0f;

uint32_t ReadU32 (const uint8_t * p) {
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

float ReadF32 (const uint8_t * p) {
    uint32_t bits = ReadU32(p);
    float    value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

void WriteU32 (uint32_t value, TArray<uint8_t> * out) {
    for (unsigned b = 0; b < 4; ++b)
        out->Add((uint8_t) (value >> (8 * b)));
}

bool IsRectUsable (const MapRect & r) {
    if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) || !std::isfinite(r.y1))
        return false;
    if (!(r.x1 > r.x0) || !(r.y1 > r.y0))
        return false;
    const float maxSpan = MAP_GRID_CELLS_MAX * MAP_CHUNK_DIMS;
    return r.x1 - r.x0 <= maxSpan && r.y1 - r.y0 <= maxSpan;
}

void LogBadName (const wchar_t name[]) {
    wchar_t printed[MAP_DEPS_NAME_MAX + 2];
    MapPrintName(name, printed, (unsigned) (sizeof(printed) / sizeof(printed[0])));
    LogPrintfW(LOG_ERROR, L"MapPath: Invalid filename '%s'", printed);
}

} // namespace

bool MapHeaderLoad (unsigned bytes, const void * data) {
    const uint8_t * p = (const uint8_t *) data;
    if (!p || bytes < 8 || ReadU32(p) != MAP_HEADER_SIGNATURE)
        return false;
    uint32_t version = ReadU32(p + 4);
    if (version != MAP_HEADER_VERSION) {
        LogPrintf(LOG_ERROR, "Map incorrect header version (found %u, expected %u)", version, MAP_HEADER_VERSION);
        return false;
    }
    return true;
}

uint32_t MapParamsNameKey (const wchar_t fileName[]) {
    ASSERT(fileName && fileName[0]);
    return StrHashI(fileName + 1) * 2 ^ StrHashI(fileName);
}

unsigned MapParamsShaderLevel (const MapParams & params) {
    return params.flags >> MAP_FLAGS_LEVEL_SHIFT;
}

void MapParamsCreate (const MathVec2 & dims, MapParams * params) {
    ASSERT(params);
    const int cx = (int) std::lround(dims.x / MAP_CHUNK_DIMS);
    const int cy = (int) std::lround(dims.y / MAP_CHUNK_DIMS);
    ASSERT((float) cx * MAP_CHUNK_DIMS == dims.x);
    ASSERT((float) cy * MAP_CHUNK_DIMS == dims.y);
    params->rect  = { (float) -(cx / 2) * MAP_CHUNK_DIMS, (float) -(cy / 2) * MAP_CHUNK_DIMS,
                      (float) (cx - cx / 2) * MAP_CHUNK_DIMS, (float) (cy - cy / 2) * MAP_CHUNK_DIMS };
    params->flags = 3u << MAP_FLAGS_LEVEL_SHIFT | MAP_FLAG_SHADER_HIGH;
    memset(params->guid, 0, sizeof(params->guid));
}

bool MapParamsLoad (const wchar_t fileName[], unsigned bytes, const void * data, MapParams * params) {
    ASSERT(params);
    const uint8_t * p = (const uint8_t *) data;
    if (!p || bytes < MAP_PARAMS_BYTES || ReadU32(p) != MAP_PARAMS_SIGNATURE || p[4] != MAP_PARAMS_VERSION)
        return false;
    MapRect rect = { ReadF32(p + 5), ReadF32(p + 9), ReadF32(p + 13), ReadF32(p + 17) };
    if (!IsRectUsable(rect))
        return false;
    params->rect     = rect;
    uint32_t flags   = ReadU32(p + 21);
    unsigned level   = flags >> MAP_FLAGS_LEVEL_SHIFT;
    if (!level)
        level = 1;
    flags = (flags & ~(0xffu << MAP_FLAGS_LEVEL_SHIFT)) | level << MAP_FLAGS_LEVEL_SHIFT;
    if (level >= 3)
        flags |= MAP_FLAG_SHADER_HIGH;
    params->flags      = flags;
    const uint32_t key = MapParamsNameKey(fileName);
    for (unsigned i = 0; i < 4; ++i)
        params->guid[i] = ReadU32(p + 25 + 4 * i) ^ key;
    return true;
}

bool MapDepListRead (unsigned bytes, const void * data, MapDepList * list) {
    ASSERT(list);
    list->SetCount(0);
    const uint8_t * p = (const uint8_t *) data;
    if (!p || bytes < 5) {
        LogPrintf(LOG_ERROR, "MapPath: Invalid size");
        return false;
    }
    uint32_t signature = ReadU32(p);
    if (signature != MAP_DEPS_SIGNATURE && signature != MAP_DEPS_SIGNATURE_OLD) {
        LogPrintf(LOG_ERROR, "MapPath: Invalid signature (expected %x, found %x)", MAP_DEPS_SIGNATURE, signature);
        return false;
    }
    if (p[4] != MAP_DEPS_VERSION) {
        LogPrintf(LOG_ERROR, "MapPath: Invalid version (found %u, expected %u)", (unsigned) p[4],
                  (unsigned) MAP_DEPS_VERSION);
        return false;
    }
    wchar_t  name[MAP_DEPS_NAME_MAX + 2];
    unsigned length = 0;
    bool     valid  = true;
    for (unsigned at = 5; at + 1 < bytes; at += 2) {
        wchar_t unit = (wchar_t) (p[at] | p[at + 1] << 8);
        if (unit) {
            if (length <= MAP_DEPS_NAME_MAX)
                name[length] = unit;
            ++length;
            continue;
        }
        name[length <= MAP_DEPS_NAME_MAX ? length : MAP_DEPS_NAME_MAX + 1] = 0;
        valid = length && length <= MAP_DEPS_NAME_MAX;
        if (!valid)
            break;
        // A name that could open a file outside the archive or the game's
        // folder is refused alone; its slot stays so that later indexes
        // still name the files they were written for.
        const wchar_t * kept = name;
        if (!PathIsContained(name)) {
            LogBadName(name);
            kept   = MAP_DEPS_REFUSED;
            length = StrLen(MAP_DEPS_REFUSED);
        }
        for (unsigned i = 0; i <= length; ++i)
            list->Add(kept[i]);
        length = 0;
    }
    // A name cut off by the end of the chunk, or an odd byte left over.
    if (valid && (length || (bytes - 5) % 2)) {
        name[length <= MAP_DEPS_NAME_MAX ? length : MAP_DEPS_NAME_MAX + 1] = 0;
        valid = false;
    }
    if (!valid) {
        LogBadName(name);
        list->SetCount(0);
        return false;
    }
    if (list->Count())
        list->Add(0);
    return true;
}

void MapDepListWrite (const wchar_t names[], TArray<uint8_t> * out) {
    ASSERT(names && out);
    WriteU32(MAP_DEPS_SIGNATURE, out);
    out->Add(MAP_DEPS_VERSION);
    for (const wchar_t * name = names; *name; name += StrLen(name) + 1) {
        const unsigned length = StrLen(name);
        const bool pathValid  = length <= MAP_DEPS_NAME_MAX;
        ASSERT(pathValid);
        for (unsigned i = 0; i <= length; ++i) {
            out->Add((uint8_t) name[i]);
            out->Add((uint8_t) (name[i] >> 8));
        }
    }
}
