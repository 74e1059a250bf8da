// Stand-in for the precompiled material shaders: no binary shader is made,
// so every material draws through its stage passes.

#include "engine/gr/dx9/dx9shobj.h"

IDx9::DxShader * Dx9ShaderCreateBinary (IDx9::DxContext *, unsigned) {
    return nullptr;
}
