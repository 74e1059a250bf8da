// Observer tracking and team ranking. A team earns for each of its characters
// near the focus: 100 for the followed agent or the manual target, else 1
// within 1250 units, 0.5 within 2000 units and 0.25 farther out. The ranking
// repeats every 5 s while there is a focus to rank around.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "client/char/charpool.h"
#include "client/char/charquest.h"
#include "client/char/chcliobserver.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/present/av.h"

#include <algorithm>

namespace {

constexpr uint32_t OBSERVER_RANK_DUE      = 0x1;
constexpr uint32_t OBSERVER_RANK_EVERY_MS = 5000;
constexpr float    OBSERVER_NEAR_SQ       = 1562500.0f;  // 1250 units
constexpr float    OBSERVER_MID_SQ        = 4000000.0f;  // 2000 units
constexpr float    OBSERVER_FOCUS_SCORE   = 100.0f;
// Characters of these kinds count besides players: m_flags bits 3 and 4 (class
// flags 0x10 and 0x20) and 6 (shown with a display record).
constexpr uint32_t OBSERVER_CHAR_FLAGS    = 0x08 | 0x10 | 0x40;

ObserverTeam * ObserverFindTeam (TArray<ObserverTeam> & teams, uint32_t token, unsigned * index) {
    ObserverTeam * at = std::lower_bound(teams.begin(), teams.end(), token, [] (const ObserverTeam & team,
                                                                                 uint32_t value) {
        return team.teamToken < value;
    });
    *index = (unsigned) (at - teams.begin());
    return at != teams.end() && at->teamToken == token ? at : nullptr;
}

void ObserverCollectTeams (ObserverTracker * tracker) {
    tracker->teams.Destroy();
    for (const CharCliPlayerRecord * player : CharCliContextGet()->players) {
        if (!player || !player->agent || !AgentIsValid(player->agent))
            continue;
        uint32_t token = AgentGetTeamToken(player->agent);
        unsigned index = 0;
        if (token && !ObserverFindTeam(tracker->teams, token, &index))
            tracker->teams.Insert(index, ObserverTeam{ 0.0f, token });
    }
}

bool ObserverFocus (const ObserverTracker & tracker, MathVec2 * focus) {
    if (tracker.trackedAgent && AgentIsValid(tracker.trackedAgent)) {
        AgentGetPositionXY(tracker.trackedAgent, &focus->x, &focus->y);
        return true;
    }
    if (!tracker.trackedMarker)
        return false;
    CharCliMarker marker;
    if (!CharCliGetMarker(tracker.trackedMarker, &marker)) {
        LogPrintf(LOG_ERROR, "ObserverRank (marker %u): Marker not in marker table", tracker.trackedMarker);
        return false;
    }
    *focus = { marker.x, marker.y };
    return true;
}

float ObserverCharScore (const ObserverTracker & tracker, unsigned agent, const MathVec2 & focus) {
    if (agent == tracker.trackedAgent || agent == AvSelectGetManual())
        return OBSERVER_FOCUS_SCORE;
    MathVec2 pos;
    AgentGetPositionXY(agent, &pos.x, &pos.y);
    float dx = pos.x - focus.x;
    float dy = pos.y - focus.y;
    float d2 = dx * dx + dy * dy;
    return d2 <= OBSERVER_NEAR_SQ ? 1.0f : d2 <= OBSERVER_MID_SQ ? 0.5f : 0.25f;
}

void ObserverBroadcast (TArray<ObserverTeam> & teams) {
    std::sort(teams.begin(), teams.end(), [] (const ObserverTeam & a, const ObserverTeam & b) {
        return a.score > b.score;
    });
    TArray<uint32_t> tokens(teams.Count() ? teams.Count() : 1);
    for (const ObserverTeam & team : teams)
        tokens.Add(team.teamToken);
    UiMsgObservedPartiesChanged msg = { tokens.Count(), tokens.Ptr() };
    CharCliBroadcast(UI_MSG_OBSERVED_PARTIES_CHANGED, &msg);
    std::sort(teams.begin(), teams.end(), [] (const ObserverTeam & a, const ObserverTeam & b) {
        return a.teamToken < b.teamToken;
    });
}

void ObserverRankTracker (ObserverTracker * tracker) {
    ObserverCollectTeams(tracker);
    MathVec2 focus;
    if (!ObserverFocus(*tracker, &focus))
        return;
    for (ObserverTeam & team : tracker->teams)
        team.score = 0.0f;
    const TList<CharCliChar> & characters = CharCliContextGet()->characters;
    for (const CharCliChar * character = characters.Head(); character; character = characters.Next(character)) {
        bool player  = (character->m_classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE;
        bool counted = player || (character->m_flags & OBSERVER_CHAR_FLAGS);
        if (!counted || !AgentIsValid(character->m_agent))
            continue;
        unsigned       index = 0;
        ObserverTeam * team  = ObserverFindTeam(tracker->teams, AgentGetTeamToken(character->m_agent), &index);
        if (team)
            team->score += ObserverCharScore(*tracker, character->m_agent, focus);
    }
    ObserverBroadcast(tracker->teams);
    tracker->timerBits |= OBSERVER_RANK_DUE;
    tracker->dueMs = AgentGetSyncTimeMs() + OBSERVER_RANK_EVERY_MS;
    AgentTimerSchedule(tracker, tracker->dueMs);
}

void ObserverFollow (uint32_t agent, uint32_t marker) {
    ObserverTracker & tracker = CharCliContextGet()->observer;
    tracker.trackedAgent      = agent;
    tracker.trackedMarker     = marker;
    if (agent)
        AvSetControlledAgent(agent);
    else
        AvSetControlledMarker(marker);
    ObserverRankTracker(&tracker);
}

} // namespace

void ObserverTracker::OnTimer () {
    if ((timerBits & OBSERVER_RANK_DUE) && !AgentTimeBefore(AgentGetSyncTimeMs(), dueMs)) {
        timerBits &= ~OBSERVER_RANK_DUE;
        ObserverRankTracker(this);
    }
    CharTimerScheduleEarliest(this, timerBits, 1, &dueMs);
}

void ObserverReset (ObserverTracker * tracker) {
    AgentTimerCancel(tracker);
    tracker->teams.Destroy();
    tracker->timerBits     = 0;
    tracker->dueMs         = 0;
    tracker->trackedAgent  = 0;
    tracker->trackedMarker = 0;
}

void ObserverRank () {
    ObserverRankTracker(&CharCliContextGet()->observer);
}

int CharCliRecv171 (unsigned agent, unsigned select) {
    ObserverFollow(agent, 0);
    // Only an agent the client shows can be the target.
    if (select && AvGetViewKind(agent))
        AvSelectSetManual(agent);
    else if (select)
        LogPrintf(LOG_ERROR, "Observer target %u has no view", agent);
    return 1;
}

int CharCliRecv172 (uint32_t marker, unsigned) {
    ObserverFollow(0, marker);
    AvSelectSetManual(0);
    return 1;
}
