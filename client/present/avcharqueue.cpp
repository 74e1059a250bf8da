// The action and effect records and the sequence queue shared by every
// character view. A callback waits in the sequence queue as an action of its
// own code, so it runs once every action queued before it, on any view, has
// completed or been released.

#include "client/present/avaction.h"

#include <new>

#include "base/rtl/error.h"
#include "base/rtl/pool.h"

namespace IAgentView {

ActionChar::ActionChar () : effects(&EffectChar::effectLink) {}

} // namespace IAgentView

namespace {

ObjectPool        s_actionPool;
ObjectPool        s_effectPool;
TList<ActionChar> s_sequence(&ActionChar::sequenceLink);

} // namespace

ActionChar * AvActionAlloc (uint32_t code, unsigned agent) {
    ASSERT(code < IAgentView::ACTION_CODES);
    auto * action = new (PoolAlloc(&s_actionPool, sizeof(ActionChar), "IAgentView::ActionChar")) ActionChar;
    action->code    = code;
    action->agentId = agent;
    action->time    = (float) AvTriggerClock();
    return action;
}

void AvActionFree (ActionChar * action) {
    while (EffectChar * effect = action->effects.Head()) {
        effect->effectLink.Unlink();
        effect->action = nullptr;
    }
    action->~ActionChar();
    PoolFree(&s_actionPool, action);
}

EffectChar * AvEffectAlloc (uint32_t code, unsigned agent) {
    auto * effect = new (PoolAlloc(&s_effectPool, sizeof(EffectChar), "IAgentView::EffectChar")) EffectChar;
    effect->code    = code;
    effect->agentId = agent;
    return effect;
}

void AvEffectFree (EffectChar * effect) {
    effect->~EffectChar();
    PoolFree(&s_effectPool, effect);
}

void AvActionPoolDestroy () {
    while (ActionChar * action = s_sequence.Head())
        AvActionFree(action);
    PoolDestroy(&s_actionPool);
    PoolDestroy(&s_effectPool);
}

void AvSequenceAppend (ActionChar * action) {
    s_sequence.LinkTail(action);
}

ActionChar * AvSequenceHead () {
    return s_sequence.Head();
}

void AvSequenceRunCallbacks () {
    while (ActionChar * action = s_sequence.Head()) {
        if (action->code != IAgentView::ACTION_CODE_CALLBACK)
            break;
        action->callback();
        AvActionFree(action);
    }
}

void AvSequenceQueueCallback (FAvCallback callback) {
    ASSERT(callback);
    if (!s_sequence.Head()) {
        callback();
        return;
    }
    ActionChar * action = AvActionAlloc(IAgentView::ACTION_CODE_CALLBACK, 0);
    action->callback    = callback;
    s_sequence.LinkTail(action);
}
