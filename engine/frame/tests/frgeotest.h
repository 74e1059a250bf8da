#pragma once
// The geometry tests' fixture: a root laid out on a 640 x 480 window (a
// 792 x 594 UI), frames that answer FRAME_MSG_MEASURE with the size a test
// gives them, and the pass run on demand.

#include "testing/frametest.h"
#include "engine/frame/frlocal.h"

#include <map>

class FrameGeoFixture : public FrameTestFixture {
protected:
    void SetUp () override {
        FrameTestFixture::SetUp();
        FrameRectResetUnits();
        FrameRectSetScreenSize(640, 480);
        log.handler = [this](const FrameMsgHdr & hdr, void * msg, void *, int * result) {
            auto found = measured.find(hdr.frameId);
            if (hdr.msgId != FRAME_MSG_MEASURE || found == measured.end())
                return false;
            ++measureCount[hdr.frameId];
            *((FrameMsgMeasure *) msg)->answer = found->second;
            *result = 0;
            return true;
        };
        Pass();
    }
    void TearDown () override {
        FrameTestFixture::TearDown();
        FrameRectResetUnits();
    }

    void Pass () { FrameRectLayoutPass(); }

    // A frame that measures as size.
    FrameId Measured (const std::string & name, MathVec2 size, FrameId parentId = 0, uint32_t styles = 0,
                      FrameChildCode code = 0) {
        FrameId id   = Make(name, parentId, styles, code);
        measured[id] = size;
        return id;
    }

    std::map<FrameId, MathVec2> measured;
    std::map<FrameId, int>      measureCount;
};

// Window rect relative to the parent's client origin, for compact checks.
inline MathRect RelRect (FrameId frameId) {
    MathVec2 pos, size;
    FrameGetLayoutInfo(frameId, &pos, &size, nullptr, nullptr);
    return { pos.x, pos.y, pos.x + size.x, pos.y + size.y };
}

inline ::testing::AssertionResult RectIs (const MathRect & r, float x0, float y0, float x1, float y1) {
    auto near = [](float a, float b) { return a - b < 0.01f && b - a < 0.01f; };
    if (near(r.x0, x0) && near(r.y0, y0) && near(r.x1, x1) && near(r.y1, y1))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rect {" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1
                                         << "}, expected {" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << "}";
}

#define EXPECT_RECT(rect, x0, y0, x1, y1) EXPECT_TRUE(RectIs((rect), (x0), (y0), (x1), (y1)))
