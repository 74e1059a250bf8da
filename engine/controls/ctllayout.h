#pragma once
// Ui::CLayout places the children of one frame as a tree of rows and
// columns, written once as a flat sequence: begin a group, add children,
// margins and nested groups, end the group. Apply places them in a client
// margins rect (each child through FramePlaceInMargins); Measure tells how
// much room the whole needs. Children are named by child code and looked up
// at every call, so a missing or hidden child simply takes no space.

#include "engine/frame/frame.h"
#include "base/rtl/array.h"

namespace Ui {

class CLayout {
public:
    // Margin flags: the placement flags of FramePlaceInMargins.
    enum : uint32_t {
        BOTTOM          = FRAME_PLACE_BOTTOM,
        CENTER          = FRAME_PLACE_CENTER,
        LEFT            = FRAME_PLACE_LEFT,
        RIGHT           = FRAME_PLACE_RIGHT,
        TOP             = FRAME_PLACE_TOP,
        FILL_H          = FRAME_PLACE_FILL_H,
        FILL_V          = FRAME_PLACE_FILL_V,
        CONSUME_W       = FRAME_PLACE_CONSUME_W,
        CONSUME_H       = FRAME_PLACE_CONSUME_H,
        HORIZONTAL_MASK = 0x2e,
        VERTICAL_MASK   = 0x53,
    };
    enum : uint32_t { CODE_COLUMN = 0, CODE_CHILD = 1, CODE_MARGIN = 2, CODE_ROW = 3 };
    // Placements of MakeMarginFlags.
    enum : unsigned { H_LEFT = 0, H_CENTER = 1, H_RIGHT = 2, H_FILL = 3 };
    enum : unsigned { V_TOP = 0, V_CENTER = 1, V_BOTTOM = 2, V_FILL = 3 };
    // SetSize's dimsType.
    enum : unsigned { DIMS_MAX = 0, DIMS_MIN = 1, DIMS_FIXED = 2 };

    struct MarginFlags {
        uint32_t m_bits;
        bool TestBits (uint32_t mask) const { return (m_bits & mask) != 0; }
        operator uint32_t () const { return m_bits; }
    };

    class SizeNode {
    public:
        enum : uint8_t { SIZE_MAX_BIT = 0x1, SIZE_MIN_BIT = 0x2, SIZE_FIXED_BIT = 0x4, KEEP_SPACE_BIT = 0x8 };

        virtual ~SizeNode () = default;
        // DIMS_MAX: a 0 component means no limit; DIMS_MIN: at least; DIMS_FIXED:
        // a 0 component is measured.
        virtual void SetSize (const MathVec2 & size, unsigned dimsType);
        // {left, bottom, right, top}.
        virtual void SetMargins (const MathRect & margins);
        // A hidden or missing child keeps its space.
        virtual void SetKeepSpace (bool keepSpace);

        union {
            FrameChildCode m_childCode;
            float          m_marginAmount;
        };
        MathVec2    m_size     = { 100000, 100000 };
        uint8_t     m_flags    = SIZE_MAX_BIT;
        MathRect    m_margins  = {};
        MarginFlags m_marginFlags = {};
        uint32_t    m_nodeType = CODE_CHILD;
    };

    CLayout () = default;
    virtual ~CLayout ();
    CLayout (const CLayout &) = delete;
    CLayout & operator= (const CLayout &) = delete;

    // Drops the horizontal bits unless consume-width is set, and the vertical
    // bits unless consume-height is set.
    virtual uint32_t FilterMarginFlags (uint32_t marginFlags) const;

    static uint32_t MakeMarginFlags (unsigned hPlace, unsigned vPlace, bool consume);

    void SetFrame (FrameId frameId) { m_frameId = frameId; }
    void Clear ();

    SizeNode * BeginRow (unsigned hPlace, unsigned vPlace, bool consume);
    SizeNode * BeginColumn (unsigned hPlace, unsigned vPlace, bool consume);
    SizeNode * AddChild (FrameChildCode childCode, unsigned hPlace, unsigned vPlace, bool consume);
    void       AddMargin (float amount, unsigned hPlace, unsigned vPlace);
    void       End ();

    // The sequence must be one top-level group with its End.
    void     Apply (const MathRect & margins);
    // A 0 component of available means no limit.
    MathVec2 Measure (const MathVec2 & available);

private:
    SizeNode * NewNode (uint32_t nodeType, uint32_t marginFlags);
    SizeNode * NodeAt (unsigned index) const { return index < m_nodes.Count() ? m_nodes[index] : nullptr; }
    bool       IsVisible (const SizeNode * node) const;
    MathVec2   MeasureNode (unsigned * index, MathVec2 available, uint32_t groupAxis);
    void       ApplyNode (unsigned * index, MathRect * margins, uint32_t groupAxis);

    FrameId            m_frameId = 0;
    TArray<SizeNode *> m_nodes{ 64 };
};

} // namespace Ui
