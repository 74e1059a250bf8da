#pragma once
// The archive engine over an in-memory disk, for the archive targets.

#include "base/rtl/exe/tests/memdisk.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

// Reads every enumerated stream of the open archive as a reader would.
inline void FuzzArchiveReadAll (MemDisk * disk) {
    TArray<ArchiveEnumRecord> records;
    disk->engine->Enumerate(&records);
    for (unsigned i = 0; i < records.Count() && i < 64; ++i) {
        const ArchiveEnumRecord & record = records[i];
        uint32_t lowest, highest;
        disk->engine->GetLinkedIds(record.lowestId, &lowest, &highest);
        std::string stored = disk->ReadStored(record.lowestId, record.stream);
        ArchiveStreamInfo info;
        if (stored[0] != '<' && disk->engine->GetStreamInfo(record.lowestId, record.stream, &info)) {
            FuzzCopy copy((const uint8_t *) stored.data(), stored.size());
            ArchiveStoredStreamIsSound(copy.data, copy.bytes, info.extraBytes);
        }
    }
}

// Makes the header's, the entries' and the table's checksums right again
// after a mutation, so that the mutated fields reach the loader and repair.
inline void FuzzArchiveFixChecksums (std::vector<uint8_t> * file) {
    std::vector<uint8_t> & b = *file;
    if (b.size() < ARCHIVE_HEADER_BYTES)
        return;
    ArchivePut32(b.data(), ARCHIVE_MAGIC_BASE + 1);
    ArchivePut32(b.data() + 12, CrcCompute(0, b.data(), 12));
    uint64_t tableOffset = ArchiveGet64(b.data() + 16);
    uint64_t tableSize   = ArchiveGet32(b.data() + 24);
    if (tableOffset > b.size() || tableSize > b.size() - tableOffset
        || tableSize < INDEX_FIRST_FILE * ARCHIVE_ENTRY_BYTES)
        return;
    uint8_t * table = b.data() + tableOffset;
    unsigned count = (unsigned) (tableSize / ARCHIVE_ENTRY_BYTES);
    for (unsigned i = INDEX_HEADER; i < count; ++i) {
        if (i == INDEX_MFT)
            continue;
        ArchiveEntry entry;
        ArchiveEntryParse(table + i * ARCHIVE_ENTRY_BYTES, &entry);
        if (!entry.size || entry.offset > b.size() || entry.size > b.size() - entry.offset)
            continue;
        entry.crc = CrcCompute(0, b.data() + entry.offset, entry.size);
        ArchiveEntryFormat(table + i * ARCHIVE_ENTRY_BYTES, entry);
    }
    ArchivePut32(table + INDEX_MFT * ARCHIVE_ENTRY_BYTES + 20, ArchiveTableChecksum(table, (unsigned) tableSize));
}

// Opens the file read-only and reads it; then writable, which repairs or
// recreates it, and reads what is left.
inline int FuzzArchiveOpen (const uint8_t * data, size_t size, bool fixChecksums) {
    MemDisk disk;
    disk.bytes.assign(data, data + size);
    if (fixChecksums)
        FuzzArchiveFixChecksums(&disk.bytes);
    std::vector<uint8_t> original = disk.bytes;
    if (disk.Open(false)) {
        FuzzArchiveReadAll(&disk);
        disk.Close();
    }
    FUZZ_CHECK(disk.bytes == original);  // a read-only open writes nothing
    if (disk.Open(true)) {
        disk.Pump();
        FuzzArchiveReadAll(&disk);
        disk.Close();
    }
    return 0;
}
