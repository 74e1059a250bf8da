// The download manager's requests: flags become file-client priorities,
// batches gather requests, kept requests can be cancelled or submitted again,
// and completion procedures run once the downloads finish.
#include "client/download/download.h"
#include "client/download/win32/dnmgrlocal.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/prop.h"
#include "client/const/constmanifest.h"

namespace {

constexpr unsigned DN_CHUNK = 64;

struct DownloadRequestRec {
    TArray<uint32_t> baseIds{ DN_CHUNK };
    unsigned         flags;
    unsigned         sequence;  // DOWNLOAD_SEQUENCE_REFUSED: not submitted
};

using DnRecList = TArray<DownloadRequestRec *>;

struct DnApi {
    bool                        disabled;
    bool                        suspended;
    bool                        active;
    unsigned                    mode;
    TArray<uint32_t>            batch{ DN_CHUNK };
    unsigned                    batchFlags;
    DnRecList                   cancelable;
    DnRecList                   manifests;
    TArray<FDownloadCompletion> afterDownload{ DN_CHUNK };
    TArray<FDownloadCompletion> afterStorage{ DN_CHUNK };
};
DnApi s_api;

bool DnApiIsUnfinished (const DownloadRequestRec & rec) {
    // A task whose file failed is unfinished too: only a cancel ends it.
    return rec.sequence != DOWNLOAD_SEQUENCE_REFUSED && FileCliGetTaskState(rec.sequence) != FILECLI_STATE_DONE;
}

void DnApiFree (DnRecList & list) {
    for (DownloadRequestRec * rec : list)
        delete rec;
    list.Destroy();
}

void DnApiCancelAndFree (DnRecList & list) {
    for (DownloadRequestRec * rec : list)
        if (DnApiIsUnfinished(*rec))
            FileCliCancel(rec->sequence);
    DnApiFree(list);
}

void DnApiKeep (unsigned count, const uint32_t baseIds[], unsigned flags, unsigned sequence) {
    DnRecList * list;
    if (flags & DOWNLOAD_FLAG_CANCELABLE_EXTRA)
        list = &s_api.manifests;
    else if (flags & DOWNLOAD_FLAG_CANCELABLE)
        list = &s_api.cancelable;
    else
        return;
    DownloadRequestRec * rec = new DownloadRequestRec;
    for (unsigned i = 0; i < count; ++i)
        rec->baseIds.Add(baseIds[i]);
    rec->flags    = flags;
    rec->sequence = sequence;
    list->Add(rec);
}

void DnApiSubmitAndKeep (unsigned count, const uint32_t baseIds[], unsigned flags) {
    unsigned sequence = DownloadSubmit(count, baseIds, flags);
    DnApiKeep(count, baseIds, flags, sequence);
    if (flags & DOWNLOAD_FLAG_TRACK)
        DownloadTrackRelease();
}

// Each procedure leaves the list before it runs, so that it may register
// another.
void DnApiRunCompletions (TArray<FDownloadCompletion> & procs) {
    while (procs.Count())
        procs.Pop()();
}

void DnApiCompletionStep (unsigned state, const FileCliProgress & progress) {
    // While requests wait for the dependency table their files are not
    // counted yet: equal counts then mean nothing.
    if (progress.downloadIndex != progress.totalFileCount || progress.waiting)
        return;
    s_api.active = false;
    DnApiRunCompletions(s_api.afterDownload);
    if (state != FILECLI_STATE_DONE)
        return;
    if (!s_api.suspended) {
        DnApiFree(s_api.cancelable);
        DnApiFree(s_api.manifests);
    }
    DnApiRunCompletions(s_api.afterStorage);
}

void DnApiRequestManifest (unsigned manifest, unsigned flags) {
    unsigned         count;
    const uint32_t * ids = ConstManifestGet(manifest, &count);
    DownloadRequest(count, ids, flags);
}

void DnApiRemove (TArray<FDownloadCompletion> & procs, FDownloadCompletion proc) {
    for (unsigned i = procs.Count(); i--;)
        if (procs[i] == proc)
            procs.DeleteOrdered(i);
}

} // namespace

void DownloadRequest (unsigned count, const uint32_t baseIds[], unsigned flags) {
    if (!count || s_api.disabled)
        return;
    if (s_api.batch.Count() && (s_api.batchFlags != flags || !s_api.mode))
        DownloadSubmitBatch();
    if (s_api.mode) {
        for (unsigned i = 0; i < count; ++i)
            s_api.batch.Add(baseIds[i]);
        s_api.batchFlags = flags;
        return;
    }
    DnApiSubmitAndKeep(count, baseIds, flags);
}

void DownloadSubmitBatch () {
    if (!s_api.batch.Count())
        return;
    TArray<uint32_t> batch{ DN_CHUNK };
    unsigned         count = s_api.batch.Count();
    uint32_t *       ids   = s_api.batch.Detach();
    batch.Attach(ids, count);
    if (!s_api.disabled)
        DnApiSubmitAndKeep(count, ids, s_api.batchFlags);
}

unsigned DownloadSubmit (unsigned count, const uint32_t baseIds[], unsigned flags) {
    ASSERT(count && DownloadIsEnabled());
    ASSERT(!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || (flags & (DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CANCELABLE_EXTRA)));
    ASSERT(!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || !ITrackIsLoadingScreenActive());
    if (s_api.suspended && (flags & (DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CANCELABLE_EXTRA)))
        return DOWNLOAD_SEQUENCE_REFUSED;
    unsigned priority = 1;
    if (flags & DOWNLOAD_FLAG_HIGH_PRIORITY)
        priority = 2;
    else if (flags & DOWNLOAD_FLAG_LOW_PRIORITY)
        priority = 0;
    if (flags & DOWNLOAD_FLAG_NO_DEPENDENCIES)
        priority |= FILECLI_REQUEST_NO_DEPS;
    if (flags & DOWNLOAD_FLAG_ALL_FILES)
        priority |= FILECLI_REQUEST_ALL;
    unsigned sequence = FileCliRequest(baseIds, count, priority);
    s_api.active      = true;
    return sequence;
}

void DownloadCancelAll () {
    DownloadSubmitBatch();
    DnApiCancelAndFree(s_api.cancelable);
    DnApiCancelAndFree(s_api.manifests);
}

void DownloadSetSuspended (bool suspended) {
    DownloadSubmitBatch();
    if (suspended == s_api.suspended)
        return;
    s_api.suspended = suspended;
    for (DnRecList * list : { &s_api.cancelable, &s_api.manifests }) {
        if (suspended) {
            // Unfinished requests keep their records for the resumption.
            for (unsigned i = list->Count(); i--;) {
                DownloadRequestRec * rec = (*list)[i];
                if (rec->sequence == DOWNLOAD_SEQUENCE_REFUSED)
                    continue;
                if (DnApiIsUnfinished(*rec)) {
                    FileCliCancel(rec->sequence);
                    rec->sequence = DOWNLOAD_SEQUENCE_REFUSED;
                } else {
                    delete rec;
                    list->DeleteOrdered(i);
                }
            }
        } else {
            for (DownloadRequestRec * rec : *list)
                rec->sequence = DownloadSubmit(rec->baseIds.Count(), rec->baseIds.Ptr(), rec->flags);
        }
    }
}

void DownloadSetEnabled (bool enabled) {
    s_api.disabled = !enabled;
    if (!enabled) {
        DnApiFree(s_api.cancelable);
        DnApiFree(s_api.manifests);
    }
}

bool DownloadIsEnabled () {
    return !s_api.disabled;
}

bool DownloadIsSuspended () {
    return s_api.suspended;
}

void DownloadRequestManifests () {
    DownloadSubmitBatch();
    DnApiCancelAndFree(s_api.manifests);
    DnApiRequestManifest(MANIFEST_CORE, DOWNLOAD_FLAG_CANCELABLE_EXTRA);
    DnApiRequestManifest(MANIFEST_EXTRA, DOWNLOAD_FLAG_CANCELABLE_EXTRA | DOWNLOAD_FLAG_LOW_PRIORITY);
}

void DownloadRequestCoreManifest () {
    DownloadSubmitBatch();
    DnApiCancelAndFree(s_api.manifests);
    DnApiRequestManifest(MANIFEST_CORE, 0);
}

void DownloadSetMode (unsigned mode) {
    DownloadSubmitBatch();
    unsigned bits;
    switch (mode) {
        case 0:
        case 3: bits = 1; break;
        case 1:
        case 2: bits = FILECLI_MODE_HOLD_BACK | 2; break;
        case 4: bits = FILECLI_MODE_INTERACTIVE | FILECLI_MODE_HOLD_BACK | 2; break;
        default: ASSERT_SWITCH(mode); return;
    }
    s_api.mode = mode;
    FileCliSetMode(bits);
}

void DownloadRegisterCompletion (FDownloadCompletion proc, bool afterStorage) {
    ASSERT(proc);
    // A batched request is outstanding too: otherwise the procedure would
    // run before the files it waits for were even asked for.
    DownloadSubmitBatch();
    if (!s_api.active) {
        proc();
        return;
    }
    TArray<FDownloadCompletion> & procs = afterStorage ? s_api.afterStorage : s_api.afterDownload;
    for (FDownloadCompletion known : procs)
        if (known == proc)
            return;
    procs.Add(proc);
}

void DownloadUnregisterCompletion (FDownloadCompletion proc) {
    DnApiRemove(s_api.afterDownload, proc);
    DnApiRemove(s_api.afterStorage, proc);
}

bool DownloadIsActive () {
    DownloadSubmitBatch();
    return s_api.active;
}

bool DownloadHasFailed () {
    DownloadSubmitBatch();
    FileCliProgress progress;
    return FileCliGetProgress(&progress) == FILECLI_STATE_FILE_FAILURE;
}

void DownloadPoll () {
    ASSERT(PropIsInteractive());
    DownloadSubmitBatch();
    FileCliPoll();
}

void DownloadPollArchive () {
    FileCliPoll();
}

void DownloadUpdateProgress (unsigned * bytes) {
    DownloadSubmitBatch();
    FileCliPoll();
    FileCliProgress progress;
    unsigned        state = FileCliGetProgress(&progress);
    *bytes                = DownloadTrackBytes(progress);
    DnApiCompletionStep(state, progress);
}

void DownloadGetProgress (unsigned * change, unsigned * percent, unsigned * phase, unsigned * bytes,
                          unsigned * bytesPerSecond, int * remaining) {
    DownloadSubmitBatch();
    FileCliPoll();
    FileCliProgress progress;
    unsigned        state = FileCliGetProgress(&progress);
    DownloadProgressOut out;
    DownloadTrackGetProgress(state, progress, &out);
    *change         = out.change;
    *percent        = out.percent;
    *phase          = out.phase;
    *bytes          = out.bytes;
    *bytesPerSecond = out.rate;
    *remaining      = out.remaining;
    DnApiCompletionStep(state, progress);
}

void DownloadSetTrack (bool hold, bool loadingScreen) {
    DownloadSubmitBatch();
    DownloadTrackStart(hold, loadingScreen);
}

void DownloadReleaseArchive () {
    DownloadTrackStop();
}

bool DownloadIsLoadingScreenActive () {
    return ITrackIsLoadingScreenActive();
}

void DnApiShutdown () {
    DnApiFree(s_api.cancelable);
    DnApiFree(s_api.manifests);
    s_api.batch.Destroy();
    s_api.afterDownload.Destroy();
    s_api.afterStorage.Destroy();
    s_api.active    = false;
    s_api.suspended = false;
    s_api.mode      = 0;
}
