#pragma once
// One pass over a window's children that either places them in the free
// margins or, with an occupied size given, only measures what they take:
// layout and measuring then run the same steps.

#include "engine/frame/frame.h"

class InvPlacer {
public:
    InvPlacer (FrameId parent, const MathVec2 & size, MathVec2 * occupied)
        : m_parent(parent), m_occupied(occupied), m_margins{ 0, 0, size.x, size.y } {}

    // Children that do not exist are passed over.
    void Place (FrameChildCode code, uint32_t flags, FrameMarginsParams * params = nullptr) {
        const FrameId child = FrameGetChild(m_parent, code);
        if (!child)
            return;
        if (m_occupied)
            FrameMeasureInMargins(child, flags, &m_margins, m_occupied, params);
        else
            FramePlaceInMargins(child, flags, &m_margins, params);
    }
    void Shrink (float amount, uint32_t edges) {
        if (m_occupied)
            FrameMarginsShrinkOccupied(amount, edges, &m_margins, m_occupied);
        else
            FrameMarginsShrink(amount, edges, &m_margins);
    }
    bool      Measuring () const { return m_occupied != nullptr; }
    MathRect & Margins () { return m_margins; }

private:
    FrameId    m_parent;
    MathVec2 * m_occupied;
    MathRect   m_margins;
};
