// The recipes that turn a model's materials into graphics materials for a
// material set: the plain layers, the blend and glow variants, program
// materials from the built-in blobs and pixel program, material files, the
// flat tint and the mip-level view.

#include "engine/model/mdlintern.h"

#include "base/os/ospath.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned MODEL_MAX_MTL_LAYERS = 16;

#include "mdlkmat.inc"

struct BuiltinBlob {
    const uint8_t * data;
    unsigned        bytes;
};
const BuiltinBlob s_builtinBlobs[MODEL_KMAT_BLOBS] = {
    { MDL_KMAT_TWO_LOW, sizeof(MDL_KMAT_TWO_LOW) },
    { MDL_KMAT_TWO_HIGH, sizeof(MDL_KMAT_TWO_HIGH) },
    { MDL_KMAT_TWO_BLEND_LOW, sizeof(MDL_KMAT_TWO_BLEND_LOW) },
    { MDL_KMAT_TWO_BLEND_HIGH, sizeof(MDL_KMAT_TWO_BLEND_HIGH) },
    { MDL_KMAT_THREE, sizeof(MDL_KMAT_THREE) },
    { MDL_KMAT_IMPOSTOR, sizeof(MDL_KMAT_IMPOSTOR) },
};

// Device capability bits that choose how program materials are made.
constexpr int      CAPS_PIXEL_SHADERS  = 0x8000;
constexpr int      CAPS_PIXEL_PROGRAMS = 0x200;
constexpr uint32_t PROGRAM_MTL_FLAGS   = 0x1800000;
constexpr unsigned BLEND_SORT_ORDER    = 15;


// The mip-level view texture of a texture word, or the missing texture.
HGrTexture ViewTexture (const ModelGeometry * geom, unsigned texWord, const HGrTexture viewTexs[]) {
    const unsigned index = texWord & MODEL_TEX_INDEX_MASK;
    return index < geom->m_texNames.count && viewTexs[index] ? viewTexs[index] : ModelTexGetShared().missing;
}

// Whether the graphics core takes the layers: their flags come from the file.
bool LayersValid (unsigned count, const unsigned ops[], const uint32_t flags[], unsigned sortGroup,
                  unsigned maxCount = MODEL_MAX_MTL_LAYERS - 1) {
    if (!count || count > maxCount || sortGroup >= GR_SORTS)
        return false;
    bool anyDxtl = false, anyConstant = false;
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t f      = flags[i];
        const bool     opArg  = (f & GR_TEXFLAG_OP_ARG_MASK) != 0;
        const bool     arg    = (f & GR_TEXFLAG_ARG_MASK) != 0;
        if (ops[i] >= GR_TEXOP_FIRST_EFFECT || ((f & GR_TEXFLAG_TEXTURE_IDENTITY) && !opArg) || opArg != arg
            || (f & GR_TEXFLAG_COLOR_ARG_MASK) == GR_TEXFLAG_COLOR_ARG_MASK
            || (f & GR_TEXFLAG_ALPHA_ARG_MASK) == GR_TEXFLAG_ALPHA_ARG_MASK || ((f & GR_TEXFLAG_DXTL) && opArg))
            return false;
        anyDxtl |= (f & GR_TEXFLAG_DXTL) != 0;
        anyConstant |= (f & 0x18) != 0;
    }
    return !(anyDxtl && anyConstant);
}

HGrMaterial MissingMaterial (const ModelGeometry * geom) {
    wchar_t name[32];
    LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__, "Model %S: material refused", ModelLogName(geom, name, 32));
    return (HGrMaterial) HandleDuplicate(ModelTexGetShared().missingEffect);
}

using Layers = ModelEffectLayerSet;

// Textures come from the mip-level view when viewTexs is given.
void GatherLayers (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first,
                   const HGrTexture blitTextures[], const HGrTexture viewTexs[], Layers * out) {
    const ModelLayeredMtls & layers = geom->m_layeredMtls;
    out->count = mtl.layerCount < MODEL_MAX_MTL_LAYERS ? mtl.layerCount : MODEL_MAX_MTL_LAYERS - 1;
    for (unsigned i = 0; i < out->count; ++i) {
        const unsigned j   = first + i;
        out->textures[i]   = viewTexs ? ViewTexture(geom, layers.texName[j], viewTexs)
                                       : ModelTexSelect(layers.texName[j], layers.uvSource[j], geom->m_baseTexs,
                                                        geom->m_texNames.count, blitTextures);
        out->ops[i]        = layers.texOp[j];
        out->flags[i]      = layers.texFlags[j];
        out->slots[i]      = layers.texSlot[j];
        out->transforms[i] = (int) geom->m_texTransformIndex[j];
    }
}

// The plain recipe of a layered material; first is its first layer.
HGrMaterial CreatePlain (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, uint32_t flags,
                         const HGrTexture blitTextures[], bool blendOps, const HGrTexture viewTexs[] = nullptr) {
    Layers l;
    GatherLayers(geom, mtl, first, blitTextures, viewTexs, &l);
    uint32_t mtlFlags = flags | mtl.grFlags;
    for (unsigned i = 0; i < l.count; ++i) {
        if (blendOps) {
            l.ops[i] = 4;
            l.flags[i] |= 0x12;
        }
        if (viewTexs)
            l.flags[i] |= 0x10000;
        if (ModelTexGetShared().shaderQuality && (l.flags[i] & 0x22) == 0x22) {
            l.flags[i] = (l.flags[i] & ~0x2u) | 0x4;
            mtlFlags |= 0x2000;
        }
    }
    if (!LayersValid(l.count, l.ops, l.flags, mtl.blendMode))
        return MissingMaterial(geom);
    return GrMaterialCreate(l.count, l.textures, l.ops, l.flags, l.slots, l.transforms, mtlFlags, mtl.blendMode);
}

// The blend variant of layers that all add (operation 3, no argument bits):
// every layer's operation becomes 4; null for any other material.
HGrMaterial CreateBlendOps (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, uint32_t flags,
                            const HGrTexture blitTextures[]) {
    bool allAdd = mtl.layerCount > 0;
    for (unsigned i = 0; i < mtl.layerCount; ++i) {
        const unsigned j = first + i;
        allAdd = allAdd && geom->m_layeredMtls.texOp[j] == 3 && !(geom->m_layeredMtls.texFlags[j] & 0x7);
    }
    return allAdd ? CreatePlain(geom, mtl, first, flags, blitTextures, true) : nullptr;
}

// A program material for a layered material with pixel shader 1 or 2 over
// its gathered layers, made by what the current device can do: a built-in
// blob, the built-in pixel program, or explicit passes; null when none
// applies and the caller's next recipe follows.
HGrMaterial CreateProgram (const ModelGeometry * geom, const ModelLayeredMtl & mtl, const Layers & l, uint32_t flags,
                           bool blendVariant) {
    if ((mtl.pixelShader != 1 && mtl.pixelShader != 2) || GrDeviceGetDefaultId() == DDI_INVALID_ID)
        return nullptr;
    const int      caps      = GrDeviceGetMetric(nullptr, GR_METRIC_CAPS);
    const unsigned count     = l.count;
    const unsigned sortGroup = blendVariant ? BLEND_SORT_ORDER : mtl.blendMode;
    if (count < 2 || !LayersValid(count, l.ops, l.flags, sortGroup, MODEL_MAX_MTL_LAYERS))
        return nullptr;
    const bool     opaque     = mtl.blendMode == 2 && !blendVariant;
    const bool     high       = ModelTexGetShared().shaderQuality != 0;
    const unsigned frameBlend = opaque ? 0u : 7u;
    if (!(caps & CAPS_PIXEL_SHADERS))
        return ModelMtlCreatePasses(l, frameBlend, high, flags | mtl.grFlags, sortGroup);
    if (!(caps & CAPS_PIXEL_PROGRAMS)) {
        unsigned blob = MODEL_KMAT_BLOBS;
        if (count == 2)
            blob = opaque ? (high ? MODEL_KMAT_TWO_HIGH : MODEL_KMAT_TWO_LOW)
                          : (high ? MODEL_KMAT_TWO_BLEND_HIGH : MODEL_KMAT_TWO_BLEND_LOW);
        else if (count == 3 && l.ops[2] == 14 && high)
            blob = MODEL_KMAT_THREE;
        if (blob == MODEL_KMAT_BLOBS)
            return nullptr;
        return GrMaterialCreateFromData(s_builtinBlobs[blob].bytes, s_builtinBlobs[blob].data, count, l.textures, 0,
                                        nullptr, flags | mtl.grFlags);
    }
    if (count != 2)
        return nullptr;
    if (!ModelMtlLayerSlotsFromZero(l)) {
        wchar_t name[32];
        LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__, "Model %S: coordinate sets with a gap, no program material",
                            ModelLogName(geom, name, 32));
        return nullptr;
    }
    HGrMaterialProgram program       = ModelTexGetShared().program;
    const unsigned     perPass[1]    = { count };
    const unsigned     frameBlends[1] = { frameBlend };
    return GrMaterialCreateFromProgram(1, &program, nullptr, perPass, l.textures, l.flags, l.slots, l.transforms,
                                       frameBlends, flags | mtl.grFlags | PROGRAM_MTL_FLAGS, sortGroup);
}

HGrMaterial CreateProgram (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, uint32_t flags,
                           const HGrTexture blitTextures[], bool blendVariant) {
    if (mtl.pixelShader != 1 && mtl.pixelShader != 2)
        return nullptr;
    Layers l;
    GatherLayers(geom, mtl, first, blitTextures, nullptr, &l);
    return CreateProgram(geom, mtl, l, flags, blendVariant);
}

// The blend variant: the first recipe that yields a material wins.
HGrMaterial CreateBlend (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, uint32_t flags,
                         const HGrTexture blitTextures[]) {
    if (HGrMaterial material = CreateProgram(geom, mtl, first, flags, blitTextures, true))
        return material;
    Layers l;
    GatherLayers(geom, mtl, first, blitTextures, nullptr, &l);
    const uint32_t mtlFlags = flags | mtl.grFlags;
    if (LayersValid(l.count, l.ops, l.flags, GR_SORT_DEFAULT)) {
        if (HGrMaterial material = ModelMtlCreateBlendPass(l, mtl.blendMode, mtlFlags))
            return material;
        if (HGrMaterial material = ModelMtlCreateBlendStages(l, mtl.blendMode, mtlFlags))
            return material;
    }
    if (HGrMaterial material = CreateBlendOps(geom, mtl, first, flags, blitTextures))
        return material;
    if (HGrMaterial material = CreateProgram(geom, mtl, first, flags, blitTextures, false))
        return material;
    return CreatePlain(geom, mtl, first, flags, blitTextures, false);
}

// The glow variant drawn by the impostor renderer: the program material, or
// a load over white with the first layer's operation, or every layer and a
// last one adding the clear texture.
HGrMaterial CreateGlow (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, uint32_t flags,
                        const HGrTexture blitTextures[]) {
    if (HGrMaterial program = CreateProgram(geom, mtl, first, flags, blitTextures, false))
        return program;
    Layers l;
    GatherLayers(geom, mtl, first, blitTextures, nullptr, &l);
    if (!l.count)
        return nullptr;
    unsigned used = l.count + 1;
    if (l.ops[0] == GR_TEXOP_LOAD) {
        l.textures[0] = ModelTexGetShared().white;
        used          = 1;
    }
    else {
        l.textures[l.count]   = ModelTexGetShared().clear;
        l.ops[l.count]        = 1;
        l.flags[l.count]      = 0;
        l.slots[l.count]      = -1;
        l.transforms[l.count] = 0;
    }
    if (!LayersValid(used, l.ops, l.flags, GR_SORT_DEFAULT))
        return nullptr;
    return GrMaterialCreate(used, l.textures, l.ops, l.flags, l.slots, l.transforms, flags | mtl.grFlags | 0x10,
                            GR_SORT_DEFAULT);
}

// Keys of effect ids, as opposed to the plain set and the debug views.
bool IsEffectKey (int32_t key) {
    return key != 0 && key != MODEL_MTL_KEY_FLAT && key != MODEL_MTL_KEY_MIPVIEW;
}

// A layered material with the effect's layers after its own; materials that
// replace what is below them (blend mode 11, or a first layer that adds)
// keep their own layers.
HGrMaterial CreateEffect (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, ModelMtlSet * set) {
    if (mtl.blendMode == 11 || (mtl.layerCount && geom->m_layeredMtls.texOp[first] == 3))
        return CreatePlain(geom, mtl, first, set->mtlFlags, set->blitTextures, false);
    Layers l;
    GatherLayers(geom, mtl, first, set->blitTextures, nullptr, &l);
    if (!ModelEffectLayers(geom, set->key, &l, &set->resultFlags))
        return ModelMissingMaterial();
    if (HGrMaterial program = CreateProgram(geom, mtl, l, set->mtlFlags, false))
        return program;
    if (!LayersValid(l.count, l.ops, l.flags, mtl.blendMode, MODEL_MAX_MTL_LAYERS))
        return MissingMaterial(geom);
    return GrMaterialCreate(l.count, l.textures, l.ops, l.flags, l.slots, l.transforms, set->mtlFlags | mtl.grFlags,
                            mtl.blendMode);
}

// key is the set's for effects, 0 for none.
HGrMaterial CreateBinary (const ModelGeometry * geom, const ModelBinaryMtl & mtl, unsigned firstTex,
                          unsigned firstAnim, uint32_t flags, const HGrTexture blitTextures[], int32_t key,
                          const HGrTexture viewTexs[], ModelEffectConsts * consts) {
    const ModelBinaryMtls & binary = geom->m_binaryMtls;
    const wchar_t * name = mtl.nameIndex < geom->m_mtlNames.count ? geom->m_mtlNames.names[mtl.nameIndex] : nullptr;
    if (!name)
        return MissingMaterial(geom);
    TArray<HGrTexture> textures;
    for (unsigned i = 0; i < mtl.texCount && firstTex + i < binary.texCount; ++i) {
        const unsigned j = firstTex + i;
        textures.Add(viewTexs ? ViewTexture(geom, binary.texName[j], viewTexs)
                              : ModelTexSelect(binary.texName[j], binary.uvSource[j], geom->m_baseTexs,
                                               geom->m_texNames.count, blitTextures));
    }
    TArray<unsigned> transforms;
    for (unsigned i = 0; i < mtl.uvAnimCount && firstAnim + i < binary.uvAnimCount; ++i)
        transforms.Add(binary.uvAnims[firstAnim + i].second);
    if (key && ModelEffectsLoaded(geom))
        return ModelEffectBinary(geom, key, mtl, name, firstTex, blitTextures, transforms.Ptr(), transforms.Count(),
                                 flags, consts);
    wchar_t path[OS_MAX_PATH];
    ModelResolvePath(geom->Name(), name, path, OS_MAX_PATH);
    StrLower(path);
    if (!name[0])
        return MissingMaterial(geom);
    const uint32_t loadFlags = viewTexs ? mtl.grFlags : flags | mtl.grFlags | (ModelTexGetShared().shaderQuality ? 0 : 0x4000);
    return GrMaterialLoad(path, textures.Count(), textures.Ptr(), transforms.Count(), transforms.Ptr(), loadFlags);
}

// The animated constants of a binary material in a set of the key: its own
// range unless an effect entry made the material, then the entry's; the
// blend variant and the glow take only what an entry gives them.
void FillConstants (const ModelBinaryMtls & binary, const ModelBinaryMtl & mtl, int32_t key,
                    const ModelEffectConsts & consts, TArray<uint32_t> * list) {
    if (key == MODEL_MTL_KEY_FLAT || key == MODEL_EFFECT_GLOW)
        return;
    if (!consts.applied) {
        if (key != MODEL_EFFECT_BLEND)
            for (uint32_t c = mtl.constFirst; c < mtl.constEnd; ++c)
                list->Add(c);
        return;
    }
    for (uint32_t value : consts.animated) {
        const uint64_t index = (uint64_t) value + mtl.constFirst;
        if (index < binary.constCount)
            list->Add((uint32_t) index);
        else if (key != MODEL_EFFECT_BLEND)
            list->Add(0);
    }
}

// The geometry's mip-level view textures, made on first use.
const HGrTexture * ViewTextures (ModelGeometry * geom) {
    if (!geom->m_mipTexs) {
        geom->m_mipTexs = (HGrTexture *) MEM_ALLOC_ZERO(((size_t) geom->m_texNames.count + 1) * sizeof(HGrTexture));
        for (unsigned i = 0; i < geom->m_texNames.count; ++i) {
            if (geom->m_texNames.names[i])
                geom->m_mipTexs[i] = MdlTex(geom->Name(), geom->m_texNames.names[i]);
        }
    }
    return geom->m_mipTexs;
}

} // namespace

void ModelMtlSetFill (ModelGeometry * geom, ModelMtlSet * set) {
    const ModelLayeredMtls & layered = geom->m_layeredMtls;
    const ModelBinaryMtls &  binary  = geom->m_binaryMtls;
    const HGrTexture *       view    = set->key == MODEL_MTL_KEY_MIPVIEW ? ViewTextures(geom) : nullptr;
    unsigned                 first   = 0;
    for (unsigned i = 0; i < layered.mtlCount; ++i) {
        const ModelLayeredMtl & mtl = layered.mtls[i];
        HGrMaterial             material;
        if (set->key == MODEL_MTL_KEY_FLAT)
            material = (HGrMaterial) HandleDuplicate(ModelTexGetShared().flat);
        else if (set->key == MODEL_EFFECT_GLOW)
            material = CreateGlow(geom, mtl, first, set->mtlFlags, set->blitTextures);
        else if (set->key == MODEL_EFFECT_BLEND)
            material = CreateBlend(geom, mtl, first, set->mtlFlags, set->blitTextures);
        else if (IsEffectKey(set->key)) {
            material = CreateEffect(geom, mtl, first, set);
        }
        else {
            material = view ? nullptr : CreateProgram(geom, mtl, first, set->mtlFlags, set->blitTextures, false);
            if (!material)
                material = CreatePlain(geom, mtl, first, set->mtlFlags, set->blitTextures, false, view);
        }
        set->mtls[i] = material ? material : MissingMaterial(geom);
        first += mtl.layerCount;
    }
    unsigned firstTex = 0, firstAnim = 0;
    for (unsigned i = 0; i < binary.mtlCount; ++i) {
        const ModelBinaryMtl & mtl   = binary.mtls[i];
        const unsigned         index = layered.mtlCount + i;
        ModelEffectConsts      consts;
        set->mtls[index] = set->key == MODEL_MTL_KEY_FLAT
                               ? (HGrMaterial) HandleDuplicate(ModelTexGetShared().flat)
                               : CreateBinary(geom, mtl, firstTex, firstAnim, set->mtlFlags, set->blitTextures,
                                              IsEffectKey(set->key) ? set->key : 0, view, &consts);
        if (!set->mtls[index])
            set->mtls[index] = MissingMaterial(geom);
        set->constStart[index] = set->constList.Count();
        FillConstants(binary, mtl, set->key, consts, &set->constList);
        set->constEnd[index] = set->constList.Count();
        for (ModelMtlFixedConst & fixed : consts.fixed) {
            fixed.mtlIndex = index;
            set->fixedConsts.Add(fixed);
        }
        firstTex += mtl.texCount;
        firstAnim += mtl.uvAnimCount;
    }
    if (set->key == MODEL_EFFECT_BLEND)
        set->resultFlags |= MODEL_INSTANCE_FLAG_COLOR_DIRTY;
}

const uint8_t * ModelBuiltinBlob (unsigned blob, unsigned * bytes) {
    ASSERT(blob < MODEL_KMAT_BLOBS);
    *bytes = s_builtinBlobs[blob].bytes;
    return s_builtinBlobs[blob].data;
}

const uint32_t * ModelBuiltinProgram (unsigned * bytes, const char * const ** constants, unsigned * constantCount) {
    *bytes         = sizeof(MDL_PROGRAM_PIXEL);
    *constants     = MDL_PROGRAM_PIXEL_CONSTANTS;
    *constantCount = std::size(MDL_PROGRAM_PIXEL_CONSTANTS);
    return MDL_PROGRAM_PIXEL;
}
