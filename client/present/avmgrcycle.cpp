// Target cycling for the game view's keys: the nearest view, the next and
// previous by score, and the next and previous on the screen. Each cycle
// keeps the views it reached in order; a new filter starts a new cycle.

#include "client/present/av.h"
#include "client/present/avmgr.h"

#include <cmath>
#include <numbers>

#include "engine/gr/grxform.h"

namespace {

constexpr float CYCLE_ANGLE_WEIGHT = 3.1830988f;
constexpr float CYCLE_BIAS_WEIGHT  = 750;
constexpr float CYCLE_SCORE_MAX    = 4500;
constexpr float TWO_PI             = 2 * std::numbers::pi_v<float>;

float WrapTwoPi (float angle) {
    angle = fmodf(angle, TWO_PI);
    return angle < 0 ? angle + TWO_PI : angle;
}

AvManager & M () {
    return AvManagerGet();
}

// The view's score from the origin; false when it does not qualify.
bool CycleScore (CAgentView * view, float * score) {
    const AvManager & m = M();
    float             bias;
    if (!view->MatchFilter(m.cycleFilter, &bias))
        return false;
    const float dx   = view->m_position.x - m.cycleOrigin.x, dy = view->m_position.y - m.cycleOrigin.y;
    float       diff = WrapTwoPi(m.cycleFacing - WrapTwoPi(atan2f(dy, dx)));
    if (diff > std::numbers::pi_v<float>)
        diff = TWO_PI - diff;
    *score = diff * CYCLE_ANGLE_WEIGHT + sqrtf(dx * dx + dy * dy) + bias * CYCLE_BIAS_WEIGHT;
    return *score <= CYCLE_SCORE_MAX;
}

bool Qualifies (CAgentView * view) {
    float score;
    return CycleScore(view, &score);
}


// Among the views not visited yet, the lowest (or highest) score; equal
// scores go to the later view.
CAgentView * BestUnvisited (bool lowest) {
    CAgentView * best      = nullptr;
    float        bestScore = 0;
    for (CAgentView * view : M().table) {
        float score;
        if (!view || view->m_selectLink.IsLinked() || !CycleScore(view, &score))
            continue;
        if (!best || (lowest ? score <= bestScore : score >= bestScore)) {
            best      = view;
            bestScore = score;
        }
    }
    return best;
}

// From the view on (excluded) in one direction, the first that qualifies;
// those passed that no longer do leave the list.
CAgentView * WalkQualifying (CAgentView * from, bool forward) {
    TList<CAgentView> & list = M().cycleList;
    CAgentView *        view = from ? (forward ? list.Next(from) : list.Prev(from)) : nullptr;
    while (view) {
        if (Qualifies(view))
            return view;
        CAgentView * next = forward ? list.Next(view) : list.Prev(view);
        list.Unlink(view);
        view = next;
    }
    return nullptr;
}

CAgentView * WalkFromEnd (bool fromHead) {
    TList<CAgentView> & list = M().cycleList;
    while (CAgentView * end = fromHead ? list.Head() : list.Tail()) {
        if (Qualifies(end))
            return end;
        list.Unlink(end);
    }
    return nullptr;
}

void Place (CAgentView * view, bool atTail) {
    TList<CAgentView> & list = M().cycleList;
    if (view->m_selectLink.IsLinked())
        list.Unlink(view);
    atTail ? list.LinkTail(view) : list.LinkHead(view);
}

void Choose (CAgentView * view) {
    M().cycleCurrent = view;
    AvSelectSetManual(view ? view->m_agentId : 0);
}

// A new filter starts a new cycle; the origin is the controlled view's.
// Without one the call finds nothing and the manual target goes.
bool CycleBegin (uint32_t filter) {
    AvManager & m = M();
    if (filter != m.cycleFilter)
        ManagerCycleReset(filter);
    const CAgentView * controlled = ManagerFindAgent(m.controlledAgent);
    if (!controlled) {
        Choose(nullptr);
        return false;
    }
    m.cycleOrigin = { controlled->m_position.x, controlled->m_position.y };
    m.cycleFacing = WrapTwoPi(atan2f(controlled->m_facing.y, controlled->m_facing.x));
    return true;
}

void CycleByScore (uint32_t filter, bool ascending) {
    AvManager & m = M();
    if (!CycleBegin(filter))
        return;
    CAgentView * current = m.cycleCurrent;
    CAgentView * next    = WalkQualifying(current, ascending);
    if (!next) {
        if ((next = BestUnvisited(ascending)) != nullptr) {
            Place(next, ascending);
        }
        else if (current && (next = WalkFromEnd(ascending)) != nullptr) {
            Place(next, ascending);
        }
    }
    Choose(next);
}

// Screen x of the view by the view and projection transforms; 0 behind the
// eye. in: in front and on the screen.
float ScreenX (const CAgentView & view, bool * in) {
    MathVec3 p = view.m_position;
    GrTransformPoints(GR_TRANSFORM_VIEW, false, 1, &p);
    GrTransformPoints(GR_TRANSFORM_PROJECTION, false, 1, &p);
    const float x = p.x / p.z, y = p.y / p.z;
    *in = p.z > 0 && x >= -1 && x <= 1 && y >= -1 && y <= 1;
    return p.z >= 0 ? x : 0;
}

void CycleOnScreen (uint32_t filter, float side) {
    AvManager & m = M();
    if (!CycleBegin(filter))
        return;
    CAgentView * current = m.cycleCurrent;
    bool         in;
    const float  currentX = current ? ScreenX(*current, &in) : 0;
    CAgentView * wanted = nullptr, * wrap = nullptr;
    float        wantedGap = 0, wrapX = 0;
    for (CAgentView * view : m.table) {
        if (!view || view == current || !Qualifies(view))
            continue;
        const float x = ScreenX(*view, &in);
        if (!in)
            continue;
        const float gap = side * (x - currentX);
        if (gap > 0) {
            if (!wanted || gap < wantedGap) {
                wanted    = view;
                wantedGap = gap;
            }
        }
        else if (!wrap || side * x < side * wrapX) {
            wrap  = view;
            wrapX = x;
        }
    }
    CAgentView * result = wanted ? wanted : wrap ? wrap : current;
    if (result)
        Place(result, true);
    Choose(result);
}

} // namespace

void ManagerCycleReset (uint32_t filter) {
    AvManager & m  = M();
    m.cycleCurrent = nullptr;
    m.cycleFilter  = filter;
    m.cycleList.UnlinkAll();
}

void ManagerCycleRemoveView (CAgentView * view) {
    AvManager & m = M();
    if (!view->m_selectLink.IsLinked())
        return;
    if (m.cycleCurrent == view) {
        CAgentView * next = nullptr;
        for (CAgentView * at = m.cycleList.Next(view); at && !next; at = m.cycleList.Next(at))
            next = Qualifies(at) ? at : nullptr;
        for (CAgentView * at = m.cycleList.Prev(view); at && !next; at = m.cycleList.Prev(at))
            next = Qualifies(at) ? at : nullptr;
        m.cycleCurrent = next;
    }
    m.cycleList.Unlink(view);
}

void AvTargetNearest (uint32_t filter) {
    AvManager & m = M();
    ManagerCycleReset(filter);
    if (!CycleBegin(filter))
        return;
    CAgentView * best      = nullptr;
    float        bestScore = CYCLE_SCORE_MAX;
    for (CAgentView * view : m.table) {
        float score;
        if (view && CycleScore(view, &score) && score < bestScore) {
            best      = view;
            bestScore = score;
        }
    }
    if (best)
        Place(best, true);
    Choose(best);
}

void AvTargetCycle (uint32_t filter) {
    CycleByScore(filter, true);
}

void AvTargetCycleAlt (uint32_t filter) {
    CycleByScore(filter, false);
}

void AvTargetNextInOrder (uint32_t filter) {
    CycleOnScreen(filter, 1);
}

void AvTargetPrevInOrder (uint32_t filter) {
    CycleOnScreen(filter, -1);
}
