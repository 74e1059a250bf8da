// Vertex programs generated per second for a mix of keys, and shader-cache
// hits per second once those keys are cached. Direct3D is left out: the
// cache's create call only records success, so the figures are ours alone.

#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9vs.h"

#include <chrono>
#include <cstdio>

namespace {

struct BenchKey { uint32_t features, fvf; unsigned count; uint32_t texGen[4]; };

const BenchKey KEYS[] = {
    { 0x80, 0x2, 0, {} },
    { 0x100 | 0x40 | 2, 0x112, 1, { 0 } },
    { 0x100 | 0x200 | 2 | 1 << 3, 0x212, 2, { 0, 1 } },
    { 0x100 | 0x800 | 1, 0x12, 2, { 0x2228, 0x38 } },
    { 0x100 | 0x80 | 1, 6 | 0x1000 | 0x10, 0, {} },
    { 0x100 | 1, 0x112 | 0x40000, 3, { 0x1A, 0x19, 0 } },
};
constexpr unsigned ROUNDS = 20000;

HRESULT BenchCreate (IDirect3DDevice9 *, const DWORD[], IDirect3DVertexShader9 ** shader) {
    *shader = nullptr;
    return S_OK;
}

double Seconds (std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main () {
    TArray<uint32_t> tokens, map;
    auto start = std::chrono::steady_clock::now();
    unsigned programs = 0;
    for (unsigned round = 0; round < ROUNDS; ++round) {
        for (const BenchKey & key : KEYS) {
            map.SetCount(0);
            programs += Dx9ShaderGenVertex(&tokens, &map, key.features, key.fvf, key.count, key.texGen, 20);
        }
    }
    printf("generated programs: %.0f per second\n", programs / Seconds(start));

    IDx9::DxShaderCache * cache = Dx9ShaderCacheCreate(nullptr);
    Dx9ShaderCacheSetCreateVertexShader(cache, BenchCreate);
    const TArray<uint32_t> * constMap;
    for (const BenchKey & key : KEYS)
        Dx9ShaderCacheGetVertexShader(cache, &constMap, DX9_VS_GENERATED, key.features, key.fvf, key.count, key.texGen, 20);
    start = std::chrono::steady_clock::now();
    unsigned hits = 0;
    for (unsigned round = 0; round < ROUNDS * 50; ++round) {
        for (const BenchKey & key : KEYS) {
            Dx9ShaderCacheGetVertexShader(cache, &constMap, DX9_VS_GENERATED, key.features, key.fvf, key.count, key.texGen, 20);
            hits += constMap->Count() != 0;
        }
    }
    printf("cache hits: %.0f per second\n", hits / Seconds(start));
    Dx9ShaderCacheDestroy(cache);
    return 0;
}
