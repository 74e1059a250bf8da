// Shader objects by id. An ordinary reset keeps them; a change of shader
// quality or the device's end destroys them all.

#include "engine/gr/dx9/dx9shobj.h"

using IDx9::DxContext;
using IDx9::DxShader;

IDx9::DxShader::DxShader (DxContext * context, unsigned shaderId) : m_context(context), m_shaderId(shaderId) {
    ASSERT(shaderId < context->shaderArray.Count());
    ASSERT(!context->shaderArray[shaderId]);
    context->shaderArray[shaderId] = this;
    context->shaderList.LinkTail(this);
}

IDx9::DxShader::~DxShader () {
    ASSERT(m_context->shaderArray[m_shaderId] == this);
    m_context->shaderArray[m_shaderId] = nullptr;
}

DxShader * Dx9ShaderGet (DxContext * context, unsigned shaderId) {
    TArray<DxShader *> & shaders = context->shaderArray;
    unsigned             count   = shaders.Count();
    if (shaderId >= count) {
        shaders.SetCount(shaderId + 1);
        shaders.ZeroRange(count, shaderId + 1 - count);
    }
    if (DxShader * shader = shaders[shaderId])
        return shader;
    if (Dx9Callbacks().DdiShaderIsBinary(shaderId)) {
        if (DxShader * binary = Dx9ShaderCreateBinary(context, shaderId); binary && !binary->GetPassCount()) {
            delete binary;
            DxShader * shader = shaders[shaderId];
            ASSERT(!shader);
        }
    }
    if (!shaders[shaderId])
        Dx9ShaderCreateStage(context, shaderId);
    DxShader * shader = shaders[shaderId];
    ASSERT(shader);
    return shader;
}

bool Dx9ShaderBeginPass (DxContext * context, unsigned shaderId, unsigned pass, IDx9::DxPassSetup * setup,
                         bool * isLast) {
    DxShader * shader = Dx9ShaderGet(context, shaderId);
    unsigned   count  = shader->GetPassCount();
    if (!count)
        return false;
    *isLast = pass == count - 1;
    return shader->BeginPass(pass, setup);
}

unsigned Dx9ShaderValidate (DxContext * context, const DdiCmdId & cmd) {
    return Dx9ShaderGet(context, cmd.id)->IsValid() ? DDI_OK : DDI_ERR_NULL_INTERFACE;
}

void Dx9ShaderDestroyId (DxContext * context, unsigned shaderId) {
    if (shaderId >= context->shaderArray.Count())
        return;
    delete context->shaderArray[shaderId];
    ASSERT(context->shaderArray[shaderId] == NULL);
}

void Dx9ShaderDestroyAll (DxContext * context) {
    while (DxShader * shader = context->shaderList.Head())
        delete shader;
}
