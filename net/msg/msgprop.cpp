// The per-player connection table of a property context. The client keeps
// one connection per server and never fills it; it is there for players
// other than 0.

#include "net/msg/msglocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"

#include <new>

namespace {

struct MsgProp {
    TArray<MsgConn *> msgConns{ 64 };
};

void * MsgPropCreate () {
    return new (MEM_ALLOC(sizeof(MsgProp))) MsgProp;
}

void MsgPropDestroy (void * value) {
    MsgProp * prop = (MsgProp *) value;
    prop->~MsgProp();
    MemFree(prop);
}

struct CMsgPropRegister {
    CMsgPropRegister () {
        PropRegisterCreate(PROP_SLOT_MSG, MsgPropCreate);
        PropRegisterDestroy(PROP_SLOT_MSG, MsgPropDestroy);
    }
} s_register;

} // namespace

void MsgPropClearConn (MsgConn * msgConn, unsigned playerId) {
    MsgProp * prop = (MsgProp *) PropGet(PROP_SLOT_MSG);
    ASSERT(prop);
    ASSERT(prop->msgConns[playerId] == msgConn);
    prop->msgConns[playerId] = nullptr;
}
