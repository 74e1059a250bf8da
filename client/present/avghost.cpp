// Ghosts: their records come from a free list, so nothing is allocated while
// a freed one waits; a destroyed record waits one collection before reuse,
// since the frame that destroyed it may still hold it. Their timed steps are
// callback triggers of the shared trigger clock, kept in the ghost's list.

#include "client/present/avghost.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/list.h"
#include "client/const/constcolor.h"
#include "client/present/avaction.h"
#include "client/present/avmgr.h"
#include "client/present/avseq.h"
#include "engine/gr/grtex.h"

namespace {

constexpr unsigned GHOST_MODEL_FLAGS     = 2;
constexpr unsigned GHOST_MODEL_FLAGS_ALT = 10;
constexpr unsigned GHOST_DRAW_LAYER      = 2;
constexpr unsigned GHOST_PLAY_LOOP       = 2;
constexpr unsigned GHOST_PLAY_ONCE       = 6;
constexpr unsigned BEAM_END_A            = 1;   // the model's colour slots holding the beam's ends
constexpr unsigned BEAM_END_B            = 2;

} // namespace

struct AvGhost {
    unsigned        sourceAgent = 0;
    uint32_t        actionKey   = 0;
    FAvGhostDestroy destroy     = nullptr;
    MathVec2        facing      = { 1, 0 };
    uint32_t        flags       = 0;
    HModel          model       = nullptr;
    unsigned        targetAgent = 0;
    MathVec3        position    = {};
    uint32_t        id          = 0;  // the value of its triggers
    TList<CTrigger> triggers{ &CTrigger::listLink };
    TLink           link;
};

namespace {

struct WaterEffect {
    unsigned  agent;
    AvGhost * ghost;
};

TList<AvGhost>      s_live{ &AvGhost::link };
TList<AvGhost>      s_destroyed{ &AvGhost::link };
TList<AvGhost>      s_free{ &AvGhost::link };
TArray<WaterEffect> s_waterEffects;
uint32_t            s_nextId;
FAvEmitterStop      s_stopEmitters = ModelStopEmitters;

AvGhost * FindById (uint32_t id) {
    for (AvGhost * ghost = s_live.Head(); ghost; ghost = s_live.Next(ghost)) {
        if (ghost->id == id)
            return ghost;
    }
    return nullptr;
}

void LeaveWater (AvGhost * ghost) {
    for (unsigned i = 0; i < s_waterEffects.Count(); ++i) {
        if (s_waterEffects[i].ghost == ghost) {
            s_waterEffects.DeleteUnordered(i);
            return;
        }
    }
}

void OnGhostTrigger (CTrigger * trigger);

void AddTrigger (AvGhost * ghost, uint32_t type, float delay) {
    CTrigger * trigger = AvTriggerAddCallback(type, delay, ghost->id, 0, OnGhostTrigger);
    ghost->triggers.LinkTail(trigger);
}

void OnGhostTrigger (CTrigger * trigger) {
    using namespace IAgentView;
    ASSERT(trigger->type == TRIGGER_TYPE_GHOST_DESTROY_START || trigger->type == TRIGGER_TYPE_GHOST_DESTROY_FINAL ||
           trigger->type == TRIGGER_TYPE_SEQUENCE_CHANGE);
    AvGhost * ghost = FindById(trigger->value);
    if (!ghost)
        return;
    switch (trigger->type) {
        case TRIGGER_TYPE_GHOST_DESTROY_START: {
            if (ghost->destroy)
                ghost->destroy(ghost);
            trigger->listLink.Unlink();
            const float remaining = s_stopEmitters(ghost->model, false);
            if (remaining == 0) {
                AvGhostDestroy(ghost);
                break;
            }
            ghost->flags |= GHOST_FLAG_DYING;
            AddTrigger(ghost, TRIGGER_TYPE_GHOST_DESTROY_FINAL, remaining);
            break;
        }
        case TRIGGER_TYPE_GHOST_DESTROY_FINAL:
            trigger->listLink.Unlink();
            AvGhostDestroy(ghost);
            break;
        default:
            while (ActionChar * action = trigger->actions.Head()) {
                ASSERT(action->code == ACTION_GHOST_CHANGE_SEQUENCE);
                AvGhostPlaySequence(ghost, action->values[0]);
                AvActionFree(action);
            }
            trigger->listLink.Unlink();
            break;
    }
}

AvGhost * Create (HModel model, uint32_t group, float duration, const MathVec3 & position, uint32_t flags) {
    ASSERT(!(flags & GHOST_FLAG_CENTER_ON_BODY) || !(flags & GHOST_FLAG_WATER_EFFECT));
    AvGhost * ghost = s_free.Head();
    if (ghost)
        s_free.Unlink(ghost);
    else
        ghost = new AvGhost;
    ghost->sourceAgent = 0;
    ghost->actionKey   = 0;
    ghost->destroy     = nullptr;
    ghost->facing      = { 1, 0 };
    ghost->flags       = flags;
    ghost->model       = model;
    ghost->targetAgent = 0;
    ghost->position    = position;
    ghost->id          = ++s_nextId;

    unsigned count, first;
    ModelFindSequences(model, group, &count, &first);
    if (!count)
        first = 0;
    unsigned play = GHOST_PLAY_LOOP;
    if (duration == 0) {
        duration = SeqLength(model, (int) first);
        play     = GHOST_PLAY_ONCE;
    }
    ModelPlaySequenceIndex(model, first, play);
    if (std::isfinite(duration))
        AddTrigger(ghost, IAgentView::TRIGGER_TYPE_GHOST_DESTROY_START, duration);
    s_live.LinkTail(ghost);
    return ghost;
}

// Beams reach from the source's action point to the target's; other
// followers stand at the source's action point, or at the source itself.
void Follow (AvGhost * ghost) {
    ASSERT(ghost->flags & GHOST_FLAG_FOLLOW_AGENT);
    CAgentView * source = ManagerFindAgent(ghost->sourceAgent);
    if (!source)
        return;
    ghost->flags |= GHOST_FLAG_DIRTY;
    if (ghost->actionKey && (source->m_flags & AV_FLAG_DRAWN)) {
        CAgentView * target = (ghost->flags & GHOST_FLAG_BEAM) ? ManagerFindAgent(ghost->targetAgent) : nullptr;
        if (target && (target->m_flags & AV_FLAG_DRAWN)) {
            MathVec3 a, b;
            source->GetActionPoint(ghost->actionKey, &a);
            target->GetActionPoint(ghost->actionKey, &b);
            const float endA[4] = { a.x, a.y, a.z, 1 };
            const float endB[4] = { b.x, b.y, b.z, 1 };
            ModelSetColorParam(ghost->model, BEAM_END_A, endA);
            ModelSetColorParam(ghost->model, BEAM_END_B, endB);
            ghost->position = source->m_position;
            return;
        }
        MathVec3 point;
        if (source->m_model && AvGetActionPoint(source->m_model, ghost->actionKey, &point)) {
            ghost->position = point;
            return;
        }
    }
    ghost->position = source->m_position;
    if (ghost->flags & GHOST_FLAG_CENTER_ON_BODY)
        ghost->position.z -= source->Height() * 0.5f;
}

void Face (AvGhost * ghost) {
    if (ghost->flags & GHOST_FLAG_FACE_TARGET) {
        if (CAgentView * target = ManagerFindAgent(ghost->targetAgent)) {
            MathVec2 dir = { target->m_position.x - ghost->position.x, target->m_position.y - ghost->position.y };
            const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
            ghost->facing = length > 0 ? MathVec2{ dir.x / length, dir.y / length } : MathVec2{ 0, 0 };
            ghost->flags |= GHOST_FLAG_DIRTY;
        }
    } else if (ghost->flags & GHOST_FLAG_FOLLOW_AGENT) {
        if (CAgentView * source = ManagerFindAgent(ghost->sourceAgent)) {
            ghost->facing = source->m_facing;
            ghost->flags |= GHOST_FLAG_DIRTY;
        }
    }
    if (ghost->facing.x == 0 && ghost->facing.y == 0)
        ghost->facing = { 1, 0 };
}

} // namespace

AvGhost * AvGhostCreate (uint32_t fileId, uint32_t group, float duration, const MathVec3 & position,
                         uint32_t flags) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    if (!(flags & GHOST_FLAG_NO_PRELOAD) && !ModelPreload(path))
        return nullptr;
    HModel model = ModelCreate(path, position, (flags & GHOST_FLAG_ALT_CREATE) ? GHOST_MODEL_FLAGS_ALT : GHOST_MODEL_FLAGS,
                               nullptr);
    ModelSetDrawLayer(model, GHOST_DRAW_LAYER);
    return Create(model, group, duration, position, flags);
}

AvGhost * AvGhostCreateFromModel (HModel model, uint32_t group, float duration, const MathVec3 & position,
                                  uint32_t flags) {
    return Create((HModel) HandleDuplicate(model), group, duration, position, flags);
}

AvGhost * AvGhostCreateOnAgent (HModel model, uint32_t group, float duration, unsigned agent, uint32_t flags) {
    MathVec3 position = {};
    if (CAgentView * view = ManagerFindAgent(agent)) {
        position = view->m_position;
        if (flags & GHOST_FLAG_CENTER_ON_BODY)
            position.z -= view->Height() * 0.5f;
    }
    ModelMoveTo(model, position);
    return AvGhostCreateFromModel(model, group, duration, position, flags);
}

void AvGhostFollow (AvGhost * ghost, unsigned agent) {
    ghost->sourceAgent = agent;
    ghost->actionKey   = ModelGetSkeletonId(ghost->model);
    ghost->flags |= GHOST_FLAG_FOLLOW_AGENT | GHOST_FLAG_DIRTY;
    if (ghost->flags & GHOST_FLAG_WATER_EFFECT)
        s_waterEffects.Add({ agent, ghost });
}

void AvGhostBeamTo (AvGhost * ghost, unsigned agent) {
    ghost->flags |= GHOST_FLAG_BEAM | GHOST_FLAG_DIRTY;
    ghost->targetAgent = agent;
}

void AvGhostFaceAgent (AvGhost * ghost, unsigned agent) {
    ghost->flags |= GHOST_FLAG_FACE_TARGET | GHOST_FLAG_DIRTY;
    ghost->targetAgent = agent;
}

void AvGhostSetFacing (AvGhost * ghost, const MathVec2 & direction) {
    ghost->facing = direction;
    ghost->flags  = (ghost->flags & ~GHOST_FLAG_FACE_TARGET) | GHOST_FLAG_DIRTY;
}

void AvGhostSetScale (AvGhost * ghost, float scale) {
    if (scale != 0)
        ModelSetScale(ghost->model, scale);
}

void AvGhostSetTint (AvGhost * ghost, unsigned teamColor) {
    HGrTexture texture = nullptr;
    ModelGetTexture(ghost->model, 0, &texture, nullptr);
    if (!texture)
        return;
    const ColorTint & tint = ConstColorGetTeamTint(teamColor);
    GrTextureAdjustColor(texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
    HandleClose(texture);
}

void AvGhostPlaySequence (AvGhost * ghost, uint32_t sequence) {
    ModelPlaySequence(ghost->model, sequence, 0);
}

void AvGhostSetDestroyCallback (AvGhost * ghost, FAvGhostDestroy callback) {
    ghost->destroy = callback;
}

void AvGhostEnd (AvGhost * ghost, float seconds) {
    LeaveWater(ghost);
    AddTrigger(ghost, IAgentView::TRIGGER_TYPE_GHOST_DESTROY_START, seconds);
}

void AvGhostDestroy (AvGhost * ghost) {
    HandleClose(ghost->model);
    ghost->model = nullptr;
    while (CTrigger * trigger = ghost->triggers.Head()) {
        while (ActionChar * action = trigger->actions.Head())
            AvActionFree(action);
        AvTriggerCancel(trigger);
    }
    LeaveWater(ghost);
    s_destroyed.LinkTail(ghost);
}

AvGhost * AvGhostFindWaterEffect (unsigned agent) {
    for (const WaterEffect & entry : s_waterEffects) {
        if (entry.agent == agent)
            return entry.ghost;
    }
    return nullptr;
}

HModel AvGhostModel (const AvGhost * ghost) {
    return ghost->model;
}

uint32_t AvGhostFlags (const AvGhost * ghost) {
    return ghost->flags;
}

MathVec3 AvGhostPosition (const AvGhost * ghost) {
    return ghost->position;
}

unsigned AvGhostCount () {
    unsigned count = 0;
    for (AvGhost * ghost = s_live.Head(); ghost; ghost = s_live.Next(ghost))
        ++count;
    return count;
}

bool AvGhostCollect (float seconds, TArray<HGrModel> * models) {
    while (AvGhost * ghost = s_destroyed.Head())
        s_free.LinkTail(ghost);
    const unsigned before = models->Count();
    for (AvGhost * ghost = s_live.Head(); ghost; ghost = s_live.Next(ghost)) {
        if (ghost->flags & GHOST_FLAG_FOLLOW_AGENT)
            Follow(ghost);
        Face(ghost);
        if (ghost->flags & GHOST_FLAG_DIRTY)
            ModelSetPositionDir(ghost->model, ghost->position, { ghost->facing.x, ghost->facing.y, 0 });
        ModelDraw(ghost->model, seconds, models, ghost->flags & GHOST_FLAG_DYING);
        ghost->flags &= ~GHOST_FLAG_DIRTY;
    }
    return models->Count() != before;
}

float AvStopEmitters (HModel model, bool stop) {
    return s_stopEmitters(model, stop);
}

void AvGhostSetEmitterStop (FAvEmitterStop stop) {
    s_stopEmitters = stop ? stop : ModelStopEmitters;
}

void AvGhostShutdown () {
    while (AvGhost * ghost = s_live.Head())
        AvGhostDestroy(ghost);
    for (TList<AvGhost> * list : { &s_destroyed, &s_free }) {
        while (AvGhost * ghost = list->Head())
            delete ghost;
    }
    s_waterEffects.Destroy();
}
