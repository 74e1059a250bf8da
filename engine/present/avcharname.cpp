// The colour a character's name and markers take: by life and allegiance,
// players on an outpost by who they are, and team games by team.

#include "engine/present/avcharview.h"

namespace {

constexpr uint32_t AV_NAME_DEAD          = 0xFFA0A0A0;
constexpr uint32_t AV_NAME_FOE           = 0xFFFF0000;
constexpr uint32_t AV_NAME_LIGHT_GREEN   = 0xFFA0FF00;
constexpr uint32_t AV_NAME_FRIEND        = 0xFF00FF00;
constexpr uint32_t AV_NAME_OWN           = 0xFF40FF40;
constexpr uint32_t AV_NAME_PLAYER        = 0xFF9BBEFF;
constexpr uint32_t AV_NAME_PLAYER_OTHER  = 0xFF6060FF;
constexpr unsigned AV_ALLEGIANCE_FOE     = 3;
constexpr unsigned AV_ALLEGIANCE_LIGHT   = 6;

// Red, green and blue at three quarters; alpha kept.
uint32_t AvDarken (uint32_t color) {
    uint32_t out = color & 0xFF000000;
    for (unsigned shift = 0; shift < 24; shift += 8)
        out |= (((color >> shift) & 0xFF) * 3 / 4) << shift;
    return out;
}

} // namespace

namespace IAgentView {

uint32_t CCharData::GetNameColor (bool text) const {
    const AvCharHost & host = AvCharGetHost();
    uint32_t           color;
    if (IsDead())
        color = AV_NAME_DEAD;
    else if (m_allegiance == AV_ALLEGIANCE_FOE)
        color = AV_NAME_FOE;
    else if (m_allegiance == AV_ALLEGIANCE_LIGHT)
        color = AV_NAME_LIGHT_GREEN;
    else
        color = AV_NAME_FRIEND;
    const unsigned map = host.getMap();
    if (IsPlayer() && map == AV_MAP_OUTPOST) {
        if (m_charFlags & AV_CHAR_FLAG_OWN)
            color = AV_NAME_OWN;
        else
            color = host.getPlayerNameWord(m_playerId) < 2 ? AV_NAME_PLAYER : AV_NAME_PLAYER_OTHER;
    }
    if (map == AV_MAP_GAME && (host.getMissionFlags() & AV_MISSION_FLAG_TEAM_COLORS)) {
        if (m_data->teamColor) {
            const uint32_t team = host.getTeamColor(m_data->teamColor, text);
            color               = IsDead() ? AvDarken(team) : team;
        } else if (m_allegiance == AV_ALLEGIANCE_FOE && host.getTeamCount() >= 2) {
            color = AV_NAME_DEAD;
        }
    }
    return color;
}

} // namespace IAgentView
