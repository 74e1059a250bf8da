// The material callbacks of the back end: texture ids of a texture set,
// stage records and blob chunks of a shader, and the code of programs.

#include "engine/gr/grmatlocal.h"

#include <climits>

namespace {

GrMaterialShader * ShaderOfId (unsigned shaderId) {
    return GrIdDerefAs<GrMaterialShader>(DDI_ID_SHADER, shaderId);
}

void GetProgramData (unsigned type, unsigned programId, unsigned * codeBytes, const void ** code,
                     unsigned * constantCount, const char * const ** constantNames) {
    auto * program = GrIdDerefAs<CGrMaterialProgram>(type, programId);
    *codeBytes     = program->m_code.Count();
    *code          = program->m_code.Ptr();
    *constantCount = program->m_names ? program->m_names->m_names.Count() : 0;
    *constantNames = program->m_names ? program->m_names->m_names.Ptr() : nullptr;
}

} // namespace

void DdiMaterialGetData (unsigned materialId, unsigned * count, const unsigned ** textureIds) {
    auto * set  = GrIdDerefAs<GrMaterialTextureSet>(DDI_ID_MATERIAL, materialId);
    *textureIds = set->GetIds();
    *count      = set->Count();
}

bool DdiShaderGetPass (unsigned shaderId, unsigned pass, unsigned * stageCounts, uint32_t * stageWords,
                       unsigned * shaderFlags, bool * isLast) {
    GrMaterialShader * shader  = ShaderOfId(shaderId);
    auto *             records = (GrMaterialStage *) stageWords;
    *shaderFlags = shader->m_flags;
    if (shader->GetPass(pass, stageCounts, records, isLast))
        return true;
    stageCounts[pass] = 2;
    records[0]        = { (int32_t) GR_TEXOP_DISABLE, GR_TEXOP_LOAD, (int32_t) GR_TEXOP_DISABLE, 0, -1, -1, -1, -1, -1 };
    records[1]        = { 0, GR_TEXOP_LOAD, (int32_t) GR_TEXOPS, 0, -1, -1, -1, -1, -1 };
    *isLast           = true;
    return false;
}

const void * DdiShaderGetBinary (unsigned shaderId, uint32_t chunkTag, unsigned * shaderFlags,
                                 unsigned * transformCount, const uint32_t ** transforms) {
    GrMaterialShader * shader = ShaderOfId(shaderId);
    ASSERT(shader->IsBinary());
    auto * blob = static_cast<GrShaderBlob *>(shader);
    blob->m_data->Poll(true);
    *shaderFlags    = shader->m_flags;
    *transformCount = blob->m_transforms.Count();
    *transforms     = blob->m_transforms.Ptr();
    KmatView chunk;
    if (!KmatFindChunk(blob->m_data->View(), chunkTag, &chunk))
        return nullptr;
    return chunk.data - KMAT_CHUNK_HEADER_BYTES;
}

void DdiPixelProgramGetData (unsigned programId, unsigned * codeBytes, const void ** code, unsigned * constantCount,
                             const char * const ** constantNames) {
    GetProgramData(DDI_ID_PIXEL_PROGRAM, programId, codeBytes, code, constantCount, constantNames);
}

void DdiVertexProgramGetData (unsigned programId, unsigned * codeBytes, const void ** code, unsigned * constantCount,
                              const char * const ** constantNames) {
    GetProgramData(DDI_ID_VERTEX_PROGRAM, programId, codeBytes, code, constantCount, constantNames);
}

bool DdiShaderIsBinary (unsigned shaderId) {
    return ShaderOfId(shaderId)->IsBinary();
}
