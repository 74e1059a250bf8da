// What the network client's targets put in place of the layers around the
// client: posted events are recorded, timers never fire, the event layer
// plays a recording, the machine has no names and the game connection goes
// to no agent.

#include "testing/fuzz/fuzzgc.h"
#include "testing/fuzz/fuzzfile.h"
#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "engine/agent/agconn.h"
#include "engine/event/event.h"
#include "engine/gr/gr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>

namespace {

std::vector<FuzzGcPosted> s_posted;

} // namespace

void FuzzGcInitialize () {
    FuzzStopClock(0x12345678);
    static FuzzFile s_file("archive");
    HArchive archive = ArchiveOpen(s_file.wide.data(), FILE_OPEN_WRITE, nullptr, nullptr);
    FUZZ_CHECK(archive);
    ArchiveSetDefault(archive);
}

void FuzzGcReset () {
    GcAccountReset();
    GcTransactionDestroyAll();
    GcTransactionTestSetSerial(0);
}

std::vector<FuzzGcPosted> FuzzGcTakePosted () {
    std::vector<FuzzGcPosted> posted;
    posted.swap(s_posted);
    return posted;
}

bool FuzzGcDeliver (FFuzzGcConnEvent onEvent, const std::vector<uint8_t> & stream, const std::vector<size_t> & splits,
                    void ** state) {
    size_t from = 0;
    for (size_t i = 0; i <= splits.size(); ++i) {
        size_t to = i < splits.size() ? splits[i] : stream.size();
        if (!onEvent(NET_CONN_DATA, nullptr, (unsigned) (to - from), stream.data() + from, state))
            return false;
        from = to;
    }
    return true;
}

FuzzGcOutcome FuzzGcFinish (FFuzzGcConnEvent onEvent, MsgConn * conn, bool ok, void ** state, const CWire & wire) {
    MsgConnFlush(conn);
    if (ok)
        onEvent(NET_CONN_CLOSED, nullptr, 0, nullptr, state);
    onEvent(NET_CONN_DESTROY, nullptr, 0, nullptr, state);
    GcTransactionDestroyAll();
    return { ok, wire.bytes, FuzzGcTakePosted() };
}

void FuzzGcCompare (const uint8_t * data, size_t size, FFuzzGcReceive receive) {
    FuzzInput             in(data, size);
    unsigned              flags = in.U8();
    unsigned              count = in.U8() % 8;
    std::vector<uint16_t> points;
    for (unsigned i = 0; i < count; ++i)
        points.push_back((uint16_t) in.U16());
    size_t               bytes;
    const uint8_t *      plain  = in.Rest(&bytes);
    std::vector<uint8_t> cipher = Encipher(std::vector<uint8_t>(plain, plain + bytes));

    std::vector<size_t> splits;
    for (uint16_t point : points)
        if (cipher.size() && point % cipher.size())
            splits.push_back(point % cipher.size());
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    // The client reads the connection on its application context's thread,
    // whose text context holds the names it screens.
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    FuzzGcOutcome whole = receive(cipher, {}, flags);
    FUZZ_CHECK(receive(cipher, splits, flags) == whole);
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

EventContext * EventContextGetActive () {
    return nullptr;
}

bool EventPost (EventContext *, unsigned, unsigned code, const void * data, unsigned bytes) {
    const uint8_t * p = (const uint8_t *) data;
    s_posted.push_back({ code, std::vector<uint8_t>(p, p + (p ? bytes : 0)) });
    return true;
}

void EventTimerSet (float, FEventHandler, unsigned) {}

void EventTimerCancel (FEventHandler, unsigned) {}

// As when a recording plays: the client opens no socket of its own.
bool EventContextIsPlayback () {
    return true;
}

void AgentSetServerConnection (MsgConn *) {}

unsigned GrPerfGetCounter (unsigned, unsigned) {
    return 0;
}

void GcApiCancelLogin () {}
