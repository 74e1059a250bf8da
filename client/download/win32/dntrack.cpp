// The progress tracker: a smooth 0-4096 value for the loading screen and the
// splash, estimated from the files and bytes the file client reports since
// the tracking started, with the transfer rate over the last samples.
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"
#include "client/download/win32/dnmgrlocal.h"

#include "base/rtl/error.h"

namespace {

constexpr unsigned DN_TRACK_SAMPLES      = 8;
constexpr uint64_t DN_TRACK_DEFAULT_FILE = 15360;   // assumed file size before any was measured
constexpr unsigned DN_TRACK_BLEND_SHIFT  = 5;       // measured sizes count fully from 32 files on
constexpr uint64_t DN_TRACK_SLACK        = 131072;  // reserve while files remain
constexpr unsigned DN_TRACK_FLUSH_MS     = 5000;

struct DnTrackSample {
    uint32_t bytes;
    unsigned time;
};

struct DnTracker {
    unsigned           flags;
    FileCliProgress    baseline;
    DownloadTrackState state;
    unsigned           flushTime;
    DnTrackSample      samples[DN_TRACK_SAMPLES];
    unsigned           newest;
    unsigned           next;
};
DnTracker s_track;

unsigned DnTrackNow () {
    return DnGetHooks().now();
}

uint32_t DnTrackBytesSince (const FileCliProgress & progress) {
    return progress.totalBytes - s_track.baseline.totalBytes;
}

void DnTrackSampleBytes (uint32_t bytes, unsigned now) {
    if (bytes <= s_track.samples[s_track.newest].bytes)
        return;
    s_track.samples[s_track.next] = { bytes, now };
    s_track.newest                = s_track.next;
    s_track.next                  = (s_track.next + 1) % DN_TRACK_SAMPLES;
}

// Bytes per second over the consecutive samples held, oldest to newest; a
// stall since the newest beyond twice the usual gap lowers the rate.
unsigned DnTrackRate (unsigned now) {
    unsigned first = s_track.next;
    while (first != s_track.newest && !s_track.samples[first].bytes)
        first = (first + 1) % DN_TRACK_SAMPLES;
    const DnTrackSample & oldest = s_track.samples[first];
    const DnTrackSample & newest = s_track.samples[s_track.newest];
    unsigned gaps = (s_track.newest + DN_TRACK_SAMPLES - first) % DN_TRACK_SAMPLES;
    if (!gaps)
        return 0;
    uint64_t bytes = newest.bytes - oldest.bytes;
    uint64_t time  = newest.time - oldest.time;
    uint64_t stall = now - newest.time;
    uint64_t usual = time / gaps;
    if (stall > 2 * usual)
        time += stall - 2 * usual;
    if (!time)
        return 0;
    return (unsigned) ((1000 * bytes + time / 2) / time);
}

} // namespace

void DownloadTrackStart (bool hold, bool loadingScreen) {
    DownloadArchiveSetAutoFlush(false);
    s_track.flags = (hold ? DN_TRACK_HOLD : 0) | (loadingScreen ? DN_TRACK_LOADING_SCREEN : 0);
    FileCliPoll();
    FileCliGetProgress(&s_track.baseline);
    unsigned now       = DnTrackNow();
    s_track.state      = { s_track.baseline.bloatIndex, now, 0, 0, 0 };
    s_track.flushTime  = now;
    for (DnTrackSample & sample : s_track.samples)
        sample = {};
    s_track.newest = DN_TRACK_SAMPLES - 1;
    s_track.next   = 0;
}

void DownloadTrackStop () {
    DownloadArchiveSetAutoFlush(true);
    s_track.flags = 0;
}

void DownloadTrackRelease () {
    s_track.flags &= ~DN_TRACK_HOLD;
}

bool ITrackIsLoadingScreenActive () {
    return (s_track.flags & DN_TRACK_LOADING_SCREEN) != 0;
}

DownloadTrackState & DownloadTrackGetState () {
    return s_track.state;
}

const FileCliProgress & DownloadTrackGetBaseline () {
    return s_track.baseline;
}

unsigned DownloadTrackBytes (const FileCliProgress & progress) {
    return DnTrackBytesSince(progress);
}

int64_t DownloadTrackAverage (const FileCliProgress & progress) {
    const FileCliProgress & base = s_track.baseline;
    int64_t  transferred = (int64_t) (progress.downloadIndex - progress.skipped)
                         - (int64_t) (base.downloadIndex - base.skipped);
    uint64_t bytesSince  = DnTrackBytesSince(progress);
    if (transferred <= 0)
        return (int64_t) DN_TRACK_DEFAULT_FILE;
    int64_t average = bytesSince > progress.received ? (int64_t) ((bytesSince - progress.received) / transferred) : 0;
    // Blended with the default while fewer than 32 files were measured.
    if (transferred < (1 << DN_TRACK_BLEND_SHIFT))
        average = (transferred * (average - (int64_t) DN_TRACK_DEFAULT_FILE)
                   + ((int64_t) DN_TRACK_DEFAULT_FILE << DN_TRACK_BLEND_SHIFT)) >> DN_TRACK_BLEND_SHIFT;
    return average;
}

unsigned DownloadTrackEstimate (DownloadTrackState & state, const FileCliProgress & progress) {
    if ((s_track.flags & DN_TRACK_HOLD) || progress.waiting)
        return state.value;
    const FileCliProgress & base = s_track.baseline;
    if (progress.bloatIndex == progress.totalFileCount) {
        // Before any file is asked for, everything is stored only until the
        // first request: a value kept full from then would stand at 100 %
        // over the whole download.
        if (progress.totalFileCount == base.totalFileCount)
            return DOWNLOAD_PROGRESS_FULL;
        return state.value = DOWNLOAD_PROGRESS_FULL;
    }
    if (state.value == DOWNLOAD_PROGRESS_FULL)
        return state.value;

    uint64_t bytesSince = DnTrackBytesSince(progress);
    int64_t  average    = DownloadTrackAverage(progress);

    // The bytes still expected.
    unsigned downloading = progress.downloadIndex < progress.totalFileCount && progress.expected ? 1 : 0;
    ASSERT(progress.downloadIndex + downloading <= progress.totalFileCount);
    uint64_t remainingFiles = progress.totalFileCount - progress.downloadIndex - downloading;
    uint64_t expectedBytes  = remainingFiles * (uint64_t) average + (remainingFiles ? DN_TRACK_SLACK : 0);
    if (downloading && progress.expected > progress.received)
        expectedBytes += progress.expected - progress.received;

    // Files expanded faster than one per 10 ms earn no progress of their own.
    unsigned now   = DnTrackNow();
    uint32_t ticks = (now - state.lastTime) / 10;
    uint32_t grown = progress.bloatIndex - state.lastBloat;
    if (progress.bloatIndex > state.lastBloat && grown > ticks)
        state.credit += grown - ticks;
    state.lastBloat = progress.bloatIndex;
    state.lastTime  = now;

    // The value may run one file ahead of the expansions, no further.
    int64_t files = (int64_t) progress.totalFileCount - state.credit - base.bloatIndex;
    int64_t end   = DOWNLOAD_PROGRESS_FULL;
    if (files > 0)
        end = (((int64_t) progress.bloatIndex - state.credit - base.bloatIndex + 1) * DOWNLOAD_PROGRESS_FULL
               + files / 2) / files;

    while (state.value < DOWNLOAD_PROGRESS_FULL - 1) {
        uint64_t unconsumed = bytesSince > state.consumed ? bytesSince - state.consumed : 0;
        uint64_t left       = DOWNLOAD_PROGRESS_FULL - 1 - state.value;
        uint64_t step       = (unconsumed + expectedBytes + left - 1) / left;
        if (unconsumed < step || (int64_t) state.value >= end)
            break;
        ++state.value;
        state.consumed += step;
    }
    return state.value;
}

void DownloadTrackGetProgress (unsigned state, const FileCliProgress & progress, DownloadProgressOut * out) {
    out->bytes     = 0;
    out->rate      = 0;
    out->remaining = -1;
    bool held      = (s_track.flags & DN_TRACK_HOLD) != 0;
    if (!DownloadIsEnabled()) {
        out->percent = held ? 0 : 100;
        out->change  = out->percent;
        out->phase   = DOWNLOAD_PHASE_DONE;
        return;
    }
    unsigned now = DnTrackNow();
    // Something may have turned flushing on again meanwhile.
    if (now - s_track.flushTime >= DN_TRACK_FLUSH_MS) {
        DownloadArchiveSetAutoFlush(false);
        s_track.flushTime = now;
    }
    unsigned value = DownloadTrackEstimate(s_track.state, progress);
    out->percent   = (value * 100) >> 12;
    DnTrackSampleBytes(DnTrackBytesSince(progress), now);

    switch (state) {
        case FILECLI_STATE_SERVER:
        case FILECLI_STATE_DONE:
            out->bytes = DnTrackBytesSince(progress);
            out->rate  = DnTrackRate(now);
            if (progress.downloadIndex < progress.totalFileCount)
                out->phase = DOWNLOAD_PHASE_DOWNLOADING;
            else if (progress.bloatIndex < progress.totalFileCount)
                out->phase = DOWNLOAD_PHASE_EXPANDING;
            else
                out->phase = value == DOWNLOAD_PROGRESS_FULL ? DOWNLOAD_PHASE_DONE : DOWNLOAD_PHASE_CONNECTING;
            if (!held && !progress.waiting)
                out->remaining = (int) (progress.totalFileCount - progress.bloatIndex);
            break;
        case FILECLI_STATE_CONNECT_FAILURE:
        case FILECLI_STATE_FILE_FAILURE:
            out->phase = DOWNLOAD_PHASE_FAILED;
            break;
        case FILECLI_STATE_LOOKING_UP:
        case FILECLI_STATE_NO_SERVER:
            out->phase = DOWNLOAD_PHASE_CONNECTING;
            break;
        default:
            ASSERT_SWITCH(state);
            out->phase = DOWNLOAD_PHASE_CONNECTING;
            break;
    }
    out->change = (out->phase << 22) + ((value * 0xC8000) & 0xFE000000) + out->bytes + out->rate
                + (unsigned) out->remaining;
}
