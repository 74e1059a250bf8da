// Turning pages: the leaf follows its target on a spring and a turn of
// several pages steps one page each time the leaf settles.

#include "client/ui/game/book/bkturn.h"

#include "client/ui/controls/uictlinstance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float    BOOK_FORWARD_COMPLETE  = 332.8f;
constexpr float    BOOK_BACKWARD_COMPLETE = 179.2f;
constexpr unsigned BOOK_QUICK_RELEASE_MS  = 1000;
constexpr unsigned BOOK_STEP_SOUND_PAGES  = 3;
constexpr unsigned BOOK_SHORTCUT_TURNS    = 3;
constexpr float    BOOK_TURN_SMOOTH       = 0.1f;
constexpr float    BOOK_DRAG_SMOOTH       = 0.15f;
constexpr float    BOOK_HALF_MIN_WIDTH    = 8;
constexpr float    BOOK_STRIP_WIDTH       = 128;
constexpr float    BOOK_STRIP_FADE        = 64;
constexpr float    BOOK_STRIP_INSET       = 20;

struct PageElementRect {
    float x0, y0, x1, y1;
};
const PageElementRect s_pageElements[PAGE_ELEMENTS] = {
    { 0, 0, 64, 64 },       { 448, 0, 512, 64 },  { 0, 386, 64, 450 },
    { 448, 386, 512, 450 }, { 0, 0, 256, 450 },   { 256, 0, 512, 450 },
};

float BookClampX (float x) {
    return std::clamp(x, 0.0f, BOOK_SPREAD_WIDTH);
}

bool BookIsRightSide (unsigned element) {
    return element == PAGE_ELEMENT_CORNER_TR || element == PAGE_ELEMENT_CORNER_BR || element == PAGE_ELEMENT_RIGHT;
}

void BookTurnJump (BookTurnModel * model, unsigned page) {
    model->flags &= ~BOOK_TURN_FLAG_STEP_SOUND;
    model->leaf.value = model->leaf.target = 0;
    model->leaf.smoothTime = BOOK_TURN_SMOOTH;
    model->m_pageTarget = model->m_pageFront = (int) page;
    model->back      = -1;
    model->direction = BOOK_TURN_NONE;
    model->grab      = PAGE_ELEMENTS;
}

// One page of a pending turn, once the leaf has settled.
unsigned BookTurnStep (BookTurnModel * model) {
    const bool forward = model->m_pageFront < model->m_pageTarget;
    model->m_pageFront += forward ? 1 : -1;
    ASSERT(model->m_pageFront < (int) model->m_pageCount);
    if (model->m_pageFront == model->m_pageTarget) {
        model->back = -1;
        return 0;
    }
    model->leaf.value  = forward ? BOOK_SPREAD_WIDTH : 0;
    model->leaf.target = forward ? 0 : BOOK_SPREAD_WIDTH;
    model->back        = model->m_pageFront + (forward ? 1 : -1);
    return model->flags & BOOK_TURN_FLAG_STEP_SOUND ? BOOK_SOUND_PAGE : 0;
}

} // namespace

unsigned BookTurnUpdate (BookTurnModel * model, float dt) {
    SmoothFloat & leaf = model->leaf;
    if (leaf.value != leaf.target) {
        leaf.Update(dt);
        if (std::fabs(leaf.value - leaf.target) < 1)
            leaf.value = leaf.target;
    }
    if (model->m_pageTarget != model->m_pageFront && model->grab == PAGE_ELEMENTS && leaf.value == leaf.target)
        return BookTurnStep(model);
    return 0;
}

void BookTurnGoToNow (BookTurnModel * model, unsigned page) {
    UI_ASSERT_NAMED(page < model->m_pageCount, "pageIndex < m_pageCount");
    BookTurnJump(model, page);
}

unsigned BookTurnGoTo (BookTurnModel * model, unsigned page) {
    UI_ASSERT_NAMED(page < model->m_pageCount, "pageIndex < m_pageCount");
    const int front = model->m_pageFront;
    if ((int) page == front)
        return 0;
    model->m_pageTarget = (int) page;
    model->grab         = PAGE_ELEMENTS;
    SmoothFloat & leaf    = model->leaf;
    const bool    settled = leaf.value == leaf.target;
    if (front < (int) page) {
        leaf.target = 0;
        if (settled)
            leaf.value = BOOK_SPREAD_WIDTH;
        model->direction = BOOK_TURN_FORWARD;
        model->back      = front + 1;
    }
    else {
        leaf.target = BOOK_SPREAD_WIDTH;
        if (settled)
            leaf.value = 0;
        model->direction = BOOK_TURN_BACKWARD;
        model->back      = front - 1;
    }
    leaf.smoothTime = BOOK_TURN_SMOOTH;
    model->flags &= ~BOOK_TURN_FLAG_STEP_SOUND;
    if ((unsigned) std::abs((int) page - front) < BOOK_STEP_SOUND_PAGES) {
        model->flags |= BOOK_TURN_FLAG_STEP_SOUND;
        return BOOK_SOUND_PAGE;
    }
    return BOOK_SOUND_RIFFLE;
}

unsigned BookTurnGoToShortcut (BookTurnModel * model, unsigned page) {
    UI_ASSERT_NAMED(page < model->m_pageCount, "pageIndex < m_pageCount");
    const int front = model->m_pageFront;
    if ((int) page - front > (int) BOOK_SHORTCUT_TURNS)
        BookTurnJump(model, page - BOOK_SHORTCUT_TURNS);
    else if (front - (int) page > (int) BOOK_SHORTCUT_TURNS)
        BookTurnJump(model, page + BOOK_SHORTCUT_TURNS);
    return BookTurnGoTo(model, page);
}

unsigned BookTurnHitTest (float x, float y) {
    unsigned element = 0;
    for (; element < PAGE_ELEMENTS; ++element) {
        const PageElementRect & r = s_pageElements[element];
        if (r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1)
            break;
    }
    UI_ASSERT_NAMED(element <= PAGE_ELEMENTS, "pageElement <= PAGE_ELEMENTS");
    return element;
}

void BookTurnPress (BookTurnModel * model, float x, float y, unsigned timeMs) {
    if (model->m_pageTarget != model->m_pageFront)
        return;
    const unsigned element = BookTurnHitTest(x, y);
    if (element == PAGE_ELEMENTS)
        return;
    const uint32_t side = BookIsRightSide(element) ? BOOK_TURN_FORWARD : BOOK_TURN_BACKWARD;
    if (side == BOOK_TURN_FORWARD) {
        if (model->m_pageFront + 1 >= (int) model->m_pageCount)
            return;
        model->leaf.value = BOOK_SPREAD_WIDTH;
        model->back       = model->m_pageFront + 1;
    }
    else {
        if (model->m_pageFront <= 0)
            return;
        model->leaf.value = 0;
        model->back       = model->m_pageFront - 1;
    }
    model->leaf.smoothTime = BOOK_DRAG_SMOOTH;
    model->leaf.target     = BookClampX(x);
    model->direction       = side;
    model->grab            = element;
    model->pressX          = x;
    model->pressY          = y;
    model->pressTime       = timeMs;
}

void BookTurnMove (BookTurnModel * model, float x) {
    if (model->grab != PAGE_ELEMENTS)
        model->leaf.target = BookClampX(x);
}

unsigned BookTurnRelease (BookTurnModel * model, float x, float y, unsigned timeMs) {
    if (model->grab == PAGE_ELEMENTS)
        return 0;
    unsigned element = BookTurnHitTest(x, y);
    if (element == PAGE_ELEMENTS)
        element = x < BOOK_HALF_WIDTH ? PAGE_ELEMENT_LEFT : PAGE_ELEMENT_RIGHT;
    const bool corner   = model->grab < PAGE_ELEMENT_LEFT;
    const bool complete = (corner && element == model->grab) ||
                          (model->direction == BOOK_TURN_BACKWARD && x > BOOK_BACKWARD_COMPLETE) ||
                          (model->direction == BOOK_TURN_FORWARD && x < BOOK_FORWARD_COMPLETE);
    const bool backward = model->direction == BOOK_TURN_BACKWARD;
    if (complete) {
        model->m_pageTarget = model->m_pageFront + (backward ? -1 : 1);
        model->leaf.target  = backward ? BOOK_SPREAD_WIDTH : 0;
    }
    else {
        model->m_pageTarget = model->m_pageFront;
        model->leaf.target  = backward ? 0 : BOOK_SPREAD_WIDTH;
    }
    UI_ASSERT_NAMED(model->m_pageTarget < (int) model->m_pageCount, "m_pageTarget < m_pageCount");
    model->grab = PAGE_ELEMENTS;
    return complete && timeMs - model->pressTime < BOOK_QUICK_RELEASE_MS ? BOOK_SOUND_PAGE : BOOK_SOUND_RELEASE;
}

BookFold BookFoldGeometry (float x, bool isFront, uint32_t direction) {
    BookFold fold{};
    if (isFront) {
        fold = { true, true, true, 0, BOOK_HALF_WIDTH, BOOK_HALF_WIDTH, 0 };
        fold.opacity = 1;
        return fold;
    }
    if (direction == BOOK_TURN_FORWARD) {
        fold.width       = (BOOK_SPREAD_WIDTH - x) / 2;
        fold.posA        = x;
        fold.foldX       = x + fold.width;
        fold.leafIsFirst = true;
        fold.mirrored    = true;
    }
    else if (direction == BOOK_TURN_BACKWARD) {
        fold.width = x / 2;
        fold.foldX = fold.width;
    }
    else
        return fold;
    fold.shown   = true;
    fold.scrollB = fold.width - BOOK_HALF_WIDTH;
    fold.showA = fold.showB = fold.width > BOOK_HALF_MIN_WIDTH;
    fold.strips  = true;
    float opacity = 1;
    if (x + BOOK_STRIP_INSET > BOOK_SPREAD_WIDTH - BOOK_STRIP_FADE)
        opacity = (BOOK_SPREAD_WIDTH - (x + BOOK_STRIP_INSET)) / BOOK_STRIP_FADE;
    else if (x - BOOK_STRIP_INSET < BOOK_STRIP_FADE)
        opacity = (x - BOOK_STRIP_INSET) / BOOK_STRIP_FADE;
    fold.opacity    = std::clamp(opacity, 0.0f, 1.0f);
    fold.stripWidth = std::min(fold.width, BOOK_STRIP_WIDTH);
    return fold;
}
