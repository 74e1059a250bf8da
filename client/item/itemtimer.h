#pragma once
// A timer that fires a list of events at times of the agent clock. The
// events are kept by due time; among equal due times the newest fires first.
// Subclasses say what an event does when it is due (Expire) and when it is
// dropped unfired (Cancel).

#include "base/rtl/array.h"
#include "engine/agent/agtimer.h"

#include <cstdint>

class ItemTimer : public AgentTimer {
public:
    ~ItemTimer () override;

    // A delay of 0 expires at once and adds nothing.
    void AddEvent (void * object, unsigned delayMs, uint32_t value);
    // Removes the first event with that object, cancelling it.
    void RemoveEvent (void * object);
    // Cancels every remaining event.
    void CancelAll ();
    unsigned EventCount () const { return m_events.Count(); }

    // The first event is due: it leaves the list, then expires.
    void OnTimer () override;

protected:
    virtual void Expire (void * object, uint32_t value) = 0;
    virtual void Cancel (void *, uint32_t) {}

private:
    struct Event {
        uint32_t due;
        void *   object;
        uint32_t value;
    };
    void Reschedule ();

    TArray<Event> m_events{ 4 };
};
