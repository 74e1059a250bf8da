#pragma once
// The UI started as the program starts it: UiInitialize and UiCreateRoot in
// the create handler of a real application context, stepped by the event
// layer's manual scheduler, with a start-up record built here; the context's
// end, with UiDestroy in its shut-down handler, by Stop or at tear-down.

#include "client/main/main.h"
#include "client/param/param_local.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/ui.h"
#include "engine/event/event.h"
#include "engine/event/evtlocal.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <cstring>
#include <vector>

inline bool s_uiRunStarted;

// As the program's shut-down handler, whether the start succeeded or not.
inline void UiRunOnShutdown (const EventRecord *, const void *) {
    UiDestroy();
}

inline void UiRunOnCreate (const EventRecord *, const void * data) {
    EventHandlerRegister(EVENT_SHUTDOWN, UiRunOnShutdown, 0);
    s_uiRunStarted = UiInitialize(nullptr, (const uint8_t *) data + sizeof(EventCreateData));
    if (s_uiRunStarted)
        UiCreateRoot();
}

inline void UiRunPut (std::vector<uint8_t> & record, unsigned offset, const wchar_t text[]) {
    for (unsigned i = 0; text[i]; ++i) {
        record[offset + 2 * i]     = (uint8_t) text[i];
        record[offset + 2 * i + 1] = (uint8_t) (text[i] >> 8);
    }
}

inline void UiRunPut (std::vector<uint8_t> & record, unsigned offset, uint32_t value) {
    std::memcpy(&record[offset], &value, sizeof(value));
}

template <const char * ARCHIVE_NAME>
class UiRunFixture : public UiPrefTest<ARCHIVE_NAME, ::testing::Test> {
protected:
    void SetUp () override {
        UiPrefTest<ARCHIVE_NAME, ::testing::Test>::SetUp();
        ParamParseText(L"");
        EvtSchedulerSetManual(true);
        EvtSchedulerReset();
    }
    void Start (const std::vector<uint8_t> & record) {
        m_start   = TimeGetOsMs() + 1000;
        m_context = EventContextCreate(UiRunOnCreate, STARTUP_INFO_BYTES, record.data(), nullptr);
        ASSERT_TRUE(m_context);
        EvtSchedulerRun(m_start, 1);
    }
    // The context's end, and with it UiDestroy, unless it has ended already;
    // the scheduler is ready for the next start.
    void Stop () {
        EventSetFrameRate(0);
        if (EvtContextCount())
            EventQuit();
        for (unsigned run = 1; EvtContextCount() && run < 100; ++run)
            EvtSchedulerRun(TimeGetOsMs() + 16 * run, 1);
        m_context = nullptr;
        ASSERT_EQ(0u, EvtContextCount());
        EvtSchedulerReset();
    }
    void TearDown () override {
        if (m_context)
            Stop();
        EvtSchedulerSetManual(false);
    }
    template <class Call>
    void In (Call call) {
        PropContextSet(m_context->prop);
        call();
        PropContextSet(nullptr);
    }

    EventContext * m_context = nullptr;
    unsigned       m_start   = 0;
};
