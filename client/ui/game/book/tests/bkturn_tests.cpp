// The page-turning model: the leaf's spring, multi-page turns with their
// sounds, the drag's press and release rules, and the fold of a sheet.

#include "client/ui/game/book/bkturn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

BookTurnModel OpenAt (unsigned page, unsigned pageCount) {
    BookTurnModel model;
    model.m_pageCount = pageCount;
    BookTurnGoToNow(&model, page);
    return model;
}

// Steps until the turn has arrived; the sounds of every step, in order.
std::vector<unsigned> RunTurn (BookTurnModel * model) {
    std::vector<unsigned> sounds;
    for (int tick = 0; tick < 1000 && (model->m_pageFront != model->m_pageTarget || model->back != -1); ++tick)
        if (unsigned sound = BookTurnUpdate(model, 1.0f / 60))
            sounds.push_back(sound);
    return sounds;
}

TEST(BookTurn, LeafFollowsCubicSpringAndSnaps) {
    BookTurnModel model = OpenAt(1, 8);
    model.leaf.smoothTime = 0.15f;
    model.leaf.value      = 400;
    model.leaf.target     = 100;
    model.leaf.velocity   = -50;
    model.grab            = PAGE_ELEMENT_RIGHT;  // dragging: the model does not step pages
    const float dt = 0.05f, omega = 2 / 0.15f, x = omega * dt;
    const float e      = 1 / (1 + x + x * x / 2 + x * x * x / 6);
    const float change = 400 - 100;
    const float temp   = (-50 + omega * change) * dt;
    BookTurnUpdate(&model, dt);
    EXPECT_NEAR(100 + (change + temp) * e, model.leaf.value, 1e-3);
    EXPECT_NEAR((-50 - omega * temp) * e, model.leaf.velocity, 1e-3);
    // Within a pixel of the target the leaf lands on it.
    model.leaf.value    = 100.9f;
    model.leaf.velocity = 0;
    BookTurnUpdate(&model, 0.001f);
    EXPECT_EQ(100.0f, model.leaf.value);
}

TEST(BookTurn, FarTurnJumpsThenTurnsThreePagesSilently) {
    BookTurnModel model = OpenAt(1, 10);
    EXPECT_EQ(BOOK_SOUND_RIFFLE, BookTurnGoToShortcut(&model, 7));
    EXPECT_EQ(4, model.m_pageFront);
    EXPECT_EQ(5, model.back);
    EXPECT_EQ(BOOK_TURN_FORWARD, model.direction);
    std::vector<int> backs;
    for (int tick = 0; tick < 1000 && model.m_pageFront != 7; ++tick) {
        EXPECT_EQ(0u, BookTurnUpdate(&model, 1.0f / 60));
        if (backs.empty() || backs.back() != model.back)
            backs.push_back(model.back);
    }
    EXPECT_EQ(7, model.m_pageFront);
    EXPECT_EQ((std::vector<int>{ 5, 6, 7, -1 }), backs);
}

TEST(BookTurn, NearTurnsPlayThePageSoundAtEachStep) {
    BookTurnModel model = OpenAt(1, 10);
    EXPECT_EQ(BOOK_SOUND_PAGE, BookTurnGoToShortcut(&model, 3));
    EXPECT_EQ(1, model.m_pageFront);
    EXPECT_EQ(std::vector<unsigned>{ BOOK_SOUND_PAGE }, RunTurn(&model));  // the step to the second turn
    EXPECT_EQ(3, model.m_pageFront);
    // Backward the same way, two pages back from 3.
    EXPECT_EQ(BOOK_SOUND_PAGE, BookTurnGoTo(&model, 1));
    EXPECT_EQ(BOOK_TURN_BACKWARD, model.direction);
    EXPECT_EQ(std::vector<unsigned>{ BOOK_SOUND_PAGE }, RunTurn(&model));
    EXPECT_EQ(1, model.m_pageFront);
}

TEST(BookTurn, PressesThatCannotTurnStartNothing) {
    const struct {
        const char * name;
        unsigned     page;
        float        x, y;
        bool         starts;
    } cases[] = {
        { "right half of the last page", 4, 300, 200, false },
        { "right corner of the last page", 4, 500, 10, false },
        { "left half of the contents", 0, 100, 200, false },
        { "outside the spread", 2, 600, 200, false },
        { "right half of a middle page", 2, 300, 200, true },
        { "left corner of a middle page", 2, 10, 440, true },
    };
    for (const auto & c : cases) {
        BookTurnModel model = OpenAt(c.page, 5);
        BookTurnPress(&model, c.x, c.y, 0);
        EXPECT_EQ(c.starts, model.grab != PAGE_ELEMENTS) << c.name;
        EXPECT_EQ(c.starts ? 0.15f : 0.1f, model.leaf.smoothTime) << c.name;
    }
    // While a turn is pending a press is ignored.
    BookTurnModel model = OpenAt(1, 5);
    BookTurnGoTo(&model, 3);
    BookTurnPress(&model, 300, 200, 0);
    EXPECT_EQ((unsigned) PAGE_ELEMENTS, model.grab);
}

TEST(BookTurn, ReleaseCompletesPastTheThresholdsOrOnTheGrabbedCorner) {
    const struct {
        const char * name;
        float        pressX, pressY, releaseX, releaseY;
        unsigned     releaseMs;
        int          targetPage;
        unsigned     sound;
    } cases[] = {
        { "forward half past 332.8", 300, 200, 332.7f, 200, 500, 3, BOOK_SOUND_PAGE },
        { "forward half short of 332.8", 300, 200, 332.9f, 200, 500, 2, BOOK_SOUND_RELEASE },
        { "backward half past 179.2", 100, 200, 179.3f, 200, 500, 1, BOOK_SOUND_PAGE },
        { "backward half short of 179.2", 100, 200, 179.1f, 200, 500, 2, BOOK_SOUND_RELEASE },
        { "corner released on itself", 500, 10, 500, 10, 500, 3, BOOK_SOUND_PAGE },
        { "corner released elsewhere", 500, 10, 400, 200, 500, 2, BOOK_SOUND_RELEASE },
        { "slow completed release", 300, 200, 100, 200, 1000, 3, BOOK_SOUND_RELEASE },
    };
    for (const auto & c : cases) {
        BookTurnModel model = OpenAt(2, 5);
        BookTurnPress(&model, c.pressX, c.pressY, 0);
        BookTurnMove(&model, c.releaseX);
        EXPECT_EQ(c.sound, BookTurnRelease(&model, c.releaseX, c.releaseY, c.releaseMs)) << c.name;
        EXPECT_EQ(c.targetPage, model.m_pageTarget) << c.name;
        EXPECT_EQ((unsigned) PAGE_ELEMENTS, model.grab) << c.name;
        RunTurn(&model);
        EXPECT_EQ(c.targetPage, model.m_pageFront) << c.name;
    }
}

TEST(BookTurn, FoldHidesNarrowHalvesAndFadesStripsAtTheEdges) {
    const struct {
        float    x;
        uint32_t direction;
        bool     halves;
        float    opacity;
    } cases[] = {
        { 256, BOOK_TURN_FORWARD, true, 1 },
        { 495, BOOK_TURN_FORWARD, true, 0 },       // width 8.5 still shows
        { 497, BOOK_TURN_FORWARD, false, 0 },      // width 7.5
        { 428, BOOK_TURN_FORWARD, true, 1 },       // 84 from the right edge: the fade starts
        { 460, BOOK_TURN_FORWARD, true, 0.5f },
        { 52, BOOK_TURN_BACKWARD, true, 0.5f },
        { 84, BOOK_TURN_BACKWARD, true, 1 },
        { 15, BOOK_TURN_BACKWARD, false, 0 },
    };
    for (const auto & c : cases) {
        const BookFold fold = BookFoldGeometry(c.x, false, c.direction);
        EXPECT_EQ(c.halves, fold.showA) << c.x;
        EXPECT_EQ(c.halves, fold.showB) << c.x;
        EXPECT_NEAR(c.opacity, fold.opacity, 1e-4) << c.x;
    }
    const BookFold forward = BookFoldGeometry(100, false, BOOK_TURN_FORWARD);
    EXPECT_EQ(206.0f, forward.width);
    EXPECT_EQ(306.0f, forward.foldX);
    EXPECT_EQ(128.0f, forward.stripWidth);
    EXPECT_TRUE(forward.mirrored && forward.leafIsFirst);
    const BookFold front = BookFoldGeometry(100, true, BOOK_TURN_FORWARD);
    EXPECT_TRUE(front.showA && front.showB && !front.strips);
    EXPECT_FALSE(BookFoldGeometry(100, false, BOOK_TURN_NONE).shown);
}

} // namespace
