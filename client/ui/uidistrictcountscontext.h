#pragma once
// How many players are in each language district of a map, per {map,
// territory}, as the authentication server last told. The UI context owns
// it; a pair is asked for at most once every 31 seconds. Interactive thread
// only; calls without a context are assertion failures.

#include <cstdint>

enum : unsigned {
    UI_MSG_DISTRICT_COUNTS_READY = 0x1000016e,  // const UiMsgDistrictCountsReady *
};

// Broadcast when an answer arrived for the pair, and when its request failed
// (the counts then stay as they were).
struct UiMsgDistrictCountsReady {
    uint32_t map;
    uint32_t territory;
};

// Answers of DistrictCountsGetState.
enum : unsigned {
    DISTRICT_COUNTS_NONE  = 0,
    DISTRICT_COUNTS_FRESH = 1,  // answered within 31 s, or not answered yet
    DISTRICT_COUNTS_STALE = 2,
};

constexpr unsigned DISTRICT_COUNT_LANGUAGES = 11;

void     DistrictCountsCreate ();
void     DistrictCountsDestroy ();
// Asks the server unless a request is pending or the answer is fresh; logs
// in again with the stored credentials when the authentication connection
// is down.
void     DistrictCountsRequest (uint32_t map, uint32_t territory);
unsigned DistrictCountsGetState (uint32_t map, uint32_t territory);
// The pair must have a record and language must be below
// DISTRICT_COUNT_LANGUAGES.
uint32_t DistrictCountsGet (uint32_t map, uint32_t territory, unsigned language);
// Forgets every pair (the account changed).
void     DistrictCountsReset ();
// Forgets pairs not answered within the last 301 s.
void     DistrictCountsTrim ();
