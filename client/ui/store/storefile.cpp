// The entries' art files, fetched from the download manager on first use and
// kept in one process-wide table by file id. The start page asks for its
// files every frame, so a known file costs a lookup and no allocation.

#include "client/ui/store/storelocal.h"

#include "base/rtl/file.h"
#include "base/rtl/hash.h"
#include "client/download/download.h"
#include "engine/frame/frame.h"

namespace {

struct StoreFileNode : THashKeyVal<uint32_t> {
    explicit StoreFileNode (uint32_t fileId) : THashKeyVal<uint32_t>(fileId) {}

    HFile     file   = nullptr;  // kept open until it is ready, or until the release
    uint32_t  loaded = 0;
    THashLink link;
};

THash<StoreFileNode, THashKeyVal<uint32_t>> s_storeFiles(&StoreFileNode::link);

} // namespace

unsigned StoreFilePrefetch (uint32_t fileId, bool closeWhenReady) {
    StoreFileNode * node = s_storeFiles.Find(THashKeyVal<uint32_t>(fileId));
    if (!node) {
        DownloadRequest(1, &fileId, DOWNLOAD_FLAG_HIGH_PRIORITY);
        node = new StoreFileNode(fileId);
        s_storeFiles.Add(node);
    }
    if (node->loaded)
        return 1;
    // A failed open is tried again on the next call.
    if (!node->file && !(node->file = FileOpenById(fileId, FILE_OPEN_READ, nullptr)))
        return 0;
    if (!FileIsReady(node->file))
        return 0;
    node->loaded = 1;
    FrameBroadcastMsg(StoreMsgFileReady, FrameMsgFromValue(fileId), nullptr);
    if (closeWhenReady) {
        HandleClose(node->file);
        node->file = nullptr;
    }
    return 1;
}

void StoreFilePrefetchCategory (unsigned category) {
    const unsigned      edition = StoreGetEdition();
    const ConstStoreRun run     = ConstStoreGetCategory(category);
    for (unsigned at = run.first; at <= run.last; ++at) {
        const ConstStoreRecord & entry = ConstStoreGetSorted(at);
        if (entry.edition && entry.edition != edition)
            continue;
        for (uint32_t fileId : entry.fileIds)
            if (fileId)
                StoreFilePrefetch(fileId, false);
    }
}

void StoreFileReleaseAll () {
    while (StoreFileNode * node = s_storeFiles.Head()) {
        HandleCloseSafe(node->file);
        delete node;
    }
}
