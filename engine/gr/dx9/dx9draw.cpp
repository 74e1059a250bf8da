// Command 21: the world's draw batch. Items of one layer run are regrouped
// by vertex format, then drawn shader group by shader group and pass by
// pass; every device state has a shadow, so a run of like items costs one
// stream change and one draw call each.

#include "engine/gr/dx9/dx9draw.h"
#include "engine/gr/dx9/dx9buf.h"
#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/dx9/dx9tex.h"

#include <cstring>

#include "base/rtl/error.h"
#include "engine/gr/gr.h"

using IDx9::DxBufferAlloc;
using IDx9::DxContext;
using IDx9::DxSelected;

namespace {

TArray<Dx9DrawRecord> s_dx9drawRecords(256);
int                   s_dx9drawFirst = -1;

struct Dx9drawChain {
    uint32_t key;
    int      head;
    int      tail;
};

void Dx9drawCloseChains (Dx9drawChain chains[4], int * outTail) {
    for (unsigned i = 0; i < 4; ++i) {
        Dx9drawChain & chain = chains[i];
        if (chain.head == -1)
            continue;
        if (*outTail == -1)
            s_dx9drawFirst = chain.head;
        else
            s_dx9drawRecords[(unsigned) *outTail].next = chain.head;
        *outTail = chain.tail;
        chain    = { 0, -1, -1 };
    }
}

void Dx9drawSetRender (DxContext * context, D3DRENDERSTATETYPE state, uint32_t value, uint32_t * shadow) {
    if (*shadow == value)
        return;
    *shadow = value;
    DX9_CHECK(context->device->SetRenderState(state, value));
}

void Dx9drawBindTextures (DxContext * context, const Dx9DrawRecord & record, const IDx9::DxPassSetup & setup) {
    unsigned         layerCount = 0;
    const unsigned * layers     = nullptr;
    if (record.material)
        Dx9Callbacks().DdiMaterialGetData(record.material->materialId, &layerCount, &layers);
    uint32_t ids[7];
    for (unsigned i = 0; i < setup.samplerCount; ++i) {
        // A precompiled shader's layers come from material data: one the
        // material lacks samples nothing.
        uint8_t layer = setup.samplerLayer[i];
        ids[i]        = layer < layerCount ? layers[layer] : 0xFFFFFFFF;
    }
    float nearest = record.material ? record.material->nearestDepth : __builtin_inff();
    Dx9TexBind(context, setup.samplerCount, ids, nearest);
}

void Dx9drawFogAndMultisample (DxContext * context, uint32_t itemFlags) {
    DxSelected & selected = context->selected;
    uint32_t     flags    = itemFlags | (context->fogEnabled ? 0 : 0x100);
    uint32_t     changed  = flags ^ selected.itemFlags;
    if (changed & 0x100)
        DX9_CHECK(context->device->SetRenderState(D3DRS_FOGENABLE, !(flags & 0x100)));
    if ((changed & 0x200) && context->multiSampleType)
        DX9_CHECK(context->device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, !(flags & 0x200)));
    selected.itemFlags = flags;
}

// Returns false after a draw that asks for a reset.
void Dx9drawItem (DxContext * context, const Dx9DrawRecord & record) {
    auto * vb = (DxBufferAlloc *) record.vertexAlloc;
    auto * ib = (DxBufferAlloc *) record.indexAlloc;
    Dx9BufferSetStream(context, &context->drawBuffers, vb);
    if (ib)
        Dx9BufferSetIndices(context, &context->drawBuffers, ib);
    unsigned first = 0, count = 0;
    Dx9BufferAllocGetRange(vb, &first, &count);
    HRESULT result;
    if (ib) {
        unsigned firstIndex = 0, indexCount = 0;
        Dx9BufferAllocGetRange(ib, &firstIndex, &indexCount);
        result = context->device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, (INT) first, 0, record.vertexCount,
                                                       firstIndex, indexCount / 3);
    }
    else {
        result = context->device->DrawPrimitive(D3DPT_TRIANGLELIST, first, count / 3);
    }
    if (result == D3DERR_DRIVERINTERNALERROR)
        context->needsReset = 1;
}

} // namespace

const TArray<Dx9DrawRecord> & Dx9DrawRecords () {
    return s_dx9drawRecords;
}

int Dx9DrawFirstRecord () {
    return s_dx9drawFirst;
}

void Dx9DrawStateReset (DxContext * context) {
    DxSelected & selected       = context->selected;
    selected                    = {};
    selected.cameraPosition[3]  = 1.0f;
    selected.colorWriteEnable   = 0xFFFFFFFF;
    selected.textureFactor      = 0xFFFFFFFF;
    selected.depthFunc          = D3DCMP_LESSEQUAL;
    selected.depthWrite         = 1;
    selected.depthEnable        = 1;
    selected.transformId        = 0xFFFFFFFF;
    for (unsigned i = 0; i < 8; ++i)
        selected.directional[i] = selected.omni[i] = -1;
    for (int32_t & word : selected.registerMap)
        word = -1;
    context->drawBuffers = {};
}

void Dx9DrawForgetFvf (DxContext * context) {
    context->drawBuffers.fvf = 0;
}

void Dx9DrawBuildList (DxContext * context, const DdiCmdDrawBatch * batch) {
    s_dx9drawRecords.SetCount(0);
    s_dx9drawFirst = -1;
    Dx9drawChain chains[4] = { { 0, -1, -1 }, { 0, -1, -1 }, { 0, -1, -1 }, { 0, -1, -1 } };
    int          outTail   = -1;
    uint32_t     layer     = 0;
    const DdiCmdBatchShader *   shader   = nullptr;
    const DdiCmdBatchMaterial * material = nullptr;
    auto * curr = (const uint8_t *) batch + batch->head.size;
    auto * term = (const uint8_t *) batch + batch->batchBytes;
    while (curr < term) {
        auto * cmd = (const DdiCommand *) curr;
        if (cmd->opcode == DDI_CMD_BATCH_SHADER) {
            shader = (const DdiCmdBatchShader *) cmd;
            curr  += cmd->size;
            ASSERT(curr != term);
            cmd = (const DdiCommand *) curr;
        }
        if (cmd->opcode == DDI_CMD_BATCH_MATERIAL) {
            material = (const DdiCmdBatchMaterial *) cmd;
            curr    += cmd->size;
            ASSERT(curr != term);
            cmd = (const DdiCommand *) curr;
        }
        ASSERT(cmd->opcode == DDI_CMD_BATCH_DRAW_GEOMETRY || cmd->opcode == DDI_CMD_BATCH_DRAW_GEOSET);
        ASSERT(shader);
        auto * item = (const DdiCmdBatchDraw *) cmd;
        if (item->sequence != layer) {
            Dx9drawCloseChains(chains, &outTail);
            layer = item->sequence;
        }
        Dx9DrawRecord record = { item, material, shader, 0, nullptr, nullptr, 0, -1 };
        uint32_t key = cmd->opcode == DDI_CMD_BATCH_DRAW_GEOMETRY
                         ? Dx9BufferFillDynamic(context, item, &record)
                         : Dx9BufferPrepareGeoset(context, item, shader->shaderFlags, &record);
        int index = (int) s_dx9drawRecords.Count();
        s_dx9drawRecords.Add(record);

        unsigned slot = 3;
        for (unsigned i = 0; i < 3; ++i) {
            if (chains[i].head == -1 || chains[i].key == key) {
                slot = i;
                break;
            }
        }
        Dx9drawChain & chain = chains[slot];
        chain.key            = key;
        if (chain.head == -1)
            chain.head = index;
        else
            s_dx9drawRecords[(unsigned) chain.tail].next = index;
        chain.tail = index;
        curr      += cmd->size;
    }
    Dx9drawCloseChains(chains, &outTail);
    if (outTail != -1)
        s_dx9drawRecords[(unsigned) outTail].next = -1;
}

void Dx9DrawSetDepthState (DxContext * context, unsigned pass, uint32_t passFlags, const Dx9DrawRecord & record) {
    DxSelected & selected    = context->selected;
    uint32_t     shaderFlags = record.shader->shaderFlags;
    uint32_t     itemFlags   = record.item->drawFlags;
    uint32_t     func;
    uint32_t     write = 0;
    if (context->depthDisabled) {
        func = D3DCMP_ALWAYS;
    }
    else {
        func = (!pass || (passFlags & 0x10) || (itemFlags & 0x40)) ? D3DCMP_LESSEQUAL : D3DCMP_EQUAL;
        write = !(shaderFlags & 0x3800000) && (!(shaderFlags & 0x4000000) || (shaderFlags & 0x400000)) &&
                !(itemFlags & 0xE0000);
        if ((shaderFlags & 0x100) || (passFlags & 0x40))
            write = 0;
    }
    if (itemFlags & 0x4)
        func = D3DCMP_EQUAL;
    Dx9drawSetRender(context, D3DRS_ZFUNC, func, &selected.depthFunc);
    Dx9drawSetRender(context, D3DRS_ZWRITEENABLE, write, &selected.depthWrite);
    uint32_t enable = !(shaderFlags & 0x80) && !(passFlags & 0x20);
    Dx9drawSetRender(context, D3DRS_ZENABLE, enable, &selected.depthEnable);
    float    bias = (pass && (shaderFlags & 0x40000000)) ? -(float) pass / 65535.0f : 0.0f;
    uint32_t biasBits;
    memcpy(&biasBits, &bias, 4);
    Dx9drawSetRender(context, D3DRS_DEPTHBIAS, biasBits, &selected.depthBias);
}

unsigned Dx9DrawBatch (DxContext * context, const DdiCmdDrawBatch * batch) {
    if (!context->device) {
        ErrorAssert("context->device", __FILE__, __LINE__);
        return DDI_ERR_NO_DEVICE;
    }
    if (!context->inScene) {
        if (unsigned result = Dx9BeginScene(context))
            return result;
    }
    if (context->devLost)
        return DDI_ERR_DEVICE_LOST;
    if (batch->ambient != context->ambientColor) {
        context->ambientColor = batch->ambient;
        DX9_CHECK(context->device->SetRenderState(D3DRS_AMBIENT, batch->ambient));
    }
    Dx9DrawBuildList(context, batch);
    if (s_dx9drawFirst == -1)
        return DDI_OK;
    if (context->needsReset)
        return DDI_ERR_SKIPPED;

    context->drawInBatch = 1;
    DxSelected &          selected  = context->selected;
    unsigned              draws = 0, materials = 0, passes = 0;
    const DdiCmdBatchShader * groupShader = nullptr;
    int                   groupFirst = -1;
    unsigned              pass       = 0;
    bool                  lastPass   = true;
    bool                  passBegun  = false;
    IDx9::DxPassSetup     setup      = {};
    int                   at         = s_dx9drawFirst;
    while (!context->needsReset && !context->devLost) {
        const Dx9DrawRecord * record = at == -1 ? nullptr : &s_dx9drawRecords[(unsigned) at];
        selected.item                = record ? record->item : nullptr;
        if (!record || record->shader != groupShader) {
            if (!lastPass) {
                at     = groupFirst;
                record = &s_dx9drawRecords[(unsigned) at];
                ++pass;
            }
            else if (!record) {
                break;
            }
            else {
                groupShader = record->shader;
                groupFirst  = at;
                pass        = 0;
            }
            selected.item   = record->item;
            selected.shader = groupShader;
            IDx9::DxShader * shader = Dx9ShaderGet(context, groupShader->shaderId);
            unsigned         count  = shader->GetPassCount();
            setup                   = {};
            if (!count || !shader->BeginPass(pass, &setup)) {
                groupShader = nullptr;
                lastPass    = true;
                at          = record->next;
                continue;
            }
            lastPass  = pass == count - 1;
            passBegun = true;
            selected.samplerCount  = setup.samplerCount;
            selected.texCoordCount = setup.texCoordCount;
        }
        if (record->vertexAlloc) {
            if (passBegun || record->material != selected.material || pass != selected.pass) {
                selected.material = record->material;
                selected.pass     = pass;
                Dx9drawBindTextures(context, *record, setup);
                ++passes;
                if (!pass)
                    ++materials;
            }
            passBegun = false;
            const DdiCmdBatchDraw * item   = record->item;
            uint32_t                fvf    = Dx9BufferAllocGetFvf((DxBufferAlloc *) record->vertexAlloc);
            uint32_t                flags  = record->shader->shaderFlags;
            bool                    lit    = (flags & 0x80000) && !(fvf & D3DFVF_DIFFUSE);
            if (lit) {
                Dx9DrawGatherLights(context, item);
            }
            else {
                selected.directionalCount = selected.omniCount = 0;
            }
            if (Dx9ShaderBindVertex(context, record->shader->shaderId, item->drawFlags, pass, fvf,
                                    selected.directionalCount, selected.omniCount, item->constants,
                                    item->constantCount)) {
                if (lit)
                    Dx9DrawSetLightConstants(context);
                uint32_t colorWrite = (setup.passFlags & 0x4) ? 0 : (setup.passFlags & 0x8) ? 8 : 0xF;
                Dx9drawSetRender(context, D3DRS_COLORWRITEENABLE, colorWrite, &selected.colorWriteEnable);
                if (flags & 0x40000)
                    Dx9drawSetRender(context, D3DRS_TEXTUREFACTOR, 0, &selected.textureFactor);
                else if (flags & 0x20000)
                    Dx9drawSetRender(context, D3DRS_TEXTUREFACTOR, item->tint, &selected.textureFactor);
                Dx9DrawSetItemConstants(context, item);
                Dx9drawFogAndMultisample(context, item->drawFlags);
                Dx9DrawSetDepthState(context, pass, setup.passFlags, *record);
                Dx9DrawSetTransforms(context, *record);
                if (setup.pixelConstants)
                    Dx9DrawSetPixelConstants(context, *setup.pixelConstants, item);
                if (setup.passFlags & 0x800)
                    Dx9DrawSetTexTransforms(context, setup, item);
                if (setup.passFlags & 0x400)
                    Dx9DrawSetPerturbation(context, setup, item);
                Dx9drawItem(context, *record);
                ++draws;
            }
        }
        at = record->next;
    }

    DX9_CHECK(context->device->SetStreamSource(0, nullptr, 0, 0));
    DX9_CHECK(context->device->SetIndices(nullptr));
    context->drawInBatch = 0;
    Dx9TexUnbindAll(context);
    DX9_CHECK(context->device->SetPixelShader(nullptr));
    DX9_CHECK(context->device->SetVertexShader(nullptr));
    selected.material     = nullptr;
    selected.shader       = nullptr;
    selected.vertexShader = nullptr;
    selected.pixelShader  = nullptr;
    selected.transformId  = 0xFFFFFFFF;
    context->drawBuffers.indexBuffer  = nullptr;
    context->drawBuffers.vertexBuffer = nullptr;
    context->drawBuffers.stride       = 0;
    if (const auto add = Dx9Callbacks().GrPerfAddCounter) {
        add(GR_COUNTER_DRAW_CALLS, draws);
        add(GR_COUNTER_MATERIALS, materials);
        add(GR_COUNTER_MATERIAL_PASSES, passes);
    }
    return context->needsReset ? DDI_ERR_SKIPPED : DDI_OK;
}
