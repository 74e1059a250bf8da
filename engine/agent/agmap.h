#pragma once
// The agent grid of a world: square cells over the world's rect, each with
// the set of agents whose reach touches it, so that contact tests look only
// at near agents. Layer 0 holds the agents others can see, layer 1 every
// agent in the world.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"

constexpr float    AGENT_CELL_SIZE  = 2048.0f;
constexpr unsigned AGENT_GRID_LINKS = 2;

// Half-open cell ranges [x0, x1) by [y0, y1); all zero is empty. Cells are
// wider than bytes so that a large map far off centre still fits.
struct AgentCellRect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    bool operator== (const AgentCellRect &) const = default;
};

// Every cell whose closed square meets the disc's bounding square, with a
// neighbour it only touches.
AgentCellRect AgentCellRectOfDisc (float x, float y, float radius);

// The cell holding a world coordinate, kept within a range that a cell
// count can never overflow.
int32_t AgentCellOf (float coordinate);

// A cell's agents; movable, so that the cell table can grow.
struct AgentCellSet : BitArray {
    AgentCellSet () = default;
    AgentCellSet (AgentCellSet && other) noexcept {
        unsigned count = other.Count();
        Attach(other.Detach(), count);
    }
};

class AgentGrid {
public:
    // Existing cells keep their sets; new ones start empty.
    void SetDims (const AgentCellRect & dims);
    const AgentCellRect & GetDims () const { return m_dims; }

    // Moves the agent's bit in one layer from the stored rect to the new one
    // (clamped), stores it and returns true when it changed.
    bool Update (unsigned link, unsigned agent, AgentCellRect * stored, const AgentCellRect & rect);
    // The union of the sets of the rect's cells.
    void Query (BitArray * out, unsigned link, const AgentCellRect & rect) const;
    void CheckPoint (float x, float y) const;

private:
    AgentCellRect Clamp (const AgentCellRect & rect) const;
    unsigned      CellIndex (int32_t cx, int32_t cy) const;

    TArray<AgentCellSet> m_cells[AGENT_GRID_LINKS];
    AgentCellRect    m_dims;
};

// The agent's rects for its point and reach; an invisible agent has no
// layer-0 rect.
void AgentCellRectsAt (AgentCellRect rects[AGENT_GRID_LINKS], float x, float y, float reach, bool invisible);

// ms until the moving reach disc meets the far side of its rects (at most a
// minute, at least 1), or 0 when the velocity is zero.
uint32_t AgentCellEventDelay (const AgentCellRect rects[AGENT_GRID_LINKS], bool invisible, float x, float y,
                              float reach, const MathVec2 & velocity);
