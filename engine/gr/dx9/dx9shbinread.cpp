// Shader sets read into pass records. Positions come from a set that
// KmatValidateShaderSet accepted, so every self-relative offset followed
// here lands inside it.

#include "engine/gr/dx9/dx9shbinread.h"

#include <bit>
#include <iterator>

namespace {

// Direct3D values, spelled out: this file is built without its headers.
constexpr uint32_t DX9SHBINREAD_CULL_NONE = 1, DX9SHBINREAD_CULL_CW = 2, DX9SHBINREAD_CULL_CCW = 3;
constexpr unsigned DX9SHBINREAD_MINFILTER = 6, DX9SHBINREAD_MIPFILTER = 7, DX9SHBINREAD_MAXANISOTROPY = 10;
constexpr uint32_t DX9SHBINREAD_POINT = 1, DX9SHBINREAD_LINEAR = 2, DX9SHBINREAD_ANISOTROPIC = 3;
constexpr unsigned DX9SHBINREAD_SAMPLER_STATES = 32;
// The generator's words: coordinate source, space, and the bare depth word.
constexpr uint32_t DX9SHBINREAD_PLACEHOLDER = 0xFFFFFFFF;
constexpr uint32_t DX9SHBINREAD_DEPTH       = 13;
constexpr uint32_t DX9SHBINREAD_LIGHTING    = 0x1F;
constexpr uint32_t DX9SHBINREAD_HALF_LIGHT  = 0x10;

unsigned Dx9shbinreadTarget (KmatView set, unsigned field) {
    return (unsigned) ((int64_t) field + set.I32(field));
}

unsigned Dx9shbinreadRecord (KmatView set, unsigned tableField, unsigned index) {
    return Dx9shbinreadTarget(set, Dx9shbinreadTarget(set, tableField) + 4 * index);
}

bool Dx9shbinreadTexGenValid (uint32_t word) {
    if (word == DX9SHBINREAD_PLACEHOLDER)
        return true;
    unsigned coordIndex = word & 0xF;
    unsigned space      = (word >> 4) & 0xF;
    return (coordIndex <= 12 && space <= 3) || word == DX9SHBINREAD_DEPTH;
}

// The sampler's block, with forced anisotropy unless it asks for point
// filtering, no mipmaps or more anisotropy than the level.
void Dx9shbinreadAppendSampler (TArray<uint32_t> * out, unsigned count, const uint32_t words[], unsigned level) {
    uint32_t mask = count ? words[0] : 0;
    uint32_t values[DX9SHBINREAD_SAMPLER_STATES];
    unsigned at = 1;
    for (uint32_t listed = mask; listed; listed &= listed - 1)
        values[std::countr_zero(listed)] = words[at++];
    bool keep = !level || ((mask >> DX9SHBINREAD_MINFILTER & 1) && values[DX9SHBINREAD_MINFILTER] == DX9SHBINREAD_POINT) ||
                ((mask >> DX9SHBINREAD_MIPFILTER & 1) && values[DX9SHBINREAD_MIPFILTER] <= DX9SHBINREAD_POINT) ||
                ((mask >> DX9SHBINREAD_MAXANISOTROPY & 1) && values[DX9SHBINREAD_MAXANISOTROPY] > level);
    if (!keep) {
        mask |= 1u << DX9SHBINREAD_MINFILTER | 1u << DX9SHBINREAD_MIPFILTER | 1u << DX9SHBINREAD_MAXANISOTROPY;
        values[DX9SHBINREAD_MINFILTER]     = DX9SHBINREAD_ANISOTROPIC;
        values[DX9SHBINREAD_MIPFILTER]     = DX9SHBINREAD_LINEAR;
        values[DX9SHBINREAD_MAXANISOTROPY] = level;
    }
    out->Add(mask);
    for (uint32_t listed = mask; listed; listed &= listed - 1)
        out->Add(values[std::countr_zero(listed)]);
}

} // namespace

unsigned Dx9ShbinChooseTechnique (KmatView set, unsigned quality, uint32_t pixelVersion, uint32_t vertexVersion,
                                  bool * oddName) {
    *oddName = false;
    if (!quality)
        return DX9_SHBIN_NONE;
    unsigned lastEligible = DX9_SHBIN_NONE;
    unsigned count        = set.U32(16);
    for (unsigned i = 0; i < count; ++i) {
        unsigned record   = Dx9shbinreadRecord(set, 20, i);
        uint32_t versions = set.U32(record + 24);
        if ((versions & 0xFFFF) > (pixelVersion & 0xFFFF) || versions >> 16 > (vertexVersion & 0xFFFF))
            continue;
        lastEligible = i;
        char kind    = (char) set.data[Dx9shbinreadTarget(set, record + 8)];
        if (kind == 'h' || kind == 'm' || kind == 'l') {
            if (quality > (kind == 'h' ? 2u : kind == 'm' ? 1u : 0u))
                return i;
            continue;
        }
        *oddName = true;
        return i;
    }
    return lastEligible;
}

unsigned Dx9ShbinPassCount (KmatView set, unsigned technique) {
    return set.U32(Dx9shbinreadRecord(set, 20, technique) + 16);
}

bool Dx9ShbinReadPass (KmatView set, unsigned technique, unsigned pass, const Dx9ShbinMaterial & material,
                       Dx9ShbinBlockCheck renderCheck, Dx9ShbinBlockCheck samplerCheck, Dx9ShbinPassData * out) {
    // The set check leaves the record tags to the reader; wrong ones are
    // damaged data like any other.
    unsigned techniqueRecord = Dx9shbinreadRecord(set, 20, technique);
    unsigned record          = Dx9shbinreadRecord(set, techniqueRecord + 20, pass);
    if (set.U32(techniqueRecord) != KMAT_DATA_CHUNK_TECHNIQUE || set.U32(record) != KMAT_DATA_CHUNK_PASS)
        return false;

    uint32_t flags = set.U32(record + 48);
    out->flags     = flags;
    out->cullMode  = (material.flags & 0x4)  ? DX9SHBINREAD_CULL_CCW
                   : (material.flags & 0x8)  ? DX9SHBINREAD_CULL_CW
                   : (material.flags & 0x10) ? DX9SHBINREAD_CULL_NONE
                   : (flags & 1)             ? DX9SHBINREAD_CULL_CCW
                   : (flags & 2)             ? DX9SHBINREAD_CULL_CW
                                             : DX9SHBINREAD_CULL_NONE;

    out->renderStates.SetCount(0);
    if (unsigned count = set.U32(record + 8)) {
        unsigned at = Dx9shbinreadTarget(set, record + 12);
        for (unsigned i = 0; i < count; ++i)
            out->renderStates.Add(set.U32(at + 4 * i));
        if (!renderCheck(count, out->renderStates.Ptr()))
            return false;
    }
    else {
        out->renderStates.Add(0);
        out->renderStates.Add(0);
    }

    unsigned samplers = set.U32(record + 16);
    if (samplers > DX9_SHBIN_MAX_SAMPLERS)
        return false;
    out->samplerCount = samplers;
    out->samplerWords.SetCount(1 + samplers);
    out->samplerWords[0] = samplers;
    unsigned list        = samplers ? Dx9shbinreadTarget(set, record + 20) : 0;
    for (unsigned s = 0; s < samplers; ++s) {
        unsigned sampler = Dx9shbinreadRecord(set, 4, set.U32(list + 4 * s));
        out->layers[s]   = set.U32(sampler);
        unsigned count   = set.U32(sampler + 4);
        uint32_t block[1 + DX9SHBINREAD_SAMPLER_STATES] = {};
        if (count > std::size(block))
            return false;
        if (count) {
            unsigned at = Dx9shbinreadTarget(set, sampler + 8);
            for (unsigned i = 0; i < count; ++i)
                block[i] = set.U32(at + 4 * i);
            if (!samplerCheck(count, block))
                return false;
        }
        out->samplerWords[1 + s] = out->samplerWords.Count();
        Dx9shbinreadAppendSampler(&out->samplerWords, count, block, material.anisotropy);
    }

    unsigned stages  = set.U32(record + 32);
    out->texGenCount = stages;
    if (stages) {
        unsigned gen = Dx9shbinreadTarget(set, record + 36), words = Dx9shbinreadTarget(set, record + 40);
        for (unsigned i = 0; i < stages; ++i) {
            out->texGen[i] = set.U32(gen + 4 * i);
            if (!Dx9shbinreadTexGenValid(out->texGen[i]))
                return false;
            uint32_t v = set.U32(words + 4 * i);
            out->materialWords[i] = v == DX9_SHBIN_NONE               ? DX9_SHBIN_NONE
                                  : (v & 0xFF) < material.wordCount ? material.words[v & 0xFF] | (v & 0x100)
                                                                    : DX9_SHBIN_NONE;
        }
    }

    uint32_t shaderCount = set.U32(8);
    uint32_t pixel       = set.U32(record + 24);
    ASSERT(pixel < shaderCount);
    out->pixelShader  = Dx9shbinreadRecord(set, 12, pixel);
    uint32_t vertex   = set.U32(record + 28);
    out->vertexShader = vertex < shaderCount ? Dx9shbinreadRecord(set, 12, vertex) : DX9_SHBIN_NONE;
    out->lightingFlags = (set.U32(record + 44) | ((material.flags & 0x1000) ? DX9SHBINREAD_HALF_LIGHT : 0)) &
                         DX9SHBINREAD_LIGHTING;
    return true;
}
