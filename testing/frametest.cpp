#include "testing/frametest.h"
#include "engine/frame/frdrive.h"

#include <cstdio>

namespace {

FrameTestLog * s_active;

std::string Summary (unsigned msgId, const void * msg, FrameTestLog & log) {
    char text[96];
    switch (msgId) {
        case FRAME_MSG_ACTIVATE:
        case FRAME_MSG_ENABLE:
        case FRAME_MSG_FOCUS:
        case FRAME_MSG_MOUSE_HOVER:
        case FRAME_MSG_SHOW:
            snprintf(text, sizeof(text), "=%u", (unsigned) FrameMsgValue(msg));
            return text;
        case FRAME_MSG_CREATE:
            snprintf(text, sizeof(text), " p%llu", (unsigned long long) (uintptr_t) *(void * const *) msg);
            return text;
        case FRAME_MSG_NOTIFY: {
            const FrameNotifyMsg * notify = (const FrameNotifyMsg *) msg;
            snprintf(text, sizeof(text), " n%u", notify->notifyId);
            return text;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg * notify = (const FrameNotifyMsg *) msg;
            snprintf(text, sizeof(text), ":n%u", notify->notifyId);
            return " " + log.NameOf(notify->childId) + text;
        }
        case FRAME_MSG_TIMER: {
            const FrameMsgTimer * timer = (const FrameMsgTimer *) msg;
            snprintf(text, sizeof(text), " c%u e%.1f", timer->code, timer->elapsed);
            return text;
        }
        default:
            return "";
    }
}

int Record (FrameProc self, const char tag[], const FrameMsgHdr & hdr, void * msg, void * reply) {
    FrameTestLog * log = s_active;
    if (!log)
        return FrameDefProc(hdr, msg, reply);
    if (!log->skip.count(hdr.msgId) && (log->only.empty() || log->only.count(hdr.msgId))) {
        std::string entry = hdr.frameId ? log->NameOf(hdr.frameId) : "*";
        if (*tag)
            entry += std::string(".") + tag;
        entry += " " + std::to_string(hdr.msgId) + Summary(hdr.msgId, msg, *log);
        log->entries.push_back(entry);
    }
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        auto base = log->bases.find(self);
        if (base != log->bases.end()) {
            FrameClassBaseQuery * query = (FrameClassBaseQuery *) msg;
            query->baseProc        = base->second.proc;
            query->baseFlags       = base->second.flags;
            query->baseCreateParam = base->second.createParam;
        }
    }
    int result = 0;
    if (log->handler && log->handler(hdr, msg, reply, &result))
        return result;
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

int FrameTestProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return Record(FrameTestProc, "", hdr, msg, reply);
}
int FrameTestProcA (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return Record(FrameTestProcA, "A", hdr, msg, reply);
}
int FrameTestProcB (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return Record(FrameTestProcB, "B", hdr, msg, reply);
}
int FrameTestProcC (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return Record(FrameTestProcC, "C", hdr, msg, reply);
}

FrameTestLog::FrameTestLog () : m_previous(s_active) {
    s_active = this;
}

FrameTestLog::~FrameTestLog () {
    s_active = m_previous;
}

std::string FrameTestLog::NameOf (FrameId frameId) {
    auto name = m_names.find(frameId);
    if (name != m_names.end())
        return name->second;
    if (m_next.empty())
        return "#" + std::to_string(frameId);
    m_names[frameId] = m_next;
    m_next.clear();
    return m_names[frameId];
}

std::string FrameTestLog::Take () {
    std::string text;
    for (const std::string & entry : entries)
        text += (text.empty() ? "" : ", ") + entry;
    entries.clear();
    return text;
}

void FrameTestFixture::SetUp () {
    root = FrameRootCreate();
    log.Name(root, "root");
}

void FrameTestFixture::TearDown () {
    log.handler = nullptr;
    FrameRootDestroy();
    FrameReleasePendingIds();
}

FrameId FrameTestFixture::Make (const std::string & name, FrameId parentId, uint32_t styles, FrameChildCode code,
                                FrameProc proc, void * createParam) {
    log.NameNext(name);
    FrameId id = FrameCreate(parentId, styles, code, proc, createParam, nullptr);
    log.Name(id, name);
    return id;
}
