// A character's missile (action 11): launched from the model's missile
// point, or its hand, toward the ground under the target; the arrival
// trigger after the flight completes the action 12 of its key, whether or
// not a missile could be shown.

#include "client/present/avcharview.h"

#include <bit>

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/item/itcli.h"
#include "client/present/avanim.h"
#include "client/present/avcharghost.h"
#include "client/present/avproj.h"
#include "client/present/avsound.h"
#include "engine/map/map.h"

namespace {

constexpr uint32_t AV_PROJ_KEY_LAUNCH  = 0xaff10225;
constexpr uint32_t AV_PROJ_KEY_HAND    = 0x5f19ea9b;
// The missile aims this far above the ground at the target.
constexpr float    AV_PROJ_AIM_HEIGHT  = 24;
// A missile point under the ground is lifted this far above it.
constexpr float    AV_PROJ_START_CLEAR = 1;
// Bow-stance flights longer than this whistle.
constexpr unsigned AV_PROJ_WHISTLE_STANCE = 4;
constexpr float    AV_PROJ_WHISTLE_MIN    = 0.25f;
constexpr uint32_t AV_PROJ_EFFECT_THROWN  = 143;
constexpr uint8_t  AV_MAIN_KIND_THROWN    = 36;

enum : unsigned { VALUE_KEY, VALUE_SECONDS, VALUE_EFFECT, VALUE_X, VALUE_Y, VALUE_PLANE };

} // namespace

namespace IAgentView {

// A thrown weapon (main-hand kind 36 with effect 143) flies as the held
// item's own model.
uint32_t CCharData::ProjectileFile (uint32_t effect) const {
    if (effect == AV_PROJ_EFFECT_THROWN && m_mainKind == AV_MAIN_KIND_THROWN) {
        if (const ItemData * item = ItemCliFindData(m_mainItem))
            return item->fileId;
    }
    return AvEffectModelFile(effect);
}

void CCharData::LaunchProjectile (const ActionChar * action) {
    const float seconds = std::bit_cast<float>(action->values[VALUE_SECONDS]);
    const uint32_t key  = AnimData() && AnimHasAttachKey(AnimData(), AV_PROJ_KEY_LAUNCH) ? AV_PROJ_KEY_LAUNCH
                                                                                        : AV_PROJ_KEY_HAND;
    MathVec3 start;
    GetActionPoint(key, &start);
    const float ground = MapGetAltitude({ start.x, start.y, m_plane, nullptr });
    if (start.z > ground)
        start.z = ground - AV_PROJ_START_CLEAR;
    const MapPoint target = { std::bit_cast<float>(action->values[VALUE_X]),
                              std::bit_cast<float>(action->values[VALUE_Y]), action->values[VALUE_PLANE], nullptr };
    const MathVec3 end    = { target.x, target.y, MapGetAltitude(target) - AV_PROJ_AIM_HEIGHT };
    if (const uint32_t fileId = ProjectileFile(action->values[VALUE_EFFECT])) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, fileId);
        AvProjectile * proj = AvProjLaunch(path, start, end, seconds, 0);
        // Skill records name trail classes the table lacks.
        if (proj && m_streakClass && m_streakClass < AV_STREAK_CLASSES)
            AvProjSetTrail(proj, m_streakClass);
        else if (proj && m_streakClass)
            LogPrintf(LOG_ERROR, "Trail class %u of agent %u", m_streakClass, m_agentId);
    }
    if (m_stance == AV_PROJ_WHISTLE_STANCE && seconds > AV_PROJ_WHISTLE_MIN)
        AvSoundPlayArrow(seconds, start, end, (m_charFlags & AV_CHAR_FLAG_OWN) != 0);
    AddTrigger(seconds, TRIGGER_TYPE_PROJECTILE_ARRIVAL, action->values[VALUE_KEY], 0);
}

} // namespace IAgentView
