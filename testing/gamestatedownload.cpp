// The download service's request and completion registry that the game-state modules call, recorded
// in GameStateAccount().

#include "testing/gamestatetest.h"
#include "client/download/download.h"

void DownloadRequest (unsigned count, const uint32_t baseIds[], unsigned flags) {
    GameStateDownloadRequest request = { std::vector<uint32_t>(baseIds, baseIds + count), flags };
    GameStateAccount().downloads.push_back(std::move(request));
}

void DownloadRegisterCompletion (FDownloadCompletion proc, bool) {
    GameStateAccount().completions.push_back(proc);
}

void DownloadUnregisterCompletion (FDownloadCompletion proc) {
    std::vector<FDownloadCompletion> & completions = GameStateAccount().completions;
    for (size_t i = 0; i < completions.size(); ++i)
        if (completions[i] == proc) {
            completions.erase(completions.begin() + (ptrdiff_t) i);
            return;
        }
}

void DownloadCancelAll () {
    ++GameStateAccount().downloadCancels;
}

bool DownloadIsLoadingScreenActive () {
    return GameStateAccount().loadingScreen;
}

bool DownloadIsActive () {
    return GameStateAccount().downloadActive;
}

bool DownloadHasFailed () {
    return GameStateAccount().downloadFailed;
}

void DownloadUpdateProgress (unsigned * bytes) {
    *bytes = GameStateAccount().downloadBytes;
}

void DownloadSetTrack (bool hold, bool loadingScreen) {
    GameStateAccount().downloadCalls.push_back("DownloadSetTrack(" + std::to_string(hold) + ", "
                                               + std::to_string(loadingScreen) + ")");
}

void DownloadReleaseArchive () {
    GameStateAccount().downloadCalls.push_back("DownloadReleaseArchive()");
}

void DownloadSetMode (unsigned mode) {
    GameStateAccount().downloadCalls.push_back("DownloadSetMode(" + std::to_string(mode) + ")");
}

void DownloadRequestManifests () {
    GameStateAccount().downloadCalls.push_back("DownloadRequestManifests()");
}

void DownloadPoll () {
    ++GameStateAccount().downloadPolls;
}

void DownloadRequestCoreManifest () {
    GameStateAccount().downloadCalls.push_back("DownloadRequestCoreManifest()");
}

void DownloadGetProgress (unsigned * change, unsigned * percent, unsigned * phase, unsigned * bytes,
                          unsigned * bytesPerSecond, int * remaining) {
    const GameStateAccountState::DownloadProgress & progress = GameStateAccount().downloadProgress;
    *change         = progress.change;
    *percent        = progress.percent;
    *phase          = progress.phase;
    *bytes          = progress.bytes;
    *bytesPerSecond = progress.bytesPerSecond;
    *remaining      = progress.remaining;
}

void DownloadSetSuspended (bool suspended) {
    GameStateAccount().downloadCalls.push_back("DownloadSetSuspended(" + std::to_string(suspended) + ")");
}
