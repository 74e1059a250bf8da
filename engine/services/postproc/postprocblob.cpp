// The material blobs of the passes, written in the stored blob format from
// the programs: a header, then a shader set of the pass's sampler blocks, its
// vertex and pixel shader and one "high" technique of one pass. No stage
// layers: without shader support the passes are never drawn.

#include "engine/services/postproc/postproclocal.h"
#include "base/rtl/array.h"

#include <cstring>

namespace {

// Direct3D 9 render and sampler state numbers and values the passes set.
enum : uint32_t {
    PPB_RS_SRCBLEND = 19, PPB_RS_DESTBLEND = 20, PPB_RS_CULLMODE = 22, PPB_RS_ALPHABLENDENABLE = 27,
    PPB_BLEND_SRCALPHA = 5, PPB_BLEND_INVSRCALPHA = 6, PPB_CULL_NONE = 1,
    PPB_SAMP_ADDRESSU = 1, PPB_SAMP_ADDRESSV = 2, PPB_SAMP_MAGFILTER = 5, PPB_SAMP_MINFILTER = 6,
    PPB_CLAMP = 3, PPB_POINT = 1, PPB_LINEAR = 2,
};

enum PostProcSampling : uint8_t { PPB_NEAREST, PPB_BILINEAR, PPB_NEAREST_CLAMP, PPB_BILINEAR_CLAMP };

struct PostProcBlobDef {
    unsigned vertexProgram, pixelProgram;
    unsigned textureCount;          // one sampler block per texture
    PostProcSampling sampling[2];   // of each texture
    unsigned samplerCount;          // samplers 0 .. count - 1 read texture 0, or one per texture
    uint8_t  sortKind;
    uint32_t passFlags;
    bool     blend;                 // source alpha over inverse source alpha
};

const PostProcBlobDef s_ppbDefs[POSTPROC_BLOBS] = {
    { POSTPROC_VS_DOWNSAMPLE, POSTPROC_PS_DOWNSAMPLE, 1, { PPB_BILINEAR_CLAMP }, 4, 1, 0, false },
    { POSTPROC_VS_BLUR_X, POSTPROC_PS_BLUR, 1, { PPB_BILINEAR_CLAMP }, 4, 1, 0x20, false },
    { POSTPROC_VS_BLUR_Y, POSTPROC_PS_BLUR, 1, { PPB_BILINEAR_CLAMP }, 4, 1, 0x20, false },
    { POSTPROC_VS_COMPOSE, POSTPROC_PS_BLOOM_ADD, 2, { PPB_NEAREST_CLAMP, PPB_BILINEAR_CLAMP }, 2, 1, 0, false },
    { POSTPROC_VS_COMPOSE, POSTPROC_PS_BLOOM_SCREEN, 2, { PPB_BILINEAR_CLAMP, PPB_BILINEAR_CLAMP }, 2, 1, 0, false },
    { POSTPROC_VS_COMPOSE, POSTPROC_PS_SATURATION, 2, { PPB_NEAREST_CLAMP, PPB_BILINEAR_CLAMP }, 2, 1, 0, false },
    { POSTPROC_VS_COMPOSE, POSTPROC_PS_GRADE, 2, { PPB_NEAREST, PPB_BILINEAR }, 2, 1, 0, false },
    { POSTPROC_VS_DISTORT, POSTPROC_PS_GRADE, 2, { PPB_BILINEAR, PPB_BILINEAR }, 2, 1, 0, false },
    { POSTPROC_VS_MOTION, POSTPROC_PS_MOTION, 1, { PPB_BILINEAR_CLAMP }, 1, 8, 0, true },
    { POSTPROC_VS_COPY, POSTPROC_PS_COPY, 1, { PPB_NEAREST_CLAMP }, 1, 1, 0, false },
};

class PostProcBlobWriter {
public:
    explicit PostProcBlobWriter (TArray<uint8_t> * out) : m_out(out) {}

    unsigned Size () const { return m_out->Count(); }
    unsigned Put32 (uint32_t value) {
        const unsigned at = Size();
        for (unsigned i = 0; i < 4; ++i)
            m_out->Add(uint8_t(value >> (8 * i)));
        return at;
    }
    unsigned PutTag (const char tag[5]) { return Put32(KmatLoad32((const uint8_t *) tag)); }
    void     PutName (const char name[]) {
        for (size_t i = 0, n = strlen(name); i <= n; ++i)
            m_out->Add(uint8_t(name[i]));
    }
    void     Set32 (unsigned at, uint32_t value) {
        for (unsigned i = 0; i < 4; ++i)
            (*m_out)[at + i] = uint8_t(value >> (8 * i));
    }
    // The self-relative offset stored at field that reaches target.
    void     Link (unsigned field, unsigned target) { Set32(field, uint32_t(int32_t(target) - int32_t(field))); }
    // Ends a record whose byte count field is at (its tag just before).
    void     CloseRecord (unsigned countField) { Set32(countField, Size() - countField - 4); }

private:
    TArray<uint8_t> * m_out;
};

void PostProcWriteShader (PostProcBlobWriter * w, const PostProcProgram & program) {
    w->PutTag("SHAD");
    const unsigned count = w->Put32(0);
    w->Put32(program.count);
    const unsigned tokens = w->Put32(0);
    w->Put32(program.nameCount);
    const unsigned registers = w->Put32(0);
    const unsigned table     = w->Put32(0);
    w->Link(tokens, w->Size());
    for (unsigned i = 0; i < program.count; ++i)
        w->Put32(program.tokens[i]);
    w->Link(registers, w->Size());
    for (unsigned i = 0; i < program.nameCount; ++i)
        w->Put32((program.firstRegister + i) | 1u << 16);
    w->Link(table, w->Size());
    unsigned entries = w->Size();
    for (unsigned i = 0; i < program.nameCount; ++i)
        w->Put32(0);
    for (unsigned i = 0; i < program.nameCount; ++i, entries += 4) {
        w->Link(entries, w->Size());
        w->PutName(program.names[i]);
    }
    w->CloseRecord(count);
}

void PostProcWriteSamplerBlock (PostProcBlobWriter * w, unsigned index, PostProcSampling sampling) {
    const bool     clamp  = sampling == PPB_NEAREST_CLAMP || sampling == PPB_BILINEAR_CLAMP;
    const uint32_t filter = (sampling == PPB_BILINEAR || sampling == PPB_BILINEAR_CLAMP) ? PPB_LINEAR : PPB_POINT;
    w->Put32(index);
    w->Put32(clamp ? 5 : 3);
    const unsigned words = w->Put32(0);
    w->Link(words, w->Size());
    const uint32_t filters = 1u << PPB_SAMP_MAGFILTER | 1u << PPB_SAMP_MINFILTER;
    if (clamp) {
        w->Put32(1u << PPB_SAMP_ADDRESSU | 1u << PPB_SAMP_ADDRESSV | filters);
        w->Put32(PPB_CLAMP);
        w->Put32(PPB_CLAMP);
    } else {
        w->Put32(filters);
    }
    w->Put32(filter);
    w->Put32(filter);
}

void PostProcWritePass (PostProcBlobWriter * w, const PostProcBlobDef & def) {
    w->PutTag("PASS");
    const unsigned count = w->Put32(0);
    const uint32_t states[] = { 1u << PPB_RS_CULLMODE, 1u << PPB_RS_SRCBLEND | 1u << PPB_RS_DESTBLEND |
                                                           1u << PPB_RS_CULLMODE | 1u << PPB_RS_ALPHABLENDENABLE };
    const uint32_t mask = states[def.blend];
    w->Put32(2 + unsigned(__builtin_popcount(mask)));
    const unsigned stateField = w->Put32(0);
    w->Put32(def.samplerCount);
    const unsigned samplerField = w->Put32(0);
    w->Put32(1);  // the pixel shader, after the vertex shader
    w->Put32(0);
    w->Put32(0);  // no fixed-function stages
    w->Put32(0);
    w->Put32(0);
    w->Put32(0);
    w->Put32(def.passFlags);
    w->Link(stateField, w->Size());
    w->Put32(mask);
    w->Put32(0);
    if (def.blend) {
        w->Put32(PPB_BLEND_SRCALPHA);
        w->Put32(PPB_BLEND_INVSRCALPHA);
        w->Put32(PPB_CULL_NONE);
        w->Put32(1);
    } else {
        w->Put32(PPB_CULL_NONE);
    }
    w->Link(samplerField, w->Size());
    // A sampler block's index is the texture it samples.
    for (unsigned i = 0; i < def.samplerCount; ++i)
        w->Put32(def.textureCount == 1 ? 0 : i);
    w->CloseRecord(count);
}

void PostProcWriteBlob (TArray<uint8_t> * out, const PostProcBlobDef & def) {
    PostProcBlobWriter w(out);
    w.PutTag("KMAT");
    w.Put32(KMAT_VERSION);

    w.PutTag("GRMT");
    w.Put32(KMAT_HEADER_BYTES);
    const uint32_t all = (1u << def.textureCount) - 1;
    w.Put32(uint32_t(def.textureCount) << 8 | uint32_t(def.sortKind) << 24);  // no coordinate sets or transforms
    w.Put32(0);                                                                // flags and texture types
    for (uint32_t usage : { 0u, 0u, all, all })
        w.Put32(usage);

    w.PutTag("DX9S");
    const unsigned chunk = w.Put32(0);
    const unsigned set   = w.Size();
    w.Put32(def.textureCount);
    const unsigned blockTable = w.Put32(0);
    w.Put32(2);
    const unsigned shaderTable = w.Put32(0);
    w.Put32(1);
    const unsigned techniqueTable = w.Put32(0);
    unsigned blockEntries = w.Size();
    w.Link(blockTable, blockEntries);
    for (unsigned i = 0; i < def.textureCount; ++i)
        w.Put32(0);
    unsigned shaderEntries = w.Size();
    w.Link(shaderTable, shaderEntries);
    w.Put32(0);
    w.Put32(0);
    const unsigned techniqueEntry = w.Size();
    w.Link(techniqueTable, techniqueEntry);
    w.Put32(0);

    for (unsigned i = 0; i < def.textureCount; ++i, blockEntries += 4) {
        w.Link(blockEntries, w.Size());
        PostProcWriteSamplerBlock(&w, i, def.sampling[i]);
    }
    for (unsigned program : { def.vertexProgram, def.pixelProgram }) {
        w.Link(shaderEntries, w.Size());
        shaderEntries += 4;
        PostProcWriteShader(&w, PostProcGetProgram(program));
    }

    w.Link(techniqueEntry, w.Size());
    w.PutTag("TECH");
    const unsigned techniqueCount = w.Put32(0);
    const unsigned nameField      = w.Put32(0);
    w.Put32(0);
    w.Put32(1);
    const unsigned passTable = w.Put32(0);
    w.Put32(0x0101 | 0x0101u << 16);  // pixel and vertex shader 1.1
    w.Link(nameField, w.Size());
    w.PutName("high");
    w.Link(passTable, w.Size());
    const unsigned passEntry = w.Put32(0);
    w.CloseRecord(techniqueCount);
    w.Link(passEntry, w.Size());
    PostProcWritePass(&w, def);
    w.Set32(chunk, w.Size() - set);
}

TArray<uint8_t> s_ppbBlobs[POSTPROC_BLOBS];

} // namespace

KmatView PostProcGetBlob (unsigned blob) {
    ASSERT(blob < POSTPROC_BLOBS);
    TArray<uint8_t> & bytes = s_ppbBlobs[blob];
    if (!bytes.Count())
        PostProcWriteBlob(&bytes, s_ppbDefs[blob]);
    return { bytes.Ptr(), bytes.Count() };
}
