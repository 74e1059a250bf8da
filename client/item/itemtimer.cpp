// Event lists on the agent clock.

#include "client/item/itemtimer.h"

#include "base/rtl/error.h"
#include "engine/agent/agdef.h"

ItemTimer::~ItemTimer () {
    AgentTimerCancel(this);
}

void ItemTimer::Reschedule () {
    if (m_events.Count())
        AgentTimerSchedule(this, m_events[0].due);
    else
        AgentTimerCancel(this);
}

void ItemTimer::AddEvent (void * object, unsigned delayMs, uint32_t value) {
    if (!delayMs) {
        Expire(object, value);
        return;
    }
    uint32_t due   = AgentGetSyncTimeMs() + delayMs;
    unsigned index = 0;
    while (index < m_events.Count() && AgentTimeBefore(m_events[index].due, due))
        ++index;
    m_events.Insert(index, { due, object, value });
    if (!index)
        AgentTimerSchedule(this, due);
}

void ItemTimer::RemoveEvent (void * object) {
    for (unsigned i = 0; i < m_events.Count(); ++i)
        if (m_events[i].object == object) {
            Event event = m_events[i];
            m_events.DeleteOrdered(i);
            Cancel(event.object, event.value);
            if (!i)
                Reschedule();
            return;
        }
}

void ItemTimer::CancelAll () {
    while (m_events.Count()) {
        Event event = m_events[0];
        m_events.DeleteOrdered(0);
        Cancel(event.object, event.value);
    }
    AgentTimerCancel(this);
}

void ItemTimer::OnTimer () {
    ASSERT(m_events.Count());
    Event event = m_events[0];
    m_events.DeleteOrdered(0);
    Reschedule();
    // Expire may destroy this timer: nothing touches it afterwards.
    Expire(event.object, event.value);
}
