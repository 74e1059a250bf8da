// Where a frame wants to be: its position record, default and maximum sizes
// and scroll offset, the relayout queue that every change of them feeds, and
// measuring. The pass that turns wishes into rects is in frrectpass.cpp.

#include "engine/frame/frlocal.h"
#include "engine/frame/frparts.h"
#include "base/rtl/error.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float UNLIMITED = 100000.0f;

TList<FrameRectPart> s_queue(&FrameRectPart::m_queueLink);

// Frame 0 stands for the root.
CFrame * GetOrRoot (FrameId frameId) {
    CFrame * frame = frameId ? FrameLookup(frameId) : FrameRelationRoot();
    ASSERT(frame);
    return frame;
}

MathVec2 ParentClientSize (const CFrame * frame) {
    const CFrame * parent = FrameParentOf(frame);
    return parent ? FrameRectSize(parent->rect.m_client) : FrameRectSize(FrameRectScreen());
}

// The offsets that reproduce [pos, pos + size] in a parent size for the axis's
// anchors.
void StoreAxis (bool nearEdge, bool farEdge, float parentSize, float pos, float size, float * lo, float * hi) {
    if (nearEdge && farEdge) {
        *lo = pos;
        *hi = parentSize - pos - size;
    } else if (nearEdge) {
        *lo = pos;
        *hi = pos + size;
    } else if (farEdge) {
        *lo = parentSize - pos;
        *hi = parentSize - pos - size;
    } else {
        *lo = parentSize / 2 - pos;
        *hi = pos + size - parentSize / 2;
    }
}

void ResizeAxis (bool nearEdge, bool farEdge, float size, float * lo, float * hi) {
    if (size < 0)
        size = 1;
    if (nearEdge && farEdge)
        return;
    if (nearEdge) {
        *hi = *lo + size;
    } else if (farEdge) {
        *lo = *hi + size;
    } else {
        float centre = (*hi - *lo) / 2;
        *lo = size / 2 - centre;
        *hi = centre + size / 2;
    }
}

void SetPositionRecord (CFrame * frame, const FramePosition & position) {
    frame->rect.m_position = position;
    FrameRectQueue(frame);
}

MathVec2 Add (const MathVec2 & a, const MathVec2 & b) {
    return { a.x + b.x, a.y + b.y };
}

} // namespace

// ---------------------------------------------------------------------------
// Shared with the pass
// ---------------------------------------------------------------------------

MathVec2 FrameRectSize (const MathRect & rect) {
    return { rect.x1 - rect.x0, rect.y1 - rect.y0 };
}

MathRect FrameRectAnchor (const CFrame * frame, const MathVec2 & parentSize) {
    const FramePosition & pos = frame->rect.m_position;
    const uint32_t        a   = pos.anchorFlags;
    MathRect rect;
    auto axis = [](bool nearEdge, bool farEdge, float parent, float lo, float hi, float * x0, float * x1) {
        if (nearEdge && farEdge) {
            *x0 = lo;
            *x1 = parent - hi;
        } else if (nearEdge) {
            *x0 = lo;
            *x1 = hi;
        } else if (farEdge) {
            *x0 = parent - lo;
            *x1 = parent - hi;
        } else {
            *x0 = parent / 2 - lo;
            *x1 = parent / 2 + hi;
        }
        if (*x0 > *x1)
            *x0 = *x1;
    };
    axis(a & FRAME_ANCHOR_LEFT, a & FRAME_ANCHOR_RIGHT, parentSize.x, pos.x0, pos.x1, &rect.x0, &rect.x1);
    axis(a & FRAME_ANCHOR_BOTTOM, a & FRAME_ANCHOR_TOP, parentSize.y, pos.y0, pos.y1, &rect.y0, &rect.y1);
    return rect;
}

MathVec2 FrameRectParentClientSize (const CFrame * frame) {
    return ParentClientSize(frame);
}

MathRect FrameRectQueryInsets (CFrame * frame) {
    MathRect insets = {};
    FrameMsgSend(frame, FRAME_MSG_QUERY_INSETS, nullptr, &insets);
    return insets;
}

void FrameRectQueue (CFrame * frame) {
    if (!frame->rect.m_queueLink.IsLinked())
        s_queue.LinkTail(&frame->rect);
}

void FrameRectQueueChildren (CFrame * frame) {
    for (FrameRelation * child = frame->relation.m_children.Head(); child; child = frame->relation.m_children.Next(child))
        if (!child->IsMarker())
            FrameRectQueue(child->m_frame);
}

CFrame * FrameRectDequeue () {
    FrameRectPart * part = s_queue.Head();
    if (!part)
        return nullptr;
    s_queue.Unlink(part);
    return part->m_frame;
}

void FrameRectRelayoutAll () {
    CFrame * root = FrameRelationRoot();
    if (!root)
        return;
    // Parents are queued before their children, so one pass does it all.
    struct Walk {
        static void Reset (CFrame * frame) {
            FrameSetState(frame, 0, FRAME_STATE_LAID_OUT);
            frame->rect.m_client   = {};
            frame->rect.m_viewport = {};
            frame->rect.m_window   = {};
            frame->rect.m_clip     = {};
            FrameRectQueue(frame);
            for (FrameRelation * child = frame->relation.m_children.Head(); child;
                 child = frame->relation.m_children.Next(child))
                if (!child->IsMarker())
                    Reset(child->m_frame);
        }
    };
    Walk::Reset(root);
}

// ---------------------------------------------------------------------------
// Record parts
// ---------------------------------------------------------------------------

void FramePartRectInit (CFrame * frame) {
    frame->rect.m_frame = frame;
    FrameRectQueue(frame);
}

void FramePartRectParentReact (CFrame * frame) {
    CFrame * parent = FrameParentOf(frame);
    if (!parent || parent->state.Test(FRAME_STATE_DESTROYING))
        return;
    if (frame->styles & FRAME_STYLE_PARENT_SIZE)
        FrameSizeChanged(parent->msg.m_id);
    else if (frame->styles & FRAME_STYLE_PARENT_LAYOUT)
        FrameInvalidateLayout(parent->msg.m_id);
}

void FramePartRectDestroy (CFrame * frame) {
    frame->rect.m_queueLink.Unlink();
    FramePartRectParentReact(frame);
}

// ---------------------------------------------------------------------------
// Setting the placement
// ---------------------------------------------------------------------------

void FrameSetRectAnchored (FrameId frameId, const MathVec2 & pos, const MathVec2 & size, uint32_t anchorFlags) {
    CFrame * frame = FrameGet(frameId);
    if (!FrameParentOf(frame))
        return;
    MathVec2      parent = ParentClientSize(frame);
    FramePosition record = { anchorFlags, 0, 0, 0, 0 };
    StoreAxis(anchorFlags & FRAME_ANCHOR_LEFT, anchorFlags & FRAME_ANCHOR_RIGHT, parent.x, pos.x, size.x, &record.x0, &record.x1);
    StoreAxis(anchorFlags & FRAME_ANCHOR_BOTTOM, anchorFlags & FRAME_ANCHOR_TOP, parent.y, pos.y, size.y, &record.y0, &record.y1);
    SetPositionRecord(frame, record);
}

void FrameSetRect (FrameId frameId, const MathVec2 & pos, const MathVec2 & size) {
    FrameSetRectAnchored(frameId, pos, size, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM);
}

void FrameSetPos (FrameId frameId, const MathVec2 & pos) {
    CFrame * frame = FrameGet(frameId);
    // A size set since the last pass is only in the record yet: the window
    // rect still has the old one, none at all for a frame just made. An
    // axis the record leaves open keeps what the pass measured.
    MathVec2       size   = FrameRectSize(frame->rect.m_window);
    const MathVec2 record = FrameRectSize(FrameRectAnchor(frame, ParentClientSize(frame)));
    if (frame->rect.m_queueLink.IsLinked()) {
        size.x = record.x ? record.x : size.x;
        size.y = record.y ? record.y : size.y;
    }
    FrameSetRect(frameId, pos, size);
}

void FrameSetPosition (FrameId frameId, const FramePosition & position) {
    SetPositionRecord(FrameGet(frameId), position);
}

void FrameGetPosition (FrameId frameId, FramePosition * position) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(position);
    *position = frame->rect.m_position;
}

void FrameSetSize (FrameId frameId, const MathVec2 & size) {
    CFrame *      frame  = FrameGet(frameId);
    FramePosition record = frame->rect.m_position;
    const uint32_t a     = record.anchorFlags;
    ResizeAxis(a & FRAME_ANCHOR_LEFT, a & FRAME_ANCHOR_RIGHT, size.x, &record.x0, &record.x1);
    ResizeAxis(a & FRAME_ANCHOR_BOTTOM, a & FRAME_ANCHOR_TOP, size.y, &record.y0, &record.y1);
    SetPositionRecord(frame, record);
}

void FrameSetWidth (FrameId frameId, float width) {
    CFrame *      frame  = FrameGet(frameId);
    FramePosition record = frame->rect.m_position;
    ResizeAxis(record.anchorFlags & FRAME_ANCHOR_LEFT, record.anchorFlags & FRAME_ANCHOR_RIGHT, width, &record.x0, &record.x1);
    SetPositionRecord(frame, record);
}

void FrameSetHeight (FrameId frameId, float height) {
    CFrame *      frame  = FrameGet(frameId);
    FramePosition record = frame->rect.m_position;
    ResizeAxis(record.anchorFlags & FRAME_ANCHOR_BOTTOM, record.anchorFlags & FRAME_ANCHOR_TOP, height, &record.y0, &record.y1);
    SetPositionRecord(frame, record);
}

void FrameSetDefaultSize (FrameId frameId, const FrameIntSize & size) {
    CFrame * frame = FrameGet(frameId);
    if (frame->rect.m_defSize[0] == size.width && frame->rect.m_defSize[1] == size.height)
        return;
    frame->rect.m_defSize[0] = (int16_t) size.width;
    frame->rect.m_defSize[1] = (int16_t) size.height;
    FrameRectQueue(frame);
}

FrameIntSize FrameGetDefaultSize (FrameId frameId) {
    CFrame *     frame = FrameGet(frameId);
    FrameIntSize size  = { frame->rect.m_defSize[0], frame->rect.m_defSize[1] };
    if (!size.width || !size.height) {
        FrameIntSize form = FrameFormDefaultSize(frame);
        if (!size.width)
            size.width = form.width;
        if (!size.height)
            size.height = form.height;
    }
    return size;
}

void FrameSetMaxSize (FrameId frameId, const FrameIntSize & size) {
    CFrame * frame = FrameGet(frameId);
    if (frame->rect.m_maxSize[0] == size.width && frame->rect.m_maxSize[1] == size.height)
        return;
    frame->rect.m_maxSize[0] = (int16_t) size.width;
    frame->rect.m_maxSize[1] = (int16_t) size.height;
    FrameRectQueue(frame);
}

FrameIntSize FrameGetMaxSize (FrameId frameId) {
    CFrame * frame = FrameGet(frameId);
    return { frame->rect.m_maxSize[0], frame->rect.m_maxSize[1] };
}

void FrameSetScrollOffset (FrameId frameId, const MathVec2 & offset) {
    CFrame * frame = FrameGet(frameId);
    int16_t  x     = (int16_t) MathRoundInt(offset.x);
    int16_t  y     = (int16_t) MathRoundInt(offset.y);
    if (!frame->state.Test(FRAME_STATE_CLIPS)) {
        FrameSetState(frame, FRAME_STATE_CLIPS, 0);
        FrameRectQueue(frame);
    }
    if (frame->rect.m_scroll[0] == x && frame->rect.m_scroll[1] == y)
        return;
    frame->rect.m_scroll[0] = x;
    frame->rect.m_scroll[1] = y;
    FrameRectQueueChildren(frame);
}

void FrameInvalidateLayout (FrameId frameId) {
    CFrame * frame = GetOrRoot(frameId);
    FrameSetState(frame, FRAME_STATE_LAYOUT_INVALID, 0);
    FrameRectQueue(frame);
}

void FrameSizeChanged (FrameId frameId) {
    CFrame * frame = FrameGet(frameId);
    if (CFrame * parent = FrameParentOf(frame)) {
        if (frame->styles & FRAME_STYLE_PARENT_SIZE)
            FrameSizeChanged(parent->msg.m_id);
        else if (frame->styles & FRAME_STYLE_PARENT_LAYOUT)
            FrameInvalidateLayout(parent->msg.m_id);
    }
    if (!FrameIsValid(frameId))
        return;
    FrameMsgNotify(frame, FRAME_NOTIFY_RECT, 0, nullptr);
    if (!FrameIsValid(frameId))
        return;
    MathVec2 anchored = FrameRectSize(FrameRectAnchor(frame, ParentClientSize(frame)));
    MathVec2 form     = FrameFormSize(frame, ParentClientSize(frame));
    if ((anchored.x == 0 && form.x == 0) || (anchored.y == 0 && form.y == 0))
        FrameRectQueue(frame);
}

// ---------------------------------------------------------------------------
// Reading and measuring
// ---------------------------------------------------------------------------

void FrameGetLayoutInfo (FrameId frameId, MathVec2 * pos, MathVec2 * size, MathVec2 * parentSize, uint32_t * anchorFlags) {
    CFrame *       frame  = GetOrRoot(frameId);
    const CFrame * parent = FrameParentOf(frame);
    const MathRect & window = frame->rect.m_window;
    if (pos)
        *pos = parent ? MathVec2{ window.x0 - parent->rect.m_client.x0, window.y0 - parent->rect.m_client.y0 } : MathVec2{};
    if (size)
        *size = FrameRectSize(window);
    if (parentSize)
        *parentSize = ParentClientSize(frame);
    if (anchorFlags)
        *anchorFlags = frame->rect.m_position.anchorFlags;
}

MathRect FrameGetWindowRect (FrameId frameId) {
    return GetOrRoot(frameId)->rect.m_window;
}

MathRect FrameGetClientRect (FrameId frameId) {
    return GetOrRoot(frameId)->rect.m_client;
}

MathRect FrameGetViewportRect (FrameId frameId) {
    return GetOrRoot(frameId)->rect.m_viewport;
}

MathRect FrameGetInsets (FrameId frameId) {
    return FrameRectQueryInsets(FrameGet(frameId));
}

MathVec2 FrameMeasure (FrameId frameId, const MathVec2 & available) {
    CFrame *     frame = FrameGet(frameId);
    FrameIntSize def   = FrameGetDefaultSize(frameId);
    auto limit = [](float value, int minimum) {
        if (value <= 0)
            return UNLIMITED;
        return std::max(value, (float) minimum);
    };
    MathVec2 avail  = { limit(available.x, def.width), limit(available.y, def.height) };
    MathRect insets = FrameRectQueryInsets(frame);
    if (!FrameIsValid(frameId))
        return {};
    MathVec2 inset   = { insets.x0 + insets.x1, insets.y0 + insets.y1 };
    MathVec2 content = { std::max(avail.x - inset.x, 0.0f), std::max(avail.y - inset.y, 0.0f) };

    MathVec2        answer = {};
    FrameMsgMeasure msg    = { content.x, content.y, &answer };
    FrameMsgSend(frame, FRAME_MSG_MEASURE, &msg, nullptr);
    if (!FrameIsValid(frameId))
        return {};
    if (answer.x == 0 || answer.y == 0) {
        FrameIntSize form = FrameFormBoundSize(frame);
        if (answer.x == 0)
            answer.x = std::min((float) form.width, content.x);
        if (answer.y == 0)
            answer.y = std::min((float) form.height, content.y);
        MathVec2 rules = FrameLayoutMeasure(frame, content);
        if (!FrameIsValid(frameId))
            return {};
        if (answer.x == 0)
            answer.x = rules.x;
        if (answer.y == 0)
            answer.y = rules.y;
    }
    return Add(answer, inset);
}

MathVec2 FrameGetPreferredSize (FrameId frameId) {
    return FrameMeasure(frameId, { 0, 0 });
}

unsigned FrameHitTest (FrameId frameId, const MathVec2 & point) {
    CFrame *         frame  = FrameGet(frameId);
    const MathRect & window = frame->rect.m_window;
    const MathRect & client = frame->rect.m_client;
    MathRect clip = FrameRectClip(frame);
    if (point.x < clip.x0 || point.x >= clip.x1 || point.y < clip.y0 || point.y >= clip.y1)
        return 0;
    unsigned result = point.x >= window.x0 && point.x < window.x1 && point.y >= window.y0 && point.y < window.y1;
    FrameMsgHitTest nc = { { point.x - window.x0, point.y - window.y0 }, FrameRectSize(window), &result };
    FrameMsgSend(frame, FRAME_MSG_NC_HIT_TEST, &nc, nullptr);
    if (result == 1 && FrameIsValid(frameId)) {
        FrameMsgHitTest hit = { { point.x - client.x0, point.y - client.y0 }, FrameRectSize(client), &result };
        FrameMsgSend(frame, FRAME_MSG_HIT_TEST, &hit, nullptr);
    }
    return result;
}

MathVec2 FrameMapPoint (FrameId srcFrameId, const MathVec2 & point, FrameId dstFrameId) {
    ASSERT(srcFrameId != dstFrameId);
    const MathRect & src = GetOrRoot(srcFrameId)->rect.m_client;
    const MathRect & dst = GetOrRoot(dstFrameId)->rect.m_client;
    return { point.x + src.x0 - dst.x0, point.y + src.y0 - dst.y0 };
}

MathVec2 FramePointFromUnit (FrameId frameId, const MathVec2 & unitPoint) {
    MathVec2 size = FrameRectSize(FrameGet(frameId)->rect.m_client);
    return { (unitPoint.x + 1) / 2 * size.x, (unitPoint.y + 1) / 2 * size.y };
}
