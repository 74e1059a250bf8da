#pragma once
// The shader cache: every Direct3D vertex shader of a device, served by key.
// A generated key is written by the vs_1_1 generator (dx9vs.h) on its first
// request and reduced when Direct3D refuses the program.

#include <cstdint>

#include <windows.h>
#include <d3d9.h>

#include "base/rtl/array.h"

namespace IDx9 { struct DxShaderCache; }

// Where the cache creates vertex shaders; tests wrap the real call to refuse.
using Dx9CreateVertexShaderFn = HRESULT (*)(IDirect3DDevice9 * device, const DWORD tokens[],
                                            IDirect3DVertexShader9 ** shader);

constexpr uint32_t DX9_VS_GENERATED = 0xFFFFFFFF;

IDx9::DxShaderCache * Dx9ShaderCacheCreate (IDirect3DDevice9 * device);
void                  Dx9ShaderCacheDestroy (IDx9::DxShaderCache * cache);
void                  Dx9ShaderCacheSetCreateVertexShader (IDx9::DxShaderCache * cache, Dx9CreateVertexShaderFn create);

// The shader of a key (null when every reduction was refused) and, through
// map, its constant pairs {constant id, first register | count << 16}.
IDirect3DVertexShader9 * Dx9ShaderCacheGetVertexShader (IDx9::DxShaderCache * cache, const TArray<uint32_t> ** map,
                                                        uint32_t vertexShaderId, uint32_t features, uint32_t fvf,
                                                        unsigned texGenCount, const uint32_t texGen[],
                                                        unsigned boneCount);
