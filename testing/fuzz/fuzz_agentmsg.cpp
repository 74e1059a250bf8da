// The agent messages of the game protocol through the receive table they
// register, as the message layer hands them over. The input is a run of
// steps: u8 op, then either (op below 0xF0) the fields of the op-th message
// of the table (ids in order), each as wide as on the wire, or (0xF0 and up)
// u16 ms of frame time for the client world. The record is laid out as the
// unpacker lays it out, in a block of its own exact size. A refused message
// leaves both worlds as they were, so the steps after it still reach them.

#include "base/rtl/prop.h"
#include "engine/agent/agdef.h"
#include "engine/agent/agent.h"
#include "engine/agent/agmsg.h"
#include "net/msg/msg.h"
#include "testing/fuzz/fuzzinput.h"
#include "testing/fuzz/fuzzrecord.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned FRAME_OP = 0xF0;
constexpr unsigned DEF_COUNT = 4;

std::vector<const MsgRecvDef *> s_defs;

void OnNotify (const AgentNotify &) {}

void Factory (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = OnNotify;
    *userData   = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int *, char ***) {
    AgentMsgRegister();
    unsigned     maxBytes = 0;
    MsgChannel * channel  = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &maxBytes);
    for (unsigned id = 0; id < 0x10000; ++id)
        if (const MsgRecvDef * def = MsgChannelGetRecvDef(channel, id))
            s_defs.push_back(def);
    // The descriptions live for the whole run, in the registry.
    MsgChannelRelease(channel);
    atexit(MsgChannelReleaseAll);
    if (s_defs.empty() || s_defs.size() > FRAME_OP) {
        fprintf(stderr, "The receive table holds %zu messages\n", s_defs.size());
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    PropContext * context = PropContextCreate(0);
    PropContextSet(context);
    for (unsigned def = 1; def <= DEF_COUNT; ++def)
        AgentDefRegister(def, Factory);
    AgentSetWorldRect({ 0.0f, 0.0f, 4096.0f, 4096.0f });

    FuzzInput in(data, size);
    while (!in.Empty()) {
        const unsigned op = in.U8();
        if (op >= FRAME_OP) {
            AgentUpdate(in.U16());
            continue;
        }
        const MsgRecvDef &   def  = *s_defs[op % s_defs.size()];
        std::vector<uint8_t> copy = FuzzMakeRecord(def, in);
        FuzzCopy             record(copy.data(), copy.size());
        def.dispatch(record.data, nullptr);
    }

    AgentClearAll(true);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
