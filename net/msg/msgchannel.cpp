// The registry of channels. Modules register from static initializers, some
// of which run before this file's own: the registry list is made on first
// use and the lock is taken only once it exists.

#include "net/msg/msglocal.h"

#include "base/os/oslock.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

namespace {

TList<MsgChannel> * s_registry;
CritSect            s_lock;
bool                s_lockExists;

struct CRegistryLock {
    CRegistryLock () {
        CritSectInit(&s_lock);
        s_lockExists = true;
    }
    ~CRegistryLock () { MsgChannelReleaseAll(); }
} s_registryLock;

void RegistryEnter () {
    if (s_lockExists)
        CritSectEnter(&s_lock);
}

void RegistryLeave () {
    if (s_lockExists)
        CritSectLeave(&s_lock);
}

// Called with the lock held.
MsgChannel * Find (unsigned protocol, uintptr_t owner) {
    if (!s_registry)
        return nullptr;
    for (MsgChannel * channel = s_registry->Head(); channel; channel = s_registry->Next(channel))
        if (channel->m_protocol == protocol && channel->m_owner == owner)
            return channel;
    return nullptr;
}

MsgChannel * FindOrCreate (unsigned protocol, uintptr_t owner) {
    if (!s_registry)
        s_registry = new (MEM_ALLOC(sizeof(TList<MsgChannel>))) TList<MsgChannel>(&MsgChannel::m_link);
    MsgChannel * channel = Find(protocol, owner);
    if (!channel) {
        channel             = new MsgChannel;
        channel->m_protocol = protocol;
        channel->m_owner    = owner;
        channel->AddRef();
        s_registry->LinkTail(channel);
    }
    return channel;
}

// Grows the table to hold every id of msgs; new entries are empty.
template <class Def>
void Grow (TArray<Def> * table, const Def msgs[], unsigned count) {
    unsigned needed = table->Count();
    for (unsigned i = 0; i < count; ++i) {
        ASSERT(msgs[i].count);
        if (msgs[i].cmds[0] + 1 > needed)
            needed = msgs[i].cmds[0] + 1;
    }
    unsigned old = table->Count();
    if (needed > old) {
        table->SetCount(needed);
        table->ZeroRange(old, needed - old);
    }
}

} // namespace

unsigned MsgChannelMaxFieldBytes (unsigned protocol, uintptr_t owner, bool send) {
    bool small = !(protocol & MSG_PROTOCOL_FLAG_LARGE) && (send ? !owner : owner);
    return small ? MSG_FIELD_BYTES_SMALL : MSG_FIELD_BYTES_LARGE;
}

void MsgChannelRegister (unsigned protocol, uintptr_t owner, const MsgSendDef sendDefs[], unsigned sendCount,
                         const MsgRecvDef recvDefs[], unsigned recvCount) {
    RegistryEnter();
    MsgChannel * channel = FindOrCreate(protocol, owner);
    ASSERT(channel->GetRefCount() == 1);

    if (sendCount) {
        ASSERT(sendDefs);
        Grow(&channel->m_sendMsgs, sendDefs, sendCount);
        unsigned maxFieldBytes = MsgChannelMaxFieldBytes(protocol, owner, true);
        for (unsigned i = 0; i < sendCount; ++i) {
            const MsgSendDef * src = &sendDefs[i];
            MsgSendDef *       dst = &channel->m_sendMsgs[src->cmds[0]];
            ASSERT(!dst->count);
            *dst = *src;
            unsigned bytes = MsgDefCalcMaxBytes(src->cmds, src->count, maxFieldBytes);
            ASSERT(bytes <= MSG_MAX_BUFFER_SIZE);
        }
    }

    if (recvCount) {
        ASSERT(recvDefs);
        Grow(&channel->m_recvMsgs, recvDefs, recvCount);
        unsigned maxFieldBytes = MsgChannelMaxFieldBytes(protocol, owner, false);
        for (unsigned i = 0; i < recvCount; ++i) {
            const MsgRecvDef * src = &recvDefs[i];
            MsgRecvDef *       dst = &channel->m_recvMsgs[src->cmds[0]];
            ASSERT(!dst->count);
            ASSERT(src->dispatch);
            *dst = *src;
            unsigned bytes = MsgDefCalcMaxBytes(src->cmds, src->count, maxFieldBytes);
            ASSERT(bytes <= MSG_MAX_BUFFER_SIZE);
            if (bytes > channel->m_maxRecvBytes)
                channel->m_maxRecvBytes = bytes;
        }
    }
    RegistryLeave();
}

void MsgChannelUnregister (unsigned protocol, uintptr_t owner) {
    RegistryEnter();
    MsgChannel * channel = Find(protocol, owner);
    if (channel) {
        s_registry->Unlink(channel);
        channel->Release();
    }
    RegistryLeave();
}

MsgChannel * MsgChannelAcquire (unsigned protocol, uintptr_t owner, unsigned * maxRecvBytes) {
    ASSERT(maxRecvBytes);
    CritSectEnter(&s_lock);
    MsgChannel * channel = Find(protocol, owner);
    if (channel)
        channel->AddRef();
    *maxRecvBytes = channel ? channel->m_maxRecvBytes : 0;
    CritSectLeave(&s_lock);
    return channel;
}

void MsgChannelRelease (MsgChannel * channel) {
    ASSERT(channel);
    CritSectEnter(&s_lock);
    channel->Release();
    CritSectLeave(&s_lock);
}

const MsgSendDef * MsgChannelGetSendDef (MsgChannel * channel, unsigned messageId) {
    ASSERT(messageId < channel->m_sendMsgs.Count());
    const MsgSendDef * sendMsg = &channel->m_sendMsgs[messageId];
    ASSERT(sendMsg->count);
    return sendMsg;
}

const MsgRecvDef * MsgChannelGetRecvDef (MsgChannel * channel, unsigned messageId) {
    if (messageId >= channel->m_recvMsgs.Count())
        return nullptr;
    const MsgRecvDef * recvMsg = &channel->m_recvMsgs[messageId];
    return recvMsg->count ? recvMsg : nullptr;
}

void MsgChannelReleaseAll () {
    bool lockExists = s_lockExists;
    if (lockExists)
        CritSectEnter(&s_lock);
    if (s_registry) {
        while (MsgChannel * channel = s_registry->Head()) {
            s_registry->Unlink(channel);
            channel->Release();
        }
        s_registry->~TList<MsgChannel>();
        MemFree(s_registry);
        s_registry = nullptr;
    }
    if (lockExists) {
        CritSectLeave(&s_lock);
        s_lockExists = false;
        CritSectDelete(&s_lock);
    }
}
