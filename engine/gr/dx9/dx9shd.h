#pragma once
// The shader cache: every Direct3D vertex and pixel shader of a device.
// Precompiled programs of materials are registered once by content and get
// small ids with reference counts; pixel shaders are served by id, vertex
// shaders by key. A generated key is written by the vs_1_1 generator
// (dx9vs.h) on its first request and reduced when Direct3D refuses it.

#include <cstddef>
#include <cstdint>

#include <windows.h>
#include <d3d9.h>

#include "base/rtl/array.h"

namespace IDx9 { struct DxShaderCache; }

// Where the cache creates shaders; tests wrap the real calls to refuse.
using Dx9CreateVertexShaderFn = HRESULT (*)(IDirect3DDevice9 * device, const DWORD tokens[],
                                            IDirect3DVertexShader9 ** shader);
using Dx9CreatePixelShaderFn  = HRESULT (*)(IDirect3DDevice9 * device, const DWORD tokens[],
                                            IDirect3DPixelShader9 ** shader);

constexpr uint32_t DX9_VS_GENERATED   = 0xFFFFFFFF;
constexpr uint32_t DX9_SHADER_ID_NONE = 0xFFFFFFFF;

IDx9::DxShaderCache * Dx9ShaderCacheCreate (IDirect3DDevice9 * device);
// Every registration must have been released before.
void                  Dx9ShaderCacheDestroy (IDx9::DxShaderCache * cache);
void                  Dx9ShaderCacheSetCreateVertexShader (IDx9::DxShaderCache * cache, Dx9CreateVertexShaderFn create);
void                  Dx9ShaderCacheSetCreatePixelShader (IDx9::DxShaderCache * cache, Dx9CreatePixelShaderFn create);

// Registers a shader record (dx9shdrec.h) that lies within bytes and adds a
// reference: the id of an equal record already registered, else a new id
// (the last one freed first). DX9_SHADER_ID_NONE when the record is malformed.
uint32_t Dx9ShaderCacheAddData (IDx9::DxShaderCache * cache, const void * shader, size_t bytes);
// Drops a reference; the last one frees the id and, for a vertex program,
// the vertex shaders made from it.
void     Dx9ShaderCacheReleaseData (IDx9::DxShaderCache * cache, uint32_t id);

// The pixel shader of a registered id, created on first use (null while
// Direct3D refuses it; each request tries again), and through map its
// constant pairs {constant id, first register | count << 16}, sorted by id.
IDirect3DPixelShader9 * Dx9ShaderCacheGetPixelShader (IDx9::DxShaderCache * cache, const TArray<uint32_t> ** map,
                                                      uint32_t pixelShaderId);

// The shader of a key and, through map, its constant pairs. A registered
// vertexShaderId names the key alone; DX9_VS_GENERATED asks the generator.
// Null when Direct3D refused a precompiled program or every reduction of a
// generated one.
IDirect3DVertexShader9 * Dx9ShaderCacheGetVertexShader (IDx9::DxShaderCache * cache, const TArray<uint32_t> ** map,
                                                        uint32_t vertexShaderId, uint32_t features, uint32_t fvf,
                                                        unsigned texGenCount, const uint32_t texGen[],
                                                        unsigned boneCount);
