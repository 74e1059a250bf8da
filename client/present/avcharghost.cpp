// Effect ghosts of the character views: the pending list, the spawning of a
// ghost from its record, and the ghosts that actions, casts, heals, harms,
// hits and level changes show. Records come from a free list.

#include "client/present/avcharghost.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/list.h"
#include "client/const/consteffect.h"
#include "client/present/avcharview.h"
#include "client/present/avghost.h"
#include "engine/map/map.h"

namespace {

constexpr uint32_t AV_SPAWN_MODEL_BEAM          = 0x200;   // stretched between two agents
constexpr uint32_t AV_SPAWN_SKELETON_FOLLOW     = 0x10;
constexpr uint32_t AV_SPAWN_SKELETON_FACE       = 0x20;
constexpr unsigned AV_SPAWN_CREATE_FLAGS        = 2;
constexpr unsigned AV_SPAWN_CREATE_FLAGS_ALT    = 0xA;
constexpr unsigned AV_SPAWN_DRAW_LAYER          = 2;
constexpr unsigned AV_SPAWN_LINK_FLAGS          = MODEL_LINK_FLAG_ONCE | MODEL_LINK_FLAG_OWN_OPACITY;
constexpr uint32_t AV_SPAWN_CREATE_CONTROLLED   = 8;
constexpr float    AV_SPAWN_SCALE_RADIUS        = 14;
constexpr float    AV_PLACED_ALTITUDE_RADIUS    = 5;
// A model linked at the key of both hands goes to each hand.
constexpr uint32_t AV_SPAWN_KEY_BOTH_HANDS      = 0x1D0CF4FE;
constexpr uint32_t AV_SPAWN_KEY_MAIN_HAND       = 0x5F19EA9B;
constexpr uint32_t AV_SPAWN_KEY_OFF_HAND        = 0x932B878;

constexpr uint32_t AV_GHOST_FILE_LEVEL          = 9190;
constexpr uint32_t AV_GHOST_FILE_HEAL           = 9185;
constexpr uint32_t AV_GHOST_FILE_HARM           = 9182;
constexpr uint32_t AV_GHOST_FILE_INTERRUPT      = 22223;
constexpr uint32_t AV_GHOST_FILES_HIT[]         = { 9172, 284021, 80843 };
constexpr uint32_t AV_GHOST_FILES_ACTION_7[]    = { 143808, 143811, 151825, 157995, 345363 };
constexpr uint32_t AV_GHOST_FILES_ACTION_8[]    = { 344776, 344787, 344798, 344801, 344804, 344807,
                                                  344810, 344813, 344816, 344819, 344822, 344825 };
constexpr uint32_t AV_GHOST_EFFECT_CAST_SHORT   = 1587;
constexpr uint32_t AV_GHOST_EFFECT_CAST_LONG    = 1588;
constexpr uint32_t AV_GHOST_EFFECT_ATTACK_SKILL = 620;
constexpr float    AV_GHOST_CAST_SHORT          = 1.5f;
constexpr uint32_t AV_GHOST_SKILL_TYPE_ATTACK   = 14;
constexpr uint32_t AV_GHOST_SKILL_TYPE_SHORT    = 27;
constexpr uint32_t AV_GHOST_CLASS_FLAGS_SHORT   = AV_CLASS_FLAG_HENCHMAN | AV_CLASS_FLAG_HERO;
constexpr uint32_t AV_GHOST_FLAG_OWN            = GHOST_FLAG_ALT_CREATE;  // the controlled character's

struct AvPendingRecord {
    AvPendingGhost ghost;
    TLink          link;
};

TList<AvPendingRecord> s_avPending{ &AvPendingRecord::link };
TList<AvPendingRecord> s_avPendingFree{ &AvPendingRecord::link };

bool AvPendingIsControlled (unsigned agent) {
    return agent && agent == AvGetControlledAgent();
}

void AvPendingFree (AvPendingRecord * record) {
    s_avPendingFree.LinkTail(record);
}

// The file's model as a ghost at the agent or at the record's point, or
// linked to the character's model at the file's attach key.
void AvPendingSpawn (const AvPendingGhost & g) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, g.fileId);
    const unsigned create = g.createFlags | ((g.ghostFlags & GHOST_FLAG_ALT_CREATE) ? AV_SPAWN_CREATE_FLAGS_ALT
                                                                                   : AV_SPAWN_CREATE_FLAGS);
    HModel model = ModelCreate(path, g.position, create, nullptr);
    ModelSetDrawLayer(model, AV_SPAWN_DRAW_LAYER);
    const uint32_t key        = ModelGetSkeletonId(model);
    const uint32_t modelFlags = ModelGetFlags(model);
    CCharView *    view       = AvFindCharView(g.agent);
    if ((g.flags & AV_SPAWN_LINK) && key && !(modelFlags & AV_SPAWN_MODEL_BEAM) && view && view->m_model) {
        if (key == AV_SPAWN_KEY_BOTH_HANDS) {
            HModel second = ModelCreate(path, g.position, create, nullptr);
            ModelSetDrawLayer(second, AV_SPAWN_DRAW_LAYER);
            ModelLink(view->m_model, AV_SPAWN_KEY_MAIN_HAND, second, AV_SPAWN_LINK_FLAGS);
            HandleClose(second);
            ModelLink(view->m_model, AV_SPAWN_KEY_OFF_HAND, model, AV_SPAWN_LINK_FLAGS);
        } else {
            ModelLink(view->m_model, key, model, AV_SPAWN_LINK_FLAGS);
        }
        HandleClose(model);
        return;
    }

    const uint32_t flags = g.ghostFlags | GHOST_FLAG_NO_PRELOAD;
    if (g.flags & AV_SPAWN_AT_POINT) {
        AvGhost * ghost = AvGhostCreateFromModel(model, g.group, g.duration, g.position, flags);
        HandleClose(model);
        if (g.tint)
            AvGhostSetTint(ghost, g.tint);
        return;
    }
    AvGhost *      ghost         = AvGhostCreateOnAgent(model, g.group, g.duration, g.agent, flags);
    if (g.tint)
        AvGhostSetTint(ghost, g.tint);
    const uint32_t skeletonFlags = ModelGetSkeletonFlags(model);
    HandleClose(model);
    if ((g.flags & AV_SPAWN_FOLLOW) || (skeletonFlags & AV_SPAWN_SKELETON_FOLLOW) ||
        (g.ghostFlags & GHOST_FLAG_WATER_EFFECT) || (modelFlags & AV_SPAWN_MODEL_BEAM))
        AvGhostFollow(ghost, g.agent);
    if (g.target && ManagerFindAgent(g.target)) {
        if (modelFlags & AV_SPAWN_MODEL_BEAM)
            AvGhostBeamTo(ghost, g.target);
        else if (skeletonFlags & AV_SPAWN_SKELETON_FACE)
            AvGhostFaceAgent(ghost, g.target);
    }
    if ((g.flags & AV_SPAWN_SCALE) && view)
        AvGhostSetScale(ghost, view->Radius() / AV_SPAWN_SCALE_RADIUS);
}

bool AvPendingLoaded (uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return ModelPreload(path) != 0;
}

} // namespace

void QueuePendingGhost (const AvPendingGhost & ghost) {
    if (!ghost.fileId)
        return;
    if (AvPendingLoaded(ghost.fileId)) {
        AvPendingSpawn(ghost);
        return;
    }
    AvPendingRecord * record = s_avPendingFree.Head();
    if (record)
        s_avPendingFree.Unlink(record);
    else
        record = new AvPendingRecord;
    record->ghost = ghost;
    s_avPending.LinkTail(record);
}

void AvCharPollPendingGhosts () {
    AvPendingRecord * next;
    for (AvPendingRecord * record = s_avPending.Head(); record; record = next) {
        next = s_avPending.Next(record);
        ASSERT(record->ghost.fileId);
        if (!AvPendingLoaded(record->ghost.fileId))
            continue;
        const AvPendingGhost ghost = record->ghost;
        AvPendingFree(record);
        AvPendingSpawn(ghost);
    }
}

void AvCharDropPendingGhosts (unsigned agent) {
    AvPendingRecord * next;
    for (AvPendingRecord * record = s_avPending.Head(); record; record = next) {
        next = s_avPending.Next(record);
        if (record->ghost.agent == agent || record->ghost.target == agent)
            AvPendingFree(record);
    }
}

void AvCharDestroyPendingGhosts () {
    for (TList<AvPendingRecord> * list : { &s_avPending, &s_avPendingFree }) {
        while (AvPendingRecord * record = list->Head())
            delete record;
    }
}

unsigned AvCharPendingGhostCount () {
    unsigned count = 0;
    for (AvPendingRecord * record = s_avPending.Head(); record; record = s_avPending.Next(record))
        ++count;
    return count;
}

const AvPendingGhost * AvCharPendingGhostGet (unsigned index) {
    for (AvPendingRecord * record = s_avPending.Head(); record; record = s_avPending.Next(record)) {
        if (!index--)
            return &record->ghost;
    }
    return nullptr;
}

uint32_t AvActionGhostFile (uint32_t code, uint32_t level) {
    const int value = (int) std::min(level, 255u);
    switch (code) {
        case 7:
            return AV_GHOST_FILES_ACTION_7[std::clamp((value - 3) / 3, 0, (int) std::size(AV_GHOST_FILES_ACTION_7) - 1)];
        case 8:
            return value ? AV_GHOST_FILES_ACTION_8[std::clamp(value, 1, (int) std::size(AV_GHOST_FILES_ACTION_8)) - 1] : 0;
        case 19:
        case 23:
            return AV_GHOST_FILE_INTERRUPT;
        default:
            return 0;
    }
}

uint32_t AvEffectModelFile (uint32_t effect) {
    if (!effect || effect >= CONST_EFFECTS)
        return 0;
    const ConstEffect & record = *ConstEffectGet(effect);
    return record.altFileId && AvCharGetHost().usesAlternateContent() ? record.altFileId : record.fileId;
}

namespace IAgentView {

// Effect 10's words: {agent, effect, x, y, plane | count << 16 | team colour << 24}.
void CCharData::ShowPlacedGhost (const EffectChar * effect) {
    const uint32_t packed = effect->values[4];
    const MapPoint point  = { std::bit_cast<float>(effect->values[2]), std::bit_cast<float>(effect->values[3]),
                              packed & 0xFFFFu, nullptr };
    AvPendingGhost ghost;
    ghost.agent    = m_agentId;
    ghost.fileId   = AvEffectModelFile(effect->values[1]);
    ghost.flags    = AV_SPAWN_AT_POINT;
    ghost.duration = (float) (packed >> 16 & 0xFFu);
    ghost.tint     = packed >> 24;
    ghost.position = { point.x, point.y, MapGetAltitude(point, AV_PLACED_ALTITUDE_RADIUS) };
    QueuePendingGhost(ghost);
}

void CCharData::SpawnGhost (uint32_t fileId, unsigned target) {
    AvPendingGhost ghost;
    ghost.agent       = m_agentId;
    ghost.fileId      = fileId;
    ghost.flags       = AV_SPAWN_LINK;
    ghost.createFlags = AvPendingIsControlled(m_agentId) ? AV_SPAWN_CREATE_CONTROLLED : 0;
    ghost.target      = target;
    QueuePendingGhost(ghost);
}

// The short ghost of a cast on players and party characters, the skill's
// own effect and the attack skills' mark.
void CCharData::SpawnSkillGhosts (const AvSkillInfo & skill, float activation) {
    if (skill.type == AV_GHOST_SKILL_TYPE_SHORT && (IsPlayer() || (m_class.flags & AV_GHOST_CLASS_FLAGS_SHORT)))
        SpawnGhost(AvEffectModelFile(activation < AV_GHOST_CAST_SHORT ? AV_GHOST_EFFECT_CAST_SHORT : AV_GHOST_EFFECT_CAST_LONG), 0);
    SpawnGhost(AvEffectModelFile(skill.effect), 0);
    if (skill.type == AV_GHOST_SKILL_TYPE_ATTACK)
        SpawnGhost(AvEffectModelFile(AV_GHOST_EFFECT_ATTACK_SKILL), 0);
}

// A drain shows the heal ghost; otherwise a gain heals, a loss harms and
// nothing shows nothing.
void CCharData::ShowHealGhost (unsigned source, float fraction, bool drain) {
    AvPendingGhost ghost;
    ghost.agent  = m_agentId;
    ghost.fileId = drain || fraction > 0 ? AV_GHOST_FILE_HEAL : fraction < 0 ? AV_GHOST_FILE_HARM : 0;
    ghost.flags  = AV_SPAWN_SCALE | AV_SPAWN_FOLLOW;
    const bool own = AvPendingIsControlled(m_agentId) || (!drain && AvPendingIsControlled(source));
    ghost.ghostFlags = own ? AV_GHOST_FLAG_OWN : 0;
    QueuePendingGhost(ghost);
}

void CCharData::ShowLevelGhost () {
    AvPendingGhost ghost;
    ghost.agent      = m_agentId;
    ghost.fileId     = AV_GHOST_FILE_LEVEL;
    ghost.ghostFlags = GHOST_FLAG_CENTER_ON_BODY | (AvPendingIsControlled(m_agentId) ? AV_GHOST_FLAG_OWN : 0);
    QueuePendingGhost(ghost);
}

// In front of the struck character, toward the other, at its middle.
void CCharData::ShowHitGhost (unsigned other, unsigned kind) {
    const CAgentView * view = ManagerFindAgent(other);
    if (!view || kind >= std::size(AV_GHOST_FILES_HIT))
        return;
    MathVec2    dir    = { view->m_position.x - m_position.x, view->m_position.y - m_position.y };
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    dir                = length > 0 ? MathVec2{ dir.x / length, dir.y / length } : MathVec2{ 1, 0 };
    AvPendingGhost ghost;
    ghost.agent      = m_agentId;
    ghost.fileId     = AV_GHOST_FILES_HIT[kind];
    ghost.flags      = AV_SPAWN_AT_POINT;
    ghost.position   = { m_position.x + dir.x * Radius() / 2, m_position.y + dir.y * Radius() / 2,
                         m_position.z - 0.45f * Height() };
    ghost.ghostFlags = AvPendingIsControlled(m_agentId) || AvPendingIsControlled(other) ? AV_GHOST_FLAG_OWN : 0;
    QueuePendingGhost(ghost);
}

} // namespace IAgentView
