// The portals of a built path map: layer portals cut to the spans their
// partners recorded, each side's trapezoids collected into one ordered run.

#include "engine/path/build/pathbuild.h"

#include "base/rtl/log.h"

#include <algorithm>

namespace IPath {
namespace {

constexpr uint8_t PORTAL_NOT_ENTERED = 4;

const Segment * PortalSegment (const BuildTrapezoid * t, unsigned side) {
    const Segment * s = side == SIDE_LEFT ? t->left : t->right;
    return s && s->portal != NO_SEGMENT_PORTAL && !t->portalCut[side] ? s : nullptr;
}

}  // namespace

BuildTrapezoid * MapBuilder::PortalTrim (BuildTrapezoid * t, unsigned side) {
    const Segment * s = PortalSegment(t, side);
    if (!s || (unsigned)s->portal >= m_portals.size())
        return t;
    const PortalEntry & entry = m_portals[(unsigned)s->portal];
    auto                found = m_spans->find((uint32_t)entry.otherMap << 16 | entry.pairId);
    if (found == m_spans->end())
        return t;
    const SpanRecord & span   = found->second;
    const double       top    = std::min(t->top.y, span.upper.y);
    const double       bottom = std::max(t->bottom.y, span.lower.y);
    if (top < bottom) {
        t->portalCut[side] = true;
        return t;
    }
    BuildTrapezoid * upper, * lower;
    if (span.upper.y < t->top.y) {
        PathTrapezoidSplitY(span.upper, t, &upper, &lower);
        PathVertexSetAdd(span.upper);
        upper->portalCut[side] = true;
        t                      = lower;
    }
    if (span.lower.y > t->bottom.y) {
        PathTrapezoidSplitY(span.lower, t, &upper, &lower);
        PathVertexSetAdd(span.lower);
        lower->portalCut[side] = true;
        t                      = upper;
    }
    return t;
}

// Trapezoids with identical top points keep the order in which they were
// collected: the reverse of the trapezoid list.
void MapBuilder::FinishPortalSide (PortalEntry * entry, unsigned side) {
    PortalSide & s     = entry->side[side];
    const size_t first = m_refs.size();
    m_refs.insert(m_refs.end(), s.collected.rbegin(), s.collected.rend());
    s.collected.clear();
    std::stable_sort(m_refs.begin() + (ptrdiff_t)first, m_refs.end(),
                     [](const BuildTrapezoid * a, const BuildTrapezoid * b) {
                         return a->top.y != b->top.y ? a->top.y > b->top.y : a->top.x > b->top.x;
                     });
    size_t end = first + 1;
    while (end < m_refs.size() && PathNearlyEqual(m_refs[end]->top.y, m_refs[end - 1]->bottom.y))
        ++end;
    m_refs.resize(end);
    s.count = (unsigned)(end - first);
    s.first = (unsigned)first;
    if (entry->otherMap == m_mapIndex)
        return;
    const BuildTrapezoid * upper = m_refs[first], * lower = m_refs[end - 1];
    const SpanRecord       span  = {
        { side == SIDE_LEFT ? upper->xR0 : upper->xL0, upper->top.y },
        { side == SIDE_LEFT ? lower->xR1 : lower->xL1, lower->bottom.y },
    };
    m_spans->emplace(entry->pairId | (uint32_t)m_mapIndex << 16, span);
}

void MapBuilder::BuildPortals (unsigned count, const PortalRecord records[]) {
    m_portals.clear();
    for (unsigned i = 0; i < count; ++i)
        m_portals.push_back({ records[i].otherMap, records[i].pairId, records[i].flags, {} });

    if (m_mapIndex) {
        for (BuildTrapezoid * t = m_head, * next; t; t = next) {
            next                 = t->next;
            BuildTrapezoid * kept = PortalTrim(t, SIDE_LEFT);
            PortalTrim(kept, SIDE_RIGHT);
        }
    }

    for (BuildTrapezoid * t = m_head; t; t = t->next) {
        const Segment * left = PortalSegment(t, SIDE_LEFT), * right = PortalSegment(t, SIDE_RIGHT);
        t->portalLeft  = left && (unsigned)left->portal < m_portals.size() ? (uint16_t)left->portal : 0xFFFF;
        t->portalRight = right && (unsigned)right->portal < m_portals.size() ? (uint16_t)right->portal : 0xFFFF;
        if (t->portalLeft != 0xFFFF)
            m_portals[t->portalLeft].side[SIDE_RIGHT].collected.push_back(t);
        if (t->portalRight != 0xFFFF)
            m_portals[t->portalRight].side[SIDE_LEFT].collected.push_back(t);
    }

    for (size_t i = 0; i < m_portals.size(); ++i) {
        PortalEntry & entry = m_portals[i];
        if (m_error) {
            entry.side[SIDE_LEFT].collected.clear();
            entry.side[SIDE_RIGHT].collected.clear();
            continue;
        }
        const bool hasLeft = !entry.side[SIDE_LEFT].collected.empty();
        const bool hasRight = !entry.side[SIDE_RIGHT].collected.empty();
        if (hasLeft && hasRight) {
            if (entry.otherMap != m_mapIndex || m_portals.size() >= 0xFFFF) {
                const BuildTrapezoid * t = entry.side[SIDE_RIGHT].collected.back();
                LogPrintf(LOG_ERROR, "Failure: Dual-sided portal singleton at (%f, %f)", t->xL0, t->top.y);
                m_error = true;
                continue;
            }
            // Within one path map the passage becomes one entry per side.
            PortalEntry copy = { entry.otherMap, entry.pairId, entry.flags, {} };
            copy.side[SIDE_RIGHT].collected.swap(entry.side[SIDE_RIGHT].collected);
            for (BuildTrapezoid * t : copy.side[SIDE_RIGHT].collected)
                t->portalLeft = (uint16_t)m_portals.size();
            const uint8_t oneWay = entry.flags & 3;
            if (oneWay == 1)
                copy.flags = PORTAL_NOT_ENTERED;
            else if (oneWay == 2)
                entry.flags = PORTAL_NOT_ENTERED;
            m_portals.push_back(std::move(copy));
            --i;
        } else if (hasLeft) {
            FinishPortalSide(&entry, SIDE_LEFT);
        } else if (hasRight) {
            FinishPortalSide(&entry, SIDE_RIGHT);
        }
    }
}

}  // namespace IPath
