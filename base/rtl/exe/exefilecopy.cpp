// Copying files between archives (a disc archive into the local one): the
// stored bytes are copied raw, in the source's file order, under temporary
// ids; a file's ids move to the new data only once its last stream is there,
// so a reader never sees a file half old and half new.

#include "base/rtl/exe/exefile_local.h"
#include "base/rtl/error.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t COPY_THROTTLE = 0x4000000;

bool ByIdAndStream (const ArchiveEnumRecord & a, const ArchiveEnumRecord & b) {
    if (a.lowestId != b.lowestId)
        return a.lowestId < b.lowestId;
    return a.stream < b.stream;
}

bool ByOffset (const ArchiveEnumRecord & a, const ArchiveEnumRecord & b) {
    if (a.offset != b.offset)
        return a.offset < b.offset;
    return ByIdAndStream(a, b);
}

// Marks the records to copy and, per file, the last of them in source order.
uint64_t MarkRecords (TArray<ArchiveEnumRecord> * files, TArray<ArchiveEnumRecord> * existing) {
    std::sort(files->begin(), files->end(), ByIdAndStream);
    std::sort(existing->begin(), existing->end(), ByIdAndStream);
    uint64_t   total = 0;
    unsigned   match = 0;
    int        last  = -1;
    uint32_t   file  = 0;
    for (unsigned i = 0; i < files->Count(); ++i) {
        ArchiveEnumRecord & record = (*files)[i];
        record.flags = 0;
        if (!i || record.highestId != file) {
            if (last >= 0)
                (*files)[last].flags |= ARCHIVE_ENUM_LAST;
            last = -1;
            file = record.highestId;
        }
        while (match < existing->Count() && ByIdAndStream((*existing)[match], record))
            ++match;
        bool found = match < existing->Count() && (*existing)[match].lowestId == record.lowestId
                  && (*existing)[match].stream == record.stream;
        if (found) {
            if ((*existing)[match].highestId > record.highestId)
                last = -1;
            continue;
        }
        record.flags |= ARCHIVE_ENUM_COPY;
        total += record.bytes;
        if (last < 0 || record.offset > (*files)[last].offset)
            last = (int) i;
    }
    if (last >= 0)
        (*files)[last].flags |= ARCHIVE_ENUM_LAST;
    return total;
}

// The stored bytes of one stream, extra records and all, unless corrupt.
void CopyRaw (ExeArchive * source, uint32_t sourceId, unsigned stream, ExeArchive * destination, uint32_t destinationId) {
    bool opened = false;
    if (!ExeArchiveOpenFile(source, sourceId, stream, FILE_OPEN_READ, &opened) || !opened)
        return;
    CLockGuard      guard(ExeFileLock());
    StreamRecord *  record = source->FindRecord(sourceId, stream);
    ExeFileBuffer * buffer = record->m_buffer;
    ExeBufferLock(buffer);
    ExeBufferWaitRead(buffer);
    if (!buffer->m_corrupt) {
        ExeFileBuffer * copy = ExeBufferCreate(buffer->m_totalBytes);
        memcpy(copy->Data(), buffer->Data(), buffer->m_totalBytes);
        copy->m_extraBytes = buffer->m_extraBytes;
        bool written = false;
        ExeThrottleWait();
        destination->WriteBuffer(destinationId, stream, copy, &written);
        ExeArchiveCloseFile(destination, destinationId, stream, &written);
    }
    ExeBufferUnlock(buffer);
    ExeArchiveCloseFile(source, sourceId, stream, &opened);
}

// Gives the file's ids to the copied data under the temporary id.
void Relink (ExeArchive * destination, const ArchiveEnumRecord & record, uint32_t temporaryId) {
    uint32_t lowest, highest;
    while (ExeArchiveGetLinkedFileIds(destination, record.lowestId, &lowest, &highest) && lowest != highest) {
        uint32_t other = highest != record.lowestId ? highest : lowest;
        ExeArchiveDeleteFile(destination, other);
        if (!(other & FILE_ID_RESERVED_BIT))
            ExeArchiveDeleteFile(destination, other | FILE_ID_RESERVED_BIT);
    }
    ExeArchiveLinkFile(destination, record.highestId, temporaryId);
    ExeArchiveLinkFile(destination, record.lowestId, temporaryId);
    if (temporaryId != record.highestId && temporaryId != record.lowestId)
        ExeArchiveDeleteFile(destination, temporaryId);
}

} // namespace

void ExeArchiveCopyFiles (ExeArchive * source, ExeArchive * destination, TArray<ArchiveEnumRecord> * files,
                          FArchiveCopyProgress progress, void * param, bool * canceled) {
    ASSERT(source);
    ASSERT(destination);
    ASSERT(files && files->Count());
    if (canceled)
        *canceled = false;

    TArray<ArchiveEnumRecord> existing;
    ExeArchiveEnumFiles(destination, &existing);
    uint64_t total = MarkRecords(files, &existing);
    std::sort(files->begin(), files->end(), ByOffset);

    ExeArchiveSetAutoFlush(destination, false);
    ExeFileSetThrottle(COPY_THROTTLE);
    uint64_t done = 0;
    for (const ArchiveEnumRecord & record : *files) {
        if (!(record.flags & ARCHIVE_ENUM_COPY))
            continue;
        uint32_t temporaryId = record.highestId | FILE_ID_RESERVED_BIT;
        CopyRaw(source, record.highestId, record.stream, destination, temporaryId);
        done += record.bytes;
        if (progress && !progress(param, done, total)) {
            if (canceled)
                *canceled = true;
            break;
        }
        if (record.flags & ARCHIVE_ENUM_LAST)
            Relink(destination, record, temporaryId);
    }
    ExeFileSetThrottle(0);
    ExeArchiveSetAutoFlush(destination, true);
}
