// The download service's request that the game-state modules call, recorded
// in GameStateAccount().

#include "testing/gamestatetest.h"
#include "client/download/download.h"

void DownloadRequest (unsigned count, const uint32_t baseIds[], unsigned flags) {
    GameStateDownloadRequest request = { std::vector<uint32_t>(baseIds, baseIds + count), flags };
    GameStateAccount().downloads.push_back(std::move(request));
}
