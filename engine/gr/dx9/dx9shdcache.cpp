// The shader cache's vertex-shader table. Keys are hashed with a few XORs
// and compared field by field, so a hit allocates nothing; the generator and
// Direct3D run only on a miss.

#include "engine/gr/dx9/dx9shd.h"

#include "base/rtl/error.h"
#include "base/rtl/hash.h"
#include "base/rtl/log.h"
#include "engine/gr/dx9/dx9vs.h"

namespace IDx9 {

struct DxVsKey {
    uint32_t features;
    uint32_t fvf;
    uint32_t vertexShaderId;
    uint32_t texGenCount;
    uint32_t texGen[VS_MAX_TEXGEN];

    uint32_t GetHash () const {
        uint32_t hash = vertexShaderId ^ fvf ^ features;
        for (unsigned i = 0; i < texGenCount; ++i)
            hash ^= texGen[i];
        return hash;
    }
    bool operator== (const DxVsKey & other) const {
        if (features != other.features || fvf != other.fvf || vertexShaderId != other.vertexShaderId
            || texGenCount != other.texGenCount)
            return false;
        for (unsigned i = 0; i < texGenCount; ++i)
            if (texGen[i] != other.texGen[i])
                return false;
        return true;
    }
};

struct DxVsEntry : DxVsKey {
    TArray<uint32_t>         constMap{64};
    IDirect3DVertexShader9 * shader = nullptr;
    THashLink                hashLink;

    explicit DxVsEntry (const DxVsKey & key) : DxVsKey(key) {}
    ~DxVsEntry () {
        if (shader)
            shader->Release();
    }
};

struct DxShaderCache {
    TArray<uint32_t>               tokens{64};
    IDirect3DDevice9 *             device;
    THash<DxVsEntry, DxVsKey>      vsTable{&DxVsEntry::hashLink};
    Dx9CreateVertexShaderFn        createVertexShader;
};

} // namespace IDx9

using namespace IDx9;

namespace {

HRESULT ShdCacheCreateVertexShader (IDirect3DDevice9 * device, const DWORD tokens[], IDirect3DVertexShader9 ** shader) {
    return device->CreateVertexShader(tokens, shader);
}

// Fewer point lights, then fewer directional lights, then no haze; false
// when nothing is left to reduce.
bool ShdCacheReduce (uint32_t * features) {
    if (*features & VS_FEATURE_PT_LIGHT_MASK)
        *features -= 1u << VS_FEATURE_PT_LIGHT_SHIFT;
    else if (*features & VS_FEATURE_DIR_LIGHT_MASK)
        *features -= 1;
    else if (((*features & VS_FEATURE_HAZE_MASK) >> VS_FEATURE_HAZE_SHIFT) == VS_HAZE_NONE)
        return false;
    else
        *features = (*features & ~0x7Fu) | 0x80;
    return true;
}

} // namespace

DxShaderCache * Dx9ShaderCacheCreate (IDirect3DDevice9 * device) {
    DxShaderCache * cache = new DxShaderCache;
    cache->device             = device;
    cache->createVertexShader = ShdCacheCreateVertexShader;
    return cache;
}

void Dx9ShaderCacheDestroy (DxShaderCache * cache) {
    if (!cache)
        return;
    while (DxVsEntry * entry = cache->vsTable.Head()) {
        cache->vsTable.Remove(entry);
        delete entry;
    }
    delete cache;
}

void Dx9ShaderCacheSetCreateVertexShader (DxShaderCache * cache, Dx9CreateVertexShaderFn create) {
    cache->createVertexShader = create ? create : ShdCacheCreateVertexShader;
}

IDirect3DVertexShader9 * Dx9ShaderCacheGetVertexShader (DxShaderCache * cache, const TArray<uint32_t> ** map,
                                                        uint32_t vertexShaderId, uint32_t features, uint32_t fvf,
                                                        unsigned texGenCount, const uint32_t texGen[],
                                                        unsigned boneCount) {
    DxVsKey key = {};
    key.vertexShaderId = vertexShaderId;
    if (vertexShaderId == DX9_VS_GENERATED) {
        ASSERT(texGenCount < arrsize(key.texGen));
        key.features    = features;
        key.fvf         = fvf;
        key.texGenCount = texGenCount;
        for (unsigned i = 0; i < texGenCount; ++i)
            key.texGen[i] = texGen[i];
    }
    if (DxVsEntry * entry = cache->vsTable.Find(key)) {
        *map = &entry->constMap;
        return entry->shader;
    }

    DxVsEntry * entry = new DxVsEntry(key);
    cache->vsTable.Add(entry, key.GetHash());
    *map = &entry->constMap;
    // Precompiled material programs are not registered here yet: such a key
    // keeps a null shader and the material falls back.
    if (vertexShaderId != DX9_VS_GENERATED)
        return nullptr;

    // The entry keeps the key asked for, so a reduction is paid once per key.
    for (uint32_t working = features;;) {
        cache->tokens.SetCount(0);
        entry->constMap.SetCount(0);
        if (Dx9ShaderGenVertex(&cache->tokens, &entry->constMap, working, fvf, texGenCount, key.texGen, boneCount)
            && SUCCEEDED(cache->createVertexShader(cache->device, (const DWORD *) cache->tokens.Ptr(), &entry->shader)))
            break;
        entry->shader = nullptr;
        LogPrintf(2, "Failed to create vertex shader, reducing complexity.\n");
        if (!ShdCacheReduce(&working)) {
            entry->constMap.SetCount(0);
            break;
        }
    }
    return entry->shader;
}
