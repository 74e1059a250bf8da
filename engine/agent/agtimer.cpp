// The worlds' timer queues: a binary min-heap on (target, key).

#include "engine/agent/agtimer.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"

namespace {

// Past this many expiries at one instant a timer may no longer be put at
// that instant. At the limit the step ends: a burst of agents the server
// made due together, or a timer that never moves on, costs one step at most
// that much work, and the clock waits at that instant with the time it owes.
constexpr unsigned AGENT_TIMER_REPS_WARN  = 3072;
constexpr unsigned AGENT_TIMER_REPS_LIMIT = 0x1000;
constexpr uint32_t AGENT_TIMER_MAX_STEP   = 0x7fffffff;

} // namespace

AgentTimer::~AgentTimer () {
    AgentTimerCancel(this);
}

AgentTimerQueue::~AgentTimerQueue () {
    for (AgentTimer * timer : m_heap)
        timer->queue = nullptr;
}

bool AgentTimerQueue::Before (const AgentTimer * a, const AgentTimer * b) const {
    int32_t diff = (int32_t) (a->target - b->target);
    return diff < 0 || (diff == 0 && a->key < b->key);
}

void AgentTimerQueue::Place (unsigned index, AgentTimer * timer) {
    m_heap[index] = timer;
    timer->index  = index;
}

void AgentTimerQueue::SiftUp (unsigned index) {
    AgentTimer * timer = m_heap[index];
    while (index) {
        unsigned parent = (index - 1) / 2;
        if (!Before(timer, m_heap[parent]))
            break;
        Place(index, m_heap[parent]);
        index = parent;
    }
    Place(index, timer);
}

void AgentTimerQueue::SiftDown (unsigned index) {
    AgentTimer * timer = m_heap[index];
    unsigned     count = m_heap.Count();
    for (;;) {
        unsigned child = index * 2 + 1;
        if (child >= count)
            break;
        if (child + 1 < count && Before(m_heap[child + 1], m_heap[child]))
            ++child;
        if (!Before(m_heap[child], timer))
            break;
        Place(index, m_heap[child]);
        index = child;
    }
    Place(index, timer);
}

int AgentTimerQueue::Insert (AgentTimer * timer) {
    ASSERT(timer && !timer->queue);
    int delay = (int) (timer->target - m_time);
    ASSERT(delay >= 0);
    ASSERT(!m_errorRepsAtTime || delay > 0);
    timer->queue = this;
    m_heap.Add(timer);
    SiftUp(m_heap.Count() - 1);
    return delay;
}

void AgentTimerQueue::RemoveAt (unsigned index) {
    ASSERT(index < m_heap.Count());
    AgentTimer * timer = m_heap[index];
    AgentTimer * last  = m_heap.Pop();
    timer->queue = nullptr;
    if (last == timer)
        return;
    Place(index, last);
    if (index && Before(last, m_heap[(index - 1) / 2]))
        SiftUp(index);
    else
        SiftDown(index);
}

int AgentTimerQueue::Advance (uint32_t elapsedMs) {
    ASSERT((int) elapsedMs >= 0);
    ASSERT(!m_advancing);
    m_advancing = true;
    const uint64_t total = (uint64_t) elapsedMs + m_owedMs;
    uint32_t remaining   = total > AGENT_TIMER_MAX_STEP ? AGENT_TIMER_MAX_STEP : (uint32_t) total;
    unsigned repsAtTime  = 0;
    m_owedMs             = 0;
    bool held            = false;
    for (;;) {
        if (m_deliver)
            m_deliver();
        if (!m_heap.Count())
            break;
        AgentTimer * timer = m_heap[0];
        uint32_t     delay = timer->target - m_time;
        ASSERT((int) delay >= 0);
        if (!delay) {
            if (++repsAtTime >= AGENT_TIMER_REPS_LIMIT) {
                held = true;
                break;
            }
            m_errorRepsAtTime = repsAtTime >= AGENT_TIMER_REPS_WARN;
            timer->OnTimer();
            continue;
        }
        if (delay > remaining)
            break;
        m_time           += delay;
        remaining        -= delay;
        repsAtTime        = 0;
        m_errorRepsAtTime = false;
        timer->OnTimer();
    }
    if (held) {
        if (!m_holding)
            LogPrintf(LOG_ERROR, "Agent timers: %u expiries at %u ms; the rest and %u ms wait for the next step",
                      AGENT_TIMER_REPS_LIMIT - 1, m_time, remaining);
        m_owedMs = remaining;
    }
    else {
        m_time += remaining;
    }
    // The count is the step's own: a timer the server's next message puts at
    // this instant starts the next step's.
    m_errorRepsAtTime = false;
    m_holding         = held;
    int next          = -1;
    if (m_heap.Count()) {
        next = (int) (m_heap[0]->target - m_time);
        ASSERT(next > 0 || held);
    }
    m_advancing = false;
    return next;
}

void AgentTimerQueue::SetTime (uint32_t timeMs) {
    // A shift keeps every relative order, so the heap stays valid.
    uint32_t shift = timeMs - m_time;
    for (AgentTimer * timer : m_heap)
        timer->target += shift;
    m_time   = timeMs;
    m_owedMs = 0;
}

int AgentTimerSchedule (AgentTimer * timer, uint32_t targetMs) {
    ASSERT(timer);
    AgentTimerQueue * queue = timer->queue ? timer->queue : &AgentSyncTimerQueue();
    if (timer->queue)
        queue->RemoveAt(timer->index);
    timer->target = targetMs;
    queue->Insert(timer);
    return 1;
}

void AgentTimerCancel (AgentTimer * timer) {
    ASSERT(timer);
    if (timer->queue)
        timer->queue->RemoveAt(timer->index);
}
