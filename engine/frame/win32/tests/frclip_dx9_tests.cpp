// Frames drawn on the real Direct3D 9 device and read back. A row of a
// scrolling frame paints its upper half in one colour and its lower half in
// another; scrolled half out of view, the half left inside shows where it
// stands, and nothing of the row shows beyond what its parents leave: not
// over the frames around, not squeezed into the part left.

#include "engine/frame/tests/frgeotest.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/gr.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grddi.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int      CLIP_WIDTH  = 640;
constexpr int      CLIP_HEIGHT = 480;
constexpr uint32_t CLIP_CLEAR  = 0xFF000000;
constexpr uint32_t CLIP_UPPER  = 0xFF00FF00;
constexpr uint32_t CLIP_LOWER  = 0xFFFF0000;
// Pixels this close to a clip edge may go either way.
constexpr int      CLIP_EDGE   = 2;

// Pixels of the picture: left and top in, right and bottom out.
struct ClipRect {
    int left, top, right, bottom;
};

struct ClipPixels {
    std::vector<uint32_t> argb;  // top row first

    uint32_t At (int x, int y) const { return argb[(size_t) y * CLIP_WIDTH + x] | 0xFF000000; }
};

class FrameClipDx9 : public FrameGeoFixture {
protected:
    void SetUp () override {
        m_prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_prop);
        // The context's clock, which the device's frame reads, as an event
        // context's run would set it.
        TimeUseContextClock();
        TimeRealSet(TIME_EPOCH_2001, 0);
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, CLIP_WIDTH);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, CLIP_HEIGHT);
        ASSERT_EQ(1u, GrDeviceValidate(m_device));
        GrDeviceSetDefault(m_device);
        FrameGeoFixture::SetUp();
        m_upper  = GrMaterialCreateSolid(CLIP_UPPER, 0x3e0, 0);
        m_lower  = GrMaterialCreateSolid(CLIP_LOWER, 0x3e0, 0);
        auto measure = log.handler;
        log.handler = [this, measure](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId != FRAME_MSG_PAINT || hdr.frameId != m_row)
                return measure(hdr, msg, reply, result);
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            const float           half  = paint.height / 2;
            FrameDrawMaterial(m_row, { 0, half, paint.width, paint.height }, m_upper, { 1, 1 }, { 0, 0 }, 4, nullptr);
            FrameDrawMaterial(m_row, { 0, 0, paint.width, half }, m_lower, { 1, 1 }, { 0, 0 }, 4, nullptr);
            *result = 0;
            return true;
        };
    }
    void TearDown () override {
        FrameGeoFixture::TearDown();
        FrameFreeModelCache();
        HandleClose(m_upper);
        HandleClose(m_lower);
        GrDeviceSendCommands(m_device);
        HandleClose(m_device);
        TimeUseOsClock();
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
    }

    // A frame laid out at pos with size (UI units) in its parent.
    FrameId Placed (const std::string & name, MathVec2 pos, MathVec2 size, FrameId parent = 0) {
        const FrameId id = Make(name, parent);
        FrameSetRect(id, pos, size);
        Pass();
        return id;
    }
    // The interface drawn over the clear colour and read back.
    ClipPixels Draw () {
        Pass();
        FrameContentUpdate(0.016f);
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &CLIP_CLEAR);
        FrameCacheRender(0.016f);
        ClipPixels pixels;
        pixels.argb.resize((size_t) CLIP_WIDTH * CLIP_HEIGHT);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { CLIP_WIDTH, CLIP_HEIGHT }, (uint8_t *) pixels.argb.data());
        GrDeviceEndFrame(m_device);
        return pixels;
    }
    // A rect of the screen (UI units, y up) in pixels of the picture
    // (x0, top, x1, bottom).
    static ClipRect Pixels (const MathRect & rect) {
        const MathRect screen = FrameRectScreen();
        const float    sx = CLIP_WIDTH / (screen.x1 - screen.x0), sy = CLIP_HEIGHT / (screen.y1 - screen.y0);
        return { (int) std::lround(rect.x0 * sx), (int) std::lround(CLIP_HEIGHT - rect.y1 * sy),
                 (int) std::lround(rect.x1 * sx), (int) std::lround(CLIP_HEIGHT - rect.y0 * sy) };
    }
    static MathRect Screen (FrameId id) { return FrameGetWindowRect(id); }
    static MathRect Intersect (const MathRect & a, const MathRect & b) {
        return { std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1) };
    }

    // Every pixel of the picture: inside visible (but its edges), the row's
    // upper colour; outside it, the clear colour; a failure names the first
    // pixel that differs.
    static ::testing::AssertionResult OnlyIn (const ClipPixels & pixels, const ClipRect & visible) {
        for (int y = 0; y < CLIP_HEIGHT; ++y)
            for (int x = 0; x < CLIP_WIDTH; ++x) {
                const bool inside = x >= visible.left + CLIP_EDGE && x < visible.right - CLIP_EDGE
                                 && y >= visible.top + CLIP_EDGE && y < visible.bottom - CLIP_EDGE;
                const bool outside = x < visible.left - CLIP_EDGE || x >= visible.right + CLIP_EDGE
                                  || y < visible.top - CLIP_EDGE || y >= visible.bottom + CLIP_EDGE;
                const uint32_t pixel = pixels.At(x, y);
                if ((inside && pixel != CLIP_UPPER) || (outside && pixel != CLIP_CLEAR))
                    return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << std::hex << pixel
                                                         << ", visible: " << std::dec << visible.left << ", "
                                                         << visible.top << " to " << visible.right << ", "
                                                         << visible.bottom;
            }
        return ::testing::AssertionSuccess();
    }

    PropContext * m_prop   = nullptr;
    HGrDevice     m_device = nullptr;
    HGrMaterial   m_upper  = nullptr;
    HGrMaterial   m_lower  = nullptr;
    FrameId       m_row    = 0;
};

// The row's upper half lies in its scrolling parent, its lower half below
// the parent's bottom, or beyond the inner of two nested scrolling frames,
// or beyond the window's edge: only the upper half shows, and only inside.
TEST_F(FrameClipDx9, ARowHalfOutOfItsViewShowsItsVisibleHalfInPlace) {
    const struct {
        const char * name;
        MathRect     outer;      // the outer scrolling frame, on the screen
        MathRect     inner;      // the inner one, in the outer's client area
        MathVec2     rowPos;     // the row, in the inner's client area
    } cases[] = {
        { "half below its parent", { 100, 100, 500, 400 }, { 0, 0, 400, 300 }, { 50, -60 } },
        { "half below the inner of two", { 100, 100, 500, 400 }, { 50, 100, 350, 250 }, { 50, -60 } },
        { "the inner half below the outer", { 100, 100, 500, 400 }, { 50, -100, 350, 200 }, { 50, 40 } },
        { "half below the window", { 100, -100, 500, 300 }, { 0, 0, 400, 400 }, { 50, 40 } },
    };
    const MathVec2 rowSize = { 200, 120 };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.name);
        const FrameId outer = Placed("outer", { c.outer.x0, c.outer.y0 }, { c.outer.x1 - c.outer.x0, c.outer.y1 - c.outer.y0 });
        FrameSetScrollOffset(outer, { 0, 0 });
        const FrameId inner = Placed("inner", { c.inner.x0, c.inner.y0 },
                                     { c.inner.x1 - c.inner.x0, c.inner.y1 - c.inner.y0 }, outer);
        FrameSetScrollOffset(inner, { 0, 0 });
        m_row = Placed("row", c.rowPos, rowSize, inner);

        const ClipPixels pixels = Draw();
        MathRect visible = Intersect(Intersect(Screen(m_row), Screen(inner)), Screen(outer));
        visible          = Intersect(visible, FrameRectScreen());
        const MathRect row = Screen(m_row);
        ASSERT_GT(visible.y1, (row.y0 + row.y1) / 2 + 10) << "the case leaves some of the upper half";
        ASSERT_LE(visible.y0, (row.y0 + row.y1) / 2) << "the case hides all of the lower half";
        EXPECT_TRUE(OnlyIn(pixels, Pixels(visible)));
        FrameDestroy(outer);
        m_row = 0;
    }
}

// Scrolled wholly out of view the row draws nothing; scrolled back half
// in, its visible half shows again, in place.
TEST_F(FrameClipDx9, ARowScrolledOutAndBackShowsItsVisibleHalf) {
    const FrameId list = Placed("list", { 100, 100 }, { 400, 300 });
    m_row = Placed("row", { 50, 100 }, { 200, 120 }, list);
    const MathVec2 halfOut = { 0, -160 };
    for (const MathVec2 & scroll : { halfOut, MathVec2{ 0, -400 }, halfOut }) {
        SCOPED_TRACE(scroll.y);
        FrameSetScrollOffset(list, scroll);
        const ClipPixels pixels = Draw();
        const MathRect   row    = Screen(m_row);
        if (scroll.y == halfOut.y) {
            ASSERT_LT(row.y0, 100) << "half out below the list";
            EXPECT_TRUE(OnlyIn(pixels, Pixels(Intersect(row, Screen(list)))));
        } else {
            EXPECT_TRUE(OnlyIn(pixels, { -CLIP_WIDTH, -CLIP_HEIGHT, -CLIP_WIDTH, -CLIP_HEIGHT })) << "scrolled out";
        }
    }
}

} // namespace
