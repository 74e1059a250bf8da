#pragma once
// Reading a material's shader set ("DX9S", grkmat.h) for the precompiled
// material shaders: the technique that suits the device and the quality
// level, and each of its passes as a plain record. The set must have passed
// KmatValidateShaderSet; every value that would reach an assertion later
// (block layouts, sampler counts, generation words) is checked here. Nothing
// here needs Direct3D: the fuzz build compiles this file natively.

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/gr/grkmat.h"

constexpr unsigned DX9_SHBIN_NONE         = 0xFFFFFFFF;
constexpr unsigned DX9_SHBIN_MAX_SAMPLERS = 7;  // the device context keeps state for seven stages

// What the material adds to its set.
struct Dx9ShbinMaterial {
    uint32_t         flags;       // 4, 8, 0x10 force a cull mode; 0x1000 half-intensity lighting
    unsigned         wordCount;   // the material's generation words
    const uint32_t * words;
    unsigned         anisotropy;  // forced level: 0, 4, 8 or 16
};

// Whether a packed render or sampler block can be applied and put back.
using Dx9ShbinBlockCheck = bool (*)(unsigned count, const uint32_t words[]);

struct Dx9ShbinPassData {
    uint32_t         cullMode      = 1;  // Direct3D: 1 none, 2 clockwise, 3 counter-clockwise
    uint32_t         flags         = 0;  // the pass's second flags
    uint32_t         lightingFlags = 0;  // bits 8 and up of the vertex-shader key, shifted down
    unsigned         samplerCount  = 0;
    uint32_t         layers[DX9_SHBIN_MAX_SAMPLERS] = {};
    unsigned         texGenCount   = 0;
    uint32_t         texGen[KMAT_PASS_STAGES_MAX] = {};
    uint32_t         materialWords[KMAT_PASS_STAGES_MAX] = {};
    unsigned         pixelShader   = 0;               // position of its shader record in the set
    unsigned         vertexShader  = DX9_SHBIN_NONE;  // likewise; none for a generated one
    TArray<uint32_t> renderStates{ 16 };
    TArray<uint32_t> samplerWords{ 16 };  // the count, the block position of each sampler, the blocks
};

// The chosen technique's index, or DX9_SHBIN_NONE at quality 0 or when the
// device runs none. *oddName tells that a name outside the h, m, l classes
// chose its technique at once.
unsigned Dx9ShbinChooseTechnique (KmatView set, unsigned quality, uint32_t pixelVersion, uint32_t vertexVersion,
                                  bool * oddName);
unsigned Dx9ShbinPassCount (KmatView set, unsigned technique);
// False when the pass cannot be used as it is, its tags included.
bool     Dx9ShbinReadPass (KmatView set, unsigned technique, unsigned pass, const Dx9ShbinMaterial & material,
                           Dx9ShbinBlockCheck renderCheck, Dx9ShbinBlockCheck samplerCheck, Dx9ShbinPassData * out);
