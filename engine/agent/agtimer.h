#pragma once
// Timed objects of the agent system. Each world has one timer queue, and its
// clock moves only through the queue, so every timer runs at exactly its own
// time: timers due at one instant run in ascending key order. Times are u32
// ms of the world's clock, compared by signed difference across the wrap.

#include <cstdint>

#include "base/rtl/array.h"

class AgentTimerQueue;

struct AgentTimer {
    AgentTimer () = default;
    AgentTimer (const AgentTimer &) = delete;
    AgentTimer & operator= (const AgentTimer &) = delete;
    // A destroyed timer leaves its queue.
    virtual ~AgentTimer ();
    // The target has been reached. On return the timer must have a later
    // target or be out of the queue, or it runs again at the same instant.
    virtual void OnTimer () {}

    bool     IsLinked () const { return queue != nullptr; }
    uint32_t GetTargetMs () const { return target; }

    AgentTimerQueue * queue  = nullptr;
    unsigned          index  = 0;  // position in the queue's heap
    uint32_t          target = 0;
    uint32_t          key    = 0;  // tie-break between equal targets
};

class AgentTimerQueue {
public:
    AgentTimerQueue () = default;
    AgentTimerQueue (const AgentTimerQueue &) = delete;
    AgentTimerQueue & operator= (const AgentTimerQueue &) = delete;
    ~AgentTimerQueue ();

    uint32_t GetTime () const { return m_time; }
    // Returns the timer's delay, target - clock.
    int  Insert (AgentTimer * timer);
    void RemoveAt (unsigned index);
    // Runs every timer that falls due within elapsedMs, each at its own time,
    // delivering notifications before each. A step runs a bounded number of
    // timers at one instant: past it the clock waits there, and the rest of
    // the timers and of the time come with the next steps. Returns ms until
    // the next timer (0 while timers wait at this instant), or -1 when none
    // waits.
    int  Advance (uint32_t elapsedMs);
    // Moves the clock; every waiting timer keeps its remaining delay, and
    // time owed by a held step is forgotten.
    void SetTime (uint32_t timeMs);
    // Called before every expiry and at every advance (the world's
    // notification delivery); may be null.
    void SetDeliver (void (* deliver) ()) { m_deliver = deliver; }

private:
    bool Before (const AgentTimer * a, const AgentTimer * b) const;
    void Place (unsigned index, AgentTimer * timer);
    void SiftUp (unsigned index);
    void SiftDown (unsigned index);

    TArray<AgentTimer *> m_heap;
    uint32_t             m_time            = 0;
    bool                 m_advancing       = false;
    bool                 m_errorRepsAtTime = false;
    bool                 m_holding         = false;  // the last step ended at the limit
    uint32_t             m_owedMs          = 0;      // time a held step still has to run
    void              (* m_deliver) ()     = nullptr;
};

// The sync world's queue, whose clock is AgentGetSyncTimeMs.
AgentTimerQueue & AgentSyncTimerQueue ();

// Sets the timer's target: an unlinked timer joins the sync world's queue, a
// linked one is placed again in its own. The target must not be in the past.
int  AgentTimerSchedule (AgentTimer * timer, uint32_t targetMs);
// Takes the timer out of its queue, if it is in one.
void AgentTimerCancel (AgentTimer * timer);
// True when time a comes before time b on the wrapping clock.
inline bool AgentTimeBefore (uint32_t a, uint32_t b) {
    return (int32_t) (a - b) < 0;
}
