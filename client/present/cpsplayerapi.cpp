// The public calls on player composites: each finds the composite of the
// handle (or the controlled player for the calls that allow null) and hands
// over to CICompositePlayer.

#include "client/present/cpsplayer.h"

#include "base/rtl/error.h"

namespace {

CICompositePlayer * CpsPlayerGet (HCompositePlayer composite) {
    CIComposite * object = CpsGet(composite);
    return object ? object->AsPlayer() : nullptr;
}

// Null: the controlled player, which may be none.
CICompositePlayer * CpsPlayerOrControlled (HCompositePlayer composite) {
    if (composite)
        return CpsPlayerGet(composite);
    CIComposite * controlled = CpsGetControlled();
    return controlled ? controlled->AsPlayer() : nullptr;
}

} // namespace

HCompositePlayer CpsCreatePlayer (unsigned flags, unsigned resolution, uint32_t appearance, const MathVec3 & position,
                                  HModel * model, float * scale) {
    auto * player = new CICompositePlayer(flags, resolution, appearance, position, model, scale);
    return (HCompositePlayer) CpsCreateHandle(player, "HCompositePlayer");
}

bool CpsApplyAppearance (HCompositePlayer composite, uint32_t appearance, float * scale) {
    CICompositePlayer * player = CpsPlayerOrControlled(composite);
    if (!player) {
        ErrorAssert("composite || s_controlledPlayer", __FILE__, __LINE__);
        return false;
    }
    return player->ApplyAppearance(appearance, scale);
}

void CpsSetControlledPlayer (HCompositePlayer composite) {
    CpsSetControlled(composite ? CpsPlayerGet(composite) : nullptr);
}

bool CpsIsControlledPlayer (HCompositePlayer composite) {
    return composite && CpsGetControlled() == CpsGet(composite);
}

void CpsSetItemById (HCompositePlayer composite, unsigned id, uint32_t dye, unsigned dyeByte) {
    if (!id) {
        ErrorAssert("id", __FILE__, __LINE__);
        return;
    }
    if (CICompositePlayer * player = CpsPlayerOrControlled(composite))
        player->SetItem(id, dye, dyeByte ? CPS_ITEM_FLAG_MIX_DYE : 0, dyeByte);
}

void CpsSetTeamColor (HCompositePlayer composite, unsigned teamColorId) {
    if (!teamColorId) {
        ErrorAssert("teamColorId", __FILE__, __LINE__);
        return;
    }
    if (CICompositePlayer * player = CpsPlayerGet(composite))
        player->SetTabard(teamColorId, nullptr);
}

void CpsSetTabard (HCompositePlayer composite, const void * tabard, unsigned teamColorId) {
    if (CICompositePlayer * player = CpsPlayerGet(composite))
        player->SetTabard(teamColorId, tabard);
}

void CpsSetComponentMasks (HCompositePlayer composite, uint32_t baseSet, uint32_t baseClear, uint32_t itemSet,
                           uint32_t itemClear) {
    if (CICompositePlayer * player = CpsPlayerGet(composite))
        player->SetComponentMasks(baseSet, baseClear, itemSet, itemClear);
}

void CpsInvalidate (HCompositePlayer composite) {
    if (CICompositePlayer * player = CpsPlayerGet(composite))
        player->Invalidate();
}

void CpsResetTextures (HCompositePlayer composite) {
    if (CICompositePlayer * player = CpsPlayerOrControlled(composite))
        player->ResetTextures();
}

bool CpsGetSummary (HCompositePlayer composite, CpsSummary * summary) {
    ASSERT(summary);
    *summary = {};
    const CICompositePlayer * player = CpsPlayerOrControlled(composite);
    if (!player)
        return false;
    player->GetSummary(summary);
    return true;
}
