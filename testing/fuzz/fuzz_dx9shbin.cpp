// Shader sets of material data: a set the check accepts has every pass of
// every technique read, at every quality level, without reading outside it;
// what the reader hands on stays within its own limits.

#include "engine/gr/dx9/dx9shbinread.h"
#include "testing/fuzz/fuzzinput.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

namespace {

// The layouts of the state blocks: the back end's own checks also refuse
// states without a default, which needs its Direct3D tables.
bool FuzzShbinRenderBlock (unsigned count, const uint32_t words[]) {
    return count >= 2 && count == 2 + (unsigned) (std::popcount(words[0]) + std::popcount(words[1]));
}

bool FuzzShbinSamplerBlock (unsigned count, const uint32_t words[]) {
    return count >= 1 && count == 1 + (unsigned) std::popcount(words[0]);
}

} // namespace

// Input: u8 quality, u16 pixel and vertex versions, u8 anisotropy level,
// u32 material flags, two material words, then the set's payload.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput input(data, size);
    unsigned  quality       = input.U8() & 3;
    uint32_t  pixelVersion  = input.U16();
    uint32_t  vertexVersion = input.U16();
    const unsigned levels[4] = { 0, 4, 8, 16 };
    Dx9ShbinMaterial material = {};
    material.anisotropy       = levels[input.U8() & 3];
    material.flags            = input.U32();
    const uint32_t words[2]   = { input.U32(), input.U32() };
    material.words            = words;
    material.wordCount        = 2;
    size_t          bytes = 0;
    const uint8_t * rest  = input.Rest(&bytes);
    FuzzCopy        copy(rest, bytes);
    KmatView        set = { copy.data, copy.bytes };
    if (!KmatValidateShaderSet(set))
        return 0;

    bool     oddName   = false;
    unsigned count     = set.U32(16);
    unsigned technique = Dx9ShbinChooseTechnique(set, quality, pixelVersion, vertexVersion, &oddName);
    FUZZ_CHECK(technique == DX9_SHBIN_NONE || technique < count);
    for (unsigned t = 0; t < count; ++t) {
        unsigned passes = Dx9ShbinPassCount(set, t);
        for (unsigned p = 0; p < passes; ++p) {
            Dx9ShbinPassData pass;
            if (!Dx9ShbinReadPass(set, t, p, material, FuzzShbinRenderBlock, FuzzShbinSamplerBlock, &pass))
                continue;
            FUZZ_CHECK(pass.cullMode >= 1 && pass.cullMode <= 3);
            FUZZ_CHECK(pass.samplerCount <= DX9_SHBIN_MAX_SAMPLERS);
            FUZZ_CHECK(pass.texGenCount <= KMAT_PASS_STAGES_MAX);
            FUZZ_CHECK(pass.lightingFlags <= 0x1F);
            FUZZ_CHECK(pass.pixelShader < set.bytes);
            FUZZ_CHECK(pass.vertexShader == DX9_SHBIN_NONE || pass.vertexShader < set.bytes);
            FUZZ_CHECK(FuzzShbinRenderBlock(pass.renderStates.Count(), pass.renderStates.Ptr()));
            FUZZ_CHECK(pass.samplerWords.Count() >= 1 + pass.samplerCount);
            for (unsigned s = 0; s < pass.samplerCount; ++s) {
                unsigned at = pass.samplerWords[1 + s];
                FUZZ_CHECK(at < pass.samplerWords.Count());
                FUZZ_CHECK(at + 1 + (unsigned) std::popcount(pass.samplerWords[at]) <= pass.samplerWords.Count());
            }
        }
    }
    return 0;
}
