// Saving the archive. The order is what keeps the file consistent when the
// process dies at any instant:
//
//   1. New data, the new directory and the new entry table go only into
//      blocks that the table on disk does not reference.
//   2. Flush: all of it is on disk before anything points at it.
//   3. One 16-byte write moves the header to the new table; flush again.
//   4. Only after that notification may the blocks that the old table still
//      referenced (replaced data, the old directory and table) be reused.
//
// Until step 3 the old table is in force; after it the new one. A failed
// write or flush stops the protocol before step 3 and keeps every block of
// both tables reserved, so the disk keeps its last saved state.

#include "base/rtl/exe/exearchive.h"
#include "base/os/exeio.h"
#include "base/rtl/crc.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <cstring>

uint32_t ArchiveTableChecksum (const uint8_t * table, unsigned bytes) {
    ASSERT(bytes >= INDEX_FIRST_FILE * ARCHIVE_ENTRY_BYTES);
    uint32_t crc = CrcCompute(0, table, INDEX_MFT * ARCHIVE_ENTRY_BYTES);
    unsigned rest = (INDEX_MFT + 1) * ARCHIVE_ENTRY_BYTES;
    return CrcCompute(crc, table + rest, bytes - rest);
}

void ArchiveEngine::SerializeTable (TArray<uint8_t> * bytes) const {
    unsigned count = m_entryArray.Count();
    bytes->SetCount(count * ARCHIVE_ENTRY_BYTES);
    uint8_t * p = bytes->Ptr();
    memset(p, 0, ARCHIVE_ENTRY_BYTES);
    ArchivePut32(p, SIGNATURE);
    ArchivePut32(p + 4, m_generation);
    ArchivePut32(p + 12, count);
    for (unsigned i = 1; i < count; ++i)
        ArchiveEntryFormat(p + i * ARCHIVE_ENTRY_BYTES, m_entryArray[i]);
}

void ArchiveEngine::WriteHeaderTail () {
    uint8_t tail[ARCHIVE_HEADER_TAIL];
    ArchivePut64(tail, m_tableOffset);
    ArchivePut32(tail + 8, m_tableSize);
    ArchivePut32(tail + 12, m_headerFlags);
    m_io.writeAsync(m_io.param, tail, ARCHIVE_HEADER_BYTES - ARCHIVE_HEADER_TAIL, ARCHIVE_HEADER_TAIL, false);
}

void ArchiveEngine::Save () {
    if (!CanWrite())
        return;
    ASSERT(m_dirty);
    ASSERT(m_writeState == STATE_READY);
    ASSERT(m_headerFlags & HEADER_FLAG_MODIFYING);
    ASSERT(!m_waitCommitted.Count());

    m_dirty = false;
    for (const Extent & extent : m_waitCurrent)
        m_waitCommitted.Add(extent);
    m_waitCurrent.SetCount(0);

    unsigned        records = m_dirRecords.Count();
    TArray<uint8_t> directory;
    directory.SetCount(records * ARCHIVE_DIR_RECORD_BYTES);
    for (unsigned i = 0; i < records; ++i) {
        ArchivePut32(directory.Ptr() + i * ARCHIVE_DIR_RECORD_BYTES, m_dirRecords[i].fileId);
        ArchivePut32(directory.Ptr() + i * ARCHIVE_DIR_RECORD_BYTES + 4, m_dirRecords[i].entry);
    }
    Allocate(INDEX_DIRECTORY, directory.Count(), 0, CrcCompute(0, directory.Ptr(), directory.Count()));
    if (records)
        m_io.writeAsync(m_io.param, directory.Ptr(), m_entryArray[INDEX_DIRECTORY].offset, directory.Count(), false);

    m_generation = m_generation == 0xFFFFFFFF ? 1 : m_generation + 1;
    uint64_t tableBytes = (uint64_t) m_entryArray.Count() * ARCHIVE_ENTRY_BYTES;
    ASSERT(tableBytes <= 0xFFFFFFFF);
    Allocate(INDEX_MFT, (unsigned) tableBytes, 0, 0);
    TArray<uint8_t> table;
    SerializeTable(&table);
    uint32_t checksum = ArchiveTableChecksum(table.Ptr(), table.Count());
    m_entryArray[INDEX_MFT].crc = checksum;
    ArchivePut32(table.Ptr() + INDEX_MFT * ARCHIVE_ENTRY_BYTES + 20, checksum);
    m_io.writeAsync(m_io.param, table.Ptr(), m_entryArray[INDEX_MFT].offset, table.Count(), false);

    m_tableOffset = m_entryArray[INDEX_MFT].offset;
    m_tableSize   = table.Count();
    m_writeState  = STATE_FLUSH1;
    m_io.flush(m_io.param);
}

void ArchiveEngine::Fail (const char what[], unsigned result) {
    if (!m_failed)
        LogPrintf(LOG_ERROR, "Archive %s failed [%u]; no change is saved until it is reopened", what, result);
    m_failed = true;
}

void ArchiveEngine::AbortSave () {
    LogPrintf(LOG_ERROR, "Archive save abandoned; the file keeps its last saved table");
    // The blocks of both tables stay reserved: either may be the one in force.
    m_waitCommitted.SetCount(0);
    m_tableOffset = m_committedOffset;
    m_tableSize   = m_committedSize;
    m_dirty       = true;
    m_writeState  = STATE_READY;
}

void ArchiveEngine::OnIo (unsigned code, unsigned result) {
    if (result != FILE_SUCCESS && (code == IO_OP_WRITE || code == IO_OP_FLUSH))
        Fail(code == IO_OP_WRITE ? "write" : "flush", result);

    switch (m_writeState) {
        case STATE_FLUSH1:
            if (code != IO_OP_FLUSH)
                return;
            if (m_failed) {
                AbortSave();
                return;
            }
            WriteHeaderTail();
            m_headerPending = false;
            m_writeState    = STATE_FLUSH2;
            m_io.flush(m_io.param);
            m_io.notify(m_io.param);
            return;

        case STATE_FLUSH2:
            if (code != IO_OP_NOTIFY)
                return;
            if (m_failed) {
                AbortSave();
                return;
            }
            m_committedOffset = m_tableOffset;
            m_committedSize   = m_tableSize;
            ReleaseWaiting(&m_waitCommitted);
            m_writeState = STATE_READY;
            if (!m_dirty) {
                m_headerFlags &= ~HEADER_FLAG_MODIFYING;
                WriteHeaderTail();
                m_headerPending = false;
            }
            else if (m_autoFlush) {
                Save();
            }
            else if (m_headerPending) {
                WriteHeaderTail();
                m_headerPending = false;
            }
            return;

        default:
            return;
    }
}
