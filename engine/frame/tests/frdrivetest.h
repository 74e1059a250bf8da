#pragma once
// What the drive tests share: the device their event context's creation
// hands to FrameInit, and a fixture that runs the frame system in a real
// event context, stepped by the event layer's manual scheduler, on a
// 640 x 480 window. Records reach the context through the event layer's
// delivery, and so through its input bridge; time comes from them alone.

#include "testing/qvtest.h"
#include "engine/event/event.h"
#include "engine/event/evtinput.h"
#include "engine/event/evtlocal.h"
#include "engine/frame/frdrive.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/tests/grddirec.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

inline HGrDevice s_frameTestDevice;

inline void FrameTestInitOnCreate (const EventRecord *, const void *) {
    FrameInit(s_frameTestDevice);
}

class FrameDriveFixture : public ::testing::Test {
protected:
    // The adapter's capability word (0x40: a hardware cursor).
    void StartContext (uint32_t adapterCaps = 0x40) {
        ASSERT_EQ(EvtContextCount(), 0u);
        EvtSchedulerSetManual(true);
        EvtSchedulerReset();
        DdiRecReset();
        DdiRecSetAdapterCaps(adapterCaps);
        s_frameTestDevice = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(s_frameTestDevice);
        m_start   = TimeGetOsMs() + 1000;
        m_context = EventContextCreate(FrameTestInitOnCreate, 0, nullptr, nullptr);
        ASSERT_TRUE(m_context);
        EvtSchedulerRun(m_start, 1);
        Resize(640, 480);
    }
    void StopContext () {
        Resize(0, 0);  // the input state outlives the context
        FrameShutdown();
        FrameReleasePendingIds();
        EventSetFrameRate(0);
        EventQuit();
        // The quit is due at the real clock's now, which a slow test (a few
        // child checks under load) carries past the test's own clock.
        const unsigned now  = TimeGetOsMs();
        const unsigned base = (int) (now - m_start) > 0 ? now : m_start;
        for (unsigned run = 1; EvtContextCount() && run < 100; ++run)
            EvtSchedulerRun(base + 16 * run, 1);
        EXPECT_EQ(0u, EvtContextCount());
        EvtSchedulerReset();
        EvtSchedulerSetManual(false);
        HandleClose(s_frameTestDevice);
        s_frameTestDevice = nullptr;
    }

    void Deliver (unsigned id, const void * data, unsigned bytes) {
        PropContextSet(m_context->prop);
        EventFrameStats stats = {};
        EvtDeliver(m_context, EVENT_FLAG_LIVE, id, bytes, data, id == EVENT_RENDER ? &stats : nullptr);
        PropContextSet(nullptr);
    }
    void Resize (int width, int height) {
        EventPointData size = { width, height };
        Deliver(EVENT_RESIZE, &size, sizeof(size));
    }
    void Step (unsigned ms = 16) {
        Deliver(EVENT_UPDATE, &ms, sizeof(ms));
        Deliver(EVENT_RENDER, &ms, sizeof(ms));
    }

    EventContext * m_context = nullptr;
    unsigned       m_start   = 0;
};
