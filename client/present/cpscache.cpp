// The composite texture caches: one shared texture per texture file (and per
// half-resolution request), with stand-ins for full-resolution files that are
// still downloading made from their half-resolution companions; and one skin
// texture per monster class.

#include "client/present/cpslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/present/cps.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"

#include <unordered_map>

namespace {

constexpr uint32_t CPS_CACHE_KEY_HALF_RES = 0x80000000;

struct CpsCacheEntry {
    bool       substitute;
    HGrTexture texture;
};

std::unordered_map<uint32_t, CpsCacheEntry> s_fileTextures;
// The skin texture of a monster class, hue-shifted once for all its bodies.
std::unordered_map<unsigned, HGrTexture>    s_monsterTextures;

// The companion scaled to twice its size in level 0, its own levels below;
// null when the companion does not decode.
HGrTexture CpsCacheCreateSubstitute (uint32_t fileId) {
    ImgLevelChain source = nullptr;
    int           format = 0;
    Coord2u       dims   = {};
    unsigned      levels = 0;
    if (!GrImageLoad(CpsFilePath(fileId + 1).path, &source, nullptr, &format, &dims, &levels) || !source)
        return nullptr;
    const Coord2u full  = { dims.x * 2, dims.y * 2 };
    ImgLevelChain image = GrImageAlloc(format, full, levels + 1, nullptr);
    GrImageScale(image, nullptr, format, full, source, nullptr, format, dims, 1.0f);
    // The chain from level 1 on has the companion's dims and levels.
    GrImageBlt(ImgLevels(image) + 1, nullptr, format, source, nullptr, format, dims, levels, 0);
    GrImageFree(source);
    HGrTexture texture = GrTextureCreate(image, format, full, levels + 1, GR_TEXTURE_ENABLE_MODIFICATION);
    GrImageFree(image);
    return texture;
}

HGrTexture CpsCacheLoadFile (uint32_t fileId, unsigned flags, bool exists, bool * substitute) {
    *substitute = false;
    if (flags & CPS_CACHE_ALLOW_SUBSTITUTE) {
        if (flags & CPS_CACHE_HALF_RES) {
            // The full file with its top level dropped is the half size.
            HGrTexture texture = GrTextureLoad(CpsFilePath(fileId).path, GR_TEXTURE_ENABLE_MODIFICATION);
            GrTextureRemoveLevel(texture, true);
            return texture;
        }
        if (!exists) {
            if (HGrTexture texture = CpsCacheCreateSubstitute(fileId)) {
                *substitute = true;
                return texture;
            }
        }
    }
    const uint32_t loadId = (flags & 3) == CPS_CACHE_HALF_RES ? fileId + 1 : fileId;
    if (!exists)
        LogPrintf(LOG_ERROR, "Composite texture file %u missing.", loadId);
    return GrTextureLoad(CpsFilePath(loadId).path, GR_TEXTURE_ENABLE_MODIFICATION);
}

} // namespace

HGrTexture CpsCacheLoadTexture (uint32_t fileId, unsigned flags, bool * substitute) {
    ASSERT(fileId);
    ASSERT(substitute);
    const uint32_t key    = (flags & CPS_CACHE_HALF_RES) ? fileId | CPS_CACHE_KEY_HALF_RES : fileId;
    const uint32_t loadId = (flags & 3) == CPS_CACHE_HALF_RES ? fileId + 1 : fileId;
    const bool     exists = ArchiveFileExistsPath(nullptr, CpsFilePath(loadId).path);

    auto found = s_fileTextures.find(key);
    if (found != s_fileTextures.end()) {
        const CpsCacheEntry & entry = found->second;
        if (!entry.substitute || (flags & CPS_CACHE_HALF_RES) || !exists) {
            *substitute = entry.substitute;
            return (HGrTexture) HandleDuplicate(entry.texture);
        }
        HandleClose(entry.texture);
        s_fileTextures.erase(found);
    }
    CpsCacheEntry entry = {};
    entry.texture       = CpsCacheLoadFile(fileId, flags, exists, &entry.substitute);
    ASSERT(entry.texture);
    s_fileTextures.emplace(key, entry);
    *substitute = entry.substitute;
    return (HGrTexture) HandleDuplicate(entry.texture);
}

HGrTexture CpsCacheGetMonsterTexture (unsigned monsterClass) {
    auto found = s_monsterTextures.find(monsterClass);
    return found == s_monsterTextures.end() ? nullptr : (HGrTexture) HandleDuplicate(found->second);
}

void CpsCacheSetMonsterTexture (unsigned monsterClass, HGrTexture texture) {
    ASSERT(texture);
    HGrTexture & cached = s_monsterTextures[monsterClass];
    HandleCloseSafe(cached);
    cached = (HGrTexture) HandleDuplicate(texture);
}

void CpsCacheClear () {
    for (auto & [key, entry] : s_fileTextures)
        HandleClose(entry.texture);
    s_fileTextures.clear();
    for (auto & [monsterClass, texture] : s_monsterTextures)
        HandleClose(texture);
    s_monsterTextures.clear();
}

unsigned CpsCacheTextureCount () {
    return (unsigned) (s_fileTextures.size() + s_monsterTextures.size());
}
