// The agent grid of a world.

#include "engine/agent/agmap.h"

#include <cmath>

#include "base/rtl/error.h"

namespace {

// Far beyond any map, small enough that a cell count fits 32 bits.
constexpr float AGENT_CELL_RANGE = 1 << 14;

// The longest a moving agent sleeps without a cell event.
constexpr float AGENT_CELL_EVENT_MAX_MS = 60000.0f;

int32_t CellClamp (float cell) {
    if (!(cell > -AGENT_CELL_RANGE))
        return (int32_t) -AGENT_CELL_RANGE;
    if (cell > AGENT_CELL_RANGE)
        return (int32_t) AGENT_CELL_RANGE;
    return (int32_t) cell;
}

// The distance from the reach disc to the far boundary of the rect on one
// axis, in the direction of motion.
float FarDistance (float pos, float reach, float speed, int32_t low, int32_t high) {
    return speed > 0.0f ? (float) high * AGENT_CELL_SIZE - (pos + reach)
                        : (pos - reach) - (float) low * AGENT_CELL_SIZE;
}

} // namespace

int32_t AgentCellOf (float coordinate) {
    return CellClamp(std::floor(coordinate / AGENT_CELL_SIZE));
}

AgentCellRect AgentCellRectOfDisc (float x, float y, float radius) {
    return {
        CellClamp(std::ceil((x - radius) / AGENT_CELL_SIZE)) - 1,
        CellClamp(std::ceil((y - radius) / AGENT_CELL_SIZE)) - 1,
        CellClamp(std::floor((x + radius) / AGENT_CELL_SIZE)) + 1,
        CellClamp(std::floor((y + radius) / AGENT_CELL_SIZE)) + 1,
    };
}

void AgentGrid::SetDims (const AgentCellRect & dims) {
    ASSERT(dims.x1 >= dims.x0 && dims.y1 >= dims.y0);
    m_dims = dims;
    unsigned count = (unsigned) (dims.x1 - dims.x0) * (unsigned) (dims.y1 - dims.y0);
    for (TArray<AgentCellSet> & layer : m_cells)
        layer.SetCount(count);
}

AgentCellRect AgentGrid::Clamp (const AgentCellRect & rect) const {
    ASSERT(rect.x1 >= rect.x0 && rect.y1 >= rect.y0);
    auto clamp = [] (int32_t value, int32_t low, int32_t high) {
        return value < low ? low : value > high ? high : value;
    };
    AgentCellRect out = {
        clamp(rect.x0, m_dims.x0, m_dims.x1),
        clamp(rect.y0, m_dims.y0, m_dims.y1),
        clamp(rect.x1, m_dims.x0, m_dims.x1),
        clamp(rect.y1, m_dims.y0, m_dims.y1),
    };
    ASSERT(out.x1 >= out.x0 && out.y1 >= out.y0);
    return out;
}

unsigned AgentGrid::CellIndex (int32_t cx, int32_t cy) const {
    return (unsigned) (cy - m_dims.y0) * (unsigned) (m_dims.x1 - m_dims.x0) + (unsigned) (cx - m_dims.x0);
}

bool AgentGrid::Update (unsigned link, unsigned agent, AgentCellRect * stored, const AgentCellRect & rect) {
    ASSERT(link < AGENT_GRID_LINKS);
    AgentCellRect clamped = Clamp(rect);
    if (clamped == *stored)
        return false;
    TArray<AgentCellSet> & cells = m_cells[link];
    for (int32_t cy = stored->y0; cy < stored->y1; ++cy)
        for (int32_t cx = stored->x0; cx < stored->x1; ++cx)
            cells[CellIndex(cx, cy)].ClearBit(agent);
    for (int32_t cy = clamped.y0; cy < clamped.y1; ++cy)
        for (int32_t cx = clamped.x0; cx < clamped.x1; ++cx)
            cells[CellIndex(cx, cy)].SetBit(agent);
    *stored = clamped;
    return true;
}

void AgentGrid::Query (BitArray * out, unsigned link, const AgentCellRect & rect) const {
    ASSERT(out && link < AGENT_GRID_LINKS);
    out->SetCount(0);
    AgentCellRect clamped = Clamp(rect);
    for (int32_t cy = clamped.y0; cy < clamped.y1; ++cy)
        for (int32_t cx = clamped.x0; cx < clamped.x1; ++cx)
            out->Or(m_cells[link][CellIndex(cx, cy)]);
}

void AgentGrid::CheckPoint (float x, float y) const {
    ASSERT(x >= (float) m_dims.x0 * AGENT_CELL_SIZE);
    ASSERT(y >= (float) m_dims.y0 * AGENT_CELL_SIZE);
    ASSERT(x <= (float) m_dims.x1 * AGENT_CELL_SIZE);
    ASSERT(y <= (float) m_dims.y1 * AGENT_CELL_SIZE);
}

void AgentCellRectsAt (AgentCellRect rects[AGENT_GRID_LINKS], float x, float y, float reach, bool invisible) {
    rects[1] = AgentCellRectOfDisc(x, y, reach);
    rects[0] = invisible ? AgentCellRect{} : rects[1];
}

uint32_t AgentCellEventDelay (const AgentCellRect rects[AGENT_GRID_LINKS], bool invisible, float x, float y,
                              float reach, const MathVec2 & velocity) {
    uint32_t best = 0;
    const float pos[2]   = { x, y };
    const float speed[2] = { velocity.x, velocity.y };
    for (unsigned axis = 0; axis < 2; ++axis) {
        if (speed[axis] == 0.0f)
            continue;
        float distance = -1.0f;
        for (unsigned link = invisible ? 1 : 0; link < AGENT_GRID_LINKS; ++link) {
            const AgentCellRect & r = rects[link];
            float d = axis ? FarDistance(pos[axis], reach, speed[axis], r.y0, r.y1)
                           : FarDistance(pos[axis], reach, speed[axis], r.x0, r.x1);
            if (distance < 0.0f || d < distance)
                distance = d;
        }
        if (distance < 0.0f)
            distance = 0.0f;
        float ms = std::ceil(std::fmin(AGENT_CELL_EVENT_MAX_MS, distance * 1000.0f / std::fabs(speed[axis])));
        uint32_t delay = ms < 1.0f ? 1u : (uint32_t) ms;
        if (!best || delay < best)
            best = delay;
    }
    return best;
}
