// Materials: the record and its pools, texture sets, the creators of
// layered, passes and programs materials, and the queries of the renderer.

#include "engine/gr/grmatlocal.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"

#include <climits>

namespace {

THash<GrMaterialTextureSet, GrMaterialTextureSet> s_textureSets(&GrMaterialTextureSet::m_hashLink);
THash<CGrMaterial, CGrMaterial>                   s_materials(&CGrMaterial::m_hashLink);
THash<CGrMaterial, CGrMaterial>                   s_boundMaterials(&CGrMaterial::m_hashLink);

uint32_t HashWords (uint32_t hash, const void * data, size_t bytes) {
    return bytes ? CrcCompute(hash, data, bytes) : hash;
}

// Shader flags that creation flags give a created (layers, passes or programs) material.
uint32_t CreatedShaderFlags (uint32_t flags, unsigned sortGroup) {
    static constexpr uint32_t MAP[][2] = {
        { 0x1, 0x2 },     { 0x8, 0x20 },      { 0x10, 0x40 },     { 0x20, 0x80 },      { 0x40, 0x100 },
        { 0x400, 0x800 }, { 0x8000, 0x8000 }, { 0x800000, 0x20000 }, { 0x1000000, 0x80000 },
    };
    uint32_t shader = 0;
    for (const auto & bit : MAP) {
        if (flags & bit[0])
            shader |= bit[1];
    }
    if (flags & (0x400 | 0x8000))
        shader |= 0x20000000;
    if (flags & GR_MATERIAL_GROUP_12)
        shader |= 0x800000;
    else if (flags & GR_MATERIAL_GROUP_13)
        shader |= 0x1000000;
    else if (flags & GR_MATERIAL_GROUP_14)
        shader |= 0x2000000;
    else if (flags & 0x10000)
        shader |= 0x10000;
    if (flags & GR_MATERIAL_DISABLE_CULLING)
        shader |= GR_SHADER_CULL_NONE;
    else if (flags & GR_MATERIAL_GROUP_13)
        shader |= GR_SHADER_CULL_CW;
    else
        shader |= GR_SHADER_CULL_CCW;
    if (sortGroup == 1)
        shader |= 0x2000;
    return shader;
}

unsigned CreatedSortGroup (unsigned sortOrder, uint32_t flags, bool translucent) {
    if (sortOrder == GR_SORT_DEFAULT) {
        if (flags & GR_MATERIAL_GROUP_12)
            return 12;
        if (flags & GR_MATERIAL_GROUP_13)
            return 13;
        if (flags & GR_MATERIAL_GROUP_14)
            return 14;
        return translucent ? 11 : 2;
    }
    if (translucent) {
        if (sortOrder >= 1 && sortOrder <= 3) {
            LogPrintf(LOG_ERROR, "Sort order %u not valid for translucent material", sortOrder);
            return 11;
        }
        return sortOrder;
    }
    if ((sortOrder >= 1 && sortOrder <= 3) || (sortOrder >= 12 && sortOrder <= 14))
        return sortOrder;
    LogPrintf(LOG_ERROR, "Sort order %u not valid for opaque material", sortOrder);
    return 2;
}

// The material of a created shader, interned.
CGrMaterial * MakeCreated (GrMaterialTextureSet * set, GrMaterialShader * shader, uint32_t flags, unsigned sortOrder) {
    if (!(shader->m_flags & GR_SHADER_MIXED_BLEND))
        flags &= ~(0x20000u | 0x40000u | 0x80000u);
    unsigned group = CreatedSortGroup(sortOrder, flags, (shader->m_flags & GR_SHADER_TRANSLUCENT) != 0);
    return GrMaterialIntern(new CGrMaterial(set, shader, flags, group));
}

int StageTexArray (const int texArray[], unsigned index) {
    return texArray ? texArray[index] : 0;
}

// Flag rules of caller-given layers.
void CheckLayerFlags (unsigned layerCount, const uint32_t layerFlags[]) {
    bool anyDxtl = false, anyConstant = false;
    for (unsigned layer = 0; layer < layerCount; ++layer) {
        uint32_t flags = layerFlags[layer];
        ASSERT(!(flags & GR_TEXFLAG_TEXTURE_IDENTITY) || (flags & GR_TEXFLAG_OP_ARG_MASK));
        ASSERT(!(flags & GR_TEXFLAG_OP_ARG_MASK) || (flags & GR_TEXFLAG_ARG_MASK));
        ASSERT(!(flags & GR_TEXFLAG_ARG_MASK) || (flags & GR_TEXFLAG_OP_ARG_MASK));
        ASSERT((flags & GR_TEXFLAG_COLOR_ARG_MASK) != GR_TEXFLAG_COLOR_ARG_MASK);
        ASSERT((flags & GR_TEXFLAG_ALPHA_ARG_MASK) != GR_TEXFLAG_ALPHA_ARG_MASK);
        ASSERT(!(flags & GR_TEXFLAG_DXTL) || !(flags & GR_TEXFLAG_OP_ARG_MASK));
        anyDxtl |= (flags & GR_TEXFLAG_DXTL) != 0;
        anyConstant |= (flags & 0x18) != 0;
    }
    ASSERT(!anyDxtl || !anyConstant);
}

} // namespace

// ---------------------------------------------------------------------------
// Texture sets
// ---------------------------------------------------------------------------

GrMaterialTextureSet::GrMaterialTextureSet (unsigned count, IGrTexture * const textures[])
: GrIdObject(DDI_ID_MATERIAL), m_generation(GrTextureGetGeneration()) {
    m_textures.SetCount(count);
    m_ids.SetCount(count);
    for (unsigned i = 0; i < count; ++i) {
        m_textures[i] = textures[i];
        textures[i]->AddRef();
        m_ids[i] = IGrTextureGetId(textures[i]);
        if (IGrTextureGetType(textures[i]) == DDI_TEXTURE_CUBE)
            m_cubeMask |= 1u << i;
    }
}

GrMaterialTextureSet::~GrMaterialTextureSet () {
    for (IGrTexture * texture : m_textures)
        texture->Release();
}

uint32_t GrMaterialTextureSet::GetHash () const {
    return HashWords(0, m_textures.Ptr(), m_textures.Bytes());
}

bool GrMaterialTextureSet::operator== (const GrMaterialTextureSet & other) const {
    return Count() == other.Count() && !MemCompare(m_textures.Ptr(), other.m_textures.Ptr(), m_textures.Bytes());
}

const unsigned * GrMaterialTextureSet::GetIds () {
    if (m_generation != GrTextureGetGeneration()) {
        m_generation = GrTextureGetGeneration();
        for (unsigned i = 0; i < Count(); ++i)
            m_ids[i] = IGrTextureGetId(m_textures[i]);
    }
    return m_ids.Ptr();
}

bool GrMaterialTextureSet::IsReady () {
    if (m_ready)
        return true;
    for (IGrTexture * texture : m_textures) {
        if (!IGrTextureGetData(texture)->IsReady())
            return false;
    }
    m_ready = true;
    return true;
}

GrMaterialTextureSet * GrMaterialTextureSetIntern (unsigned count, IGrTexture * const textures[]) {
    return GrMaterialIntern(&s_textureSets, new GrMaterialTextureSet(count, textures));
}

void GrMaterialResolveTextures (unsigned count, const HGrTexture texture[], TArray<IGrTexture *> * objects) {
    objects->SetCount(count);
    IGrTexture ** texturePtr = objects->Ptr();
    for (unsigned index = 0; index < count; ++index) {
        texturePtr[index] = IGrTextureFromHandle(texture[index]);
        ASSERT(texturePtr[index]);
    }
}

// ---------------------------------------------------------------------------
// The material record
// ---------------------------------------------------------------------------

CGrMaterial::CGrMaterial (GrMaterialTextureSet * textureSet, GrMaterialShader * shader, uint32_t flags,
                          unsigned sortGroup)
: m_textureSet(textureSet), m_flags(flags), m_bound(!shader->IsBinary()), m_shader(shader), m_sortOrder(sortGroup) {}

CGrMaterial::~CGrMaterial () {
    m_textureSet->Release();
    m_shader->Release();
}

uint32_t CGrMaterial::GetHash () const {
    uintptr_t words[] = { (uintptr_t) m_textureSet, (uintptr_t) m_shader, m_flags,
                          m_shader->IsBinary() ? 0 : m_sortOrder };
    return HashWords(0, words, sizeof(words));
}

bool CGrMaterial::operator== (const CGrMaterial & other) const {
    return m_textureSet == other.m_textureSet && m_shader == other.m_shader && m_flags == other.m_flags &&
           (m_shader->IsBinary() || m_sortOrder == other.m_sortOrder);
}

CGrMaterial * GrMaterialIntern (CGrMaterial * candidate) {
    return GrMaterialIntern(candidate->m_shader->IsBinary() ? &s_boundMaterials : &s_materials, candidate);
}

void GrMaterialRehash (CGrMaterial * material) {
    s_boundMaterials.Remove(material);
    s_boundMaterials.Add(material);
}

HGrMaterial GrMaterialMakeHandle (CGrMaterial * material) {
    HGrMaterial handle = (HGrMaterial) HandleCreate(material, "HGrMaterial", GR_MATERIAL_KEY, nullptr, nullptr);
    material->Release();
    return handle;
}

CGrMaterial * GrMaterialFromHandle (HGrMaterial material) {
    auto * materialPtr = static_cast<CGrMaterial *>(HandleGet(material, GR_MATERIAL_KEY));
    ASSERT(materialPtr);
    return materialPtr;
}

// ---------------------------------------------------------------------------
// Created materials
// ---------------------------------------------------------------------------

CGrMaterial * GrMaterialCreateInternal (unsigned layerCount, const HGrTexture texture[], const unsigned texOp[],
                                        const uint32_t layerFlags[], const int texArray[], const int texTransform[],
                                        uint32_t flags, unsigned sortOrder) {
    ASSERT(layerCount);
    ASSERT(texture);
    ASSERT(texOp);
    ASSERT(sortOrder < GR_SORTS);
    ASSERT(layerCount <= GR_MATERIAL_LAYERS_MAX);
    for (unsigned layer = 0; layer < layerCount; ++layer)
        ASSERT(texOp[layer] < GR_TEXOP_FIRST_EFFECT);

    // A later load replaces what the layers before it made.
    unsigned first = 0;
    for (unsigned layer = layerCount - 1; layer >= 1; --layer) {
        if (texOp[layer] == GR_TEXOP_LOAD) {
            first = layer;
            break;
        }
    }
    layerCount -= first;
    texture += first;
    texOp += first;

    TArray<IGrTexture *> objects;
    GrMaterialResolveTextures(layerCount, texture, &objects);
    if (layerFlags)
        CheckLayerFlags(layerCount, layerFlags + first);

    auto *             shader = new GrShaderLayers(CreatedShaderFlags(flags, sortOrder));
    GrMaterialLayers & layers = shader->m_layers;
    layers.ops.SetCount(layerCount);
    layers.texArray.SetCount(layerCount);
    layers.transform.SetCount(layerCount);
    layers.flags.SetCount(layerCount);
    layers.texture.SetCount(layerCount);
    for (unsigned i = layerCount; i-- > 0;) {
        unsigned op  = texOp[i];
        uint32_t f   = layerFlags ? layerFlags[first + i] : 0;
        int      arr = texArray ? texArray[first + i] : 0;
        if (!(op == 1 || op == 2 || op == 4 || op == 5 || op == 7 || op == 8))
            f &= ~GR_TEXFLAG_TRANSLUCENCY_FREE;
        if (arr < 0)
            f |= DDI_TEXFLAG_PROCEDURAL_3D;
        else
            f &= ~0x1000u;
        layers.ops[i]       = op;
        layers.texArray[i]  = arr;
        layers.flags[i]     = f;
        layers.transform[i] = (f & GR_TEXFLAG_TRANSFORM) ? (texTransform ? texTransform[first + i] : 0) : -1;
        layers.texture[i]   = (int) i;
    }
    GrMaterialShader * pooled = GrShaderLayersIntern(shader);
    return MakeCreated(GrMaterialTextureSetIntern(layerCount, objects.Ptr()), pooled, flags, sortOrder);
}

HGrMaterial GrMaterialCreate (unsigned layerCount, const HGrTexture textures[], const unsigned texOps[],
                              const uint32_t layerFlags[], const int texArray[], const int texTransform[],
                              uint32_t flags, unsigned sortGroup) {
    ASSERT(PropIsInteractive());
    return GrMaterialMakeHandle(GrMaterialCreateInternal(layerCount, textures, texOps, layerFlags, texArray,
                                                         texTransform, flags, sortGroup));
}

HGrMaterial GrMaterialCreatePasses (unsigned passCount, const unsigned bufferOp[], const unsigned stageCount[],
                                    unsigned stageTotalCount, const uint32_t arguments[], const HGrTexture texture[],
                                    const unsigned texColorOp[], const unsigned texAlphaOp[],
                                    const uint32_t texFlags[], const int texArray[], const int texTransform[],
                                    uint32_t flags, unsigned sortOrder) {
    ASSERT(PropIsInteractive());
    ASSERT(passCount);
    ASSERT(bufferOp);
    ASSERT(stageCount);
    ASSERT(stageTotalCount);
    ASSERT(texture);
    ASSERT(texColorOp);
    ASSERT(texAlphaOp);
    ASSERT(arguments);
    ASSERT(sortOrder < GR_SORTS);
    unsigned total = 0;
    for (unsigned pass = 0; pass < passCount; ++pass)
        total += stageCount[pass];
    ASSERT(total == stageTotalCount);

    // Null textures are left out of the set; the others take their compacted slots.
    TArray<IGrTexture *> objects;
    TArray<int>          slots;
    slots.SetCount(stageTotalCount);
    for (unsigned stage = 0; stage < stageTotalCount; ++stage) {
        ASSERT(texColorOp[stage] < GR_TEXOPS);
        ASSERT(texAlphaOp[stage] < GR_TEXOPS);
        slots[stage] = -1;
        if (texture[stage]) {
            IGrTexture * texturePtr = IGrTextureFromHandle(texture[stage]);
            ASSERT(texturePtr);
            slots[stage] = (int) objects.Add(texturePtr);
        }
    }

    auto * shader = new GrShaderPasses(CreatedShaderFlags(flags, sortOrder));
    shader->m_stageCounts.SetCount(passCount);
    unsigned stage = 0;
    for (unsigned pass = 0; pass < passCount; ++pass) {
        uint32_t passBits = 0;
        for (unsigned i = 0; i < stageCount[pass]; ++i, ++stage) {
            uint32_t f        = (texFlags ? texFlags[stage] : 0) | passBits;
            int      arr      = StageTexArray(texArray, stage);
            unsigned colorOp  = texColorOp[stage];
            unsigned alphaOp  = texAlphaOp[stage];
            if (arr < 0)
                f |= DDI_TEXFLAG_PROCEDURAL_3D;
            else
                f &= ~0x1000u;
            if (colorOp == 23 || alphaOp == 23)
                f |= 0x800000;
            passBits |= f & (GR_TEXFLAG_NEW_PASS | GR_TEXFLAG_PASS_STICKY);
            int transform = (f & GR_TEXFLAG_TRANSFORM) ? (texTransform ? texTransform[stage] : 0) : -1;
            shader->m_stages.Add({ (int32_t) arguments[stage], (int32_t) colorOp, (int32_t) alphaOp, (int32_t) f,
                                   slots[stage], arr, transform, -1, -1 });
        }
        unsigned blend = bufferOp[pass];
        static constexpr unsigned UNREVERSED[] = { 1, 2, 4, 5, 7, 8 };
        if (blend >= 17 && blend <= 22)
            blend = UNREVERSED[blend - 17];
        shader->m_stages.Add({ INT_MAX, (int32_t) blend, (int32_t) GR_TEXOPS, (int32_t) passBits, -1, INT_MAX,
                               INT_MAX, -1, -1 });
        shader->m_stageCounts[pass] = stageCount[pass] + 1;
    }
    GrMaterialShader * pooled = GrShaderPassesIntern(shader);
    HGrMaterial        result = GrMaterialMakeHandle(
        MakeCreated(GrMaterialTextureSetIntern(objects.Count(), objects.Ptr()), pooled, flags, sortOrder));
    return result;
}

HGrMaterial GrMaterialCreateFromProgram (unsigned passCount, const HGrMaterialProgram pixelProgram[],
                                         const HGrMaterialProgram vertexPrograms[], const unsigned textureCount[],
                                         const HGrTexture texture[], const uint32_t texFlags[],
                                         const int texArray[], const int texTransform[], const unsigned frameBlend[],
                                         uint32_t flags, unsigned sortOrder) {
    ASSERT(PropIsInteractive());
    ASSERT(pixelProgram);
    ASSERT(textureCount);
    ASSERT(frameBlend);
    ASSERT(passCount);
    ASSERT(sortOrder < GR_SORTS);
    unsigned total = 0;
    for (unsigned pass = 0; pass < passCount; ++pass) {
        total += textureCount[pass];
        ASSERT(frameBlend[pass] < GR_TEXOPS);
    }
    ASSERT(!total || texture);
    TArray<IGrTexture *> objects;
    GrMaterialResolveTextures(total, texture, &objects);

    uint32_t shaderFlags = (CreatedShaderFlags(flags, sortOrder) & 0x2381b9fe) | GR_SHADER_PROGRAMS;
    if (vertexPrograms)
        shaderFlags |= GR_SHADER_VERTEX_PROGRAMS;
    auto *   shader = new GrShaderPrograms(shaderFlags);
    unsigned slot   = 0;
    for (unsigned pass = 0; pass < passCount; ++pass) {
        auto * pixel = GrIdDerefHandleAs<CGrMaterialProgram>(pixelProgram[pass], GR_MATERIAL_PROGRAM_KEY,
                                                             DDI_ID_PIXEL_PROGRAM);
        ASSERT(pixel);
        CGrMaterialProgram * vertex = nullptr;
        if (vertexPrograms && vertexPrograms[pass])
            vertex = GrIdDerefHandleAs<CGrMaterialProgram>(vertexPrograms[pass], GR_MATERIAL_PROGRAM_KEY,
                                                          DDI_ID_VERTEX_PROGRAM);
        pixel->AddRef();
        if (vertex)
            vertex->AddRef();
        shader->m_pixelPrograms.Add(pixel);
        shader->m_vertexPrograms.Add(vertex);
        shader->m_textureCounts.Add(textureCount[pass]);
        for (unsigned i = 0; i < textureCount[pass]; ++i, ++slot) {
            uint32_t f   = texFlags ? texFlags[slot] : 0;
            int      arr = StageTexArray(texArray, slot);
            if (arr < 0)
                f |= DDI_TEXFLAG_PROCEDURAL_3D;
            int transform = (f & GR_TEXFLAG_TRANSFORM) ? (texTransform ? texTransform[slot] : 0) : -1;
            shader->m_stages.Add({ 3, GR_TEXOP_LOAD, GR_TEXOP_DISABLE, (int32_t) f, (int32_t) slot, arr, transform,
                                   -1, -1 });
        }
        shader->m_stages.Add({ INT_MAX, (int32_t) frameBlend[pass], (int32_t) GR_TEXOPS, 0, -1, INT_MAX, INT_MAX,
                               (int32_t) pixel->GetId(), vertex ? (int32_t) vertex->GetId() : -1 });
        shader->m_stageCounts.Add(textureCount[pass] + 1);
    }
    GrMaterialShader * pooled = GrShaderProgramsIntern(shader);
    return GrMaterialMakeHandle(
        MakeCreated(GrMaterialTextureSetIntern(objects.Count(), objects.Ptr()), pooled, flags, sortOrder));
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

void CGrMaterial::GetDrawInfo (GrMaterialDrawInfo * info) {
    Bind();
    ASSERT(m_sortOrder != GR_SORT_DEFAULT);
    ASSERT(m_shader);
    info->shaderId      = m_shader->GetId();
    info->shaderFlags   = m_shader->m_flags;
    info->textureSetId  = m_textureSet->GetId();
    info->materialFlags = m_flags;
    info->sortGroup     = m_sortOrder;
}

unsigned GrMaterialGetTexArrayRange (CGrMaterial * material) {
    material->Bind();
    return material->m_shader->m_texArrayRange;
}

unsigned GrMaterialGetTexTransformRange (CGrMaterial * material) {
    material->Bind();
    return material->m_shader->m_texTransformRange;
}

bool GrMaterialIsValid (CGrMaterial * material) {
    material->Bind();
    return material->m_valid;
}

bool GrMaterialIsReady (CGrMaterial * material) {
    if (!GrMaterialIsValid(material))
        return false;
    if (!(material->m_flags & GR_MATERIAL_WAIT_TEXTURES))
        return true;
    return material->m_bound && material->m_textureSet->IsReady();
}

bool GrMaterialIsLoaded (HGrMaterial material) {
    return GrMaterialIsReady(GrMaterialFromHandle(material));
}

void GrMaterialMarkTextures (CGrMaterial * material, unsigned deviceId, unsigned usageClass, float depth) {
    material->Bind();
    GrMaterialTextureSet * set = material->m_textureSet;
    const unsigned *       ids = set->GetIds();
    GrIdMarkPreload(deviceId, set->Count(), ids, material->m_shader->GetTextureMask(usageClass), depth);
}

unsigned GrDeviceValidateMaterial (HGrDevice device, HGrMaterial material) {
    CGrDevice *   devicePtr   = GrDeviceFromHandle(device);
    CGrMaterial * materialPtr = GrMaterialFromHandle(material);
    ASSERT(devicePtr);
    ASSERT(materialPtr);
    ASSERT(!devicePtr->InSubFrame());
    if (!GrMaterialIsValid(materialPtr))
        return 0;
    GrMaterialDrawInfo info;
    materialPtr->GetDrawInfo(&info);
    devicePtr->Alloc<DdiCmdId>(2, DDI_CMD_VALIDATE_SHADER)->id = info.shaderId;
    return devicePtr->Send() ? 1 : 0;
}
