// The placement overlay. The toolkit's own non-client dragging moves and
// sizes the overlay; each step places the heads-up window under it, sized
// as the window measures itself for the dragged size, and the overlay snaps
// back onto the window when the drag ends. The window's owner re-places it
// whenever its preference changes, so after a store the overlay waits one
// tick before it follows.

#include "client/ui/controls/uictlplace.h"

#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t UIPLACE_TARGET_NO_CENTRE = 0x800;
constexpr float    UIPLACE_HANDLE_HALF      = 4;
constexpr float    UIPLACE_SIZE_SLACK_SQ    = 64;
constexpr Argb     UIPLACE_COLOR_FOCUS      = 0xffffff00;
constexpr Argb     UIPLACE_COLOR_HOVER      = 0xffffffff;
constexpr Argb     UIPLACE_COLOR_IDLE       = 0xffc8c8c8;
constexpr Argb     UIPLACE_TITLE_COLOR      = 0xffffff00;
constexpr uint32_t UIPLACE_SOLID            = 0xffffffff;
constexpr uint32_t UIPLACE_DASHED           = 0x0f0f0f0f;
constexpr uint32_t UIPLACE_TITLE_FLAGS      = 64;
constexpr unsigned UIPLACE_OUTLINE_LAYER    = 0;
constexpr unsigned UIPLACE_TITLE_LAYER      = 3;
constexpr uint32_t UIPLACE_REDRAW_LAYERS    = 1u << UIPLACE_OUTLINE_LAYER;
constexpr uint32_t UIPLACE_DOUBLE_CLICK     = 0x1;

enum : uint32_t {
    UIPLACE_KEY_DOWN  = 28,
    UIPLACE_KEY_LEFT  = 29,
    UIPLACE_KEY_RIGHT = 30,
    UIPLACE_KEY_UP    = 31,
};

enum : unsigned {
    UIPLACE_TOP_LEFT = UI_CTL_PLACE_PART_FIRST,
    UIPLACE_TOP_RIGHT,
    UIPLACE_BOTTOM_RIGHT,
    UIPLACE_BOTTOM_LEFT,
    UIPLACE_TOP,
    UIPLACE_RIGHT,
    UIPLACE_BOTTOM,
    UIPLACE_LEFT,
    UIPLACE_PARTS_END,
};

struct UiPlaceLayout {
    MathVec2 pos;
    MathVec2 size;
    MathVec2 parentSize;
};

// The handle centres of parts 4 to 11 on a rectangle.
MathVec2 UiPlaceHandle (unsigned part, const MathRect & r) {
    const float mx = (r.x0 + r.x1) / 2, my = (r.y0 + r.y1) / 2;
    switch (part) {
        case UIPLACE_TOP_LEFT:     return { r.x0, r.y1 };
        case UIPLACE_TOP_RIGHT:    return { r.x1, r.y1 };
        case UIPLACE_BOTTOM_RIGHT: return { r.x1, r.y0 };
        case UIPLACE_BOTTOM_LEFT:  return { r.x0, r.y0 };
        case UIPLACE_TOP:          return { mx, r.y1 };
        case UIPLACE_RIGHT:        return { r.x1, my };
        case UIPLACE_BOTTOM:       return { mx, r.y0 };
        default:                   return { r.x0, my };
    }
}

MathRect UiPlaceHandleRect (unsigned part, const MathRect & r) {
    const MathVec2 c = UiPlaceHandle(part, r);
    return { c.x - UIPLACE_HANDLE_HALF, c.y - UIPLACE_HANDLE_HALF, c.x + UIPLACE_HANDLE_HALF,
             c.y + UIPLACE_HANDLE_HALF };
}

unsigned UiPlaceHitPart (const MathVec2 & point, const MathVec2 & size) {
    const MathRect box = { 0, 0, size.x, size.y };
    for (unsigned part = UI_CTL_PLACE_PART_FIRST; part < UIPLACE_PARTS_END; ++part) {
        const MathRect square = UiPlaceHandleRect(part, box);
        if (point.x >= square.x0 && point.x < square.x1 && point.y >= square.y0 && point.y < square.y1)
            return part;
    }
    if (point.x >= 0 && point.x < size.x && point.y >= 0 && point.y < size.y)
        return UI_CTL_PLACE_PART_MOVE;
    return UI_CTL_PLACE_PART_NONE;
}

class CUiPlace final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { *query->styles |= FRAME_STYLE_POPUP; }

    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
        switch (hdr.msgId) {
            case UI_MSG_HUD_CUSTOMIZE_END:
                FrameDestroy(m_frameId);
                return true;
            case UI_MSG_HUD_CUSTOMIZE_SHOW:
                FrameShow(m_frameId, msg && *(const uint32_t *) msg);
                return true;
            case UI_MSG_PREF_WINDOW_CHANGED:
                if (((const PrefWindowChangeMsg *) msg)->id == m_prefId && !m_waitingForClientPosition) {
                    m_settling = true;
                    Wait();
                }
                return true;
        }
        return false;
    }

    void OnCreate (void * msg) override {
        const auto * create = *(const UiCtlPlaceCreate * const *) msg;
        UI_ASSERT_NAMED(create, "createParam");
        m_target = create->target;
        m_prefId = create->prefId;
        PrefGetWindow(m_prefId, &m_created);
        Align();
        FrameRegisterMsg(m_frameId, UI_MSG_HUD_CUSTOMIZE_END);
        FrameRegisterMsg(m_frameId, UI_MSG_HUD_CUSTOMIZE_SHOW);
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_WINDOW_CHANGED);
    }

    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint  = *(const FrameMsgPaint *) msg;
        const FrameId         target = Target();
        if (!target)
            return;
        if (paint.layerMask & 1u << UIPLACE_OUTLINE_LAYER)
            DrawOutline(target, paint);
        if (paint.layerMask & 1u << UIPLACE_TITLE_LAYER) {
            const MathRect r = { paint.frameRect.x0 + 1, paint.frameRect.y0 + 1, paint.frameRect.x1 + 1,
                                 paint.frameRect.y1 + 1 };
            FrameDrawText(m_frameId, FrameGetTitle(target), -1, r, UIPLACE_TITLE_FLAGS, FRAME_TEXT_STYLE_DEFAULT, 0,
                          UIPLACE_TITLE_COLOR, nullptr, nullptr, UIPLACE_TITLE_LAYER);
        }
    }

    // False for a key that is not an arrow.
    bool Nudge (uint32_t key) {
        const float px = FrameGetPixelSize();
        MathVec2    d  = {};
        switch (key) {
            case UIPLACE_KEY_DOWN:  d.y = -px; break;
            case UIPLACE_KEY_LEFT:  d.x = -px; break;
            case UIPLACE_KEY_RIGHT: d.x = px; break;
            case UIPLACE_KEY_UP:    d.y = px; break;
            default:                return false;
        }
        const FrameId target = Target();
        if (!target)
            return true;
        UiPlaceLayout at = Layout(target);
        at.pos           = { at.pos.x + d.x, at.pos.y + d.y };
        const uint32_t anchor = Anchor(target, at);
        FrameSetRectAnchored(target, at.pos, at.size, anchor);
        FrameSetRectAnchored(m_frameId, at.pos, at.size, anchor);
        Store();
        return true;
    }

    void OnDragEnd () {
        Align();
        Store();
    }

    void OnPlaced (void * msg) override {
        if (m_waitingForClientPosition)
            return;
        const FrameId target = Target();
        if (!target)
            return;
        const FrameMsgMoved & moved = *(const FrameMsgMoved *) msg;
        MathVec2 measured = FrameMeasure(target, moved.size);
        if (!measured.x)
            measured.x = moved.size.x;
        if (!measured.y)
            measured.y = moved.size.y;
        // A left handle keeps the right edge where it was dragged to, a top
        // handle the bottom edge; otherwise the left and top edges stay.
        const bool keepRight  = m_part == UIPLACE_TOP_LEFT || m_part == UIPLACE_BOTTOM_LEFT || m_part == UIPLACE_LEFT;
        const bool keepBottom = m_part == UIPLACE_TOP_LEFT || m_part == UIPLACE_TOP_RIGHT || m_part == UIPLACE_TOP;
        UiPlaceLayout at;
        at.pos        = { keepRight ? moved.pos.x + moved.size.x - measured.x : moved.pos.x,
                          keepBottom ? moved.pos.y : moved.pos.y + moved.size.y - measured.y };
        at.size       = measured;
        at.parentSize = moved.parentSize;
        FrameSetRectAnchored(target, at.pos, at.size, Anchor(target, at));
        FrameInvalidateLayers(m_frameId, UIPLACE_REDRAW_LAYERS);
    }

    // Ticks come before the step's layout pass: the window re-placed for the
    // new preference has its rectangle only from the second tick on.
    void OnTick (void *) override {
        UI_ASSERT_NAMED(m_waitingForClientPosition, "m_waitingForClientPosition");
        if (m_settling) {
            m_settling = false;
            return;
        }
        Align();
    }

    void OnDragState (const FrameNonClientStateMsg & state) {
        const unsigned part = state.clickElement;
        if (part)
            FrameSetFocus(m_frameId);
        if (part == UI_CTL_PLACE_PART_MOVE && (state.flags & UIPLACE_DOUBLE_CLICK)) {
            PrefWindow window = m_created;
            window.flags      = (window.flags & ~PREF_WINDOW_VISIBLE)
                         | (PrefIsWindowVisible(m_prefId) ? PREF_WINDOW_VISIBLE : 0);
            PrefSetWindow(m_prefId, window);
        }
        m_part = part;
        FrameInvalidateLayers(m_frameId, UIPLACE_REDRAW_LAYERS);
    }

private:
    FrameId Target () const { return FrameGetChild(FrameGetParent(m_frameId), m_target); }

    static UiPlaceLayout Layout (FrameId frameId) {
        UiPlaceLayout at;
        FrameGetLayoutInfo(frameId, &at.pos, &at.size, &at.parentSize, nullptr);
        return at;
    }

    static uint32_t Anchor (FrameId target, const UiPlaceLayout & at) {
        return UiPlacementChooseAnchor(at.pos, at.size, at.parentSize,
                                       FrameTestStyles(target, UIPLACE_TARGET_NO_CENTRE) != 0);
    }

    void Wait () {
        m_waitingForClientPosition = true;
        FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
    }

    void Align () {
        const FrameId target = Target();
        if (target) {
            const UiPlaceLayout at = Layout(target);
            if (at.size.x > 0 || at.size.y > 0) {
                FrameSetRectAnchored(m_frameId, at.pos, at.size, Anchor(target, at));
                if (m_waitingForClientPosition) {
                    m_waitingForClientPosition = false;
                    FrameUnregisterMsg(m_frameId, FRAME_MSG_TICK);
                }
                return;
            }
        }
        if (!m_waitingForClientPosition)
            Wait();
    }

    void Store () {
        const FrameId target = Target();
        if (!target)
            return;
        UiPlacementStore(target, m_prefId);
    }

    void DrawOutline (FrameId target, const FrameMsgPaint & paint) {
        // The whole overlay is non-client area: the pointer over it is a
        // tracked element, not the mouse-over state.
        unsigned click = 0, track = 0;
        FrameGetNonClientState(m_frameId, &click, &track);
        const bool focused = FrameHasFocus(m_frameId);
        const bool hovered = track || FrameIsMouseOver(m_frameId);
        const Argb color   = focused ? UIPLACE_COLOR_FOCUS : hovered ? UIPLACE_COLOR_HOVER : UIPLACE_COLOR_IDLE;
        MathVec2 size;
        FrameGetLayoutInfo(target, nullptr, &size, nullptr, nullptr);
        const MathVec2 corner = FrameMapPoint(target, { 0, 0 }, m_frameId);
        const MathRect window = { corner.x, corner.y, corner.x + size.x, corner.y + size.y };
        FrameDrawPatternRect({ m_frameId, &window, color, UIPLACE_SOLID, UIPLACE_OUTLINE_LAYER, nullptr });
        const float dw = paint.width - size.x, dh = paint.height - size.y;
        if (dw * dw + dh * dh > UIPLACE_SIZE_SLACK_SQ)
            FrameDrawPatternRect({ m_frameId, &paint.frameRect, color, UIPLACE_DASHED, UIPLACE_OUTLINE_LAYER, nullptr });
        if (!focused)
            return;
        for (unsigned part = UI_CTL_PLACE_PART_FIRST; part < UIPLACE_PARTS_END; ++part) {
            const MathRect square = UiPlaceHandleRect(part, paint.frameRect);
            FrameDrawPatternRect({ m_frameId, &square, color, UIPLACE_SOLID, UIPLACE_OUTLINE_LAYER, nullptr });
        }
    }

    bool           m_waitingForClientPosition = false;
    bool           m_settling                 = false;
    FrameChildCode m_target                   = 0;
    unsigned       m_part                     = UI_CTL_PLACE_PART_NONE;
    unsigned       m_prefId                   = 0;
    PrefWindow     m_created                  = {};
};

CUiPlace * UiPlace (const FrameMsgHdr & hdr) {
    return static_cast<CUiPlace *>(UiCtlInstance::Ptr(hdr));
}

} // namespace

int UiCtlPlaceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_NC_HIT_TEST: {
            const FrameMsgHitTest & test = *(const FrameMsgHitTest *) msg;
            if (const unsigned part = UiPlaceHitPart(test.point, test.size))
                *test.result = part;
            return 1;
        }
        case FRAME_MSG_FOCUS:
            FrameInvalidate(hdr.frameId);
            break;
        case FRAME_MSG_KEY_DOWN:
            if (UiPlace(hdr)->Nudge(((const FrameKeyMsg *) msg)->key))
                return 1;
            break;
        case FRAME_MSG_NONCLIENT_STATE:
            UiPlace(hdr)->OnDragState(*(const FrameNonClientStateMsg *) msg);
            break;
        case FRAME_MSG_MOVE_END:
        case FRAME_MSG_RESIZE_END:
            UiPlace(hdr)->OnDragEnd();
            break;
    }
    return UiCtlInstanceProc<CUiPlace>(hdr, msg, reply);
}
