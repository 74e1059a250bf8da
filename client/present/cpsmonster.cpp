// Monster composites: the class model with its skin texture hue-shifted by
// the agent's look word (one shifted texture per class), and for composite
// monsters the agent's composite geometry on the class skeleton.

#include "client/present/cps.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/const/constcomposite.h"
#include "client/present/cpsbase.h"
#include "client/present/cpslocal.h"
#include "engine/gr/grtex.h"

namespace {

constexpr uint32_t CPS_MONSTER_COMPOSITE   = 0x4;
constexpr uint32_t CPS_MONSTER_OUTPOST     = 0x8000;
constexpr unsigned CPS_MODEL_OUTPOST       = 4;
constexpr uint32_t CPS_SOUND_VAR_OUTPOST   = 0xD0997AE3;
constexpr unsigned CPS_MONSTER_DRAW_LAYER  = 1;
constexpr unsigned CPS_MONSTER_GEOMETRY    = 8;
constexpr float    CPS_HUE_STEP            = 0.0628f;
constexpr float    CPS_PERCENT             = 0.01f;

class CICompositeMonster : public CIComposite {};

// The agent's composite geometry, at most CPS_MONSTER_GEOMETRY ids.
unsigned CpsMonsterGeometry (unsigned agent, uint32_t ids[CPS_MONSTER_GEOMETRY]) {
    unsigned count = 0, iterator = 0;
    while (const uint32_t id = CpsGetHost().enumComposites(agent, &iterator)) {
        ids[count++] = id;
        if (count == CPS_MONSTER_GEOMETRY) {
            LogPrintf(LOG_INFO,
                      "CharCliCharacterEnumCompositeData() returned more than %u composite ids and the model "
                      "geometry was truncated.",
                      CPS_MONSTER_GEOMETRY - 1);
            break;
        }
    }
    return count;
}

// The skeleton with the geometry ids, or null when it does not load.
HModel CpsCreateSkinned (const wchar_t path[], const MathVec3 & position, unsigned flags,
                         const HGrTexture textures[], unsigned count, const uint32_t ids[]) {
    HModel model = ModelCreateWithSkeleton({ path, position, flags, textures });
    if (!model)
        return nullptr;
    ModelAddGeometryById(model, count, ids, nullptr);
    if (ModelIsLoaded(model))
        return model;
    HandleClose(model);
    return nullptr;
}

HComposite CpsFinishMonster (CICompositeMonster * monster, HModel * model) {
    ModelSetDrawLayer(monster->m_model, CPS_MONSTER_DRAW_LAYER);
    if (model)
        *model = (HModel) HandleDuplicate(monster->m_model);
    return (HComposite) CpsCreateHandle(monster, "HComposite");
}

} // namespace

HComposite CpsCreateMonster (unsigned agent, unsigned monsterClass, const MathVec3 & position, HModel * model,
                             float * scale) {
    CpsMonsterInfo info;
    CpsGetHost().getMonster(agent, monsterClass, &info);

    HGrTexture textures[COMPOSITE_BLIT_IDS] = {};
    const bool cached = (textures[CPS_BLIT_SKIN] = CpsCacheGetMonsterTexture(monsterClass)) != nullptr;
    if (!cached && info.textureFileId)
        textures[CPS_BLIT_SKIN] = GrTextureLoad(CpsFilePath(info.textureFileId).path, GR_TEXTURE_ENABLE_MODIFICATION);
    const bool     outpost = (info.flags & CPS_MONSTER_OUTPOST) && CpsGetHost().getMap() == 0;
    const unsigned flags   = outpost ? CPS_MODEL_OUTPOST : 0;

    const CpsFilePath   path(info.modelFileId);
    CICompositeMonster * monster = new CICompositeMonster;
    if (info.flags & CPS_MONSTER_COMPOSITE) {
        uint32_t       ids[CPS_MONSTER_GEOMETRY];
        const unsigned count = CpsMonsterGeometry(agent, ids);
        if (count)
            monster->m_model = CpsCreateSkinned(path.path, position, flags, textures, count, ids);
    }
    if (!monster->m_model)
        monster->m_model = ModelCreate(path.path, position, flags, textures);
    HandleCloseSafe(textures[CPS_BLIT_SKIN]);
    if (info.flags & CPS_MONSTER_OUTPOST)
        ModelSetSoundVar(monster->m_model, CPS_SOUND_VAR_OUTPOST, 1);

    const int8_t hue[3] = { (int8_t) info.lookWord, (int8_t) (info.lookWord >> 8), (int8_t) (info.lookWord >> 16) };
    const bool   shift  = hue[0] || hue[1] || hue[2];
    if (!cached && (shift || info.textureFileId)) {
        HGrTexture blit = nullptr, file = nullptr;
        ModelGetTexture(monster->m_model, CPS_BLIT_SKIN, &blit, &file);
        HandleCloseSafe(file);
        if (blit) {
            if (shift)
                GrTextureAdjustColor(blit, 0, 1, hue[0] * CPS_HUE_STEP, 1 + hue[1] * CPS_PERCENT, 1 + hue[2] * CPS_PERCENT);
            CpsCacheSetMonsterTexture(monsterClass, blit);
            HandleClose(blit);
        }
        else if (shift) {
            LogPrintf(LOG_ERROR,
                      "Monster class %u specifies a hue shift but model does not use MODEL_TEX_BLITID_SKIN.  FileId=%x.",
                      monsterClass, info.modelFileId);
        }
    }
    const unsigned percent = info.lookWord >> 24;
    const float    size    = percent * CPS_PERCENT;
    // A look word without a size (from the server) leaves the model as it
    // is; the caller judges the reported scale.
    if (percent != 100 && percent != 0)
        ModelSetScale(monster->m_model, size);
    if (scale)
        *scale = size;
    return CpsFinishMonster(monster, model);
}

HComposite CpsCreateMonsterFromFiles (uint32_t modelFileId, uint32_t geometryFileId, const MathVec3 & position,
                                      HModel * model, float * scale) {
    const CpsFilePath   path(modelFileId);
    CICompositeMonster * monster = new CICompositeMonster;
    if (geometryFileId)
        monster->m_model = CpsCreateSkinned(path.path, position, 0, nullptr, 1, &geometryFileId);
    if (!monster->m_model)
        monster->m_model = ModelCreate(path.path, position, 0, nullptr);
    if (!monster->m_model)
        ErrorAssert("model", __FILE__, __LINE__);
    if (scale)
        *scale = 1.0f;
    return CpsFinishMonster(monster, model);
}

void CpsRefreshMonsterGeometry (HComposite composite, unsigned agent) {
    CIComposite * monster = CpsGet(composite);
    if (!monster)
        return;
    CpsMonsterInfo info;
    CpsGetHost().getMonster(agent, 0, &info);
    if (!(info.flags & CPS_MONSTER_COMPOSITE))
        return;
    uint32_t ids[CPS_MONSTER_GEOMETRY];
    if (const unsigned count = CpsMonsterGeometry(agent, ids))
        ModelAddGeometryById(monster->m_model, count, ids, nullptr);
}
