// Items on the ground: the agent definition of item agents, which links an
// agent to its item record and makes its view, and the timed assignment of a
// dropped item to a player.

#include "client/item/itcli_local.h"

#include "base/rtl/log.h"
#include "client/item/itemtimer.h"
#include "client/present/av.h"
#include "engine/agent/agdef.h"

class ItemCliTimer : public ItemTimer {
public:
    explicit ItemCliTimer (uint32_t itemId) : itemId(itemId) {}

    uint32_t itemId;
    uint16_t viewState = 0;

protected:
    void Expire (void * object, uint32_t value) override;
};

namespace {

struct ItAgentRecord {
    uint32_t agentId;
    uint32_t itemId;
};

TArray<ItemCliTimer *> & ItTimers () {
    return ItemCliGetContext()->timers;
}

ItemCliTimer * ItTimerFind (uint32_t itemId) {
    for (ItemCliTimer * timer : ItTimers())
        if (timer->itemId == itemId)
            return timer;
    return nullptr;
}

void ItTimerDestroy (ItemCliTimer * timer) {
    TArray<ItemCliTimer *> & timers = ItTimers();
    for (unsigned i = 0; i < timers.Count(); ++i)
        if (timers[i] == timer) {
            timers.DeleteUnordered(i);
            break;
        }
    timer->CancelAll();
    delete timer;
}

} // namespace

void ItemCliTimer::Expire (void * object, uint32_t) {
    ItCItem * item = ItItemFind(itemId);
    if (!item || !item->IsAssigned()) {
        LogPrintf(LOG_ERROR, "Assignment of item %u ended without the item\n", itemId);
        return;
    }
    if (item->agentId)
        AvItemViewSetState(item->agentId, 0);
    item->internalFlags &= ~ITEM_FLAG_INTERNAL_ASSIGNED;
    RemoveEvent(object);
    if (ItTimerFind(itemId) == this)
        ItTimerDestroy(this);
}

namespace {

void ItOnAgentNotify (const AgentNotify & notify) {
    ItAgentRecord * record = (ItAgentRecord *) notify.userData;
    switch (notify.kind) {
        case AGENT_NOTIFY_CREATED: {
            record->agentId = notify.agent;
            ItCItem * item  = ItItemFind(record->itemId);
            if (!item) {
                LogPrintf(LOG_ERROR, "Item agent %u: unknown item %u\n", record->agentId, record->itemId);
                return;
            }
            item->agentId = record->agentId;
            AvCreateItemView(record->agentId, item->itemId);
            if (item->IsAssigned())
                if (ItemCliTimer * timer = ItTimerFind(item->itemId))
                    AvItemViewSetState(record->agentId, timer->viewState);
            break;
        }
        case AGENT_NOTIFY_REMOVED: {
            if (ItCItem * item = ItItemFind(record->itemId))
                if (item->agentId == record->agentId)
                    item->agentId = 0;
            AvItemViewDestroy(record->agentId);
            delete record;
            break;
        }
        default: break;
    }
}

void ItOnAgentCreate (unsigned, uint32_t itemId, FAgentNotify * notifyProc, void ** userData) {
    *userData   = new ItAgentRecord{ 0, itemId };
    *notifyProc = ItOnAgentNotify;
}

} // namespace

void ItAgentDefRegister () {
    AgentDefRegister(QV_AGENTDEF_ITEM, ItOnAgentCreate);
}

void ItemCliAssign (unsigned ms, unsigned viewState, unsigned itemId) {
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    ItItemUnassign(item);
    item->internalFlags |= ITEM_FLAG_INTERNAL_ASSIGNED;
    ItemCliTimer * timer = ItTimerFind(itemId);
    if (!timer) {
        timer = new ItemCliTimer(itemId);
        ItTimers().Add(timer);
    }
    timer->AddEvent(nullptr, ms, 0);
    // A zero delay has already ended the assignment and its timer.
    if (ItTimerFind(itemId) == timer)
        timer->viewState = (uint16_t) viewState;
}

void ItItemUnassign (ItCItem * item) {
    if (!item->IsAssigned())
        return;
    if (ItemCliTimer * timer = ItTimerFind(item->itemId))
        ItTimerDestroy(timer);
    if (item->agentId)
        AvItemViewSetState(item->agentId, 0);
    item->internalFlags &= ~ITEM_FLAG_INTERNAL_ASSIGNED;
}

void ItemCliUnassign (unsigned itemId) {
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    ItItemUnassign(item);
}

void ItTimersDestroyAll (ItemCliContext * context) {
    for (ItemCliTimer * timer : context->timers) {
        timer->CancelAll();
        delete timer;
    }
    context->timers.Destroy();
}
