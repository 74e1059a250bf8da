// The layout builder: a flat sequence of nodes walked recursively, one shared
// index advancing through nested groups. A group's members are offered the
// group's rect in turn and consume it along the group's axis.

#include "engine/controls/ctllayout.h"
#include "base/rtl/error.h"
#include "base/rtl/pool.h"

#include <algorithm>
#include <new>

#define IS_TRUE(expr) ((expr) != 0)

namespace Ui {

namespace {

constexpr float    UNLIMITED   = 100000;
constexpr uint32_t CONSUME_ANY = CLayout::CONSUME_W | CLayout::CONSUME_H;

ObjectPool s_nodePool;

// The node's consume bits are kept only along the group's axis; a node that
// is only centred keeps none.
uint32_t EffectiveFlags (const CLayout::SizeNode * node, uint32_t groupAxis) {
    uint32_t others = node->m_marginFlags & ~CONSUME_ANY;
    if (others == CLayout::CENTER)
        return others;
    return others | (node->m_marginFlags & groupAxis & CONSUME_ANY);
}

bool CentredH (uint32_t flags) {
    return (flags & CLayout::CENTER) && !(flags & (CLayout::LEFT | CLayout::RIGHT | CLayout::FILL_H));
}

bool CentredV (uint32_t flags) {
    return (flags & CLayout::CENTER) && !(flags & (CLayout::TOP | CLayout::BOTTOM | CLayout::FILL_V));
}

void CheckFlags (uint32_t marginFlags) {
    ASSERT(marginFlags & CLayout::HORIZONTAL_MASK);
    ASSERT(marginFlags & CLayout::VERTICAL_MASK);
    ASSERT(!(((marginFlags) & (CLayout::LEFT)) && ((marginFlags) & (CLayout::RIGHT))));
    ASSERT(!(((marginFlags) & (CLayout::BOTTOM)) && ((marginFlags) & (CLayout::TOP))));
    ASSERT(!(((marginFlags) & (CLayout::FILL_H)) && ((marginFlags) & (CLayout::LEFT | CLayout::RIGHT))));
    ASSERT(!(((marginFlags) & (CLayout::FILL_V)) && ((marginFlags) & (CLayout::BOTTOM | CLayout::TOP))));
}

void Shrink (float amount, uint32_t edges, MathRect * rect) {
    if (edges & EDGE_FLAGS)
        FrameMarginsShrink(amount, edges & EDGE_FLAGS, rect);
}

} // namespace

// ---------------------------------------------------------------------------
// Nodes
// ---------------------------------------------------------------------------

void CLayout::SizeNode::SetSize (const MathVec2 & size, unsigned dimsType) {
    m_flags &= (uint8_t) ~(SIZE_MAX_BIT | SIZE_MIN_BIT | SIZE_FIXED_BIT);
    switch (dimsType) {
        case DIMS_MAX:
            m_size   = { size.x ? size.x : UNLIMITED, size.y ? size.y : UNLIMITED };
            m_flags |= SIZE_MAX_BIT;
            break;
        case DIMS_MIN:
            m_size   = size;
            m_flags |= SIZE_MIN_BIT;
            break;
        case DIMS_FIXED:
            m_size   = size;
            m_flags |= SIZE_FIXED_BIT;
            break;
        default:
            ASSERT_SWITCH(dimsType);
    }
}

void CLayout::SizeNode::SetMargins (const MathRect & margins) {
    m_margins = margins;
}

void CLayout::SizeNode::SetKeepSpace (bool keepSpace) {
    if (keepSpace)
        m_flags |= KEEP_SPACE_BIT;
    else
        m_flags &= (uint8_t) ~KEEP_SPACE_BIT;
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

CLayout::~CLayout () {
    Clear();
}

uint32_t CLayout::FilterMarginFlags (uint32_t marginFlags) const {
    if (!(marginFlags & CONSUME_W))
        marginFlags &= ~HORIZONTAL_MASK;
    if (!(marginFlags & CONSUME_H))
        marginFlags &= ~VERTICAL_MASK;
    return marginFlags;
}

uint32_t CLayout::MakeMarginFlags (unsigned hPlace, unsigned vPlace, bool consume) {
    uint32_t flags = 0;
    switch (hPlace) {
        case H_LEFT:   flags |= LEFT;   break;
        case H_CENTER: flags |= CENTER; break;
        case H_RIGHT:  flags |= RIGHT;  break;
        case H_FILL:   flags |= FILL_H; break;
        default:       ASSERT_SWITCH(hPlace);
    }
    switch (vPlace) {
        case V_TOP:    flags |= TOP;    break;
        case V_CENTER: flags |= CENTER; break;
        case V_BOTTOM: flags |= BOTTOM; break;
        case V_FILL:   flags |= FILL_V; break;
        default:       ASSERT_SWITCH(vPlace);
    }
    if (consume) {
        if (hPlace != H_CENTER)
            flags |= CONSUME_W;
        if (vPlace != V_CENTER)
            flags |= CONSUME_H;
    }
    return flags;
}

void CLayout::Clear () {
    for (SizeNode * node : m_nodes) {
        if (node) {
            node->~SizeNode();
            PoolFree(&s_nodePool, node);
        }
    }
    m_nodes.ShrinkCount(0);
}

CLayout::SizeNode * CLayout::NewNode (uint32_t nodeType, uint32_t marginFlags) {
    SizeNode * node = new (PoolAlloc(&s_nodePool, sizeof(SizeNode), "Ui::CLayout::SizeNode")) SizeNode;
    node->m_childCode   = 0;
    node->m_nodeType    = nodeType;
    node->m_marginFlags = { marginFlags };
    m_nodes.Add(node);
    return node;
}

CLayout::SizeNode * CLayout::BeginRow (unsigned hPlace, unsigned vPlace, bool consume) {
    uint32_t marginFlags = MakeMarginFlags(hPlace, vPlace, consume);
    CheckFlags(marginFlags);
    return NewNode(CODE_ROW, marginFlags);
}

CLayout::SizeNode * CLayout::BeginColumn (unsigned hPlace, unsigned vPlace, bool consume) {
    uint32_t marginFlags = MakeMarginFlags(hPlace, vPlace, consume);
    CheckFlags(marginFlags);
    return NewNode(CODE_COLUMN, marginFlags);
}

CLayout::SizeNode * CLayout::AddChild (FrameChildCode childCode, unsigned hPlace, unsigned vPlace, bool consume) {
    ASSERT(m_nodes.Count() != 0);
    uint32_t marginFlags = MakeMarginFlags(hPlace, vPlace, consume);
    CheckFlags(marginFlags);
    SizeNode * node   = NewNode(CODE_CHILD, marginFlags);
    node->m_childCode = childCode;
    return node;
}

void CLayout::AddMargin (float amount, unsigned hPlace, unsigned vPlace) {
    uint32_t marginFlags = MakeMarginFlags(hPlace, vPlace, true);
    ASSERT(marginFlags);
    ASSERT(!IS_TRUE(marginFlags & (FILL_H | FILL_V)));
    marginFlags &= ~CONSUME_ANY;
    if (marginFlags & (LEFT | RIGHT))
        marginFlags |= CONSUME_W;
    if (marginFlags & (TOP | BOTTOM))
        marginFlags |= CONSUME_H;
    NewNode(CODE_MARGIN, marginFlags)->m_marginAmount = amount;
}

void CLayout::End () {
    ASSERT(m_nodes.Count());
    m_nodes.Add(nullptr);
}

// ---------------------------------------------------------------------------
// Walking
// ---------------------------------------------------------------------------

bool CLayout::IsVisible (const SizeNode * node) const {
    if (node->m_nodeType != CODE_CHILD)
        return true;
    if (node->m_flags & SizeNode::KEEP_SPACE_BIT)
        return true;
    FrameId child = FrameGetChild(m_frameId, node->m_childCode);
    return child && FrameIsShown(child);
}

// Leaves *index on the node's last entry: itself, or its group's null.
MathVec2 CLayout::MeasureNode (unsigned * index, MathVec2 available, uint32_t groupAxis) {
    SizeNode * thisNode = m_nodes[*index];
    const bool visible  = IsVisible(thisNode);
    const MathVec2 & size = thisNode->m_size;
    const MathRect & nm   = thisNode->m_margins;

    MathVec2 local = available;
    if (thisNode->m_flags & SizeNode::SIZE_MAX_BIT)
        local = { std::min(local.x, size.x), std::min(local.y, size.y) };
    bool skip = false;
    if (thisNode->m_flags & SizeNode::SIZE_FIXED_BIT) {
        if (size.x != 0 && size.y != 0)
            skip = true;
        else if (size.x != 0)
            local.x = size.x;
        else if (size.y != 0)
            local.y = size.y;
    }
    local.x = std::max(local.x - (nm.x0 + nm.x1), 0.0f);
    local.y = std::max(local.y - (nm.y0 + nm.y1), 0.0f);

    MathVec2 result = {};
    switch (thisNode->m_nodeType) {
        case CODE_CHILD:
            if (!skip && visible) {
                if (FrameId child = FrameGetChild(m_frameId, thisNode->m_childCode))
                    result = FrameMeasure(child, local);
            }
            break;

        case CODE_MARGIN: {
            uint32_t flags = FilterMarginFlags(thisNode->m_marginFlags & ~(CONSUME_ANY & ~groupAxis));
            if (flags & (LEFT | RIGHT))
                result.x = thisNode->m_marginAmount;
            else if (flags & (TOP | BOTTOM))
                result.y = thisNode->m_marginAmount;
            break;
        }

        default: {
            const bool row       = thisNode->m_nodeType == CODE_ROW;
            MathVec2 localMaxDims = local;
            for (++*index; SizeNode * node = NodeAt(*index); ++*index) {
                if (row)
                    ASSERT(node->m_marginFlags.TestBits(HORIZONTAL_MASK));
                else
                    ASSERT(node->m_marginFlags.TestBits(VERTICAL_MASK));
                MathVec2 member = MeasureNode(index, localMaxDims, row ? CONSUME_W : CONSUME_H);
                if (skip)
                    continue;
                member = { std::min(member.x, localMaxDims.x), std::min(member.y, localMaxDims.y) };
                const bool consumes = (node->m_marginFlags & CONSUME_ANY) != 0;
                if (row) {
                    if (consumes) {
                        result.x       += member.x;
                        localMaxDims.x -= member.x;
                        ASSERT(localMaxDims.x >= 0.0f);
                    }
                    result.y = std::max(result.y, member.y);
                } else {
                    if (consumes) {
                        result.y       += member.y;
                        localMaxDims.y -= member.y;
                        ASSERT(localMaxDims.y >= 0.0f);
                    }
                    result.x = std::max(result.x, member.x);
                }
            }
            local = localMaxDims;
            break;
        }
    }

    if (visible) {
        if (thisNode->m_flags & SizeNode::SIZE_FIXED_BIT) {
            if (size.x != 0)
                result.x = size.x;
            if (size.y != 0)
                result.y = size.y;
        } else if (thisNode->m_flags & SizeNode::SIZE_MIN_BIT) {
            result.x = std::max(result.x, size.x);
            result.y = std::max(result.y, size.y);
        }
        result.x += nm.x0 + nm.x1;
        result.y += nm.y0 + nm.y1;
    }
    if (local.x == 0)
        result.x = available.x;
    if (local.y == 0)
        result.y = available.y;
    return result;
}

// Leaves *index as MeasureNode does; *margins becomes the space left.
void CLayout::ApplyNode (unsigned * index, MathRect * margins, uint32_t groupAxis) {
    const MathRect rect = *margins;
    ASSERT(MathRectIsValid(rect));
    SizeNode *     thisNode = m_nodes[*index];
    const bool     visible  = IsVisible(thisNode);
    const uint32_t flags    = EffectiveFlags(thisNode, groupAxis);
    const MathRect & nm     = thisNode->m_margins;
    const float    hSum     = nm.x0 + nm.x1;
    const float    vSum     = nm.y0 + nm.y1;

    MathVec2 available = { rect.x1 - rect.x0, rect.y1 - rect.y0 };
    if (thisNode->m_flags & SizeNode::SIZE_MAX_BIT)
        available = { std::min(available.x, thisNode->m_size.x), std::min(available.y, thisNode->m_size.y) };

    MathRect localMargins = rect;
    if (visible) {
        const bool ch = CentredH(flags) || (flags & FILL_H);
        const bool cv = CentredV(flags) || (flags & FILL_V);
        if ((flags & LEFT) || ch)
            localMargins.x0 += nm.x0;
        if ((flags & RIGHT) || ch)
            localMargins.x1 -= nm.x1;
        if ((flags & TOP) || cv)
            localMargins.y1 -= nm.y1;
        if ((flags & BOTTOM) || cv)
            localMargins.y0 += nm.y0;
    }

    switch (thisNode->m_nodeType) {
        case CODE_CHILD: {
            FrameId child = visible ? FrameGetChild(m_frameId, thisNode->m_childCode) : 0;
            if (!child)
                break;
            const uint8_t      nodeFlags = thisNode->m_flags;
            const MathVec2 &   size      = thisNode->m_size;
            FrameMarginsParams params    = {};
            if (size.x != 0) {
                if ((nodeFlags & SizeNode::SIZE_FIXED_BIT) && !(flags & FILL_H)) {
                    params.inputMask |= FrameMarginsParams::WIDTH_GIVEN;
                    params.width      = size.x;
                } else if (nodeFlags & SizeNode::SIZE_MIN_BIT) {
                    params.inputMask |= FrameMarginsParams::WIDTH_MAX;
                    params.width      = size.x;
                } else if (nodeFlags & SizeNode::SIZE_MAX_BIT) {
                    params.inputMask |= FrameMarginsParams::WIDTH_MIN;
                    params.width      = std::max(size.x - hSum, 0.0f);
                }
            }
            if (size.y != 0) {
                if ((nodeFlags & SizeNode::SIZE_FIXED_BIT) && !(flags & FILL_V)) {
                    params.inputMask |= FrameMarginsParams::HEIGHT_GIVEN;
                    params.height     = size.y;
                } else if (nodeFlags & SizeNode::SIZE_MIN_BIT) {
                    params.inputMask |= FrameMarginsParams::HEIGHT_MAX;
                    params.height     = size.y;
                } else if (nodeFlags & SizeNode::SIZE_MAX_BIT) {
                    params.inputMask |= FrameMarginsParams::HEIGHT_MIN;
                    params.height     = std::max(size.y - vSum, 0.0f);
                }
            }
            FramePlaceInMargins(child, flags, &localMargins, &params);
            break;
        }

        case CODE_MARGIN:
            Shrink(thisNode->m_marginAmount, FilterMarginFlags(flags), &localMargins);
            break;

        default: {
            unsigned measureIndex = *index;
            MathVec2 content      = MeasureNode(&measureIndex, available, groupAxis);
            content.x = std::max(content.x - hSum, 0.0f);
            content.y = std::max(content.y - vSum, 0.0f);

            MathRect fixedRect = localMargins;
            if (flags & TOP) {
                fixedRect.y0 = fixedRect.y1 - content.y;
            } else if (flags & BOTTOM) {
                fixedRect.y1 = fixedRect.y0 + content.y;
            } else if ((flags & VERTICAL_MASK) == CENTER) {
                float middle = (fixedRect.y0 + fixedRect.y1) / 2;
                fixedRect.y0 = middle - content.y / 2;
                fixedRect.y1 = middle + content.y / 2;
            }
            if (flags & LEFT) {
                fixedRect.x1 = fixedRect.x0 + content.x;
            } else if (flags & RIGHT) {
                fixedRect.x0 = fixedRect.x1 - content.x;
            } else if (CentredH(flags)) {
                float middle = (fixedRect.x0 + fixedRect.x1) / 2;
                fixedRect.x0 = middle - content.x / 2;
                fixedRect.x1 = middle + content.x / 2;
            }
            ASSERT(MathRectIsValid(fixedRect));

            const bool     row  = thisNode->m_nodeType == CODE_ROW;
            const uint32_t axis = row ? CONSUME_W : CONSUME_H;
            SizeNode *     node;
            for (++*index; (node = NodeAt(*index)) != nullptr; ++*index) {
                ASSERT(thisNode->m_nodeType != CODE_ROW || IS_TRUE(node->m_marginFlags & HORIZONTAL_MASK));
                ASSERT(thisNode->m_nodeType != CODE_COLUMN || IS_TRUE(node->m_marginFlags & VERTICAL_MASK));
                ApplyNode(index, &fixedRect, axis);
            }
            ASSERT(node == NULL);

            if (flags & CONSUME_H)
                Shrink(content.y, flags & (TOP | BOTTOM), &localMargins);
            else if (flags & CONSUME_W)
                Shrink(content.x, flags & (LEFT | RIGHT), &localMargins);
            break;
        }
    }

    if (visible) {
        if (flags & CONSUME_W) {
            if (flags & LEFT)
                Shrink(nm.x1, LEFT, &localMargins);
            else if (flags & RIGHT)
                Shrink(nm.x0, RIGHT, &localMargins);
        } else if (hSum != 0) {
            localMargins.x0 = rect.x0;
            localMargins.x1 = rect.x1;
        }
        if (flags & CONSUME_H) {
            if (flags & TOP)
                Shrink(nm.y0, TOP, &localMargins);
            else if (flags & BOTTOM)
                Shrink(nm.y1, BOTTOM, &localMargins);
        } else if (vSum != 0) {
            localMargins.y0 = rect.y0;
            localMargins.y1 = rect.y1;
        }
    }
    ASSERT(MathRectIsValid(localMargins));
    *margins = localMargins;
}

void CLayout::Apply (const MathRect & margins) {
    if (!m_nodes.Count())
        return;
    ASSERT(m_frameId);
    MathRect rect  = margins;
    unsigned index = 0;
    ApplyNode(&index, &rect, CONSUME_H);
    ASSERT(index == m_nodes.Count() - 1);
    ASSERT(*m_nodes.Top() == NULL);
}

MathVec2 CLayout::Measure (const MathVec2 & available) {
    if (!m_nodes.Count())
        return {};
    MathVec2 limit = { available.x ? available.x : UNLIMITED, available.y ? available.y : UNLIMITED };
    unsigned index = 0;
    MathVec2 size  = MeasureNode(&index, limit, CONSUME_H);
    ASSERT(index == m_nodes.Count() - 1);
    ASSERT(*m_nodes.Top() == NULL);
    return size;
}

} // namespace Ui
