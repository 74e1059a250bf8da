// Stand-in of the player composites until the presentation module is built:
// a model without a file (the placeholder ring) scaled by the appearance's
// body scale, so a screen that shows a character shows where and how tall it
// stands.

#include "engine/present/cps.h"
#include "engine/present/cpslocal.h"

#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "engine/standin/standin.h"

namespace {

constexpr uint32_t CPS_PLAYER_KEY   = HandleKey("acps");
// Appearance bits the composite changes in place: the body scale, bits 1-4.
constexpr uint32_t CPS_SCALE_MASK   = 0x1e;
constexpr unsigned CPS_SCALE_SHIFT  = 1;
constexpr float    CPS_SCALE_STEP   = 0.02f;

class CCompositePlayer : public RefObject {
public:
    ~CCompositePlayer () override { HandleClose(model); }

    uint32_t appearance = 0;
    HModel   model      = nullptr;  // the composite's own handle
    uint32_t slots[CPS_SLOTS][2] = {};
};

HCompositePlayer s_cpsControlled;
wchar_t          s_cpsBodyFile[OS_MAX_PATH] = L"composite";

CCompositePlayer * CpsPlayerGet (HCompositePlayer composite) {
    CCompositePlayer * player = (CCompositePlayer *) HandleGet(composite, CPS_PLAYER_KEY);
    ASSERT(player);
    return player;
}

float CpsBodyScale (uint32_t appearance) {
    int slot = (int) ((appearance & CPS_SCALE_MASK) >> CPS_SCALE_SHIFT);
    if (slot >= 8)
        slot -= 16;
    return 1 + slot * CPS_SCALE_STEP;
}

void CpsRebuildBody (CCompositePlayer * player) {
    ModelSetScale(player->model, CpsBodyScale(player->appearance));
}

void CpsPlayerClose (HandleRec * rec) {
    if (s_cpsControlled == (HCompositePlayer) rec)
        s_cpsControlled = nullptr;
}

} // namespace

HCompositePlayer CpsCreatePlayer (unsigned kind, unsigned flags, uint32_t appearance, const MathVec3 & position,
                                  HModel * model, unsigned) {
    ASSERT(kind == CPS_KIND_PLAYER);
    ASSERT(model);
    StandInLog("CpsCreatePlayer(%u, %u, 0x%08x)", kind, flags, appearance);
    CCompositePlayer * player = new CCompositePlayer;
    player->appearance        = appearance;
    player->model             = ModelCreate(s_cpsBodyFile, position, 0, nullptr);
    CpsRebuildBody(player);
    *model = (HModel) HandleDuplicate(player->model);
    return (HCompositePlayer) HandleCreate(player, "HCompositePlayer", CPS_PLAYER_KEY, CpsPlayerClose, nullptr);
}

void CpsStandInSetBodyFile (const wchar_t path[]) {
    StrCopy(s_cpsBodyFile, path ? path : L"composite", OS_MAX_PATH);
}

bool CpsQueryPlayer (HCompositePlayer composite, uint32_t appearance, float * bodyScale) {
    CCompositePlayer * player = CpsPlayerGet(composite);
    if ((player->appearance ^ appearance) & ~CPS_SCALE_MASK)
        return false;
    if (player->appearance != appearance) {
        player->appearance = appearance;
        CpsRebuildBody(player);
    }
    if (bodyScale)
        *bodyScale = CpsBodyScale(appearance);
    return true;
}

void CpsSetControlledPlayer (HCompositePlayer composite) {
    if (composite)
        CpsPlayerGet(composite);
    StandInLog("CpsSetControlledPlayer(%d)", composite ? 1 : 0);
    s_cpsControlled = composite;
}

HCompositePlayer CpsGetControlledPlayer () {
    return s_cpsControlled;
}

void CpsSetSlotValues (HCompositePlayer composite, unsigned slot, const uint32_t values[2]) {
    ASSERT(slot < CPS_SLOTS);
    ASSERT(values);
    CCompositePlayer * player = CpsPlayerGet(composite);
    player->slots[slot][0]    = values[0];
    player->slots[slot][1]    = values[1];
    StandInLog("CpsSetSlotValues(%u, %u, %u)", slot, values[0], values[1]);
}

void CpsSetItemById (HCompositePlayer composite, unsigned itemId, uint32_t color, unsigned flags) {
    CpsPlayerGet(composite);
    StandInLog("CpsSetItemById(%u, 0x%08x, %u)", itemId, color, flags);
}

void CpsResetTextures (HCompositePlayer composite) {
    CpsPlayerGet(composite);
    StandInLog("CpsResetTextures()");
}

bool CpsGetSummary (HCompositePlayer composite, CpsSummary * summary) {
    static constexpr unsigned s_summarySlots[CPS_SUMMARY_ITEMS] = { 4, 2, 6, 3, 5 };
    *summary = {};
    if (!composite)
        composite = s_cpsControlled;
    if (!composite)
        return false;
    const CCompositePlayer * player = CpsPlayerGet(composite);
    summary->appearance = player->appearance;
    for (unsigned slot : s_summarySlots) {
        if (!player->slots[slot][0])
            continue;
        summary->composites[summary->count] = player->slots[slot][0];
        summary->dyes[summary->count]       = player->slots[slot][1];
        ++summary->count;
    }
    return true;
}
