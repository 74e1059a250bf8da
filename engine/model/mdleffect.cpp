// Model effects: the effect ids of an instance, the two process-wide
// material-effects tables (archive models use the first, disk models the
// second) and the rules by which a table entry changes a material.

#include "engine/model/mdlintern.h"

#include <cstdlib>
#include <cstring>

#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdleffecttable.h"

namespace {

constexpr unsigned MODEL_EFFECT_IDS     = 4;
constexpr unsigned EFFECT_BYTES_GROWTH  = 256;
const wchar_t      DEFAULT_ART_ROOT[]   = L"C:\\art\\";

struct EffectTable {
    TArray<uint8_t>    bytes{ EFFECT_BYTES_GROWTH };
    uint8_t *          data = nullptr;
    TArray<HGrTexture> textures;
    TArray<HGrTexture> colors;
};

EffectTable s_tables[2];
wchar_t     s_artRoot[OS_MAX_PATH] = L"C:\\art\\";

void Empty (EffectTable * table) {
    for (unsigned i = 0; i < table->textures.Count(); ++i)
        HandleCloseSafe(table->textures[i]);
    for (unsigned i = 0; i < table->colors.Count(); ++i)
        HandleCloseSafe(table->colors[i]);
    table->textures.SetCount(0);
    table->colors.SetCount(0);
    table->data = nullptr;
    table->bytes.SetCount(0);
}

void SetArtRoot () {
    const wchar_t * value = _wgetenv(L"ArtRoot");
    if (value && StrLen(value) >= OS_MAX_PATH) {
        LogPrintf(LOG_ERROR, "ArtRoot is longer than %u characters; using '%S'", OS_MAX_PATH - 1, DEFAULT_ART_ROOT);
        value = nullptr;
    }
    StrCopy(s_artRoot, value ? value : DEFAULT_ART_ROOT, OS_MAX_PATH);
}

void ArtPath (const wchar_t relative[], wchar_t path[], unsigned chars) {
    const unsigned root = StrCopyCount(path, s_artRoot, chars);
    if (root + 1 < chars)
        StrCopy(path + root, relative, chars - root);
}

void Initialize (EffectTable * table, const wchar_t path[]) {
    if (!KmetLoad(path, &table->bytes, &table->data)) {
        const uint32_t fileId = ExtractArchiveFileId(path, nullptr);
        wchar_t        name[OS_MAX_PATH];
        if (fileId)
            StrPrintf(name, OS_MAX_PATH, L"%#08x", fileId);
        else
            StrCopy(name, path, OS_MAX_PATH);
        LogPrintf(LOG_ERROR, "ModelEffectsInitialize() failed on file '%S'", name);
        table->data = nullptr;
        table->bytes.SetCount(0);
        return;
    }
    KmetConvert(table->data);
    SetArtRoot();
    const uint8_t * data = table->data;
    for (unsigned i = 0; i < KmetTextureCount(data); ++i) {
        wchar_t relative[OS_MAX_PATH], file[OS_MAX_PATH];
        if (const uint32_t fileId = KmetTexture(data, i, relative, OS_MAX_PATH))
            MakeArchiveFilePath(file, fileId);
        else
            ArtPath(relative, file, OS_MAX_PATH);
        table->textures.Add(GrTextureLoad(file, 0));
    }
    for (unsigned i = 0; i < KmetColorCount(data); ++i)
        table->colors.Add(GrTextureCreateSolid(KmetColor(data, i)));
}

const EffectTable & TableOf (const ModelGeometry * geom) {
    return s_tables[(geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_DISK_FILE) ? 1 : 0];
}

uint8_t Round255 (float value) {
    const float scaled = value * 255.0f + 0.5f;
    return scaled <= 0 ? 0 : scaled >= 255 ? 255 : (uint8_t) scaled;
}

// Slot 0's colour on every geoset and cloth.
void WriteTint (ModelInstance * inst) {
    const float *         c    = inst->m_colorParams[0];
    const Argb            tint = 0xFF000000u | (uint32_t) Round255(c[0]) << 16 | (uint32_t) Round255(c[1]) << 8
                      | Round255(c[2]);
    const ModelGeometry * geom = inst->m_geom;
    for (unsigned i = 0; i < geom->m_geoCount; ++i)
        GrModelSetSubmodelColor(inst->m_grModel, i, &tint);
    for (unsigned j = 0; j < inst->m_iCloths.Count(); ++j)
        GrModelSetSubmodelColor(inst->m_grModel, geom->m_geoCount + inst->m_iClouds.Count() + j, &tint);
}

void Rebuild (ModelInstance * inst, bool added) {
    ModelGeometry * geom = inst->m_geom;
    ModelMtlSetAcquire(geom, ModelEffectKey(inst), inst->m_blitTextures, &inst->m_opaqueMtls, &inst->m_flags);
    inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
    if (inst->m_grModel)
        ModelApplyMaterials(inst);
    if (!added || !inst->m_grModel)
        return;
    const uint32_t result = inst->m_opaqueMtls ? inst->m_opaqueMtls->resultFlags : 0;
    if (result & MODEL_INSTANCE_FLAG_DEBUG_TINT)
        WriteTint(inst);
    if ((result & MODEL_INSTANCE_FLAG_PROJECTED_EFFECT)
        && !(geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM)) {
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { 0.5f, 0.5f, 0 });
        GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, { 0.5f, -0.5f, 1.0f });
        GrModelSetTextureTransform(inst->m_grModel, geom->m_effectTexTransform);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
}

// The instance whose effect ids change; null when it has no real geometry.
ModelInstance * EffectInstance (HModel model, uint32_t effectId) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (effectId > 255)
        ErrorAssert("id<=255", __FILE__, __LINE__);
    return ModelLoaded(inst) ? inst : nullptr;
}

// The first place whose id is not larger than id.
unsigned Place (const uint8_t ids[], uint32_t id) {
    unsigned i = 0;
    while (i < MODEL_EFFECT_IDS && ids[i] > id)
        ++i;
    return i;
}


} // namespace

int32_t ModelEffectKey (const ModelInstance * inst) {
    uint32_t key;
    memcpy(&key, inst->m_effectIds, 4);
    return (int32_t) key;
}

void ModelAddEffect (HModel model, uint32_t effectId) {
    ModelInstance * inst = EffectInstance(model, effectId);
    if (!inst)
        return;
    uint8_t *      ids   = inst->m_effectIds;
    const unsigned place = Place(ids, effectId);
    if (place == MODEL_EFFECT_IDS || ids[place] == effectId)
        return;
    memmove(ids + place + 1, ids + place, MODEL_EFFECT_IDS - 1 - place);
    ids[place] = (uint8_t) effectId;
    Rebuild(inst, true);
}

void ModelRemoveEffect (HModel model, uint32_t effectId) {
    ModelInstance * inst = EffectInstance(model, effectId);
    if (!inst)
        return;
    uint8_t *      ids   = inst->m_effectIds;
    const unsigned place = Place(ids, effectId);
    if (place == MODEL_EFFECT_IDS || ids[place] != effectId)
        return;
    memmove(ids + place, ids + place + 1, MODEL_EFFECT_IDS - 1 - place);
    ids[MODEL_EFFECT_IDS - 1] = 0;
    Rebuild(inst, false);
}

void ModelSetColorParam (HModel model, unsigned param, const float color[4]) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (param > 3)
        ErrorAssert("No valid case for switch variable 'param'", __FILE__, __LINE__);
    memmove(inst->m_colorParams[param], color, sizeof(inst->m_colorParams[param]));
    if (!ModelLoaded(inst) || !inst->m_grModel)
        return;
    if (param == 0 && (inst->m_flags & MODEL_INSTANCE_FLAG_DEBUG_TINT))
        WriteTint(inst);
    else if (param == 3)
        inst->m_flags |= MODEL_INSTANCE_FLAG_COLOR_DIRTY;
}

void ModelEffectsLoad (uint32_t fileId, const wchar_t path[]) {
    ModelEffectsShutdown();
    if (fileId) {
        wchar_t name[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(name, fileId);
        Initialize(&s_tables[0], name);
    }
    if (path)
        Initialize(&s_tables[1], path);
}

void ModelEffectsShutdown () {
    for (EffectTable & table : s_tables)
        Empty(&table);
}

bool ModelEffectLayers (const ModelGeometry * geom, int32_t key, ModelEffectLayerSet * layers, uint32_t * resultFlags) {
    const uint8_t * data   = TableOf(geom).data;
    const int       effect = data ? KmetFindEffect(data, (uint32_t) key) : -1;
    if (effect < 0) {
        LogPrintf(LOG_INFO, "no effect found for 0x%x", (uint32_t) key);
        return false;
    }
    const EffectTable & table = TableOf(geom);
    const uint32_t      flags = KmetEffectFlags(data, (unsigned) effect);
    const unsigned      count = KmetLayerCount(data, (unsigned) effect);
    for (unsigned j = 0; j < count && layers->count < MODEL_EFFECT_MAX_LAYERS; ++j) {
        const KmetLayer layer = KmetGetLayer(data, (unsigned) effect, j);
        HGrTexture      texture = nullptr;
        switch (layer.texType) {
            case KMET_TEX_COLOR:
                ASSERT(layer.texIndex < table.colors.Count());
                texture = table.colors[layer.texIndex];
                break;
            case KMET_TEX_FILE:
                ASSERT(layer.texIndex < table.textures.Count());
                texture = table.textures[layer.texIndex];
                break;
            case KMET_TEX_NONE:
                break;
            default:
                ErrorAssert("No valid case for switch variable 'effect->texType'", __FILE__, __LINE__);
        }
        const unsigned at      = layers->count++;
        layers->textures[at]   = texture;
        layers->ops[at]        = layer.op;
        layers->flags[at]      = layer.texFlags;
        layers->slots[at]      = layer.slot;
        layers->transforms[at] = (flags & 0x2) ? (int) geom->m_effectTexTransform : 0;
    }
    if (flags & 0x1)
        *resultFlags |= MODEL_INSTANCE_FLAG_DEBUG_TINT;
    if (flags & 0x2)
        *resultFlags |= MODEL_INSTANCE_FLAG_PROJECTED_EFFECT;
    return true;
}

bool ModelEffectBinaryName (const wchar_t modelName[], const wchar_t mtlName[], wchar_t name[], unsigned chars) {
    wchar_t joined[OS_MAX_PATH], full[OS_MAX_PATH], relative[OS_MAX_PATH];
    ModelResolvePath(modelName, mtlName, joined, OS_MAX_PATH);
    if (!PathFromString(full, joined, OS_MAX_PATH)
        || !PathMakeRelative(relative, PATH_IS_DIRECTORY, s_artRoot, 0, full, OS_MAX_PATH) || StrLen(relative) < 2)
        return false;
    StrLower(relative);
    StrCopy(name, relative + 2, chars);
    return true;
}

HGrMaterial ModelEffectBinary (const ModelGeometry * geom, int32_t key, const ModelBinaryMtl & mtl,
                               const wchar_t mtlName[], unsigned firstTex, const HGrTexture blitTextures[],
                               const unsigned transforms[], unsigned transformCount, uint32_t flags,
                               ModelEffectConsts * consts) {
    const EffectTable & table  = TableOf(geom);
    const uint8_t *     data   = table.data;
    const int           effect = KmetFindEffect(data, (uint32_t) key);
    if (effect < 0) {
        LogPrintf(LOG_ERROR, "no effect found for 0x%x", (uint32_t) key);
        return ModelMissingMaterial();
    }
    const bool     ids    = (KmetFlags(data) & KMET_FLAG_FILE_IDS) != 0;
    const uint32_t fileId = ids ? ExtractArchiveFileId(mtlName, nullptr) : 0;
    wchar_t        name[OS_MAX_PATH] = {};
    if (!ids && !ModelEffectBinaryName(geom->Name(), mtlName, name, OS_MAX_PATH)) {
        wchar_t logName[32];
        LogPrintf(LOG_INFO, "unable to create effect key for model %S", ModelLogName(geom, logName, 32));
        return ModelMissingMaterial();
    }
    const auto lacks = [&] {
        if (ids)
            LogPrintf(LOG_INFO, "binary material 0x%x lacks effect entry for for 0x%x", fileId, (uint32_t) key);
        else
            LogPrintf(LOG_INFO, "binary material '%S' lacks effect entry for 0x%x", name, (uint32_t) key);
        return ModelMissingMaterial();
    };
    const int binary = ids ? KmetFindBinaryById(data, fileId) : KmetFindBinaryByPath(data, name);
    KmetBinaryEntry entry = {};
    wchar_t         file[OS_MAX_PATH] = {};
    if (binary >= 0) {
        entry = KmetGetBinary(data, (unsigned) effect, (unsigned) binary);
        if (entry.materialId)
            MakeArchiveFilePath(file, entry.materialId);
        else if (entry.materialPath) {
            wchar_t relative[OS_MAX_PATH];
            KmetCopyPath(entry.materialPath, relative, OS_MAX_PATH);
            if (relative[0])
                ArtPath(relative, file, OS_MAX_PATH);
        }
    }
    if (!file[0])
        return lacks();
    const ModelBinaryMtls & own = geom->m_binaryMtls;
    TArray<HGrTexture>      textures;
    for (unsigned i = 0; i < entry.texCount; ++i) {
        const uint32_t index = KmetU32(entry.texIndexes + 4 * i);
        switch (KmetU32(entry.texTypes + 4 * i)) {
            case KMET_BINARY_TEX_EFFECT:
                textures.Add(table.textures[index]);
                break;
            case KMET_BINARY_TEX_MODEL: {
                // The reference is the file's, so it is checked against the
                // material's own textures here.
                const unsigned j = firstTex + index;
                textures.Add(index < mtl.texCount && j < own.texCount
                                 ? ModelTexSelect(own.texName[j], own.uvSource[j], geom->m_baseTexs,
                                                  geom->m_texNames.count, blitTextures)
                                 : ModelTexGetShared().missing);
                break;
            }
            default:
                ErrorAssert("No valid case for switch variable '(*effect)->texType[i]'", __FILE__, __LINE__);
        }
    }
    HGrMaterial material = GrMaterialLoad(file, textures.Count(), textures.Ptr(), transformCount, transforms,
                                          flags | mtl.grFlags);
    // The effect's material file is data: one that cannot be read draws as
    // a missing effect.
    if (!material) {
        LogPrintf(LOG_ERROR, "effect material '%S' for 0x%x cannot be loaded", file, (uint32_t) key);
        return ModelMissingMaterial();
    }
    if (consts) {
        consts->applied = true;
        for (unsigned i = 0; i < entry.constCount; ++i) {
            const uint32_t value = KmetU32(entry.constValues + 4 * i);
            if (KmetU32(entry.constTypes + 4 * i) == KMET_CONST_ANIMATED) {
                consts->animated.Add(value);
                continue;
            }
            ModelMtlFixedConst fixed = { 0, GrMatConstRegisterSingle(KmetConstName(data, KmetU32(entry.constNames + 4 * i))),
                                         {} };
            memcpy(fixed.value, KmetConstValue(data, value), sizeof(fixed.value));
            consts->fixed.Add(fixed);
        }
    }
    return material;
}

bool ModelEffectsLoaded (const ModelGeometry * geom) {
    return TableOf(geom).data != nullptr;
}
