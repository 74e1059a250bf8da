// Model materials and textures: the geometry's textures loaded once, each
// instance's own copies of its blit slots, material sets shared by the
// instances of a geometry with one configuration and kept a while unused,
// the debug tints and the process-wide materials they need.

#include "engine/model/mdlintern.h"
#include "engine/model/model.h"

#include "base/os/ospath.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "engine/gr/gr.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grddi.h"

#include <iterator>

namespace {

constexpr int32_t  MODEL_MTL_SET_KEEP_TICKS = 999999;
constexpr unsigned MODEL_MAX_MTL_LAYERS     = 16;
constexpr unsigned SLOT_MASK                = 0x1F;
constexpr unsigned SLOT_SECOND_FILE         = 0x20;
constexpr unsigned TEX_INDEX_MASK           = 0x7F;
constexpr unsigned TEX_CUBE                 = 0x80;

enum : unsigned {
    TEX_CLEAR, TEX_GREY_A0, TEX_GREY_C8, TEX_MISSING, TEX_RED, TEX_DARK_GREEN, TEX_GREEN, TEX_WHITE,
    TEX_SHADOW, TEX_RED_60, TEX_GREEN_60, TEX_BLUE_60, TEX_COUNT,
};
const uint32_t s_solidColors[TEX_COUNT] = { 0x00000000, 0xFFA0A0A0, 0xFFC8C8C8, 0xFF300000, 0xFFFF0000, 0xFF003000,
                                            0xFF00FF00, 0xFFFFFFFF, 0x99000000, 0x60FF0000, 0x6000FF00, 0x600000FF };

enum : unsigned {
    MTL_RED, MTL_GREEN, MTL_WHITE, MTL_WHITE_400000, MTL_MISSING_EFFECT, MTL_RED_60, MTL_GREEN_60, MTL_BLUE_60,
    MTL_FLAT, MTL_COUNT,
};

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
};

// Device capability bits that choose how program materials are made.
constexpr int      CAPS_PIXEL_SHADERS  = 0x8000;
constexpr int      CAPS_PIXEL_PROGRAMS = 0x200;
constexpr uint32_t PROGRAM_MTL_FLAGS   = 0x1800000;
constexpr unsigned BLEND_SORT_ORDER    = 15;

struct TexState {
    bool               initialized = false;
    HGrTexture         textures[TEX_COUNT] = {};
    HGrMaterial        materials[MTL_COUNT] = {};
    HGrMaterialProgram program = nullptr;
    int32_t     syncMaterials = 0;
    unsigned    shaderQuality = 0;
    int32_t     clock         = 0;
};

TexState & Tex () {
    static TexState s_state;
    return s_state;
}

TList<ModelMtlSet> & UnusedSets () {
    static TList<ModelMtlSet> s_unused(&ModelMtlSet::unusedLink);
    return s_unused;
}

TList<ModelMtlSet> & GeomSets (ModelGeometry * geom) {
    auto & list = static_cast<TList<ModelMtlSet> &>(geom->m_mtlSets);
    if (list.LinkOffset() == LINK_OFFSET_UNINIT)
        list.SetLink(&ModelMtlSet::geomLink);
    return list;
}

HGrMaterial OneLayer (unsigned texture, unsigned op, uint32_t layerFlags, uint32_t flags) {
    HGrTexture texes[1] = { Tex().textures[texture] };
    unsigned   ops[1]   = { op };
    uint32_t   lf[1]    = { layerFlags };
    return GrMaterialCreate(1, texes, ops, lf, nullptr, nullptr, flags, 0);
}

void TexInitialize () {
    TexState & tex = Tex();
    if (tex.initialized)
        return;
    for (unsigned i = 0; i < TEX_COUNT; ++i)
        tex.textures[i] = GrTextureCreateSolid(s_solidColors[i]);
    tex.materials[MTL_RED]            = OneLayer(TEX_RED, 0, 0, 0x80);
    tex.materials[MTL_GREEN]          = OneLayer(TEX_GREEN, 0, 0, 0x80);
    tex.materials[MTL_WHITE]          = OneLayer(TEX_WHITE, 0, 0, 0x80);
    tex.materials[MTL_WHITE_400000]   = OneLayer(TEX_WHITE, 0, 0x400000, 0x80);
    tex.materials[MTL_MISSING_EFFECT] = OneLayer(TEX_WHITE, 0, 0x400062, 0x80);
    tex.materials[MTL_RED_60]         = OneLayer(TEX_RED_60, 7, 0, 0x80);
    tex.materials[MTL_GREEN_60]       = OneLayer(TEX_GREEN_60, 7, 0, 0x80);
    tex.materials[MTL_BLUE_60]        = OneLayer(TEX_BLUE_60, 7, 0, 0x80);
    tex.materials[MTL_FLAT]           = OneLayer(TEX_WHITE, 7, 0x1A, 0);
    tex.program = GrMaterialProgramCreate(0, sizeof(MDL_PROGRAM_PIXEL), MDL_PROGRAM_PIXEL,
                                          std::size(MDL_PROGRAM_PIXEL_CONSTANTS), MDL_PROGRAM_PIXEL_CONSTANTS);
    tex.initialized                   = true;
}

HGrTexture LoadTexture (const ModelGeometry * geom, unsigned index, bool cube, uint32_t flags) {
    const wchar_t * name = index < geom->m_texNames.count ? geom->m_texNames.names[index] : nullptr;
    if (!name)
        return nullptr;
    wchar_t path[OS_MAX_PATH];
    ModelResolvePath(geom->Name(), name, path, OS_MAX_PATH);
    return cube ? GrTextureCubeLoad(path, flags) : GrTextureLoad(path, flags);
}

// One texture reference: the slot's default texture and the instance's copy
// of it, or the geometry's base texture.
void LoadReference (ModelGeometry * geom, unsigned texWord, unsigned slotWord, uint32_t slotFlags, uint32_t baseFlags,
                    HGrTexture blitTextures[], uint32_t instanceFlags) {
    const unsigned index = texWord & TEX_INDEX_MASK;
    const bool     cube  = (texWord & TEX_CUBE) != 0;
    if (index >= geom->m_texNames.count)
        return;
    const unsigned slot = slotWord & SLOT_MASK;
    if (slot < MODEL_NUM_TEX_BLITIDS) {
        if (blitTextures[slot])
            return;
        if (!geom->m_blitDefaults[slot] && !(instanceFlags & MODEL_INSTANCE_FLAG_COMBINE_MARK))
            geom->m_blitDefaults[slot] = LoadTexture(geom, index, cube, slotFlags | (cube ? 0 : 0x40));
        if ((slotWord & SLOT_SECOND_FILE) && !geom->m_blitSeconds[slot])
            geom->m_blitSeconds[slot] = LoadTexture(geom, index + 1, false, 0);
        if (geom->m_blitDefaults[slot])
            blitTextures[slot] = GrTextureClone(geom->m_blitDefaults[slot]);
        return;
    }
    if (!geom->m_baseTexs[index])
        geom->m_baseTexs[index] = LoadTexture(geom, index, cube, baseFlags);
}

// The mip-level view texture of a texture word, or the missing texture.
HGrTexture ViewTexture (const ModelGeometry * geom, unsigned texWord, const HGrTexture viewTexs[]) {
    const unsigned index = texWord & TEX_INDEX_MASK;
    return index < geom->m_texNames.count && viewTexs[index] ? viewTexs[index] : Tex().textures[TEX_MISSING];
}

// Whether the graphics core takes the layers: their flags come from the file.
bool LayersValid (unsigned count, const unsigned ops[], const uint32_t flags[], unsigned sortGroup) {
    if (!count || count >= MODEL_MAX_MTL_LAYERS || sortGroup >= GR_SORTS)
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
    return (HGrMaterial) HandleDuplicate(Tex().materials[MTL_MISSING_EFFECT]);
}

// The plain recipe of a layered material; first is its first layer.
HGrMaterial CreatePlain (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, uint32_t flags,
                         const HGrTexture blitTextures[], bool blendOps, const HGrTexture viewTexs[] = nullptr) {
    const ModelLayeredMtls & layers = geom->m_layeredMtls;
    HGrTexture textures[MODEL_MAX_MTL_LAYERS];
    unsigned   ops[MODEL_MAX_MTL_LAYERS];
    uint32_t   layerFlags[MODEL_MAX_MTL_LAYERS];
    int        slots[MODEL_MAX_MTL_LAYERS];
    int        transforms[MODEL_MAX_MTL_LAYERS];
    const unsigned count = mtl.layerCount < MODEL_MAX_MTL_LAYERS ? mtl.layerCount : MODEL_MAX_MTL_LAYERS - 1;
    uint32_t       mtlFlags = flags | mtl.grFlags;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned j = first + i;
        textures[i]   = viewTexs ? ViewTexture(geom, layers.texName[j], viewTexs)
                                 : ModelTexSelect(layers.texName[j], layers.uvSource[j], geom->m_baseTexs,
                                                  geom->m_texNames.count, blitTextures);
        ops[i]        = blendOps ? 4 : layers.texOp[j];
        layerFlags[i] = layers.texFlags[j] | (blendOps ? 0x12 : 0) | (viewTexs ? 0x10000 : 0);
        slots[i]      = layers.texSlot[j];
        transforms[i] = (int) geom->m_texTransformIndex[j];
        if (Tex().shaderQuality && (layerFlags[i] & 0x22) == 0x22) {
            layerFlags[i] = (layerFlags[i] & ~0x2u) | 0x4;
            mtlFlags |= 0x2000;
        }
    }
    if (!LayersValid(count, ops, layerFlags, mtl.blendMode))
        return MissingMaterial(geom);
    return GrMaterialCreate(count, textures, ops, layerFlags, slots, transforms, mtlFlags, mtl.blendMode);
}

// The blend variant: layers that all add (operation 3, no argument bits)
// become operation 4; any other material takes the plain recipe.
HGrMaterial CreateBlend (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, uint32_t flags,
                         const HGrTexture blitTextures[]) {
    bool allAdd = mtl.layerCount > 0;
    for (unsigned i = 0; i < mtl.layerCount; ++i) {
        const unsigned j = first + i;
        allAdd = allAdd && geom->m_layeredMtls.texOp[j] == 3 && !(geom->m_layeredMtls.texFlags[j] & 0x7);
    }
    return CreatePlain(geom, mtl, first, flags, blitTextures, allAdd);
}

// A program material for a layered material with pixel shader 1 or 2, made
// by what the current device can do: a built-in blob, or the built-in pixel
// program; null when neither applies (explicit passes are not built) and
// the caller's next recipe follows.
HGrMaterial CreateProgram (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, uint32_t flags,
                           const HGrTexture blitTextures[], bool blendVariant) {
    if ((mtl.pixelShader != 1 && mtl.pixelShader != 2) || GrDeviceGetDefaultId() == DDI_INVALID_ID)
        return nullptr;
    const int caps = GrDeviceGetMetric(nullptr, GR_METRIC_CAPS);
    const unsigned count = mtl.layerCount;
    if (!(caps & CAPS_PIXEL_SHADERS) || count < 2 || count > 3)
        return nullptr;
    const ModelLayeredMtls & layers = geom->m_layeredMtls;
    HGrTexture textures[3];
    unsigned   ops[3];
    uint32_t   layerFlags[3];
    int        slots[3];
    int        transforms[3];
    for (unsigned i = 0; i < count; ++i) {
        const unsigned j = first + i;
        textures[i]   = ModelTexSelect(layers.texName[j], layers.uvSource[j], geom->m_baseTexs, geom->m_texNames.count,
                                       blitTextures);
        ops[i]        = layers.texOp[j];
        layerFlags[i] = layers.texFlags[j];
        slots[i]      = layers.texSlot[j];
        transforms[i] = (int) geom->m_texTransformIndex[j];
    }
    const unsigned sortGroup = blendVariant ? BLEND_SORT_ORDER : mtl.blendMode;
    if (!LayersValid(count, ops, layerFlags, sortGroup))
        return nullptr;
    const bool opaque = mtl.blendMode == 2 && !blendVariant;
    const bool high   = Tex().shaderQuality != 0;
    if (!(caps & CAPS_PIXEL_PROGRAMS)) {
        unsigned blob = MODEL_KMAT_BLOBS;
        if (count == 2)
            blob = opaque ? (high ? MODEL_KMAT_TWO_HIGH : MODEL_KMAT_TWO_LOW)
                          : (high ? MODEL_KMAT_TWO_BLEND_HIGH : MODEL_KMAT_TWO_BLEND_LOW);
        else if (ops[2] == 14 && high)
            blob = MODEL_KMAT_THREE;
        if (blob == MODEL_KMAT_BLOBS)
            return nullptr;
        return GrMaterialCreateFromData(s_builtinBlobs[blob].bytes, s_builtinBlobs[blob].data, count, textures, 0,
                                        nullptr, flags | mtl.grFlags);
    }
    if (count != 2)
        return nullptr;
    HGrMaterialProgram program      = Tex().program;
    const unsigned     perPass[1]   = { count };
    const unsigned     frameBlend[1] = { opaque ? 0u : 7u };
    return GrMaterialCreateFromProgram(1, &program, nullptr, perPass, textures, layerFlags, slots, transforms,
                                       frameBlend, flags | mtl.grFlags | PROGRAM_MTL_FLAGS, sortGroup);
}

// The glow variant drawn by the impostor renderer: the program material, or
// a load over white with the first layer's operation, or every layer and a
// last one adding the clear texture.
HGrMaterial CreateGlow (const ModelGeometry * geom, const ModelLayeredMtl & mtl, unsigned first, uint32_t flags,
                        const HGrTexture blitTextures[]) {
    if (HGrMaterial program = CreateProgram(geom, mtl, first, flags, blitTextures, false))
        return program;
    const ModelLayeredMtls & layers = geom->m_layeredMtls;
    const unsigned count = mtl.layerCount < MODEL_MAX_MTL_LAYERS - 1 ? mtl.layerCount : MODEL_MAX_MTL_LAYERS - 2;
    if (!count)
        return nullptr;
    HGrTexture textures[MODEL_MAX_MTL_LAYERS];
    unsigned   ops[MODEL_MAX_MTL_LAYERS];
    uint32_t   layerFlags[MODEL_MAX_MTL_LAYERS];
    int        slots[MODEL_MAX_MTL_LAYERS];
    int        transforms[MODEL_MAX_MTL_LAYERS];
    for (unsigned i = 0; i < count; ++i) {
        const unsigned j = first + i;
        textures[i]   = ModelTexSelect(layers.texName[j], layers.uvSource[j], geom->m_baseTexs, geom->m_texNames.count,
                                       blitTextures);
        ops[i]        = layers.texOp[j];
        layerFlags[i] = layers.texFlags[j];
        slots[i]      = layers.texSlot[j];
        transforms[i] = (int) geom->m_texTransformIndex[j];
    }
    unsigned used = count + 1;
    if (ops[0] == GR_TEXOP_LOAD) {
        textures[0] = Tex().textures[TEX_WHITE];
        used        = 1;
    }
    else {
        textures[count]   = Tex().textures[TEX_CLEAR];
        ops[count]        = 1;
        layerFlags[count] = 0;
        slots[count]      = -1;
        transforms[count] = 0;
    }
    if (!LayersValid(used, ops, layerFlags, GR_SORT_DEFAULT))
        return nullptr;
    return GrMaterialCreate(used, textures, ops, layerFlags, slots, transforms, flags | mtl.grFlags | 0x10,
                            GR_SORT_DEFAULT);
}

HGrMaterial CreateBinary (const ModelGeometry * geom, const ModelBinaryMtl & mtl, unsigned firstTex,
                          unsigned firstAnim, uint32_t flags, const HGrTexture blitTextures[],
                          const HGrTexture viewTexs[] = nullptr) {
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
    wchar_t path[OS_MAX_PATH];
    ModelResolvePath(geom->Name(), name, path, OS_MAX_PATH);
    StrLower(path);
    if (!name[0])
        return MissingMaterial(geom);
    const uint32_t loadFlags = viewTexs ? mtl.grFlags : flags | mtl.grFlags | (Tex().shaderQuality ? 0 : 0x4000);
    return GrMaterialLoad(path, textures.Count(), textures.Ptr(), transforms.Count(), transforms.Ptr(), loadFlags);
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

void FillSet (ModelGeometry * geom, ModelMtlSet * set) {
    const ModelLayeredMtls & layered = geom->m_layeredMtls;
    const ModelBinaryMtls &  binary  = geom->m_binaryMtls;
    const HGrTexture *       view    = set->key == MODEL_MTL_KEY_MIPVIEW ? ViewTextures(geom) : nullptr;
    unsigned                 first   = 0;
    for (unsigned i = 0; i < layered.mtlCount; ++i) {
        const ModelLayeredMtl & mtl = layered.mtls[i];
        HGrMaterial             material;
        if (set->key == MODEL_MTL_KEY_FLAT)
            material = (HGrMaterial) HandleDuplicate(Tex().materials[MTL_FLAT]);
        else if (set->key == MODEL_EFFECT_GLOW)
            material = CreateGlow(geom, mtl, first, set->mtlFlags, set->blitTextures);
        else if (set->key == MODEL_EFFECT_BLEND) {
            material = CreateProgram(geom, mtl, first, set->mtlFlags, set->blitTextures, true);
            if (!material)
                material = CreateBlend(geom, mtl, first, set->mtlFlags, set->blitTextures);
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
        const ModelBinaryMtl & mtl = binary.mtls[i];
        set->mtls[layered.mtlCount + i] =
            set->key == MODEL_MTL_KEY_FLAT ? (HGrMaterial) HandleDuplicate(Tex().materials[MTL_FLAT])
                                           : CreateBinary(geom, mtl, firstTex, firstAnim, set->mtlFlags,
                                                          set->blitTextures, view);
        if (!set->mtls[layered.mtlCount + i])
            set->mtls[layered.mtlCount + i] = MissingMaterial(geom);
        firstTex += mtl.texCount;
        firstAnim += mtl.uvAnimCount;
    }
    if (set->key == MODEL_EFFECT_BLEND)
        set->resultFlags |= MODEL_INSTANCE_FLAG_COLOR_DIRTY;
}

void DestroySet (ModelMtlSet * set) {
    ASSERT(!set->refCount);
    for (unsigned i = 0; i < set->mtlCount; ++i)
        HandleCloseSafe(set->mtls[i]);
    MemFree(set->mtls);
    set->geomLink.~TLink();
    set->unusedLink.~TLink();
    MemFree(set);
}

void DestroyUnusedSets () {
    while (ModelMtlSet * set = UnusedSets().Head())
        DestroySet(set);
}

void ReleaseInto (ModelGeometry * geom, ModelMtlSet ** held, uint32_t * instanceFlags) {
    if (!*held)
        return;
    *instanceFlags &= ~(*held)->resultFlags;
    ModelMtlSetRelease(geom, *held);
    *held = nullptr;
}

} // namespace

HGrTexture ModelTexSelect (unsigned texWord, unsigned slotWord, const HGrTexture baseTexs[], unsigned texCount,
                           const HGrTexture blitTextures[]) {
    TexInitialize();
    const unsigned index = texWord & TEX_INDEX_MASK;
    const unsigned slot  = slotWord & SLOT_MASK;
    if (index >= texCount)
        return Tex().textures[TEX_MISSING];
    if (slot < MODEL_NUM_TEX_BLITIDS && blitTextures[slot])
        return blitTextures[slot];
    // A texture the loader could not read draws as the missing texture.
    return baseTexs && baseTexs[index] ? baseTexs[index] : Tex().textures[TEX_MISSING];
}

void ModelLoadTextures (ModelGeometry * geom, bool mtlOption, HGrTexture blitTextures[], uint32_t instanceFlags) {
    if (!geom->m_baseTexs)
        geom->m_baseTexs = (HGrTexture *) MEM_ALLOC_ZERO(((size_t) geom->m_texNames.count + 1) * sizeof(HGrTexture));
    const uint32_t           option  = mtlOption ? 0x80 : 0;
    const ModelLayeredMtls & layered = geom->m_layeredMtls;
    unsigned                 j       = 0;
    for (unsigned m = 0; m < layered.mtlCount; ++m) {
        const uint32_t single = (layered.mtls[m].state & 0x8) ? 0x20 : 0;
        for (unsigned i = 0; i < layered.mtls[m].layerCount && j < layered.layerCount; ++i, ++j)
            LoadReference(geom, layered.texName[j], layered.uvSource[j], single | option, single, blitTextures,
                          instanceFlags);
    }
    const ModelBinaryMtls & binary = geom->m_binaryMtls;
    for (unsigned t = 0; t < binary.texCount; ++t)
        LoadReference(geom, binary.texName[t], binary.uvSource[t], option, 0, blitTextures, instanceFlags);
}

void ModelMtlSetAcquire (ModelGeometry * geom, int32_t key, const HGrTexture blitTextures[], ModelMtlSet ** held,
                         uint32_t * instanceFlags) {
    TexInitialize();
    uint32_t flags = 0;
    if (!(*instanceFlags & MODEL_INSTANCE_FLAG_MTLS_CHECKED) && Tex().syncMaterials <= 0)
        flags |= GR_MATERIAL_WAIT_TEXTURES;
    if (*instanceFlags & MODEL_INSTANCE_FLAG_IMPOSTOR_OPTION)
        flags |= 0x1000;
    if (*instanceFlags & MODEL_INSTANCE_FLAG_MTL_OPTION)
        flags |= 0x100;
    if (*instanceFlags & MODEL_INSTANCE_FLAG_MTL_OPTION_2)
        flags |= 0x800;
    TList<ModelMtlSet> & sets = GeomSets(geom);
    for (ModelMtlSet * set = sets.Head(); set; set = sets.Next(set)) {
        if (set->key != key || set->mtlFlags != flags
            || memcmp(set->blitTextures, blitTextures, sizeof(set->blitTextures)))
            continue;
        set->unusedLink.Unlink();
        ++set->refCount;
        ReleaseInto(geom, held, instanceFlags);
        *held = set;
        *instanceFlags |= set->resultFlags;
        return;
    }
    auto * set = (ModelMtlSet *) MEM_ALLOC_ZERO(sizeof(ModelMtlSet));
    new (&set->geomLink) TLink;
    new (&set->unusedLink) TLink;
    set->key      = key;
    set->mtlFlags = flags;
    set->refCount = 1;
    memcpy(set->blitTextures, blitTextures, sizeof(set->blitTextures));
    set->mtlCount = geom->m_layeredMtls.mtlCount + geom->m_binaryMtls.mtlCount;
    set->mtls     = (HGrMaterial *) MEM_ALLOC_ZERO(((size_t) set->mtlCount + 1) * sizeof(HGrMaterial));
    FillSet(geom, set);
    sets.LinkTail(set);
    ReleaseInto(geom, held, instanceFlags);
    *held = set;
    *instanceFlags |= set->resultFlags;
}

void ModelMtlSetRelease (ModelGeometry * geom, ModelMtlSet * set) {
    ASSERT(set->refCount > 0);
    GeomSets(geom).LinkTail(set);
    if (--set->refCount)
        return;
    set->unusedSince = Tex().clock;
    UnusedSets().LinkTail(set);
}

void ModelMtlSetsDestroyAll (ModelGeometry * geom) {
    TList<ModelMtlSet> & sets = GeomSets(geom);
    while (ModelMtlSet * set = sets.Head())
        DestroySet(set);
}

HGrMaterial ModelMtlSetGet (const ModelMtlSet * set, unsigned mtlIndex) {
    return set && mtlIndex < set->mtlCount ? set->mtls[mtlIndex] : nullptr;
}

void ModelTexAdvance (int32_t ticks) {
    TexState & tex = Tex();
    const int64_t clock = (int64_t) tex.clock + ticks;
    if (clock < 0) {
        tex.clock = 0;
        DestroyUnusedSets();
        return;
    }
    tex.clock = clock > INT32_MAX ? INT32_MAX : (int32_t) clock;
    while (ModelMtlSet * set = UnusedSets().Head()) {
        if (tex.clock - set->unusedSince <= MODEL_MTL_SET_KEEP_TICKS)
            break;
        DestroySet(set);
    }
}

void ModelTexShutdown () {
    TexState & tex = Tex();
    DestroyUnusedSets();
    if (!tex.initialized)
        return;
    for (HGrTexture & texture : tex.textures) {
        HandleCloseSafe(texture);
        texture = nullptr;
    }
    for (HGrMaterial & material : tex.materials) {
        HandleCloseSafe(material);
        material = nullptr;
    }
    HandleCloseSafe(tex.program);
    tex.program = nullptr;
    tex.initialized = false;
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

HGrMaterial ModelMissingMaterial () {
    TexInitialize();
    return (HGrMaterial) HandleDuplicate(Tex().materials[MTL_MISSING_EFFECT]);
}

HGrTexture ModelWhiteTexture () {
    TexInitialize();
    return (HGrTexture) HandleDuplicate(Tex().textures[TEX_WHITE]);
}

HGrTexture ModelCreatePlaceholderTexture (uint32_t textureFlags) {
    constexpr unsigned LEVELS = 3;
    ImgLevelChain      bits   = ImgAlloc(GR_FORMAT_DXT1, { 4, 4 }, LEVELS, nullptr);
    const uint8_t      white[8] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA };
    for (unsigned level = 0; level < LEVELS; ++level)
        memcpy(ImgLevels(bits)[level], white, sizeof(white));
    return GrTextureCreate(bits, GR_FORMAT_DXT1, { 4, 4 }, LEVELS,
                           textureFlags | GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_FORCE_MIP_LEVELS);
}

void ModelForceSimpleMaterials (bool enable) {
    Tex().syncMaterials += enable ? 1 : -1;
}

void ModelSetShaderQuality (unsigned quality) {
    if (quality != Tex().shaderQuality)
        DestroyUnusedSets();
    Tex().shaderQuality = quality;
}

unsigned ModelGetShaderQuality () {
    return Tex().shaderQuality;
}

// ---------------------------------------------------------------------------
// Blit textures and debug tints
// ---------------------------------------------------------------------------

namespace {

int32_t EffectKey (const ModelInstance * inst) {
    uint32_t key;
    memcpy(&key, inst->m_effectIds, 4);
    return (int32_t) key;
}

void AcquireMain (ModelInstance * inst, int32_t key) {
    ModelMtlSetAcquire(inst->m_geom, key, inst->m_blitTextures, &inst->m_opaqueMtls, &inst->m_flags);
}

void SetSubmodelColors (ModelInstance * inst, Argb color) {
    const ModelGeometry * geom = inst->m_geom;
    for (unsigned i = 0; i < geom->m_geoCount; ++i)
        GrModelSetSubmodelColor(inst->m_grModel, i, &color);
    for (unsigned j = 0; j < inst->m_iCloths.Count(); ++j)
        GrModelSetSubmodelColor(inst->m_grModel, geom->m_geoCount + inst->m_iClouds.Count() + j, &color);
}

} // namespace

Argb ModelDebugTintColor (unsigned components) {
    const unsigned n = components > 15 ? 15 : components;
    if (n <= 5)
        return 0xFF000000 | (255 - 51 * n) << 16 | 255 << 8 | (255 - 51 * n);
    if (n <= 10)
        return 0xFF000000 | (51 * (n - 5)) << 16 | 255 << 8;
    return 0xFF000000 | 255 << 16 | (255 - 51 * (n - 10)) << 8;
}

void ModelSetBlitTexture (HModel model, unsigned blitTexId, HGrTexture texture) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (blitTexId >= MODEL_NUM_TEX_BLITIDS)
        ErrorAssert("blitTexId<MODEL_NUM_TEX_BLITIDS", __FILE__, __LINE__);
    ModelGeometry * geom = inst->m_geom;
    uint32_t        none = 0;
    ReleaseInto(geom, &inst->m_opaqueMtls, &inst->m_flags);
    ReleaseInto(geom, &inst->m_blendMtls, &none);
    HandleCloseSafe(inst->m_blitTextures[blitTexId]);
    inst->m_blitTextures[blitTexId] = texture ? (HGrTexture) HandleDuplicate(texture) : nullptr;
    ModelLoadTextures(geom, (inst->m_flags & MODEL_INSTANCE_FLAG_MTL_OPTION) != 0, inst->m_blitTextures, inst->m_flags);
    AcquireMain(inst, EffectKey(inst));
    uint32_t blendFlags = 0;
    ModelMtlSetAcquire(geom, MODEL_EFFECT_BLEND, inst->m_blitTextures, &inst->m_blendMtls, &blendFlags);
    if (inst->m_grModel && ModelLoaded(inst))
        ModelApplyMaterials(inst);
    inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
}

void ModelSetDebugTint (HModel model, unsigned mode) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    const ModelGeometry * geom = inst->m_geom;
    if (mode == 2)
        inst->m_flags &= ~MODEL_INSTANCE_FLAG_DEBUG_TINT;
    if (mode <= 2 && ModelLoaded(inst)) {
        if (mode == 0)
            AcquireMain(inst, EffectKey(inst));
        else if (mode == 1)
            AcquireMain(inst, MODEL_MTL_KEY_MIPVIEW);
        else {
            AcquireMain(inst, MODEL_MTL_KEY_FLAT);
            SetSubmodelColors(inst, ModelDebugTintColor(geom->m_geoCount + geom->m_cloudCount + geom->m_clothCount
                                                        + geom->m_lightningSystemCount + geom->m_streakSystemCount));
        }
        inst->m_debugTint = (int32_t) mode;
        inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
        ModelApplyMaterials(inst);
    }
    if (inst->m_debugTint == 2)
        inst->m_flags |= MODEL_INSTANCE_FLAG_DEBUG_TINT;
}

bool ModelMtlsReady (const ModelInstance * inst) {
    if (Tex().syncMaterials > 0)
        return true;
    for (unsigned i = 0; i < inst->m_geom->m_geoCount; ++i) {
        HGrMaterial material = ModelMtlSetGet(inst->m_opaqueMtls, inst->m_geom->m_geoHdrs[i]->mtlIndex);
        if (!material || !GrMaterialIsLoaded(material))
            return false;
    }
    return true;
}
