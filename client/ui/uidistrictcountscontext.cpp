// Answers come back as the network client's posted results. Every answer for
// a known pair ends its pending request, a failed one included: otherwise
// the district chooser, which waits for the broadcast, would stay disabled.

#include "client/ui/uidistrictcountscontext.h"

#include "base/rtl/error.h"
#include "base/rtl/list.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/time.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "engine/event/event.h"
#include "engine/frame/frame.h"

#include <cstring>

namespace DistrictCounts {

struct QueryRecord {
    TLink    link;
    uint32_t map;
    uint32_t territory;
    uint32_t districtCounts[DISTRICT_COUNT_LANGUAGES];
    bool     answered;
    bool     pending;
    unsigned answerMs;
};

TList<QueryRecord> * s_context;

} // namespace DistrictCounts

namespace {

using DistrictCounts::QueryRecord;

constexpr unsigned DC_FRESH_MS     = 31000;
constexpr unsigned DC_KEEP_MS      = 301000;
constexpr unsigned DC_NEVER        = 0xFFFFFFFF;
constexpr unsigned DC_POSTED_ORIGIN = 0;

TList<QueryRecord> & DcList () {
    ASSERT(DistrictCounts::s_context);
    return *DistrictCounts::s_context;
}

QueryRecord * DcFind (uint32_t map, uint32_t territory) {
    for (QueryRecord * record = DcList().Head(); record; record = DcList().Next(record))
        if (record->map == map && record->territory == territory)
            return record;
    return nullptr;
}

bool DcAnsweredWithin (const QueryRecord & record, unsigned ms) {
    return record.answered && TimeGetMs() - record.answerMs < ms;
}

void DcFreeAll () {
    while (QueryRecord * record = DcList().Head())
        delete record;
}

// The game type the rule tables give the map, as a travel there would ask.
uint32_t DcGameType (uint32_t map) {
    return MissionCliGetGameKind(map, MissionCliGetMapKindFlag(map));
}

void DcOnPosted (const EventRecord * event, const void * data) {
    EventPostedData posted;
    if (event->bytes < sizeof(posted))
        return;
    memcpy(&posted, data, sizeof(posted));
    if (posted.code != NET_EVENT_DISTRICT_COUNTS || posted.origin != DC_POSTED_ORIGIN)
        return;
    GcDistrictCountsResult result;
    if (posted.bytes < sizeof(result) || event->bytes - sizeof(posted) < sizeof(result)) {
        LogPrintf(LOG_ERROR, "District counts answer of %u bytes dropped", posted.bytes);
        return;
    }
    memcpy(&result, (const uint8_t *) data + sizeof(posted), sizeof(result));
    QueryRecord * record = DcFind(result.firstSelector, result.secondSelector);
    if (!record)
        return;
    record->pending = false;
    if (!result.error) {
        memcpy(record->districtCounts, result.counts, sizeof(record->districtCounts));
        record->answered = true;
        record->answerMs = TimeGetMs();
    }
    UiMsgDistrictCountsReady ready = { record->map, record->territory };
    FrameBroadcastMsg(UI_MSG_DISTRICT_COUNTS_READY, &ready, nullptr);
}

} // namespace

void DistrictCountsCreate () {
    ASSERT(!DistrictCounts::s_context);
    DistrictCounts::s_context = new TList<QueryRecord>(&QueryRecord::link);
    EventHandlerRegister(EVENT_POSTED, DcOnPosted, 0);
}

void DistrictCountsDestroy () {
    DcFreeAll();
    EventHandlerUnregister(EVENT_POSTED, DcOnPosted);
    delete DistrictCounts::s_context;
    DistrictCounts::s_context = nullptr;
}

void DistrictCountsRequest (uint32_t map, uint32_t territory) {
    QueryRecord * record = DcFind(map, territory);
    if (!record) {
        record            = new QueryRecord{};
        record->map       = map;
        record->territory = territory;
        record->answerMs  = DC_NEVER;
        DcList().LinkTail(record);
    }
    if (record->pending || DcAnsweredWithin(*record, DC_FRESH_MS))
        return;
    if (!GcApiIsLoggedIn())
        GcApiLogin(nullptr, nullptr, nullptr);
    GcApiRequestDistrictCounts(DcGameType(map), map, territory);
    record->pending = true;
}

unsigned DistrictCountsGetState (uint32_t map, uint32_t territory) {
    const QueryRecord * record = DcFind(map, territory);
    if (!record)
        return DISTRICT_COUNTS_NONE;
    if (record->answered && !DcAnsweredWithin(*record, DC_FRESH_MS))
        return DISTRICT_COUNTS_STALE;
    return DISTRICT_COUNTS_FRESH;
}

uint32_t DistrictCountsGet (uint32_t map, uint32_t territory, unsigned language) {
    const QueryRecord * queryRecord = DcFind(map, territory);
    ASSERT(queryRecord);
    if (!(language < arrsize(queryRecord->districtCounts)))
        ErrorAssert("language < marrsize(DistrictCounts::QueryRecord, districtCounts)", __FILE__, __LINE__);
    return queryRecord->districtCounts[language];
}

void DistrictCountsReset () {
    DcFreeAll();
}

void DistrictCountsTrim () {
    QueryRecord * next = nullptr;
    for (QueryRecord * record = DcList().Head(); record; record = next) {
        next = DcList().Next(record);
        if (!DcAnsweredWithin(*record, DC_KEEP_MS))
            delete record;
    }
}
