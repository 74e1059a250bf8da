// Gadget views: the world objects the gadget client defines (doors, chests,
// catapults), idle or active on the server's word, launching projectiles,
// tinted by team, and releasing the items they drop at their activation.

#include "client/present/avgadget.h"

#include <bit>
#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "client/const/constcolor.h"
#include "client/present/av.h"
#include "client/present/avaction.h"
#include "client/present/avchar.h"
#include "client/present/avcharghost.h"
#include "client/present/avcharview.h"
#include "client/present/avproj.h"
#include "client/present/avseq.h"
#include "client/present/cps.h"
#include "engine/gr/grtex.h"

namespace {

constexpr uint32_t GADGET_SEQ_IDLE     = 921722417;
constexpr uint32_t GADGET_SEQ_ACTIVE   = 904310313;
constexpr uint32_t GADGET_SEQ_LAUNCH   = 1858019780;
constexpr uint32_t GADGET_KEY_LAUNCH   = 34894;
constexpr unsigned GADGET_MODEL_FLAGS  = 2;
constexpr unsigned GADGET_DRAW_LAYER   = 3;
constexpr unsigned GADGET_IDLE_FLAGS   = 7;
constexpr unsigned GADGET_LAUNCH_FLAGS = 4;
constexpr uint32_t GADGET_EVENT_EXECUTE = 1;
// Mode bits of activation and deactivation that leave a flag out.
constexpr uint32_t GADGET_MODE_NO_4        = 0x8;
constexpr uint32_t GADGET_MODE_NO_3_ACTIVE = 0x2;
constexpr uint32_t GADGET_MODE_NO_3_IDLE   = 0x4;
constexpr unsigned GADGET_BLIT_TEAM        = 2;
constexpr unsigned GADGET_BLIT_OTHER       = 1;

enum : unsigned { VALUE_KEY, VALUE_SECONDS, VALUE_EFFECT, VALUE_X, VALUE_Y, VALUE_PLANE };

const AvGadgetHost AV_GADGET_HOST_EMPTY = {
    [](unsigned, AvGadgetDefInfo *) { return false; },
    [](unsigned) -> CodedText { return nullptr; },
    [](uint32_t, unsigned *, const uint32_t **) { return false; },
};
const AvGadgetHost * s_host = &AV_GADGET_HOST_EMPTY;

float EventTime (HModel model, int index) {
    const float time = SeqEventTime(model, index, GADGET_EVENT_EXECUTE);
    return std::isinf(time) ? 0 : time;
}

void TintTexture (HModel model, unsigned slot, unsigned teamColor) {
    HGrTexture texture = nullptr;
    ModelGetTexture(model, slot, &texture, nullptr);
    if (!texture)
        return;
    const ColorTint & tint = ConstColorGetTeamTint(teamColor);
    GrTextureAdjustColor(texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
    HandleClose(texture);
}

bool HasBlit (HModel model, unsigned slot) {
    HGrTexture texture = nullptr;
    ModelGetTexture(model, slot, &texture, nullptr);
    HandleCloseSafe(texture);
    return texture != nullptr;
}

class CGadgetView : public CAgentView {
public:
    CGadgetView (unsigned agent, unsigned gadgetDef, const AvGadgetDefInfo & def)
        : CAgentView(agent, AV_KIND_GADGET), m_gadgetDef(gadgetDef), m_gadgetValue(def.flags) {
        m_flags &= ~(AV_FLAG_GADGET_ACTIVE | AV_FLAG_ITEM_PICKUP);
        // The server's definition may name no model: the gadget shows none.
        if (!def.modelFileId) {
            LogPrintf(LOG_ERROR, "Gadget definition %u names no model", gadgetDef);
            return;
        }
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, def.modelFileId);
        HModel model = ModelCreate(path, m_position, GADGET_MODEL_FLAGS, nullptr);
        SetModel(model);
        ModelSetDrawLayer(m_model, GADGET_DRAW_LAYER);
        HandleClose(model);
        if (def.scale != 100)
            SetScale((float) def.scale * 0.01f, true);
        ModelPlaySequence(m_model, GADGET_SEQ_IDLE, GADGET_IDLE_FLAGS);
    }

    ~CGadgetView () override {
        while (CTrigger * trigger = m_triggers.Head()) {
            while (ActionChar * action = trigger->actions.Head())
                AvActionFree(action);
            AvTriggerCancel(trigger);
        }
    }

    unsigned GetSelectArt (bool selected, AvSelectArt * out) override {
        return AvGadgetSelectArt(selected, out);
    }

    void GetNameInfo (AvNameInfo * record, AvNameInfo * extra) override {
        if (record)
            *record = { s_host->getName(m_agentId), 0, 0xFFFFFF00, 0xC0FFFF00, 0 };
        if (extra)
            *extra = {};
    }

    void Flush () override {
        while (CTrigger * trigger = m_triggers.Head()) {
            if (IAgentView::TriggerInfo(trigger->type).fireOnFlush)
                AvTriggerFire(trigger);
            else
                AvTriggerCancel(trigger);
        }
    }

    bool CollectModels (bool culled, float seconds, TArray<HGrModel> * models) override {
        if (culled || !m_model)
            return false;
        UpdateFade();
        if (!m_alpha)
            return false;
        ModelDraw(m_model, seconds, models, 0);
        SetFlag(AV_FLAG_DRAWN, true);
        return true;
    }

    bool MatchFilter (uint32_t filter, float * bias) override {
        *bias = 0;
        return (filter & m_kind) && (m_gadgetValue & AV_GADGET_TARGETABLE) && !(m_flags & AV_FLAG_GADGET_DISABLED);
    }

    void OnTrigger (void * record) override {
        auto * trigger = (CTrigger *) record;
        switch (trigger->type) {
            case IAgentView::TRIGGER_TYPE_ACTIVATE:
                if (trigger->value == GADGET_SEQ_ACTIVE)
                    AvItemLandDrops(m_agentId);
                break;
            case IAgentView::TRIGGER_TYPE_PROJECTILE_ARRIVAL:
                while (ActionChar * action = trigger->actions.Head()) {
                    CompletePlaceholderAction(action->values[0]);
                    AvActionFree(action);
                }
                break;
            case IAgentView::TRIGGER_TYPE_LAUNCH:
                while (ActionChar * action = trigger->actions.Head()) {
                    Launch(*action);
                    AvActionFree(action);
                }
                break;
            default:
                break;
        }
    }

    CTrigger * AddTrigger (uint32_t type, float delay, uint32_t value) {
        CTrigger * trigger = AvTriggerAddView(type, delay, value, 0, m_agentId);
        m_triggers.LinkTail(trigger);
        return trigger;
    }

    // The pending trigger of the type, else a new one due at once.
    CTrigger * PendingTrigger (uint32_t type) {
        for (CTrigger * trigger = m_triggers.Head(); trigger; trigger = m_triggers.Next(trigger)) {
            if (trigger->type == type && !trigger->fired)
                return trigger;
        }
        return AddTrigger(type, 0, 0);
    }

    void PlayGroup (uint32_t group, unsigned flags, int * index) {
        *index = m_model ? SeqChooseIndex(m_model, group, 0) : -1;
        if (*index >= 0)
            ModelPlaySequenceIndex(m_model, (unsigned) *index, flags);
    }

    unsigned m_gadgetDef;
    uint32_t m_gadgetValue;
    TList<CTrigger> m_triggers { &CTrigger::listLink };

private:
    // The missile flies from the launch point to the ground under the target;
    // its arrival follows when the flight is over.
    void Launch (const ActionChar & action) {
        const float    seconds = std::bit_cast<float>(action.values[VALUE_SECONDS]);
        const MapPoint target  = { std::bit_cast<float>(action.values[VALUE_X]),
                                   std::bit_cast<float>(action.values[VALUE_Y]), action.values[VALUE_PLANE], nullptr };
        MathVec3 start;
        GetActionPoint(GADGET_KEY_LAUNCH, &start);
        const MathVec3 end = { target.x, target.y, MapGetAltitude(target) };
        if (const uint32_t fileId = AvEffectModelFile(action.values[VALUE_EFFECT])) {
            wchar_t path[FILE_ID_MAX_PATH];
            MakeArchiveFilePath(path, fileId);
            AvProjLaunch(path, start, end, seconds, 0);
        }
        ActionChar * arrival = AvActionAlloc(12, m_agentId);
        arrival->values[0]   = action.values[VALUE_KEY];
        AddTrigger(IAgentView::TRIGGER_TYPE_PROJECTILE_ARRIVAL, seconds, 0)->actions.LinkTail(arrival);
    }

    // The placeholder's action 12 of the key waits for this arrival.
    static void CompletePlaceholderAction (uint32_t key) {
        CCharView * placeholder = AvCharPlaceholder();
        if (!placeholder)
            return;
        for (ActionChar * action = placeholder->m_actionQueue.Head(); action;
             action = placeholder->m_actionQueue.Next(action)) {
            if (action->code == 12 && action->values[0] == key) {
                placeholder->RunTiedEffects(action);
                placeholder->CompleteAction(action);
                return;
            }
        }
    }
};

CGadgetView * FindGadget (unsigned agent) {
    return static_cast<CGadgetView *>(ManagerFindGadget(agent));
}

CGadgetView * RequireGadget (unsigned agent) {
    CGadgetView * view = FindGadget(agent);
    if (!view)
        ErrorAssert("ptr", __FILE__, __LINE__);
    return view;
}

} // namespace

unsigned AvGadgetSelectArt (bool selected, AvSelectArt * out) {
    *out = { selected ? 0xFF00FF00u : 0x6000FF00u, 1 };
    return out->art;
}

void AvGadgetSetHost (const AvGadgetHost * host) {
    s_host = host ? host : &AV_GADGET_HOST_EMPTY;
}

CAgentView * AvGadgetViewNew (unsigned agent, unsigned gadgetDef) {
    AvGadgetDefInfo def = {};
    if (!s_host->getDef(gadgetDef, &def))
        ErrorAssert("index < m_count", __FILE__, __LINE__);
    return new CGadgetView(agent, gadgetDef, def);
}

uint32_t AvGetGadgetDefValue (unsigned agent) {
    AvGadgetDefInfo def = {};
    s_host->getDef(RequireGadget(agent)->m_gadgetDef, &def);
    return def.flags;
}

void AvGadgetActivate (unsigned agent, uint32_t mode) {
    CGadgetView * view  = RequireGadget(agent);
    int           index = -1;
    view->PlayGroup(GADGET_SEQ_ACTIVE,
                    ((mode & GADGET_MODE_NO_4) ? 0 : 4) + ((mode & GADGET_MODE_NO_3_ACTIVE) ? 0 : 3), &index);
    const float time = index >= 0 ? EventTime(view->m_model, index) : 0;
    view->AddTrigger(IAgentView::TRIGGER_TYPE_ACTIVATE, time, GADGET_SEQ_ACTIVE);
    view->SetFlag(AV_FLAG_GADGET_ACTIVE, true);
}

void AvGadgetDeactivate (unsigned agent, uint32_t mode) {
    CGadgetView *  view  = RequireGadget(agent);
    const unsigned flags = ((mode & GADGET_MODE_NO_4) ? 0 : 4) + ((mode & GADGET_MODE_NO_3_IDLE) ? 0 : 3);
    int            index = -1;
    view->PlayGroup(GADGET_SEQ_IDLE, flags, &index);
    if (index < 0)
        view->PlayGroup(0, flags, &index);
    view->SetFlag(AV_FLAG_GADGET_ACTIVE, false);
}

void AvGadgetLaunch (unsigned agent) {
    CGadgetView * view = FindGadget(agent);
    if (!view || !view->m_model)
        return;
    int index = -1;
    view->PlayGroup(GADGET_SEQ_LAUNCH, GADGET_LAUNCH_FLAGS, &index);
    if (index < 0) {
        LogPrintf(LOG_ERROR, "Gadget lacks launch animation");
        index = 0;
        ModelPlaySequenceIndex(view->m_model, 0, GADGET_LAUNCH_FLAGS);
    }
    float time = SeqEventTime(view->m_model, index, GADGET_EVENT_EXECUTE);
    if (std::isinf(time)) {
        LogPrintf(LOG_ERROR, "Gadget launch animation lacks execute trigger");
        time = 0;
    }
    view->AddTrigger(IAgentView::TRIGGER_TYPE_LAUNCH, time, 0);
}

void AvGadgetAnimate (unsigned agent, const MapPoint & point, float seconds, uint32_t effect, uint32_t key) {
    CGadgetView * view = FindGadget(agent);
    if (!view)
        return;
    ActionChar *   action   = AvActionAlloc(11, agent);
    const uint32_t values[] = { key, std::bit_cast<uint32_t>(seconds), effect, std::bit_cast<uint32_t>(point.x),
                                std::bit_cast<uint32_t>(point.y), point.plane };
    std::copy(std::begin(values), std::end(values), action->values);
    view->PendingTrigger(IAgentView::TRIGGER_TYPE_LAUNCH)->actions.LinkTail(action);
}

// The arrival's key waits on the gadget; the placeholder character holds
// the action 12 that the effects of the hit tie to.
void AvGadgetAction (unsigned agent, uint32_t key, uint32_t value) {
    CGadgetView * view = FindGadget(agent);
    if (!view)
        return;
    ActionChar * arrival = AvActionAlloc(12, agent);
    arrival->values[0]   = key;
    view->PendingTrigger(IAgentView::TRIGGER_TYPE_PROJECTILE_ARRIVAL)->actions.LinkTail(arrival);
    if (CCharView * placeholder = AvCharPlaceholder()) {
        ActionChar * queued = AvCharQueueAction(placeholder, 12);
        queued->values[0]   = key;
        queued->values[1]   = value;
    }
    AvActionContextSet(12, 0);
}

void AvGadgetSetTint (unsigned agent, unsigned teamColor) {
    HModel model = RequireGadget(agent)->m_model;
    if (!model)
        return;
    const unsigned slot  = HasBlit(model, GADGET_BLIT_TEAM) ? GADGET_BLIT_TEAM : GADGET_BLIT_OTHER;
    ModelRestoreBlitTexture(model, slot);
    if (teamColor)
        TintTexture(model, slot, teamColor);
}

// The token comes from the server through the gadget client, which checks
// it; a token without a party is logged and dropped.
void AvGadgetSetTeam (unsigned agent, uint32_t teamToken) {
    HModel           model = RequireGadget(agent)->m_model;
    unsigned         color = 0;
    const uint32_t * cape  = nullptr;
    if (!s_host->getTeam(teamToken, &color, &cape)) {
        LogPrintf(LOG_ERROR, "Gadget %u: team token 0x%x has no party", agent, teamToken);
        return;
    }
    if (!model)
        return;
    if (!HasBlit(model, GADGET_BLIT_TEAM)) {
        AvGadgetSetTint(agent, color);
        return;
    }
    ModelRestoreBlitTexture(model, GADGET_BLIT_TEAM);
    if (!cape) {
        TintTexture(model, GADGET_BLIT_TEAM, color);
        return;
    }
    HGrTexture texture = nullptr;
    ModelGetTexture(model, GADGET_BLIT_TEAM, &texture, nullptr);
    CpsBlitTexture(texture, 0, cape, color);
    HandleCloseSafe(texture);
}

void AvGadgetSetDisabled (unsigned agent, bool disabled) {
    CGadgetView * view = RequireGadget(agent);
    view->SetFlag(AV_FLAG_GADGET_DISABLED, disabled);
    if (disabled) {
        view->SetSelected(false);
        view->SetAutoMark(false);
    }
}
