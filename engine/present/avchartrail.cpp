// The weapon trail of a character's swing: a streak that the streak list
// owns, along the edge points of the hand's model.

#include "engine/present/avcharview.h"

#include "base/rtl/log.h"
#include "engine/present/avstreak.h"

namespace {

// Streaks last less than a minute; a trail without a known end shows none.
constexpr float AV_TRAIL_SECONDS_MAX = 60;

} // namespace

namespace IAgentView {

// Held items are not shown yet, so every hand counts as empty: the trail
// runs on the character's own model.
void CCharData::StartTrail (unsigned streakClass, float seconds) {
    if (!(seconds > 0) || !(seconds < AV_TRAIL_SECONDS_MAX) || !(m_flags & AV_FLAG_DRAWN) || !m_model)
        return;
    // Skill records name trail classes; the table is shorter.
    if (streakClass >= AV_STREAK_CLASSES) {
        LogPrintf(LOG_ERROR, "Trail class %u of agent %u", streakClass, m_agentId);
        return;
    }
    HModel model = (HModel) HandleDuplicate(m_model);
    AvStreakCreate(streakClass, model, seconds, true);
    HandleClose(model);
}

} // namespace IAgentView
