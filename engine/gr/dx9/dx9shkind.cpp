// Stand-in for the two shader kinds until the draw batches arrive with the
// precompiled material shaders and the fixed-function stage shaders: no
// binary shader is made, and a stage shader has no pass, so nothing draws
// and command 32 refuses every shader.

#include "engine/gr/dx9/dx9shobj.h"

namespace {

class Dx9shkindStage final : public IDx9::DxShader {
public:
    using DxShader::DxShader;
    bool     BeginPass (unsigned, IDx9::DxPassSetup *) override { return false; }
    unsigned GetPassCount () override { return 0; }
    void     GetPassVertexShader (unsigned, uint32_t *, uint32_t *, unsigned *, uint32_t[8]) override {
        ErrorAssert("pass < GetPassCount()", __FILE__, __LINE__);
    }
    bool     IsValid () override { return false; }
};

} // namespace

IDx9::DxShader * Dx9ShaderCreateBinary (IDx9::DxContext *, unsigned) {
    return nullptr;
}

IDx9::DxShader * Dx9ShaderCreateStage (IDx9::DxContext * context, unsigned shaderId) {
    return new Dx9shkindStage(context, shaderId);
}
