// A character's step (trigger 10): the controlled character splashes
// through water and the like, and every step sounds by its ground, with
// the armour's rustle, and leaves a footprint.

#include "client/present/avcharview.h"

#include "client/present/av.h"
#include "client/present/avcharghost.h"
#include "client/present/avcharhost.h"
#include "client/present/avfootprint.h"
#include "client/present/avseq.h"
#include "client/present/avsound.h"
#include "engine/map/map.h"

namespace {

constexpr unsigned AV_SURFACE_SHALLOW     = 32;
constexpr unsigned AV_SURFACE_DEEP        = 36;
constexpr unsigned AV_SURFACE_TERRAIN     = 4;
constexpr unsigned AV_SURFACE_PROP        = 12;
constexpr unsigned AV_SURFACE_PER_GROUND  = 4;
constexpr unsigned AV_MISSION_DRY_WATER   = 677;  // its water makes no water steps
constexpr float    AV_SPLASH_LEAD         = 0.06f;
constexpr unsigned AV_ARMOUR_STEP_TABLE   = 0;
constexpr uint32_t AV_FOOT_POINTS[2]      = { 0x932a411, 0x5f19f6f2 };

struct SplashFile {
    unsigned surface;
    uint32_t fileId;
};
constexpr SplashFile AV_SPLASH_FILES[] = { { 4, 9167 }, { 44, 51367 }, { 24, 74041 }, { 48, 153614 } };

} // namespace

namespace IAgentView {

void CCharData::Footstep (unsigned foot) {
    const AvCharHost & host = AvCharGetHost();
    unsigned           surface = 0;
    if ((m_charFlags & AV_CHAR_FLAG_IN_WATER) && host.getMissionId() != AV_MISSION_DRY_WATER)
        surface = (m_charFlags & AV_CHAR_FLAG_DEEP_WATER) ? AV_SURFACE_DEEP : AV_SURFACE_SHALLOW;
    else if (MapIsCreated())
        surface = MapQuerySurface({ m_position.x, m_position.y, m_plane, nullptr });
    const bool own = m_agentId == AvGetControlledAgent();
    if (own) {
        for (const SplashFile & splash : AV_SPLASH_FILES) {
            if (splash.surface != surface)
                continue;
            AvPendingGhost ghost;
            ghost.agent    = m_agentId;
            ghost.fileId   = splash.fileId;
            ghost.flags    = AV_SPAWN_AT_POINT;
            ghost.position = { m_position.x + AV_SPLASH_LEAD * m_velocity.x, m_position.y + AV_SPLASH_LEAD * m_velocity.y,
                               m_position.z + AV_SPLASH_LEAD * m_velocity.z };
            QueuePendingGhost(ghost);
        }
    }
    if (!surface)
        surface = m_plane ? AV_SURFACE_PROP : AV_SURFACE_TERRAIN;
    AvSoundPlayFootstep(m_model, foot, EmoteProfession(), surface / AV_SURFACE_PER_GROUND, m_position, own);
    AvSoundPlayArmour(AV_ARMOUR_STEP_TABLE, GetEquipFlags(3) | GetEquipFlags(2), m_position, own);
    MathVec3 at = m_position;
    if (!m_modelCount || !m_model || !AvGetActionPoint(m_model, AV_FOOT_POINTS[foot & 1], &at))
        at = m_position;
    const unsigned kind = (m_charFlags & AV_CHAR_FLAG_BODY_VARIANT) ? (foot & 1) : 2 + (foot & 1);
    AvFootprintAdd({ m_position.x, m_position.y, m_plane, nullptr }, at, m_facing, m_scale, kind);
}

} // namespace IAgentView
