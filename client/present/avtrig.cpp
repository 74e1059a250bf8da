// The timed triggers: one clock for every view, advanced each frame and set
// back to 0 with each map, and one queue ordered by due time. A due trigger
// calls its view's OnTrigger (nothing when the view is gone) or its
// callback; a trigger cancelled while it fires is freed by its firer.

#include "client/present/avaction.h"

#include <new>

#include "base/rtl/error.h"
#include "base/rtl/pool.h"
#include "client/present/avmgr.h"

namespace IAgentView {

CTrigger::CTrigger () : actions(&ActionChar::triggerLink) {}

CTrigger::~CTrigger () = default;

const TriggerTypeInfo & TriggerInfo (uint32_t type) {
    static constexpr TriggerTypeInfo INFO[TRIGGER_TYPES] = {
        { 1, 0, false },      { 22, 0, true },     { 19, 0, true },      { 22, 0x40, true },
        { 22, 0x100, true },  { 22, 0x200, true }, { 1, 0, true },       { 21, 0, true },
        { 22, 0, true },      { 22, 0, false },    { 22, 0x80, false },  { 22, 0, false },
        { 22, 0, false },     { 22, 0, true },     { 22, 0, true },      { 1, 0, true },
        { 1, 0, true },       { 22, 0, false },    { 18, 0, true },      { 22, 0, true },
        { 22, 0, false },     { 22, 0, true },
    };
    ASSERT(type < TRIGGER_TYPES);
    return INFO[type];
}

} // namespace IAgentView

namespace {

bool DueBefore (const CTrigger & a, const CTrigger & b) {
    return a.dueTime < b.dueTime;
}

double          s_clock;
ObjectPool      s_pool;
TPriQ<CTrigger> s_queue(DueBefore, &CTrigger::queueLink);

CTrigger * Add (uint32_t type, float delay, uint32_t value, uint32_t key) {
    ASSERT(type < IAgentView::TRIGGER_TYPES);
    auto * trigger    = new (PoolAlloc(&s_pool, sizeof(CTrigger), "IAgentView::CTrigger")) CTrigger;
    trigger->dueTime  = (float) (s_clock + delay);
    trigger->type     = type;
    trigger->value    = value;
    trigger->key      = key;
    s_queue.Insert(trigger);
    return trigger;
}

void Free (CTrigger * trigger) {
    trigger->~CTrigger();
    PoolFree(&s_pool, trigger);
}

} // namespace

double AvTriggerClock () {
    return s_clock;
}

CTrigger * AvTriggerAddView (uint32_t type, float delay, uint32_t value, uint32_t key, unsigned agent) {
    CTrigger * trigger = Add(type, delay, value, key);
    trigger->agentId   = agent;
    return trigger;
}

CTrigger * AvTriggerAddCallback (uint32_t type, float delay, uint32_t value, uint32_t key,
                                 IAgentView::FTrigger callback) {
    ASSERT(callback);
    CTrigger * trigger = Add(type, delay, value, key);
    trigger->callback  = callback;
    return trigger;
}

void AvTriggerFire (CTrigger * trigger) {
    trigger->fired = 1;
    if (trigger->agentId) {
        if (CAgentView * view = ManagerFindAgent(trigger->agentId))
            view->OnTrigger(trigger);
    } else if (trigger->callback) {
        trigger->callback(trigger);
    }
    trigger->queueLink.Unlink();
    trigger->listLink.Unlink();
    Free(trigger);
}

void AvTriggerCancel (CTrigger * trigger) {
    trigger->queueLink.Unlink();
    trigger->listLink.Unlink();
    if (!trigger->fired)
        Free(trigger);
}

void AvTriggerUpdate (float seconds) {
    s_clock += seconds;
    while (CTrigger * trigger = s_queue.Root()) {
        if (trigger->dueTime > s_clock)
            break;
        AvTriggerFire(trigger);
    }
}

void AvTriggerReset () {
    s_clock = 0;
}

void AvTriggerDestroyAll () {
    while (CTrigger * trigger = s_queue.Root()) {
        trigger->queueLink.Unlink();
        Free(trigger);
    }
    s_queue.Clear();
    PoolDestroy(&s_pool);
}
