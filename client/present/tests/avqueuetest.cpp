#include "client/present/tests/avqueuetest.h"

#include <algorithm>
#include <bit>

#include "client/present/av.h"
#include "client/present/avchar.h"
#include "client/present/avcharview.h"

std::string AvQueueWord (float value) {
    return std::to_string(std::bit_cast<uint32_t>(value));
}

static std::string AvQueueDescribe (const char kind[], unsigned agent, uint32_t code, const uint32_t (&values)[6]) {
    unsigned count = 6;
    while (count && !values[count - 1])
        --count;
    std::string text = std::to_string(agent) + ": " + kind + " " + std::to_string(code) + " (";
    for (unsigned i = 0; i < count; ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return text + ")";
}

std::vector<std::string> AvQueueTake () {
    std::vector<std::string> lines;
    std::vector<CCharView *> views;
    for (CAgentView * view = AvManagerGet().charList.Head(); view; view = AvManagerGet().charList.Next(view))
        views.push_back(static_cast<CCharView *>(view));
    std::sort(views.begin(), views.end(), [](CCharView * a, CCharView * b) { return a->m_agentId < b->m_agentId; });
    if (AvCharPlaceholder())
        views.push_back(AvCharPlaceholder());
    for (CCharView * view : views) {
        for (TList<ActionChar> * queue : { &view->m_actionQueue, &view->m_actionSidelineQueue }) {
            while (ActionChar * action = queue->Head()) {
                lines.push_back(AvQueueDescribe("action", action->agentId, action->code, action->values));
                AvActionFree(action);
            }
        }
        while (EffectChar * effect = view->m_effectQueue.Head()) {
            lines.push_back(AvQueueDescribe("effect", view->m_agentId, effect->code, effect->values));
            AvEffectFree(effect);
        }
    }
    AvSequenceRunCallbacks();
    return lines;
}

void AvQueueHold (unsigned agent) {
    if (!AvFindCharView(agent))
        AvCreateCharView(agent, 0);
    AvCharAction1(agent);
}
