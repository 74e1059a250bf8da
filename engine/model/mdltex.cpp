// Model materials and textures: the geometry's textures loaded once, each
// instance's own copies of its blit slots, material sets shared by the
// instances of a geometry with one configuration and kept a while unused,
// the debug tints and the process-wide materials they need.

#include "engine/model/mdlintern.h"
#include "engine/model/model.h"

#include "base/os/ospath.h"
#include "engine/gr/grbuild.h"

namespace {

constexpr int32_t  MODEL_MTL_SET_KEEP_TICKS = 999999;
constexpr unsigned SLOT_MASK                = 0x1F;
constexpr unsigned SLOT_SECOND_FILE         = 0x20;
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
    unsigned             bytes = 0, count = 0;
    const char * const * names = nullptr;
    const uint32_t *     code  = ModelBuiltinProgram(&bytes, &names, &count);
    tex.program                = GrMaterialProgramCreate(0, bytes, code, count, names);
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
    const unsigned index = texWord & MODEL_TEX_INDEX_MASK;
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

void DestroySet (ModelMtlSet * set) {
    ASSERT(!set->refCount);
    for (unsigned i = 0; i < set->mtlCount; ++i)
        HandleCloseSafe(set->mtls[i]);
    MemFree(set->mtls);
    set->constList.~TArray();
    set->fixedConsts.~TArray();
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
    const unsigned index = texWord & MODEL_TEX_INDEX_MASK;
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
    new (&set->constList) TArray<uint32_t>(64);
    new (&set->fixedConsts) TArray<ModelMtlFixedConst>();
    set->key      = key;
    set->mtlFlags = flags;
    set->refCount = 1;
    memcpy(set->blitTextures, blitTextures, sizeof(set->blitTextures));
    set->mtlCount = geom->m_layeredMtls.mtlCount + geom->m_binaryMtls.mtlCount;
    // One block: the materials, then each material's constant start and end.
    const size_t count = (size_t) set->mtlCount + 1;
    set->mtls       = (HGrMaterial *) MEM_ALLOC_ZERO(count * sizeof(HGrMaterial) + 2 * count * sizeof(uint32_t));
    set->constStart = (uint32_t *) (set->mtls + count);
    set->constEnd   = set->constStart + count;
    ModelMtlSetFill(geom, set);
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
    ModelEffectsShutdown();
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

ModelTexShared ModelTexGetShared () {
    TexInitialize();
    const TexState & tex = Tex();
    return { tex.textures[TEX_MISSING], tex.textures[TEX_WHITE],     tex.textures[TEX_CLEAR], tex.materials[MTL_FLAT],
             tex.materials[MTL_MISSING_EFFECT], tex.program, tex.shaderQuality };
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
    AcquireMain(inst, ModelEffectKey(inst));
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
            AcquireMain(inst, ModelEffectKey(inst));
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
