// The model preload cache: one entry per asked archive file id, kept in the
// table's order of last request.

#include "engine/model/mdlpreload.h"

#include "base/rtl/error.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"
#include "engine/model/mdlload.h"
#include "engine/model/modelinst.h"

namespace {

struct PreloadEntry : THashKeyVal<uint32_t> {
    THashLink m_hashLink;
    TLink     m_pendingLink;
    HFile     m_file  = nullptr;
    HModel    m_model = nullptr;
};

struct PreloadState {
    THash<PreloadEntry, THashKeyVal<uint32_t>> table { &PreloadEntry::m_hashLink };  // least recently asked first
    TList<PreloadEntry>                        pending { &PreloadEntry::m_pendingLink };
    unsigned                                   count = 0;
    FModelPreloadReady                         ready = FileIsReady;
};

PreloadState & State () {
    static PreloadState s_state;
    return s_state;
}

void Poll (PreloadEntry * entry) {
    PreloadState & state = State();
    if (entry->m_model || !state.ready(entry->m_file))
        return;
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, entry->GetValue());
    entry->m_model = ModelCreateSimple(path, { 0, 0, 0 });
    state.pending.Unlink(entry);
    HandleClose(entry->m_file);
    entry->m_file = nullptr;
}

void Destroy (PreloadEntry * entry) {
    PreloadState & state = State();
    state.table.Remove(entry);
    state.pending.Unlink(entry);
    HandleCloseSafe(entry->m_file);
    HandleCloseSafe(entry->m_model);
    --state.count;
    delete entry;
}

} // namespace

int ModelPreload (const wchar_t path[]) {
    ASSERT(path);
    const uint32_t fileId = ExtractArchiveFileId(path, nullptr);
    if (!fileId)
        return 1;
    PreloadState & state = State();
    if (PreloadEntry * entry = state.table.Find(THashKeyVal<uint32_t>(fileId))) {
        Poll(entry);
        state.table.MoveToTail(entry);
        return entry->m_model ? 1 : 0;
    }
    if (ModelDataIsCached(MODEL_DATA_GEOMETRY, path))
        return 1;
    // A missing expanded stream is made when the model is loaded; without a
    // default archive there is nothing to read either.
    wchar_t streamPath[FILE_ID_MAX_PATH];
    MakeArchiveStreamPath(streamPath, fileId, MODEL_STREAM_EXPANDED);
    HFile file = FileOpen(streamPath, FILE_OPEN_READ, nullptr);
    if (!file)
        return 1;
    auto * entry = new PreloadEntry;
    entry->SetValue(fileId);
    entry->m_file = file;
    state.table.Add(entry);
    state.pending.LinkTail(entry);
    ++state.count;
    Poll(entry);
    return entry->m_model ? 1 : 0;
}

void ModelPreloadUpdate () {
    PreloadState & state = State();
    for (PreloadEntry * entry = state.pending.Head(), * next; entry; entry = next) {
        next = state.pending.Next(entry);
        Poll(entry);
    }
    for (PreloadEntry * entry = state.table.Head(), * next; entry && state.count > MODEL_PRELOAD_KEEP; entry = next) {
        next = state.table.Next(entry);
        if (entry->m_model)
            Destroy(entry);
    }
}

void ModelPreloadShutdown () {
    PreloadState & state = State();
    while (PreloadEntry * entry = state.table.Head())
        Destroy(entry);
}

unsigned ModelPreloadCount () {
    return State().count;
}

void ModelPreloadSetReadyCheck (FModelPreloadReady check) {
    State().ready = check ? check : FileIsReady;
}
