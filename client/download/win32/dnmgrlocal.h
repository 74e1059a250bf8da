#pragma once
// Inside the download manager: the progress tracker and the state the
// start-up flow shares with the request front.

#include <cstdint>

#include "net/filecli/filecli.h"

// The estimator's memory between two progress polls.
struct DownloadTrackState {
    uint32_t lastBloat;   // expansion count at the last update
    unsigned lastTime;    // ms
    uint32_t credit;      // files expanded faster than one per 10 ms: no progress of their own
    uint64_t consumed;    // bytes the value's steps used up
    unsigned value;       // 0-4096
};

struct DownloadProgressOut {
    unsigned change;
    unsigned percent;
    unsigned phase;
    unsigned bytes;
    unsigned rate;       // bytes per second
    int      remaining;  // -1: unknown
};

constexpr unsigned DN_TRACK_HOLD           = 0x1;
constexpr unsigned DN_TRACK_LOADING_SCREEN = 0x2;

void     DownloadTrackStart (bool hold, bool loadingScreen);
void     DownloadTrackStop ();
void     DownloadTrackRelease ();
unsigned DownloadTrackEstimate (DownloadTrackState & state, const FileCliProgress & progress);
unsigned DownloadTrackBytes (const FileCliProgress & progress);
void     DownloadTrackGetProgress (unsigned state, const FileCliProgress & progress, DownloadProgressOut * out);
bool     ITrackIsLoadingScreenActive ();

// The average file size the estimate assumes for the files still to come.
int64_t  DownloadTrackAverage (const FileCliProgress & progress);
// Frees the kept requests, the batch and the completion lists.
void     DnApiShutdown ();

// The tracker's state, for the tests of the estimate.
DownloadTrackState & DownloadTrackGetState ();
const FileCliProgress & DownloadTrackGetBaseline ();

