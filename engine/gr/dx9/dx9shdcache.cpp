// The shader cache. Keys are hashed with a few XORs and compared field by
// field, so a hit allocates nothing; the generator and Direct3D run only on
// a miss. Precompiled programs are kept once per content, so materials that
// share a program share one Direct3D object.

#include "engine/gr/dx9/dx9shd.h"

#include <algorithm>

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/hash.h"
#include "base/rtl/log.h"
#include "engine/gr/dx9/dx9local.h"
#include "engine/gr/dx9/dx9shdrec.h"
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

// Destroying an entry unlinks it from the key table and from its program.
struct DxVsEntry : DxVsKey {
    TArray<uint32_t>         constMap{64};
    IDirect3DVertexShader9 * shader = nullptr;
    TLink                    dataLink;
    THashLink                hashLink;

    explicit DxVsEntry (const DxVsKey & key) : DxVsKey(key) {}
    ~DxVsEntry () {
        if (shader)
            shader->Release();
    }
};

struct DxShaderDataKey {
    uint32_t            contentHash;
    Dx9ShaderRecordView view;

    uint32_t GetHash () const { return contentHash; }
    bool operator== (const DxShaderDataKey & other) const { return Dx9ShaderRecordEqual(view, other.view); }
};

// A registered program: a private copy of its record, whose view is rebased
// onto the copy.
struct DxShaderData : RefObject, DxShaderDataKey {
    uint8_t * data;
    uint32_t  id;
    uint32_t  isPixelShader;
    THashLink tableLink;

    DxShaderData (const DxShaderDataKey & key, uint32_t id, bool isPixelShader)
    : DxShaderDataKey(key), data((uint8_t *) MEM_DUP(key.view.record, key.view.bytes)), id(id),
      isPixelShader(isPixelShader) {
        view.record = data;
    }
    ~DxShaderData () override { MemFree(data); }
};

struct DxPixelShaderData : DxShaderData {
    TArray<uint32_t>        constMap{64};
    IDirect3DPixelShader9 * shader   = nullptr;
    bool                    mapBuilt = false;

    using DxShaderData::DxShaderData;
    ~DxPixelShaderData () override {
        if (shader)
            shader->Release();
    }
};

struct DxVertexShaderData : DxShaderData {
    TList<DxVsEntry> entries{&DxVsEntry::dataLink};
    bool             fogDirective = false;  // one shader per haze mode

    using DxShaderData::DxShaderData;
};

using DxShaderDataTable = THash<DxShaderData, DxShaderDataKey>;

struct DxShaderCache {
    TArray<uint32_t>          tokens{64};
    TArray<uint32_t>          expanded{64};
    IDirect3DDevice9 *        device = nullptr;
    THash<DxVsEntry, DxVsKey> vsTable{&DxVsEntry::hashLink};
    TArray<DxShaderData *>    m_shaderData{64};
    TArray<uint32_t>          freeIds{64};
    DxShaderDataTable         pixelDataTable{&DxShaderData::tableLink};
    DxShaderDataTable         vertexDataTable{&DxShaderData::tableLink};
    Dx9CreateVertexShaderFn   createVertexShader = nullptr;
    Dx9CreatePixelShaderFn    createPixelShader  = nullptr;

    ~DxShaderCache ();
    uint32_t                 AddData (const Dx9ShaderRecordView & record);
    void                     ReleaseData (uint32_t id);
    IDirect3DPixelShader9 *  GetPixelShader (const TArray<uint32_t> ** map, uint32_t pixelShaderId);
    IDirect3DVertexShader9 * GetPrecompiled (DxVsEntry * entry, uint32_t vertexShaderId);
    IDirect3DVertexShader9 * GetGenerated (DxVsEntry * entry, unsigned boneCount);
    // Direct3D wants the program aligned; the record may not be.
    const DWORD *            CopyTokens (const Dx9ShaderRecordView & view);
};

} // namespace IDx9

using namespace IDx9;

namespace {

HRESULT ShdCacheCreateVertexShader (IDirect3DDevice9 * device, const DWORD tokens[], IDirect3DVertexShader9 ** shader) {
    return device->CreateVertexShader(tokens, shader);
}

HRESULT ShdCacheCreatePixelShader (IDirect3DDevice9 * device, const DWORD tokens[], IDirect3DPixelShader9 ** shader) {
    return device->CreatePixelShader(tokens, shader);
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

// Pairs {constant id, register word} in record order.
void ShdCacheAddRecordPairs (TArray<uint32_t> * map, const Dx9ShaderRecordView & view) {
    for (unsigned i = 0; i < view.constCount; ++i) {
        const char * name = Dx9ShaderRecordName(view, i);
        uint32_t     word = Dx9ShaderRecordRegister(view, i);
        uint32_t     id   = Dx9ConstSlotFromName(name);
        if (id == DX9_CONST_MATERIAL)
            id += Dx9Callbacks().GrMatConstRegister(name, word >> 16);
        map->Add(id);
        map->Add(word);
    }
}

// One past the last register the record's constants name.
unsigned ShdCacheRecordConstTop (const Dx9ShaderRecordView & view) {
    unsigned top = 0;
    for (unsigned i = 0; i < view.constCount; ++i) {
        uint32_t word = Dx9ShaderRecordRegister(view, i);
        top           = std::max(top, (word & 0xFFFF) + (word >> 16));
    }
    return top;
}

void ShdCacheSortMap (TArray<uint32_t> * map) {
    uint32_t * pairs = map->Ptr();
    for (unsigned i = 2; i < map->Count(); i += 2) {
        uint32_t id = pairs[i], word = pairs[i + 1];
        unsigned at = i;
        for (; at && pairs[at - 2] > id; at -= 2) {
            pairs[at]     = pairs[at - 2];
            pairs[at + 1] = pairs[at - 1];
        }
        pairs[at]     = id;
        pairs[at + 1] = word;
    }
}

} // namespace

DxShaderCache::~DxShaderCache () {
    while (DxVsEntry * entry = vsTable.Head())
        delete entry;
    // A data object still registered asserts in its destructor.
    while (DxShaderData * data = pixelDataTable.Head())
        delete data;
    while (DxShaderData * data = vertexDataTable.Head())
        delete data;
}

const DWORD * DxShaderCache::CopyTokens (const Dx9ShaderRecordView & view) {
    tokens.SetCount(view.tokenCount);
    for (unsigned i = 0; i < view.tokenCount; ++i)
        tokens[i] = Dx9ShaderRecordToken(view, i);
    return (const DWORD *) tokens.Ptr();
}

uint32_t DxShaderCache::AddData (const Dx9ShaderRecordView & record) {
    bool              isPixel = Dx9ShaderRecordIsPixel(record);
    DxShaderDataTable & table = isPixel ? pixelDataTable : vertexDataTable;
    DxShaderDataKey   key     = { Dx9ShaderRecordHash(record), record };
    DxShaderData *    data    = table.Find(key);
    if (!data) {
        uint32_t id = freeIds.Count() ? freeIds.Pop() : m_shaderData.Count();
        if (id >= m_shaderData.Count()) {
            unsigned first = m_shaderData.Count();
            m_shaderData.SetCount(id + 1);
            for (unsigned i = first; i <= id; ++i)
                m_shaderData[i] = nullptr;
        }
        if (isPixel)
            data = new DxPixelShaderData(key, id, true);
        else {
            auto * vsData         = new DxVertexShaderData(key, id, false);
            CopyTokens(vsData->view);
            vsData->fogDirective = Dx9ShaderHasFogDirective(tokens.Ptr(), tokens.Count());
            data                 = vsData;
        }
        m_shaderData[id] = data;
        table.Add(data, key.contentHash);
    }
    data->AddRef();
    return data->id;
}

void DxShaderCache::ReleaseData (uint32_t id) {
    ASSERT(id < m_shaderData.Count());
    DxShaderData * data = m_shaderData[id];
    ASSERT(data);
    if (data->RefCount() == 1) {
        m_shaderData[id] = nullptr;
        freeIds.Add(id);
        if (!data->isPixelShader) {
            TList<DxVsEntry> & entries = static_cast<DxVertexShaderData *>(data)->entries;
            while (DxVsEntry * entry = entries.Head())
                delete entry;
        }
    }
    data->Release();
}

IDirect3DPixelShader9 * DxShaderCache::GetPixelShader (const TArray<uint32_t> ** map, uint32_t pixelShaderId) {
    ASSERT(pixelShaderId < m_shaderData.Count());
    DxShaderData * ptr = m_shaderData[pixelShaderId];
    ASSERT(ptr);
    ASSERT(ptr->id == pixelShaderId);
    ASSERT(ptr->isPixelShader);
    DxPixelShaderData * data = static_cast<DxPixelShaderData *>(ptr);
    if (!data->shader) {
        if (!data->mapBuilt) {
            ShdCacheAddRecordPairs(&data->constMap, data->view);
            ShdCacheSortMap(&data->constMap);
            data->mapBuilt = true;
        }
        if (FAILED(createPixelShader(device, CopyTokens(data->view), &data->shader)))
            data->shader = nullptr;
    }
    *map = &data->constMap;
    return data->shader;
}

IDirect3DVertexShader9 * DxShaderCache::GetPrecompiled (DxVsEntry * entry, uint32_t vertexShaderId) {
    DxShaderData * data = vertexShaderId < m_shaderData.Count() ? m_shaderData[vertexShaderId] : nullptr;
    ASSERT(data);
    ASSERT(data->id == vertexShaderId);
    const DxShaderData * vsData = data;
    ASSERT(!vsData->isPixelShader);
    auto * vertexData = static_cast<DxVertexShaderData *>(data);
    vertexData->entries.LinkTail(entry);
    ShdCacheAddRecordPairs(&entry->constMap, data->view);
    const DWORD * program = CopyTokens(data->view);
    if (vertexData->fogDirective) {
        uint32_t haze = (entry->features & VS_FEATURE_HAZE_MASK) >> VS_FEATURE_HAZE_SHIFT;
        if (!Dx9ShaderExpandFog(&expanded, &entry->constMap, tokens.Ptr(), tokens.Count(),
                                ShdCacheRecordConstTop(data->view), haze)) {
            entry->constMap.SetCount(0);
            LogPrintf(2, "Precompiled vertex program %u refused.\n", vertexShaderId);
            return nullptr;
        }
        program = (const DWORD *) expanded.Ptr();
    }
    ShdCacheSortMap(&entry->constMap);
    // The program comes from downloaded material data: a refusal is that
    // material's fault, and the draw code falls back without a shader.
    HRESULT result = createVertexShader(device, program, &entry->shader);
    if (FAILED(result)) {
        entry->shader = nullptr;
        LogPrintf(2, "Precompiled vertex program %u refused, result = 0x%x.\n", vertexShaderId, (unsigned) result);
    }
    return entry->shader;
}

// The entry keeps the key asked for, so a reduction is paid once per key.
IDirect3DVertexShader9 * DxShaderCache::GetGenerated (DxVsEntry * entry, unsigned boneCount) {
    for (uint32_t working = entry->features;;) {
        tokens.SetCount(0);
        entry->constMap.SetCount(0);
        if (Dx9ShaderGenVertex(&tokens, &entry->constMap, working, entry->fvf, entry->texGenCount, entry->texGen,
                               boneCount)
            && SUCCEEDED(createVertexShader(device, (const DWORD *) tokens.Ptr(), &entry->shader)))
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

DxShaderCache * Dx9ShaderCacheCreate (IDirect3DDevice9 * device) {
    DxShaderCache * cache = new DxShaderCache;
    cache->device             = device;
    cache->createVertexShader = ShdCacheCreateVertexShader;
    cache->createPixelShader  = ShdCacheCreatePixelShader;
    return cache;
}

void Dx9ShaderCacheDestroy (DxShaderCache * cache) {
    delete cache;
}

void Dx9ShaderCacheSetCreateVertexShader (DxShaderCache * cache, Dx9CreateVertexShaderFn create) {
    cache->createVertexShader = create ? create : ShdCacheCreateVertexShader;
}

void Dx9ShaderCacheSetCreatePixelShader (DxShaderCache * cache, Dx9CreatePixelShaderFn create) {
    cache->createPixelShader = create ? create : ShdCacheCreatePixelShader;
}

uint32_t Dx9ShaderCacheAddData (DxShaderCache * cache, const void * shader, size_t bytes) {
    ASSERT(shader);
    Dx9ShaderRecordView record;
    if (!Dx9ShaderRecordParse(shader, bytes, &record))
        return DX9_SHADER_ID_NONE;
    return cache->AddData(record);
}

void Dx9ShaderCacheReleaseData (DxShaderCache * cache, uint32_t id) {
    cache->ReleaseData(id);
}

IDirect3DPixelShader9 * Dx9ShaderCacheGetPixelShader (DxShaderCache * cache, const TArray<uint32_t> ** map,
                                                      uint32_t pixelShaderId) {
    return cache->GetPixelShader(map, pixelShaderId);
}

IDirect3DVertexShader9 * Dx9ShaderCacheGetVertexShader (DxShaderCache * cache, const TArray<uint32_t> ** map,
                                                        uint32_t vertexShaderId, uint32_t features, uint32_t fvf,
                                                        unsigned texGenCount, const uint32_t texGen[],
                                                        unsigned boneCount) {
    DxVsKey key = {};
    key.vertexShaderId = vertexShaderId;
    if (vertexShaderId != DX9_VS_GENERATED) {
        DxShaderData * data = vertexShaderId < cache->m_shaderData.Count() ? cache->m_shaderData[vertexShaderId] : nullptr;
        if (data && !data->isPixelShader && static_cast<DxVertexShaderData *>(data)->fogDirective)
            key.features = features & VS_FEATURE_HAZE_MASK;
    }
    else {
        ASSERT(texGenCount < arrsize(key.texGen));
        key.features    = features;
        key.fvf         = fvf;
        key.texGenCount = texGenCount;
        for (unsigned i = 0; i < texGenCount; ++i)
            key.texGen[i] = texGen[i];
    }
    DxVsEntry * entry = cache->vsTable.Find(key);
    if (!entry) {
        entry = new DxVsEntry(key);
        cache->vsTable.Add(entry, key.GetHash());
        if (vertexShaderId == DX9_VS_GENERATED)
            cache->GetGenerated(entry, boneCount);
        else
            cache->GetPrecompiled(entry, vertexShaderId);
    }
    *map = &entry->constMap;
    return entry->shader;
}
