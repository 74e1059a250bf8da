#pragma once
// Shader objects of a device context, one per shader DDI id, made on first
// use: a precompiled material shader when the core says the shader is binary
// and it has a pass, else a fixed-function stage shader.

#include "engine/gr/dx9/dx9local.h"

// The shader of an id, made when missing.
IDx9::DxShader * Dx9ShaderGet (IDx9::DxContext * context, unsigned shaderId);
// False when the shader has no pass; *isLast tells the draw code to stop.
bool     Dx9ShaderBeginPass (IDx9::DxContext * context, unsigned shaderId, unsigned pass, IDx9::DxPassSetup * setup,
                             bool * isLast);
// Command 32: DDI_OK when the shader can draw, else DDI_ERR_NULL_INTERFACE.
unsigned Dx9ShaderValidate (IDx9::DxContext * context, const DdiCmdId & cmd);
// Command 28 kind 7.
void     Dx9ShaderDestroyId (IDx9::DxContext * context, unsigned shaderId);
void     Dx9ShaderDestroyAll (IDx9::DxContext * context);

// The two kinds; each returns its object, stored under the id, or null.
IDx9::DxShader * Dx9ShaderCreateBinary (IDx9::DxContext * context, unsigned shaderId);
IDx9::DxShader * Dx9ShaderCreateStage (IDx9::DxContext * context, unsigned shaderId);
