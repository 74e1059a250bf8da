// The notification queue: what happens to agents reaches their owners here,
// and removed agents are deleted once their owner has heard of it.

#include "engine/agent/agcontext.h"

#include "base/rtl/error.h"
#include "engine/agent/agagent.h"

void AgentNotifyQueue::Register (unsigned agent, FAgentNotify func, void * userData) {
    ASSERT(agent);
    ASSERT(func);
    if (m_entries.Count() <= agent) {
        unsigned count = m_entries.Count();
        m_entries.SetCount(agent + 1);
        for (unsigned index = count; index < m_entries.Count(); ++index)
            m_entries[index] = {};
    }
    m_entries[agent] = { func, userData };
}

void AgentNotifyQueue::Clear (unsigned agent) {
    if (agent < m_entries.Count())
        m_entries[agent] = {};
}

const AgentNotifyQueue::Entry * AgentNotifyQueue::Find (unsigned agent) const {
    return agent < m_entries.Count() ? &m_entries[agent] : nullptr;
}

void AgentNotifyQueue::Append (FAgentNotify func, const AgentNotify & notify) {
    ASSERT(func);
    m_buffers[m_write].Add({ func, notify });
}

bool AgentNotifyQueue::IsEmpty () const {
    return !m_buffers[0].Count() && !m_buffers[1].Count();
}

void AgentNotifyQueue::Deliver () {
    // An owner that makes the queue deliver again is answered by the running
    // delivery, which walks the buffer that a nested one would empty.
    if (m_delivering)
        return;
    m_delivering = true;
    for (unsigned round = 0; round < 2; ++round) {
        TArray<Record> & buffer = m_buffers[m_write ^ 1];
        for (unsigned index = 0; index < buffer.Count(); ++index) {
            const Record record = buffer[index];
            record.func(record.notify);
            if (record.notify.kind == AGENT_NOTIFY_REMOVED)
                AgentDeleteTwins(record.notify.agent);
        }
        buffer.SetCount(0);
        if (!m_buffers[m_write].Count())
            break;
        m_write ^= 1;
    }
    m_delivering = false;
}

void AgentNotifyPost (unsigned kind, unsigned agent, unsigned otherAgent, uint32_t value) {
    ASSERT(agent);
    Agent & twin = AgentGet(WORLD_SYNC, agent);
    Agent * other = otherAgent ? AgentFind(WORLD_SYNC, otherAgent) : nullptr;
    if ((twin.m_flags & INTERNAL_FLAG_DESTROYING) || (other && (other->m_flags & INTERNAL_FLAG_DESTROYING)))
        return;
    AgentNotifyQueue & queue = AgentContextGet().notifyQueue;
    const AgentNotifyQueue::Entry * entry = queue.Find(agent);
    ASSERT(entry && entry->func);
    const AgentNotifyQueue::Entry * otherEntry = other ? queue.Find(otherAgent) : nullptr;
    AgentNotify notify = {};
    notify.kind          = kind;
    notify.agent         = agent;
    notify.agentDef      = twin.m_agentDef;
    notify.userData      = entry->userData;
    notify.otherAgent    = other ? otherAgent : 0;
    notify.otherDef      = other ? other->m_agentDef : 0;
    notify.otherUserData = otherEntry ? otherEntry->userData : nullptr;
    notify.value         = value;
    queue.Append(entry->func, notify);
}

void AgentNotifyDeliver () {
    AgentContextGet().notifyQueue.Deliver();
}
