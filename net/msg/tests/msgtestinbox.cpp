#include "net/msg/tests/msgtestsock.h"

#include <chrono>

CMsgTestInbox::~CMsgTestInbox () {
    for (MsgTestHandoff & handoff : m_queue)
        MsgTestClose(handoff.sock);
}

void CMsgTestInbox::Push (MsgTestHandoff handoff) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(handoff));
    }
    m_changed.notify_all();
}

MsgTestHandoff CMsgTestInbox::Pop (unsigned ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_queue.empty(); }))
        return {};
    MsgTestHandoff handoff = std::move(m_queue.front());
    m_queue.pop_front();
    return handoff;
}

MsgTestHandoff MsgTestNextConnection (MsgTestSocket * listener, CMsgTestInbox & inbox, unsigned ms) {
    if (!listener)
        return inbox.Pop(ms);
    MsgTestHandoff handoff;
    handoff.sock = MsgTestAccept(listener, ms);
    return handoff;
}
