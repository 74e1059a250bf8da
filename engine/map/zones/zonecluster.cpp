// The groundcover table and atlas of a zone map: every level-0 model's
// cluster geoset, its place in the atlas as two texture rows, and its
// cluster flags, made once after import.

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "engine/gr/img/img.h"
#include "engine/gr/grvert.h"
#include "engine/model/mdlcluster.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned ZONE_DXT_BLOCK_BYTES = 16;

// A model without a geoset: a vertical quad 32 wide and 32 high.
HGrGeoset PlaceholderGeoset () {
    struct Vertex {
        float position[3], normal[3], uv[2];
    };
    static const Vertex   s_vertices[4] = {
        { { -16, 0, 0 }, { 0, 0, -1 }, { 0, 1 } },
        { { -16, 0, -32 }, { 0, 0, -1 }, { 0, 0 } },
        { { 16, 0, 0 }, { 0, 0, -1 }, { 1, 1 } },
        { { 16, 0, -32 }, { 0, 0, -1 }, { 1, 0 } },
    };
    static const uint16_t s_indices[6] = { 0, 1, 2, 2, 1, 3 };
    return GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORD0, s_vertices, 6, s_indices, 0);
}

// Opaque white DXT3: alpha all ones, colour 0 white, colour 1 black, indexes 0.
HGrTexture PlaceholderTexture (Coord2u size) {
    static const uint8_t s_block[ZONE_DXT_BLOCK_BYTES] = { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                           0xff, 0xff, 0x00, 0x00, 0, 0, 0, 0 };
    ImgLevelChain  bits   = ImgAlloc(GR_FORMAT_DXT3, size, 1, nullptr);
    const unsigned blocks = (size.x / 4) * (size.y / 4);
    for (unsigned i = 0; i < blocks; ++i)
        memcpy(ImgLevels(bits)[0] + i * ZONE_DXT_BLOCK_BYTES, s_block, ZONE_DXT_BLOCK_BYTES);
    // The smaller levels are generated: the atlas takes a blit of each.
    return GrTextureCreate(bits, GR_FORMAT_DXT3, size, 1, GR_TEXTURE_TRANSFER_OWNERSHIP);
}

// The level-0 file names of the definitions in use, in id order, each once.
std::vector<const wchar_t *> GatherNames (Zones * zones) {
    std::vector<const wchar_t *> names;
    for (ZoneDef * def : zones->m_defArray) {
        if (!def || !def->refCount)
            continue;
        for (const ZoneLayer & layer : def->layers) {
            if (layer.mipLevel != 0)
                continue;
            for (unsigned f = 0; f < layer.fileCount; ++f) {
                const wchar_t * name = layer.files[f].name;
                bool            seen = false;
                for (const wchar_t * known : names)
                    seen = seen || !StrCmpI(known, name);
                if (!seen)
                    names.push_back(name);
            }
        }
    }
    return names;
}

} // namespace

bool ZoneGroundcoverNamesKnown (Zones * zones) {
    for (const wchar_t * name : GatherNames(zones)) {
        if (!ZoneGroundcoverFind(zones, name)) {
            LogPrintfW(LOG_ERROR, L"Zones: groundcover '%s' has no texture size", name);
            return false;
        }
    }
    return true;
}

void ZoneClusterInit (Zones * zones) {
    ZoneMap * map = &zones->map;
    ASSERT(!map->groundcoverReady);
    map->groundcoverReady                    = true;
    const std::vector<const wchar_t *> names = GatherNames(zones);
    const unsigned                     count = (unsigned) names.size();
    if (!count)
        return;
    std::vector<Coord2u> nameSizes(count);
    for (unsigned i = 0; i < count; ++i) {
        const ZoneGroundcoverModel * model = ZoneGroundcoverFind(zones, names[i]);
        ASSERT(model);
        nameSizes[i] = { model->width, model->height };
    }

    std::vector<HGrGeoset>  geosets(count);
    std::vector<unsigned>   texIndices(count);
    std::vector<HGrTexture> textures(count);
    std::vector<uint32_t>   flags(count);
    unsigned                texCount = 0;
    ModelGetClusterInfo(count, names.data(), geosets.data(), &texCount, texIndices.data(), textures.data(),
                        flags.data());
    for (unsigned i = 0; i < count; ++i) {
        if (geosets[i])
            continue;
        ASSERT(texCount < count);
        geosets[i]    = PlaceholderGeoset();
        textures[texCount] = PlaceholderTexture(nameSizes[i]);
        texIndices[i] = texCount++;
        flags[i]      = 0;
    }
    // A texture takes the size of the last name that uses it.
    std::vector<Coord2u> texSizes(texCount, ZoneAtlasClassSize(0)), places(texCount);
    for (unsigned i = 0; i < count; ++i) {
        ASSERT(texIndices[i] < texCount);
        texSizes[texIndices[i]] = nameSizes[i];
    }
    Coord2u atlasSize;
    ZoneAtlasPack(texCount, texSizes.data(), places.data(), &atlasSize);
    map->atlas = GrTextureCreateEmpty(GR_FORMAT_DXT3, atlasSize, 0, GR_TEXTURE_ENABLE_MODIFICATION);
    for (unsigned t = 0; t < texCount; ++t) {
        GrTextureBltAll(map->atlas, places[t], textures[t], 0);
        HandleCloseSafe(textures[t]);
    }

    map->groundcoverTable.SetCount(count + 1);
    map->groundcoverTable[0] = {};
    for (unsigned i = 0; i < count; ++i) {
        const Coord2u &        size  = texSizes[texIndices[i]];
        const Coord2u &        place = places[texIndices[i]];
        const float            w = (float) atlasSize.x, h = (float) atlasSize.y;
        ZoneGroundcoverEntry & entry = map->groundcoverTable[i + 1];
        entry.geoset = geosets[i];
        entry.flags  = flags[i];
        entry.texRows[0][0] = (float) size.x / w;
        entry.texRows[0][1] = 0;
        entry.texRows[0][2] = (float) place.x / w;
        entry.texRows[1][0] = 0;
        entry.texRows[1][1] = (float) size.y / h;
        entry.texRows[1][2] = (float) place.y / h;
    }
}

void ZoneClustersRelease (ZoneMap * map) {
    for (ZoneCluster & cluster : map->clusters) {
        HandleCloseSafe(cluster.model);
        cluster.model = nullptr;
    }
    for (ZoneGroundcoverEntry & entry : map->groundcoverTable)
        HandleCloseSafe(entry.geoset);
    map->groundcoverTable.SetCount(0);
    HandleCloseSafe(map->atlas);
    map->atlas = nullptr;
    ZoneClusterScratchFree();
}
