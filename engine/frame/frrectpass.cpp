// The layout pass: each queued frame's wish becomes its window, client and
// viewport rects, parents before children, and the frame hears what moved.
// Measuring and the frames' answers send messages, so every step after one
// checks that the frame still lives.

#include "engine/frame/frlocal.h"
#include "engine/frame/frparts.h"
#include "base/rtl/error.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float TOLERANCE = 0.1f;

bool IsDetached (const CFrame * frame) {
    return (frame->styles & (FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY)) != 0;
}

bool Near (float a, float b) {
    return std::fabs(a - b) <= TOLERANCE;
}

bool NearRect (const MathRect & a, const MathRect & b) {
    return Near(a.x0, b.x0) && Near(a.y0, b.y0) && Near(a.x1, b.x1) && Near(a.y1, b.y1);
}

bool NearSize (const MathRect & a, const MathRect & b) {
    return Near(a.x1 - a.x0, b.x1 - b.x0) && Near(a.y1 - a.y0, b.y1 - b.y0);
}

// A negative extent collapses onto the far edge.
void Collapse (MathRect * rect) {
    if (rect->x0 > rect->x1)
        rect->x0 = rect->x1;
    if (rect->y0 > rect->y1)
        rect->y0 = rect->y1;
}

MathRect Intersect (const MathRect & a, const MathRect & b) {
    MathRect rect = { std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1) };
    Collapse(&rect);
    return rect;
}

bool IsShown (const MathRect & view) {
    return view.x1 > view.x0 && view.y1 > view.y0;
}

MathRect SnapOutward (const MathRect & rect) {
    float p = FrameGetPixelSize();
    return { std::floor(rect.x0 / p + 0.01f) * p, std::floor(rect.y0 / p + 0.01f) * p,
             std::ceil(rect.x1 / p - 0.01f) * p, std::ceil(rect.y1 / p - 0.01f) * p };
}

MathRect Target (CFrame * frame) {
    const MathRect screen = FrameRectScreen();
    CFrame * parent = FrameParentOf(frame);
    if (!parent)
        return screen;
    const MathRect & parentClient = parent->rect.m_client;
    if (frame->styles & FRAME_STYLE_FILL_PARENT)
        return parentClient;

    const FrameId  id         = frame->msg.m_id;
    const MathVec2 parentSize = FrameRectSize(parentClient);
    const MathVec2 reference  = { MathRoundF(parentSize.x), MathRoundF(parentSize.y) };
    const MathRect anchor     = FrameRectAnchor(frame, parentSize);
    MathVec2       size       = FrameRectSize(anchor);
    const float    anchoredHeight = size.y;

    if (size.x == 0 || size.y == 0) {
        MathVec2 form = FrameFormSize(frame, reference);
        if (size.x == 0)
            size.x = form.x;
        if (size.y == 0)
            size.y = form.y;
    }
    if (size.x == 0 || size.y == 0) {
        MathVec2 measured = FrameMeasure(id, { size.x ? size.x : screen.x1, size.y ? size.y : screen.y1 });
        if (!FrameIsValid(id))
            return {};
        if (size.x == 0)
            size.x = measured.x;
        if (size.y == 0)
            size.y = measured.y;
    }
    FrameIntSize def = FrameGetDefaultSize(id);
    size.x = std::max(size.x, (float) def.width);
    size.y = std::max(size.y, (float) def.height);

    MathVec2 offset = {};
    if (!(frame->rect.m_position.anchorFlags & FRAME_ANCHOR_FORM)) {
        offset = { anchor.x0, anchor.y0 };
        if ((frame->rect.m_position.anchorFlags & FRAME_ANCHOR_TOP) && anchoredHeight == 0)
            offset.y -= size.y;
    } else if (frame->form.m_ctlSpec >= 0) {
        MathVec2 parentScreenPos = { parentClient.x0, screen.y1 - parentClient.y1 };
        MathVec2 form = FrameFormPos(frame, reference, parentScreenPos, size);
        offset = { form.x, parentSize.y - form.y - size.y };
    }

    if ((frame->styles & (FRAME_STYLE_MODAL | FRAME_STYLE_POPUP)) == (FRAME_STYLE_MODAL | FRAME_STYLE_POPUP)) {
        float x = (screen.x1 - size.x) / 2;
        float y = (screen.y1 - size.y) / 2;
        return { x, y, x + size.x, y + size.y };
    }
    float x = parentClient.x0 + parent->rect.m_scroll[0] + offset.x;
    float y = parentClient.y0 + parent->rect.m_scroll[1] + offset.y;
    return { x, y, x + size.x, y + size.y };
}

// Popups are kept on the screen: pushed back by what sticks out, then cut.
MathRect PushOntoScreen (MathRect rect) {
    const MathRect screen = FrameRectScreen();
    float dx = rect.x0 < 0 ? -rect.x0 : rect.x1 > screen.x1 ? -(rect.x1 - screen.x1) : 0;
    float dy = rect.y0 < 0 ? -rect.y0 : rect.y1 > screen.y1 ? -(rect.y1 - screen.y1) : 0;
    rect = { rect.x0 + dx, rect.y0 + dy, rect.x1 + dx, rect.y1 + dy };
    return Intersect(rect, screen);
}

void Apply (CFrame * frame, MathRect rect) {
    ASSERT(MathRectIsValid(rect));
    const FrameId id      = frame->msg.m_id;
    CFrame *      parent  = FrameParentOf(frame);
    FrameRectPart & part  = frame->rect;
    const bool    laidOut = frame->state.Test(FRAME_STATE_LAID_OUT);

    if (frame->styles & FRAME_STYLE_POPUP)
        rect = PushOntoScreen(rect);
    const bool     windowSame     = NearRect(rect, part.m_window);
    const MathRect previousWindow = part.m_window;
    const bool     clientShown    = IsShown(FrameRectDrawView(frame, true));
    part.m_window = rect;

    const MathRect clip     = FrameRectClip(frame);
    const bool     clipSame = NearRect(clip, part.m_clip);
    part.m_clip             = clip;
    bool outside = rect.x1 <= clip.x0 || rect.x0 >= clip.x1 || rect.y1 <= clip.y0 || rect.y0 >= clip.y1;
    FrameSetState(frame, outside ? FRAME_STATE_OUTSIDE : 0, outside ? 0 : FRAME_STATE_OUTSIDE);

    MathRect insets = FrameRectQueryInsets(frame);
    if (!FrameIsValid(id))
        return;
    rect = { part.m_window.x0 + insets.x0, part.m_window.y0 + insets.y0,
             part.m_window.x1 - insets.x1, part.m_window.y1 - insets.y1 };
    Collapse(&rect);
    ASSERT(MathRectIsValid(rect));
    const bool clientSame     = NearRect(rect, part.m_client);
    const bool clientSizeSame = NearSize(rect, part.m_client);
    part.m_client = rect;

    MathRect viewport = FrameRectScreen();
    if (parent) {
        if ((frame->styles & FRAME_STYLE_UNIT_POINTS) || frame->state.Test(FRAME_STATE_CLIPS))
            viewport = Intersect(part.m_client, parent->rect.m_viewport);
        else if (!IsDetached(frame))
            viewport = parent->rect.m_viewport;
    }
    Collapse(&viewport);
    const bool viewportSame = NearRect(viewport, part.m_viewport);
    if (!viewportSame)
        part.m_viewport = viewport;

    if (!NearSize(part.m_window, previousWindow) || !clientSizeSame || !laidOut)
        FramePartContentRect(frame, true);
    else if (!windowSame || !clientSame || !clipSame)
        FramePartContentRect(frame, false);
    // A frame wholly outside its clip is hidden, which rebuilds the drawing
    // lists; a client rect scrolled into or out of view alone must too.
    if (IsShown(FrameRectDrawView(frame, true)) != clientShown)
        FrameCacheInvalidateCommands();

    if (!clientSame || !viewportSame || !laidOut)
        FrameRectQueueChildren(frame);

    if (!clientSizeSame || frame->state.Test(FRAME_STATE_LAYOUT_INVALID)) {
        FrameSetState(frame, 0, FRAME_STATE_LAYOUT_INVALID);
        FrameMsgRectChanged msg = {
            FrameRectSize(part.m_client),
            { part.m_window.x0 - part.m_client.x0, part.m_window.y0 - part.m_client.y0,
              part.m_window.x1 - part.m_client.x0, part.m_window.y1 - part.m_client.y0 },
        };
        FrameMsgSend(frame, FRAME_MSG_RECT_CHANGED, &msg, nullptr);
        if (!FrameIsValid(id))
            return;
    }
    if ((windowSame && laidOut) || !parent)
        return;
    FrameMsgMoved moved = {
        { part.m_window.x0 - parent->rect.m_client.x0, part.m_window.y0 - parent->rect.m_client.y0 },
        FrameRectSize(part.m_window),
        FrameRectSize(parent->rect.m_client),
    };
    FrameMsgSend(frame, FRAME_MSG_MOVED, &moved, nullptr);
}

} // namespace

MathRect FrameRectClip (const CFrame * frame) {
    const CFrame * parent = FrameParentOf(frame);
    if (parent && !IsDetached(frame))
        return SnapOutward(parent->rect.m_viewport);
    return FrameRectScreen();
}

MathRect FrameRectDrawView (const CFrame * frame, bool client) {
    return Intersect(client ? frame->rect.m_client : frame->rect.m_window, frame->rect.m_clip);
}

void FrameRectLayoutPass () {
    while (CFrame * frame = FrameRectDequeue()) {
        CFrame * parent = FrameParentOf(frame);
        if (parent && !parent->state.Test(FRAME_STATE_LAID_OUT))
            continue;
        const FrameId id = frame->msg.m_id;
        MathRect target = Target(frame);
        if (!FrameIsValid(id))
            continue;
        Apply(frame, target);
        if (!FrameIsValid(id))
            continue;
        FrameLayoutPlace(frame);
        if (!FrameIsValid(id))
            continue;
        FrameSetState(frame, FRAME_STATE_LAID_OUT, 0);
    }
}
