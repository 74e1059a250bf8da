// Moving, sizing and closing frames by their non-client elements, and titles.

#include "engine/frame/tests/frinputtest.h"
#include "engine/frame/tests/frgeotest.h"
#include "engine/frame/tests/frstringtest.h"

namespace {

// A window at (100, 100) of 200 x 200 whose hit-test answers give a 20-unit
// title bar with a 10-unit close box at its right end, 5-unit left and right
// edges and a 5-unit bottom-left corner.
class FrameNonClient : public FrameInputFixture {
protected:
    void SetUp () override {
        FrameInputFixture::SetUp();
        window = Make("W", { 100, 100 }, { 200, 200 });
        auto base = log.handler;
        log.handler = [this, base](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == FRAME_MSG_NC_HIT_TEST && hdr.frameId == window) {
                auto * hit = (FrameMsgHitTest *) msg;
                const MathVec2 p = hit->point, s = hit->size;
                if (*hit->result) {
                    if (p.y >= s.y - 20)
                        *hit->result = p.x >= s.x - 10 ? FRAME_ELEMENT_CLOSE : FRAME_ELEMENT_CAPTION;
                    else if (p.x < 5 && p.y < 5)
                        *hit->result = FRAME_ELEMENT_SIZE_BOTTOM_LEFT;
                    else if (p.x >= s.x - 5)
                        *hit->result = FRAME_ELEMENT_SIZE_RIGHT;
                    else if (p.x < 5)
                        *hit->result = FRAME_ELEMENT_SIZE_LEFT;
                }
            }
            return base(hdr, msg, reply, result);
        };
        Only({ FRAME_MSG_MOVE_BEGIN, FRAME_MSG_MOVE_END, FRAME_MSG_RESIZE_BEGIN, FRAME_MSG_RESIZE_END });
    }
    MathRect Rect () {
        Step();
        return RelRect(window);
    }
    void Drag (MathVec2 from, MathVec2 to) {
        MoveTo(from);
        Down(0, from);
        MoveTo(to);
        Up(0, to);
    }
    FrameId window = 0;
};


TEST_F(FrameNonClient, ATitleDragMovesOnlyPastFourUnitsAndAnchorsLeftAndTop) {
    Drag({ 150, 290 }, { 152, 292 });
    EXPECT_EQ("", Take()) << "dx² + dy² = 8 moves nothing";
    EXPECT_TRUE(RectIs(Rect(), 100, 100, 300, 300));

    MoveTo({ 150, 290 });
    Down(0, { 150, 290 });
    MoveTo({ 180, 270 });
    EXPECT_TRUE(FrameLookup(window)->state.Test(FRAME_STATE_MOVING));
    Up(0, { 180, 270 });
    EXPECT_EQ("W 56, W 57", Take());
    EXPECT_FALSE(FrameLookup(window)->state.Test(FRAME_STATE_MOVING));
    EXPECT_TRUE(RectIs(Rect(), 130, 80, 330, 280));
    FramePosition position;
    FrameGetPosition(window, &position);
    EXPECT_EQ(FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP, position.anchorFlags);
}

TEST_F(FrameNonClient, CloseHappensOnlyOnReleaseOverTheCloseBox) {
    unsigned click = 0, track = 0;
    MoveTo({ 295, 295 });
    Down(0, { 295, 295 });
    MoveTo({ 200, 200 });
    FrameGetNonClientState(window, &click, &track);
    EXPECT_EQ(FRAME_ELEMENT_CLOSE, click);
    EXPECT_EQ(FRAME_ELEMENT_CLIENT, track) << "the box looks pressed only under the pointer";
    Up(0, { 200, 200 });
    EXPECT_TRUE(FrameIsValid(window));
    FrameGetNonClientState(window, &click, &track);
    EXPECT_EQ(0u, click);

    MoveTo({ 295, 295 });
    Down(0, { 295, 295 });
    MoveTo({ 200, 200 });
    MoveTo({ 296, 295 });
    Up(0, { 296, 295 });
    EXPECT_FALSE(FrameIsValid(window));
}

TEST_F(FrameNonClient, SizingKeepsWithinTenUnitsTheDefaultAndTheMaximum) {
    Drag({ 298, 200 }, { 0, 200 });
    EXPECT_EQ("W 58, W 59", Take());
    EXPECT_TRUE(RectIs(Rect(), 100, 100, 110, 300));

    FrameSetDefaultSize(window, { 50, 0 });
    Drag({ 108, 200 }, { 0, 200 });
    EXPECT_TRUE(RectIs(Rect(), 100, 100, 150, 300)) << "the default size is a lower bound";

    FrameSetMaxSize(window, { 250, 0 });
    Drag({ 148, 200 }, { 600, 200 });
    EXPECT_TRUE(RectIs(Rect(), 100, 100, 350, 300)) << "the maximum an upper bound";

    FrameSetMaxSize(window, { 0, 0 });
    Drag({ 102, 102 }, { 82, 72 });
    EXPECT_TRUE(RectIs(Rect(), 80, 70, 350, 300)) << "the bottom-left corner moves, the top-right stays";
    FramePosition position;
    FrameGetPosition(window, &position);
    EXPECT_EQ(FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP, position.anchorFlags);
}

TEST_F(FrameNonClient, AVetoedCloseLeavesTheFrameTracked) {
    auto base = log.handler;
    log.handler = [base](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.msgId == FRAME_MSG_CLOSE_QUERY)
            *(uint32_t *) reply = 1;
        return base(hdr, msg, reply, result);
    };
    MoveTo({ 295, 295 });
    Click({ 295, 295 });
    EXPECT_TRUE(FrameIsValid(window));
    unsigned click = 0, track = 0;
    FrameGetNonClientState(window, &click, &track);
    EXPECT_EQ(0u, click);
    EXPECT_EQ(FRAME_ELEMENT_CLOSE, track);
}

using FrameTitle = FrameStringFixture;

TEST_F(FrameTitle, ATitleReadsEmptyUntilItIsDecoded) {
    FrameId frame = Make("F");
    EXPECT_STREQ(L"", FrameGetTitle(frame));
    FrameSetTitle(frame, TextEncode(0));
    FrameSetHotkeyText(frame, TextEncode(1));
    EXPECT_STREQ(L"", FrameGetTitle(frame));
    ArriveUntil([frame] { return *FrameGetHotkeyText(frame) != 0; });
    EXPECT_STREQ(L"zero", FrameGetTitle(frame));
    EXPECT_STREQ(L"one", FrameGetHotkeyText(frame));
    FrameSetTextScale(0, 0);
    EXPECT_STREQ(L"zero", FrameGetTitle(frame)) << "decoded again, from the cache at once";
    EXPECT_ASSERT(FrameSetTitle(frame, nullptr), "encodedTitle");
}

} // namespace
