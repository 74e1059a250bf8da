// The weapon trail of a character's swing: a streak that the streak list
// owns, along the edge points of the hand's model.

#include "client/present/avcharview.h"

#include "base/rtl/log.h"
#include "client/present/avsound.h"
#include "client/present/avstreak.h"

namespace {

// Streaks last less than a minute; a trail without a known end shows none.
constexpr float AV_TRAIL_SECONDS_MAX = 60;

} // namespace

namespace IAgentView {

// An empty hand swings the body itself; a held weapon is the main-hand
// equipment model of the body shown (the body while that has none linked).
HModel CCharData::TrailModel () const {
    const HComposite shown = m_transformComposite ? m_transformComposite : m_composite;
    if (m_mainKind != AV_ITEM_KIND_EMPTY && shown) {
        if (HModel weapon = CpsGetEquipModel(shown, AV_HAND_MAIN))
            return weapon;
    }
    return (HModel) HandleDuplicate(m_model);
}

void CCharData::StartTrail (unsigned streakClass, float seconds) {
    if (!(seconds > 0) || !(seconds < AV_TRAIL_SECONDS_MAX) || !(m_flags & AV_FLAG_DRAWN) || !m_model)
        return;
    // Skill records name trail classes; the table is shorter.
    if (streakClass >= AV_STREAK_CLASSES) {
        LogPrintf(LOG_ERROR, "Trail class %u of agent %u", streakClass, m_agentId);
        return;
    }
    HModel model = TrailModel();
    AvStreakCreate(streakClass, model, seconds, true);
    HandleClose(model);
}

// The swing's whoosh comes from the trail's model.
void CCharData::SwingSound () {
    if (!(m_flags & AV_FLAG_DRAWN) || !m_model)
        return;
    HModel model = TrailModel();
    HandleCloseSafe(AvSoundPlayModelKey(model, AV_SOUND_KEY_SWING, m_position, (m_charFlags & AV_CHAR_FLAG_CONTROLLED) != 0));
    HandleClose(model);
}

} // namespace IAgentView
