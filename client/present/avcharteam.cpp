// A character's team and guild on its model: in team modes a monster is
// tinted with its team's colour, a player wears its guild's cape or the
// team's tabard.

#include "client/present/avcharview.h"
#include "client/present/avlocal.h"

#include "client/present/avcharhost.h"
#include "client/present/cps.h"

namespace IAgentView {

void CCharData::RefreshTeamAppearance () {
    if (!(m_flags & AV_FLAG_DRAWN) || !m_model)
        return;
    const AvCharHost & host     = AvCharGetHost();
    const bool         teamMode = (AvMapGetMissionFlags() & AV_MISSION_FLAG_TEAM_COLORS) != 0;
    const unsigned     team     = m_dataVisible.teamColor;
    // A hidden character still shows its team's colour in a team mode.
    const bool shown = !((m_charFlags & AV_CHAR_FLAG_HIDDEN) && (!teamMode || !team));
    if (!m_playerComposite) {
        if (shown && teamMode && team) {
            const uint32_t argb     = host.getTeamColor(team, false);
            const float    color[4] = { (argb >> 16 & 0xFF) / 255.0f, (argb >> 8 & 0xFF) / 255.0f,
                                        (argb & 0xFF) / 255.0f, (argb >> 24) / 255.0f };
            m_charFlags |= AV_CHAR_FLAG_TINT;
            ModelAddEffect(m_model, AV_EFFECT_TINT);
            ModelSetColorParam(m_model, AV_COLOR_EFFECT, color);
        } else if (!(m_charFlags & AV_CHAR_FLAG_GLOW)) {
            m_charFlags &= ~AV_CHAR_FLAG_TINT;
            ModelRemoveEffect(m_model, AV_EFFECT_TINT);
        }
    } else if (m_composite) {
        HCompositePlayer player = (HCompositePlayer) m_composite;
        CpsInvalidate(player);
        if (shown) {
            const unsigned   color = teamMode ? team : 0;
            const uint32_t * cape  = m_dataVisible.guildId ? host.getGuildCape(m_dataVisible.guildId) : nullptr;
            if (cape)
                CpsSetTabard(player, cape, color);
            else if (color)
                CpsSetTeamColor(player, color);
        }
    }
    if (IsNameShown())
        RefreshNameLabel(m_flags, m_flags, true);
}

} // namespace IAgentView
