// What the network client's targets put in place of the layers around the
// client: posted events are recorded, timers never fire, the event layer
// plays a recording, the machine has no names and the game connection goes
// to no agent.

#include "testing/fuzz/fuzzgc.h"
#include "testing/fuzz/fuzzfile.h"
#include "base/os/osmachine.h"
#include "base/os/ossysteminfo.h"
#include "base/os/ostime.h"
#include "base/rtl/file.h"
#include "engine/agent/agconn.h"
#include "engine/event/event.h"
#include "engine/gr/gr.h"

#include <cstring>

#include <algorithm>

namespace {

std::vector<FuzzGcPosted> s_posted;

} // namespace

void FuzzGcOpenArchive () {
    static FuzzFile s_file("archive");
    HArchive archive = ArchiveOpen(s_file.wide.data(), FILE_OPEN_WRITE, nullptr, nullptr);
    FUZZ_CHECK(archive);
    ArchiveSetDefault(archive);
}

std::vector<FuzzGcPosted> FuzzGcTakePosted () {
    std::vector<FuzzGcPosted> posted;
    posted.swap(s_posted);
    return posted;
}

std::vector<uint16_t> FuzzGcReadPoints (FuzzInput * in) {
    unsigned              count = in->U8() % 8;
    std::vector<uint16_t> points;
    for (unsigned i = 0; i < count; ++i)
        points.push_back((uint16_t) in->U16());
    return points;
}

std::vector<size_t> FuzzGcSplits (const std::vector<uint16_t> & points, size_t streamBytes) {
    std::vector<size_t> splits;
    for (uint16_t point : points)
        if (streamBytes && point % streamBytes)
            splits.push_back(point % streamBytes);
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    return splits;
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

bool OsCreateGuid (unsigned char guid[16]) {
    memset(guid, 0x5A, 16);
    return true;
}

void OsGetComputerName (wchar_t dest[], unsigned chars) {
    if (chars)
        dest[0] = 0;
}

void OsGetUserName (wchar_t dest[], unsigned chars) {
    if (chars)
        dest[0] = 0;
}

void SysInfoGather (SysInfoRecord * record) {
    memset(record, 0, sizeof(*record));
}

uint64_t TimeFromPackedDate (unsigned packed) {
    return packed;
}
