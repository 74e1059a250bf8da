// Debug overlays.

#include "engine/gr/grdebug.h"

#include <cstring>

#include "engine/gr/grddi.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/img/img.h"

namespace {

constexpr uint32_t GRDEBUG_SLOT_CULLING_OFF = 0x80;
constexpr uint32_t GRDEBUG_SPECIAL_GROUPS   = 0xe0000;
constexpr uint32_t GRDEBUG_CLEAR_COLOR      = 0x00000080;

// Modes 2 to 4: slot 1 for items drawn without culling.
class CGrDebugPair : public CGrDebug {
public:
    explicit CGrDebugPair (bool clearOverride) : CGrDebug(clearOverride, 2) {}
    unsigned SelectSlot (uint32_t, uint32_t materialFlags) const override {
        return (materialFlags & GR_MATERIAL_DISABLE_CULLING) ? 1 : 0;
    }
};

// Mode 5 tells apart special sort groups, translucent items and the rest,
// each with and without culling.
class CGrDebugSix : public CGrDebug {
public:
    CGrDebugSix () : CGrDebug(false, 6) {}
    unsigned SelectSlot (uint32_t shaderFlags, uint32_t materialFlags) const override {
        unsigned base = (materialFlags & GRDEBUG_SPECIAL_GROUPS)       ? 4
                        : (shaderFlags & GR_SHADER_TRANSLUCENT)        ? 2
                                                                       : 0;
        return base + ((materialFlags & GR_MATERIAL_DISABLE_CULLING) ? 1 : 0);
    }
};

HGrTexture DebugTextureCreate (uint32_t color) {
    ImgLevelChain bits = ImgAlloc(GR_FORMAT_DXT1, { 4, 4 }, 1, nullptr);
    uint32_t      words[2];
    DxtEncodeColorConstant(words, color, true);
    uint8_t * block = ImgLevels(bits)[0];
    for (unsigned i = 0; i < 8; ++i)
        block[i] = (uint8_t)(words[i / 4] >> (8 * (i % 4)));
    return GrTextureCreate(bits, GR_FORMAT_DXT1, { 4, 4 }, 1,
                           GR_TEXTURE_SINGLE_LEVEL | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

struct DebugLayers {
    unsigned count;
    unsigned texOps[2];
    uint32_t layerFlags[2];
};

// Even slots cull, odd slots draw both sides.
void DebugFillSlot (CGrDebug * overlay, unsigned slot, const HGrTexture textures[], const DebugLayers & layers) {
    static const int s_texArray[2] = { -1, -1 };
    uint32_t         flags         = 256 | (slot & 1 ? GRDEBUG_SLOT_CULLING_OFF : 0);
    overlay->m_slots[slot].Set(GrMaterialCreateInternal(layers.count, textures, layers.texOps, layers.layerFlags,
                                                        s_texArray, nullptr, flags, 0));
}

CGrDebug * DebugBuild (unsigned mode) {
    CGrDebug * overlay;
    if (mode == 5) {
        overlay                     = new CGrDebugSix;
        const uint32_t  colors[6]   = { 0xE0E0E0, 0x00A0FF, 0xFF0000, 0xFF0000, 0xE000E0, 0xE000E0 };
        const DebugLayers layers    = { 1, { 0 }, { 34 } };
        for (unsigned slot = 0; slot < 6; ++slot) {
            HGrTexture texture = DebugTextureCreate(colors[slot]);
            DebugFillSlot(overlay, slot, &texture, layers);
            HandleClose(texture);
        }
    }
    else {
        HGrTexture  textures[2];
        DebugLayers layers;
        if (mode == 4) {
            overlay     = new CGrDebugPair(false);
            textures[0] = DebugTextureCreate(0xE0E0FF);
            textures[1] = DebugTextureCreate(0x303040);
            layers      = { 2, { 0, 0 }, { 34, GR_TEXFLAG_NEW_PASS } };
        }
        else {
            overlay     = new CGrDebugPair(true);
            textures[0] = textures[1] = DebugTextureCreate(0x202020);
            layers      = mode == 2 ? DebugLayers{ 1, { 3 }, { 0 } } : DebugLayers{ 2, { 3, 3 }, { 0, GR_TEXFLAG_NEW_PASS } };
        }
        for (unsigned slot = 0; slot < 2; ++slot)
            DebugFillSlot(overlay, slot, textures, layers);
        HandleClose(textures[0]);
        if (textures[1] != textures[0])
            HandleClose(textures[1]);
    }
    overlay->AddRef();
    return overlay;
}

} // namespace

CGrDebug::CGrDebug (bool clearOverride, unsigned slotCount) : m_clearOverride(clearOverride) {
    m_slots.SetCount(slotCount);
}

CGrDebug::~CGrDebug () {
    for (Slot & slot : m_slots)
        slot.Release();
}

CGrDebug * GrDebugCreate (unsigned mode) {
    GrDeviceFromHandle(nullptr)->Alloc<DdiCmdValue>(1, DDI_CMD_PERF_HUD)->value = mode == 1 ? 1 : 0;
    if (mode < 2 || mode > 5)
        return nullptr;
    return DebugBuild(mode);
}

void GrDebugSubstitute (const CGrDebug * overlay, GrMaterialDrawInfo * info) {
    unsigned                   slot = overlay->SelectSlot(info->shaderFlags, info->materialFlags);
    const GrMaterialDrawInfo & with = overlay->m_slots[slot].Info();
    info->shaderId      = with.shaderId;
    info->shaderFlags   = with.shaderFlags;
    info->textureSetId  = with.textureSetId;
    info->materialFlags = with.materialFlags;
}

void GrDebugClearOverride (const CGrDebug * overlay, unsigned * flags, uint32_t * color) {
    if (!overlay->m_clearOverride)
        return;
    *flags |= DDI_CLEAR_COLOR;
    *color = GRDEBUG_CLEAR_COLOR;
}

void GrDeviceSetDebugMode (HGrDevice device, unsigned mode) {
    ASSERT(mode < GR_DEBUGS);
    CGrDevice * ptr = GrDeviceFromHandle(device);
    if (ptr->m_debug)
        ptr->m_debug->Release();
    ptr->m_debug     = GrDebugCreate(mode);
    ptr->m_debugMode = mode;
}

unsigned GrDeviceGetDebugMode (HGrDevice device) {
    return GrDeviceFromHandle(device)->m_debugMode;
}
