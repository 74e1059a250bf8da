// A character's name label: its text with the guild tag, the title line of
// a player, and the colour the name, ring and markers take: by life and
// allegiance, players on an outpost by who they are, team games by team.

#include "client/present/avcharview.h"
#include "client/present/avlocal.h"

namespace {

constexpr uint32_t AV_NAME_DEAD          = 0xFFA0A0A0;
constexpr uint32_t AV_NAME_FOE           = 0xFFFF0000;
constexpr uint32_t AV_NAME_LIGHT_GREEN   = 0xFFA0FF00;
constexpr uint32_t AV_NAME_FRIEND        = 0xFF00FF00;
constexpr uint32_t AV_NAME_OWN           = 0xFF40FF40;
constexpr uint32_t AV_NAME_PLAYER        = 0xFF9BBEFF;
constexpr uint32_t AV_NAME_PLAYER_OTHER  = 0xFF6060FF;
constexpr unsigned AV_ALLEGIANCE_FOE     = 3;
constexpr uint8_t  AV_RING_ALPHA_SELECTED = 192;
constexpr uint8_t  AV_RING_ALPHA          = 96;
constexpr uint8_t  AV_NAME_NEAR_ALPHA     = 192;
// Coded texts: "name [tag]", the own guild's and an allied guild's forms of
// it on an outpost, and a dead non-player character's name.
constexpr unsigned AV_TEXT_NAME_TAG       = 2067;
constexpr unsigned AV_TEXT_NAME_OWN_GUILD = 2068;
constexpr unsigned AV_TEXT_NAME_ALLIED    = 32577;
constexpr unsigned AV_TEXT_NAME_DEAD      = 2027;
constexpr unsigned AV_ALLEGIANCE_LIGHT   = 6;

// Red, green and blue at three quarters; alpha kept.
uint32_t AvDarken (uint32_t color) {
    uint32_t out = color & 0xFF000000;
    for (unsigned shift = 0; shift < 24; shift += 8)
        out |= (((color >> shift) & 0xFF) * 3 / 4) << shift;
    return out;
}

uint32_t AvWithAlpha (uint32_t color, uint8_t alpha) {
    return (color & 0x00FFFFFF) | (uint32_t) alpha << 24;
}

} // namespace

namespace IAgentView {

// Team games show every foe with one ring art, the others the usual one.
unsigned CCharData::GetSelectArt (bool selected, AvSelectArt * out) {
    const bool teams = AvMapGetMissionFlags() & AV_MISSION_FLAG_TEAM_COLORS;
    *out = { AvWithAlpha(GetNameColor(false), selected ? AV_RING_ALPHA_SELECTED : AV_RING_ALPHA),
             teams && m_allegiance == AV_ALLEGIANCE_FOE ? 0u : 1u };
    return 0;
}

void CCharData::GetNameInfo (AvNameInfo * record, AvNameInfo * extra) {
    const uint32_t color = GetNameColor(false);
    *record              = { GetCharName(), 0, color, AvWithAlpha(color, AV_NAME_NEAR_ALPHA), 0 };
    if (!extra)
        return;
    *extra = {};
    if (!IsPlayer())
        return;
    if (CodedText title = AvCharGetHost().getTitleLine(m_playerId, m_charFlags & AV_CHAR_FLAG_BODY_VARIANT))
        *extra = { title, 0, AvDarken(color), 0, 0 };
}

CodedText CCharData::GetCharName () const {
    const AvCharHost & host = AvCharGetHost();
    const CodedText    name = host.getName(m_agentId);
    if (!IsPlayer()) {
        if (IsDead())
            return TextEncodeParams(AV_TEXT_NAME_DEAD, { { TEXT_PARAM_CODED_FIRST, name } });
        return name;
    }
    const unsigned guild = m_data->guildId;
    const wchar_t * tag  = guild ? host.getGuildTag(guild) : nullptr;
    if (!tag || ((m_charFlags & AV_CHAR_FLAG_OWN) && host.hasOwnNameOverride()))
        return name;
    unsigned text = AV_TEXT_NAME_TAG;
    if (host.getMap() == AV_MAP_OUTPOST) {
        if (guild == host.getOwnGuildId())
            text = AV_TEXT_NAME_OWN_GUILD;
        else if (host.testGuildFlag(guild) && host.getGuildCountWord(guild) > 1)
            text = AV_TEXT_NAME_ALLIED;
    }
    return TextEncodeParams(text, { { TEXT_PARAM_CODED_FIRST, name }, { TEXT_PARAM_LITERAL_FIRST + 1, tag } });
}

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
    if (map == AV_MAP_GAME && (AvMapGetMissionFlags() & AV_MISSION_FLAG_TEAM_COLORS)) {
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
