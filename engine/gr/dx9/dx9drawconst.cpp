// Shader constants of a drawn item: every register goes through a shadow so
// that unchanged values are not sent again; matrices are recomputed only
// when the item's transform object changes.

#include "engine/gr/dx9/dx9draw.h"
#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9vs.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/rtl/error.h"
#include "engine/gr/grlight.h"

using IDx9::DxContext;
using IDx9::DxSelected;

namespace {

constexpr uint64_t DX9CONST_TIME_PERIOD = 288000000000ull;  // eight hours in 100 ns

Dx9TraceHook s_dx9constTrace = nullptr;

void Dx9constTraceUnset (unsigned index, const DdiCmdBatchDraw * item) {
    if (!s_dx9constTrace)
        return;
    const DdiCallbacks & core = Dx9Callbacks();
    const char *         name = core.DdiMatConstGetName ? core.DdiMatConstGetName(index) : "";
    unsigned             tag  = core.DdiModelGetTag ? core.DdiModelGetTag(item->modelId) : 0;
    char                 text[256];
    snprintf(text, sizeof(text), "Shader constant %u (\"%s\") has not been set (model=0x%x.", index, name, tag);
    s_dx9constTrace(text);
}

bool Dx9constMapped (const DxSelected & selected, unsigned id) {
    return selected.registerMap[id] != -1;
}

void Dx9constSet (DxContext * context, unsigned id, const float value[4]) {
    if (Dx9constMapped(context->selected, id))
        Dx9SetVsConst(context, (uint32_t) context->selected.registerMap[id], value);
}

// A matrix goes out transposed, one row per register, and never into more
// registers than the program reserved: a 4x3 use takes three.
void Dx9constSetMatrix (DxContext * context, unsigned id, const float m[16]) {
    if (!Dx9constMapped(context->selected, id))
        return;
    uint32_t word = (uint32_t) context->selected.registerMap[id];
    unsigned rows = word >> 16 < 4 ? word >> 16 : 4;
    float t[16];
    memcpy(t, m, sizeof(t));
    Dx9MatrixTranspose(t);
    Dx9SetVsConstRun(context, (word & 0xFFFF) | rows << 16, t);
}

void Dx9constColor (uint32_t argb, float out[4]) {
    out[0] = (float) ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = (float) ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (float) (argb & 0xFF) / 255.0f;
    out[3] = (float) (argb >> 24) / 255.0f;
}

// The item's own value of a material constant, else the device's.
const float * Dx9constMaterialValue (DxContext * context, unsigned index, const DdiConstant * constants,
                                     unsigned count) {
    unsigned low = 0, high = count;
    while (low < high) {
        unsigned mid = (low + high) / 2;
        if (constants[mid].index == index)
            return constants[mid].value;
        if (constants[mid].index < index)
            low = mid + 1;
        else
            high = mid;
    }
    unsigned      deviceCount = 0;
    const float * values      = nullptr;
    if (const auto get = Dx9Callbacks().DdiDeviceGetConstants)
        get(context->deviceIndex, &deviceCount, &values);
    return index < deviceCount ? values + 4 * index : nullptr;
}

} // namespace

void Dx9SetVsConst (DxContext * context, uint32_t registerWord, const float value[4]) {
    Dx9SetVsConstRun(context, (registerWord & 0xFFFF) | 1u << 16, value);
}

void Dx9SetVsConstRun (DxContext * context, uint32_t registerWord, const float values[]) {
    unsigned reg   = registerWord & 0xFFFF;
    unsigned count = registerWord >> 16;
    if (!count)
        return;
    if (reg + count > DX9_VS_FIXED_CONSTS) {
        DX9_CHECK(context->device->SetVertexShaderConstantF(reg, values, count));
        return;
    }
    if (!memcmp(context->vsConstShadow[reg], values, 16 * (size_t) count))
        return;
    memcpy(context->vsConstShadow[reg], values, 16 * (size_t) count);
    DX9_CHECK(context->device->SetVertexShaderConstantF(reg, values, count));
}

void Dx9SetPsConst (DxContext * context, unsigned reg, const float value[4]) {
    if (reg >= arrsize(context->psConstShadow)) {
        DX9_CHECK(context->device->SetPixelShaderConstantF(reg, value, 1));
        return;
    }
    float * shadow = context->psConstShadow[reg];
    if (shadow[0] == value[0] && shadow[1] == value[1] && shadow[2] == value[2] && shadow[3] == value[3])
        return;
    memcpy(shadow, value, 16);
    DX9_CHECK(context->device->SetPixelShaderConstantF(reg, value, 1));
}

bool Dx9ShaderBindVertex (DxContext * context, unsigned shaderId, uint32_t itemFlags, unsigned pass, uint32_t fvf,
                          unsigned dirCount, unsigned omniCount, const DdiConstant * constants,
                          unsigned constantCount) {
    ASSERT(shaderId < context->shaderArray.Count());
    IDx9::DxShader * shader = context->shaderArray[shaderId];
    ASSERT(shader);
    uint32_t vertexShaderId = DX9_VS_GENERATED;
    uint32_t lighting       = 0;
    unsigned texCoordCount  = 0;
    uint32_t texGen[8]      = {};
    shader->GetPassVertexShader(pass, &vertexShaderId, &lighting, &texCoordCount, texGen);
    if (itemFlags & 0x800)
        lighting |= 0x8;
    uint32_t haze = (!context->fogEnabled || (itemFlags & 0x100)) ? VS_HAZE_NONE
                  : context->fadeEnabled                           ? VS_HAZE_HEIGHT
                                                                   : VS_HAZE_DISTANCE;
    uint32_t features = lighting << 8 | haze << VS_FEATURE_HAZE_SHIFT | (omniCount & 7) << VS_FEATURE_PT_LIGHT_SHIFT |
                        (dirCount & 7);
    const TArray<uint32_t> * map = nullptr;
    IDirect3DVertexShader9 * vs  = Dx9ShaderCacheGetVertexShader(context->shaderCache, &map, vertexShaderId,
                                                                 features, fvf, texCoordCount, texGen,
                                                                 context->maxGroupMatrices);
    // A precompiled program that Direct3D refused draws with a generated one.
    if (!vs && vertexShaderId != DX9_VS_GENERATED)
        vs = Dx9ShaderCacheGetVertexShader(context->shaderCache, &map, DX9_VS_GENERATED, features, fvf,
                                           texCoordCount, texGen, context->maxGroupMatrices);
    if (!vs)
        return false;

    DxSelected & selected = context->selected;
    if (vs != selected.vertexShader) {
        DX9_CHECK(context->device->SetVertexShader(vs));
        selected.vertexShader = vs;
    }
    if (fvf != context->drawBuffers.fvf) {
        Dx9SetVertexFormat(context, fvf);
        context->drawBuffers.fvf = fvf;
    }
    for (int32_t & word : selected.registerMap)
        word = -1;
    selected.namedRowCount = 0;
    const auto getName     = Dx9Callbacks().DdiMatConstGetName;
    unsigned pairs = map ? map->Count() / 2 : 0;
    for (unsigned i = 0; i < pairs; ++i) {
        uint32_t id   = (*map)[2 * i];
        uint32_t word = (*map)[2 * i + 1];
        if (id < DX9_CONST_PREDEFINED) {
            selected.registerMap[id] = (int32_t) word;
            continue;
        }
        IDx9::DxNamedRow row;
        if (getName && selected.namedRowCount < IDx9::DX9_NAMED_ROWS &&
            Dx9NamedRowParse(getName(id - DX9_CONST_PREDEFINED), &row)) {
            row.registerWord                                  = word;
            selected.namedRows[selected.namedRowCount++] = row;
            continue;
        }
        if (const float * value = Dx9constMaterialValue(context, id - DX9_CONST_PREDEFINED, constants, constantCount))
            Dx9SetVsConst(context, word, value);
    }
    return true;
}

void Dx9DrawGatherLights (DxContext * context, const DdiCmdBatchDraw * item) {
    DxSelected & selected = context->selected;
    memset(selected.ambient, 0, sizeof(selected.ambient));
    for (unsigned i = 0; i < 8; ++i)
        selected.directional[i] = selected.omni[i] = -1;
    selected.directionalCount = selected.omniCount = 0;
    for (int slot = 31; slot >= 0; --slot) {
        if (!(item->lightMask >> slot & 1))
            continue;
        const IDx9::DxLight & light = context->lights[slot];
        if (light.type == GR_LIGHT_DIRECTIONAL) {
            if (selected.directionalCount < DX9_MAX_LIGHTS && !(item->drawFlags & 0x1000))
                selected.directional[selected.directionalCount++] = slot;
        }
        else if (light.type == GR_LIGHT_OMNI) {
            if (selected.omniCount < DX9_MAX_LIGHTS)
                selected.omni[selected.omniCount++] = slot;
        }
        else {
            ErrorAssert("(light.type == GR_LIGHT_DIRECTIONAL) || (light.type == GR_LIGHT_OMNI)", __FILE__, __LINE__);
        }
        for (unsigned c = 0; c < 3; ++c)
            selected.ambient[c] += light.ambient[c];
    }
}

void Dx9DrawSetLightConstants (DxContext * context) {
    const DxSelected & selected = context->selected;
    Dx9constSet(context, grLightAmbient, selected.ambient);
    for (unsigned k = 0; k < selected.directionalCount; ++k) {
        const IDx9::DxLight & light = context->lights[selected.directional[k]];
        const float dir[4] = { light.position[0], light.position[1], light.position[2], 0 };
        Dx9constSet(context, grLightDirDir0 + k, dir);
        Dx9constSet(context, grLightDirDiffuse0 + k, light.diffuse);
    }
    for (unsigned k = 0; k < selected.omniCount; ++k) {
        const IDx9::DxLight & light = context->lights[selected.omni[k]];
        const float pos[4]     = { light.position[0], light.position[1], light.position[2], 1 / light.rangeScale };
        const float diffuse[4] = { light.diffuse[0], light.diffuse[1], light.diffuse[2], light.range };
        Dx9constSet(context, grLightPtPos0 + k, pos);
        Dx9constSet(context, grLightPtDiffuse0 + k, diffuse);
    }
    if (!selected.directionalCount) {
        const float zero[4] = {};
        Dx9constSet(context, grLightDirDir0, zero);
        Dx9constSet(context, grLightDirDiffuse0, zero);
    }
}

void Dx9SetTraceHook (Dx9TraceHook hook) {
    s_dx9constTrace = hook;
}

float Dx9ConstTime (uint64_t fileTime) {
    return (float) ((double) (fileTime % DX9CONST_TIME_PERIOD) / 10000000.0);
}

void Dx9DrawSetItemConstants (DxContext * context, const DdiCmdBatchDraw * item) {
    float color[4];
    Dx9constColor(item->tint, color);
    Dx9constSet(context, grModelColor, color);
}

void Dx9DrawSetTransforms (DxContext * context, const Dx9DrawRecord & record) {
    DxSelected &            selected = context->selected;
    const DdiCmdBatchDraw * item     = record.item;
    if (item->transformId != selected.transformId) {
        selected.transformId = item->transformId;
        float v[16], p[16], eye[3];
        Dx9Callbacks().DdiTransformGetFrustum(item->transformId, v, p, eye);
        memcpy(selected.cameraPosition, eye, sizeof(eye));
        selected.cameraPosition[3] = 1;
        if (context->clipPlanes && (context->deviceInfo.compatFlags & COMPAT_DISABLE_CLIP_PLANES)) {
            ASSERT(context->clipPlanes == 1);
            ASSERT(context->clipPlaneArray.Count() >= 1);
            float m[16];
            Dx9MatrixMultiply(m, v, p);
            Dx9MatrixInverse(m);
            Dx9MatrixTranspose(m);
            const float * plane = context->clipPlaneArray[0].plane;
            float c[4];
            for (unsigned j = 0; j < 4; ++j)
                c[j] = plane[0] * m[j] + plane[1] * m[4 + j] + plane[2] * m[8 + j] + plane[3] * m[12 + j];
            float clip[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
            for (unsigned r = 0; r < 4; ++r)
                clip[4 * r + 2] = c[r];
            float projected[16];
            Dx9MatrixMultiply(projected, p, clip);
            memcpy(p, projected, sizeof(p));
        }
        memcpy(selected.view, v, sizeof(v));
        memcpy(selected.projection, p, sizeof(p));
        Dx9MatrixMultiply(selected.viewProjection, v, p);
        if (context->clipPlanes && !(context->deviceInfo.compatFlags & COMPAT_DISABLE_CLIP_PLANES) &&
            context->frustumId != item->transformId) {
            float m[16];
            memcpy(m, selected.viewProjection, sizeof(m));
            Dx9MatrixInverse(m);
            Dx9MatrixTranspose(m);
            Dx9SetClipTransform(context, m, item->transformId);
        }
    }
    Dx9constSetMatrix(context, grView, selected.view);
    Dx9constSetMatrix(context, grProjection, selected.projection);
    Dx9constSetMatrix(context, grViewProj, selected.viewProjection);

    float world[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    if (!record.verticesInWorldSpace) {
        unsigned      groups   = 0;
        const float * matrices = nullptr;
        Dx9Callbacks().DdiModelGetSubmodelTransforms(item->modelId, item->submodel, &groups, &matrices);
        ASSERT(groups);
        memcpy(world, matrices, sizeof(world));
        if (Dx9constMapped(selected, grBones)) {
            // Three registers a bone: the columns of its row-vector matrix.
            static TArray<float> s_dx9constBones(48);
            s_dx9constBones.SetCount(12 * groups);
            for (unsigned g = 0; g < groups; ++g) {
                for (unsigned r = 0; r < 3; ++r) {
                    for (unsigned c = 0; c < 4; ++c)
                        s_dx9constBones[12 * g + 4 * r + c] = matrices[16 * g + 4 * c + r];
                }
            }
            // Bones beyond the registers the program reserved would overwrite its other constants.
            uint32_t word  = (uint32_t) selected.registerMap[grBones];
            unsigned fit   = (word >> 16) / 3;
            unsigned bones = groups < fit ? groups : fit;
            Dx9SetVsConstRun(context, (word & 0xFFFF) | (3 * bones) << 16, s_dx9constBones.Ptr());
        }
    }
    Dx9constSet(context, grCameraPosition, selected.cameraPosition);
    float worldView[16], worldViewProj[16];
    Dx9constSetMatrix(context, grWorld, world);
    Dx9MatrixMultiply(worldView, world, selected.view);
    Dx9constSetMatrix(context, grWorldView, worldView);
    Dx9MatrixMultiply(worldViewProj, world, selected.viewProjection);
    Dx9constSetMatrix(context, grWorldViewProj, worldViewProj);
    if (selected.namedRowCount)
        Dx9DrawSetNamedRows(context, item, world, worldView, worldViewProj);

    Dx9constSet(context, grHazeColor, context->fogColor);
    Dx9constSet(context, grHazeHeight, context->fadeParams);
    Dx9constSet(context, grHazeParams, context->fogParams);
    if (Dx9constMapped(selected, grTime)) {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        float t = Dx9ConstTime((uint64_t) now.dwHighDateTime << 32 | now.dwLowDateTime);
        const float value[4] = { t, t, t, t };
        Dx9constSet(context, grTime, value);
    }
}

void Dx9DrawSetPixelConstants (DxContext * context, const TArray<uint32_t> & list, const DdiCmdBatchDraw * item) {
    const DxSelected & selected = context->selected;
    const float        zero[4]  = {};
    for (unsigned i = 0; i + 1 < list.Count(); i += 2) {
        uint32_t      id    = list[i];
        unsigned      reg   = list[i + 1] & 0xFFFF;
        const float * value = zero;
        float         temp[4];
        bool          dirLit = selected.directionalCount && !(item->drawFlags & 0x1000);
        switch (id) {
            case grLightAmbient:
                value = selected.ambient;
                break;
            case grLightDirDiffuse0:
                if (dirLit)
                    value = context->lights[selected.directional[0]].diffuse;
                break;
            case grLightDirDir0:
                if (dirLit) {
                    const float * dir = context->lights[selected.directional[0]].position;
                    temp[0] = dir[0], temp[1] = dir[1], temp[2] = dir[2], temp[3] = 0;
                    value = temp;
                }
                break;
            case grModelColor:
                Dx9constColor(item->tint, temp);
                value = temp;
                break;
            case grHazeColor:
                value = context->fogColor;
                break;
            default:
                if (id < DX9_CONST_PREDEFINED)
                    continue;
                value = Dx9constMaterialValue(context, id - DX9_CONST_PREDEFINED, item->constants, item->constantCount);
                if (!value) {
                    Dx9constTraceUnset(id - DX9_CONST_PREDEFINED, item);
                    value = zero;
                }
                break;
        }
        Dx9SetPsConst(context, reg, value);
    }
}

void Dx9DrawSetTexTransforms (DxContext * context, const IDx9::DxPassSetup & setup, const DdiCmdBatchDraw * item) {
    unsigned count = context->selected.texCoordCount;
    ASSERT(count <= 7);
    unsigned projected[7] = {};
    for (unsigned i = 0; i < count; ++i)
        projected[i] = (setup.texGen[i] & TEXGEN_MATRIX_3D) != 0;
    const float * matrices = nullptr;
    Dx9Callbacks().DdiModelGetTextureTransforms(item->modelId, count, (const int *) setup.texCoords, projected,
                                                &matrices);
    for (unsigned i = 0; i < count; ++i) {
        if (setup.texCoords[i] != 0xFFFFFFFF)
            Dx9constSetMatrix(context, grTexTrans0 + i, matrices + 16 * i);
    }
}

void Dx9DrawSetPerturbation (DxContext * context, const IDx9::DxPassSetup & setup, const DdiCmdBatchDraw * item) {
    unsigned      count    = context->selected.texCoordCount;
    const float * matrices = nullptr;
    Dx9Callbacks().DdiModelGetPerturbMatrices(item->modelId, count, (const int *) setup.texCoords, &matrices);
    for (unsigned j = 0; j < count; ++j) {
        uint32_t word = setup.texCoords[j];
        if (word == 0xFFFFFFFF || !(word & 0x100))
            continue;
        const float * m = matrices + 4 * j;
        static const D3DTEXTURESTAGESTATETYPE s_dx9constBump[4] = { D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01,
                                                                    D3DTSS_BUMPENVMAT10, D3DTSS_BUMPENVMAT11 };
        for (unsigned e = 0; e < 4; ++e) {
            ASSERT(fabsf(m[e]) <= 1.0f);
            DWORD bits;
            memcpy(&bits, &m[e], 4);
            DX9_CHECK(context->device->SetTextureStageState(j, s_dx9constBump[e], bits));
        }
    }
}

void Dx9MatrixMultiply (float out[16], const float a[16], const float b[16]) {
    float r[16];
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] + a[4 * i + 3] * b[12 + j];
    }
    memcpy(out, r, sizeof(r));
}

void Dx9MatrixTranspose (float m[16]) {
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = i + 1; j < 4; ++j) {
            float t      = m[4 * i + j];
            m[4 * i + j] = m[4 * j + i];
            m[4 * j + i] = t;
        }
    }
}

void Dx9MatrixInverse (float m[16]) {
    float inv[16];
    inv[0]  = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4]  = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8]  = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1]  = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5]  = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9]  = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2]  = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6]  = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3]  = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7]  = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (fabsf(det) <= 1e-8f) {
        memset(m, 0, 16 * sizeof(float));
        return;
    }
    for (unsigned i = 0; i < 16; ++i)
        m[i] = inv[i] / det;
}
