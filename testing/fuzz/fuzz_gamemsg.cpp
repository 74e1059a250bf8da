// The game modules' messages through the receive tables they register: the
// character, item, mission, party, guild, trade, chat, cinematic, gadget and
// account clients and the agents, all in one table as the game connection
// has them, with the real modules behind them and no graphics device. The
// input is a run of steps: u16 op, then either (op below FRAME_OP) the
// fields of a message of the table as wide as on the
// wire, or u16 ms of frame time for the agents. An op that is a message id
// of the table picks that message, any other the op-th modulo the table's
// size. Each input plays in a context of its own, as a fresh login would.

#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "client/account/acctclimsg.h"
#include "client/char/charmsg.h"
#include "client/cinematic/ciclimsg.h"
#include "client/comm/commclimsg.h"
#include "client/gadget/gdclimsg.h"
#include "client/guild/guclimsg.h"
#include "client/item/itclimsg.h"
#include "client/mission/msclimsg.h"
#include "client/net/cli/gcconn.h"
#include "client/net/cli/gctrans.h"
#include "client/party/pyclimsg.h"
#include "client/pref/pref.h"
#include "client/trade/trdclimsg.h"
#include "engine/agent/agdef.h"
#include "engine/agent/agmsg.h"
#include "engine/frame/frdrive.h"
#include "client/present/av.h"
#include "net/msg/msg.h"
#include "testing/fuzz/fuzzfile.h"
#include "testing/fuzz/fuzzinput.h"
#include "testing/fuzz/fuzzrecord.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned FRAME_OP = 0xFF00;

std::vector<const MsgRecvDef *> s_defs;
std::vector<const MsgRecvDef *> s_byId = std::vector<const MsgRecvDef *>(FRAME_OP);

} // namespace

// Connection records belong to the socket layer until it reports the
// attempt's end, which the stand-in's sockets never do: they are not leaks
// of the modules under test.
extern "C" const char * __lsan_default_suppressions () {
    return "leak:GcConnConnectGame\nleak:ConnectAuth\n";
}

extern "C" int LLVMFuzzerInitialize (int *, char ***) {
    AgentMsgRegister();
    CharMsgRegister();
    ItemCliMsgRegister();
    MissionCliMsgRegister();
    PartyCliMsgRegister();
    GuildCliMsgRegister();
    TradeCliMsgRegister();
    CommCliMsgRegister();
    CineCliMsgRegister();
    GdCliMsgRegister();
    AccountCliMsgRegister();
    unsigned     maxBytes = 0;
    MsgChannel * channel  = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &maxBytes);
    for (unsigned id = 0; id < 0x10000; ++id)
        if (const MsgRecvDef * def = MsgChannelGetRecvDef(channel, id)) {
            s_defs.push_back(def);
            if (id < FRAME_OP)
                s_byId[id] = def;
        }
    // The descriptions live for the whole run, in the registry.
    MsgChannelRelease(channel);
    atexit(MsgChannelReleaseAll);
    // The client's archive, where the modules keep what they write; empty.
    static FuzzFile s_archiveFile("game");
    HArchive        archive = ArchiveOpen(s_archiveFile.wide.data(), FILE_OPEN_WRITE, nullptr, nullptr);
    FUZZ_CHECK(archive);
    ArchiveSetDefault(archive);
    // An authentication server named on the command line, as the tests'
    // clients have: requests that need one connect nowhere.
    GcApiSetAuthServer(L"127.0.0.1:6112");
    if (s_defs.empty() || s_defs.size() > FRAME_OP) {
        fprintf(stderr, "The receive table holds %zu messages\n", s_defs.size());
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    // The context's clock, as the event scheduler starts it for the game.
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    TimeUseContextClock();
    TimeRealSet(TIME_EPOCH_2001, 0x10000);
    PrefInit();
    FrameRootCreate();

    FuzzInput in(data, size);
    while (!in.Empty()) {
        const unsigned op = in.U16();
        if (op >= FRAME_OP) {
            AgentUpdate(in.U16());
            continue;
        }
        const MsgRecvDef &   def  = s_byId[op] ? *s_byId[op] : *s_defs[op % s_defs.size()];
        std::vector<uint8_t> copy = FuzzMakeRecord(def, in);
        FuzzCopy             record(copy.data(), copy.size());
        def.dispatch(record.data, nullptr);
    }

    // What a logout tears down: the agents' views and the network client's
    // requests.
    AvDestroyAll();
    GcTransactionDestroyAll();
    FrameRootDestroy();
    FrameReleasePendingIds();
    TimeUseOsClock();
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
