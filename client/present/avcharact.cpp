// The character view's queued actions and effects: queueing, completion, the
// sideline where an action waits for its trigger, and the context that ties
// the effects of one server message burst to the action they belong to.

#include "client/present/avcharview.h"
#include "client/present/avcharghost.h"

#include <cmath>

#include "base/rtl/error.h"

namespace {

// The code and agent of the last action that opened a context (agent 0: none).
uint32_t s_contextCode;
unsigned s_contextAgent;
// Set by action 24 for the next cast (action 25) in place of its skill's time.
float    s_activationOverride = INFINITY;

} // namespace

void AvActionContextSet (uint32_t code, unsigned agent) {
    s_contextCode  = code;
    s_contextAgent = agent;
}

void AvActionSetActivationOverride (float seconds) {
    s_activationOverride = seconds;
}

float AvActionTakeActivationOverride () {
    const float seconds  = s_activationOverride;
    s_activationOverride = INFINITY;
    return seconds;
}

namespace IAgentView {

void CCharData::CompleteAction (ActionChar * action) {
    AvActionFree(action);
    AvSequenceRunCallbacks();
}

void CCharData::SidelineAction (ActionChar * action, bool release) {
    ASSERT(action->queueLink.IsLinked());
    m_actionSidelineQueue.LinkTail(action);
    if (!release)
        return;
    ASSERT(action->sequenceLink.IsLinked());
    action->sequenceLink.Unlink();
    AvSequenceRunCallbacks();
}

// Work still queued when the view goes is dropped unshown; the callbacks it
// held back run.
void CCharData::DiscardQueuedWork () {
    while (CTrigger * trigger = m_triggerList.Head())
        AvTriggerCancel(trigger);
    for (TList<ActionChar> * queue : { &m_actionQueue, &m_actionSidelineQueue }) {
        while (ActionChar * action = queue->Head())
            AvActionFree(action);
    }
    while (EffectChar * effect = m_effectQueue.Head())
        AvEffectFree(effect);
    AvSequenceRunCallbacks();
    AvCharDropPendingGhosts(m_agentId);
}

} // namespace IAgentView

IAgentView::ActionChar * AvCharQueueAction (CCharView * view, uint32_t code) {
    IAgentView::ActionChar * action = AvActionAlloc(code, view->m_agentId);
    view->m_actionQueue.LinkTail(action);
    AvSequenceAppend(action);
    return action;
}

IAgentView::EffectChar * AvCharQueueEffect (CCharView * view, uint32_t code) {
    IAgentView::EffectChar * effect = AvEffectAlloc(code, view->m_agentId);
    view->m_effectQueue.LinkTail(effect);
    if (!s_contextAgent)
        return effect;
    CCharView * context = AvFindCharView(s_contextAgent);
    if (!context)
        return effect;
    // The newest action of the context's kind is the one the effect shows with.
    for (IAgentView::ActionChar * action = context->m_actionQueue.Tail(); action; action = context->m_actionQueue.Prev(action)) {
        if (action->code == s_contextCode) {
            effect->action = action;
            action->effects.LinkTail(effect);
            break;
        }
    }
    return effect;
}

