// Opening an archive: the header, the entry table and the directory are
// checked against everything the format promises before anything is
// trusted; an archive that fails is repaired from the newest intact table
// found in the file, or replaced by a fresh one when writable.

#include "base/rtl/exe/exearchive.h"
#include "base/os/exeio.h"
#include "base/rtl/crc.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/program.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool IsReservedEntry (const ArchiveEntry & entry) {
    return (entry.flags & (FLAG_ENTRY_USED | FLAG_FIRST_STREAM)) == (FLAG_ENTRY_USED | FLAG_FIRST_STREAM)
        && !entry.stream && !entry.nextStream && !entry.extraBytes;
}

// Offsets beyond this are nonsense and would overflow the block arithmetic.
constexpr uint64_t OFFSET_LIMIT = (uint64_t) 1 << 62;

} // namespace

ArchiveEngine * ArchiveEngine::Open (uint64_t fileSize, bool writable, const ArchiveIo & io, FArchiveProgress progress) {
    ASSERT(io.readSync && io.readActive);
    ASSERT(!writable || (io.writeSync && io.writeAsync && io.flush && io.notify));
    ArchiveEngine * engine = new (MEM_ALLOC(sizeof(ArchiveEngine))) ArchiveEngine(fileSize, writable, io);

    bool opened;
    HeaderRead header = engine->ReadHeader();
    if (header == HeaderRead::UNREADABLE) {
        LogPrintf(LOG_ERROR, "Archive header unreadable");
        opened = false;
    }
    else if (header == HeaderRead::INVALID) {
        if (writable && fileSize)
            LogPrintf(LOG_INFO, "Archive header invalid; creating a new archive");
        opened = writable && engine->Create();
    }
    else {
        uint64_t tableEnd  = engine->m_tableOffset + engine->m_tableSize;
        bool     repairDue = engine->m_tableOffset > fileSize || tableEnd > fileSize
                          || (engine->m_headerFlags & HEADER_FLAG_REPAIR);
        engine->m_headerFlags &= ~(HEADER_FLAG_MODIFYING | HEADER_FLAG_REPAIR);
        bool tableValid = engine->m_tableSize
                       && engine->LoadTableAndDirectory(engine->m_tableOffset, engine->m_tableSize, false);
        opened = tableValid && !repairDue;
        if (opened && engine->m_tableMended && writable) {
            // Written at once, so that the fault is met and logged only once.
            engine->MarkChanged();
            engine->Save();
        }
        if (!opened) {
            opened = engine->Repair(!tableValid, progress);
            if (!opened && writable)
                opened = engine->Create();
        }
    }
    if (!opened) {
        Destroy(engine);
        return nullptr;
    }
    return engine;
}

ArchiveEngine::HeaderRead ArchiveEngine::ReadHeader () {
    if (m_fileSize < ARCHIVE_HEADER_BYTES)
        return HeaderRead::INVALID;
    uint8_t header[ARCHIVE_HEADER_BYTES];
    if (m_io.readSync(m_io.param, header, 0, sizeof(header)) != FILE_SUCCESS)
        return HeaderRead::UNREADABLE;
    uint32_t blockSize = ArchiveGet32(header + 8);
    if (ArchiveGet32(header) != ARCHIVE_MAGIC_BASE + ProgramGetId()
        || ArchiveGet32(header + 4) < ARCHIVE_HEADER_BYTES
        || !blockSize || (blockSize & (blockSize - 1)) || blockSize > ARCHIVE_BLOCK_SIZE_MAX
        || CrcCompute(0, header, 12) != ArchiveGet32(header + 12))
        return HeaderRead::INVALID;
    m_blockSize       = blockSize;
    m_tableOffset     = ArchiveGet64(header + 16);
    m_tableSize       = ArchiveGet32(header + 24);
    m_headerFlags     = ArchiveGet32(header + 28);
    m_committedOffset = m_tableOffset;
    m_committedSize   = m_tableSize;
    return HeaderRead::VALID;
}

bool ArchiveEngine::Create () {
    ResetDirectory();
    ResetTable();
    m_blockSize  = ARCHIVE_BLOCK_SIZE_DEFAULT;
    m_generation = 0;
    m_entryArray.SetCount(INDEX_FIRST_FILE);
    m_entryArray.ZeroRange(0, INDEX_FIRST_FILE);
    m_mftArray.SetCount(INDEX_FIRST_FILE);
    for (MftRef & ref : m_mftArray)
        ref = {};
    for (unsigned index : {INDEX_HEADER, INDEX_MFT, INDEX_DIRECTORY})
        m_entryArray[index].flags = FLAG_ENTRY_USED | FLAG_FIRST_STREAM;

    uint8_t header[ARCHIVE_HEADER_BYTES];
    ArchivePut32(header, ARCHIVE_MAGIC_BASE + ProgramGetId());
    ArchivePut32(header + 4, ARCHIVE_HEADER_BYTES);
    ArchivePut32(header + 8, m_blockSize);
    ArchivePut32(header + 12, CrcCompute(0, header, 12));
    m_tableOffset     = 0;
    m_tableSize       = 0;
    m_headerFlags     = HEADER_FLAG_MODIFYING;
    m_committedOffset = 0;
    m_committedSize   = 0;
    ArchivePut64(header + 16, m_tableOffset);
    ArchivePut32(header + 24, m_tableSize);
    ArchivePut32(header + 28, m_headerFlags);

    Allocate(INDEX_HEADER, ARCHIVE_HEADER_BYTES, 0, 0);
    if (unsigned result = m_io.writeSync(m_io.param, header, 0, sizeof(header))) {
        LogPrintf(LOG_ERROR, "Archive header write failed [%u]", result);
        return false;
    }
    m_dirty = true;
    Save();
    return true;
}

void ArchiveEngine::ResetTable () {
    m_entryArray.SetCount(0);
    m_mftArray.SetCount(0);
    m_freeEntries.SetCount(0);
    ClearFreeSpace();
    m_fileEnd     = 0;
    m_tableMended = false;
}

//============================================================================
// Entry table
//============================================================================
bool ArchiveEngine::LoadTable (uint64_t offset, uint64_t size, bool tolerateBeyondEnd) {
    ResetDirectory();
    ResetTable();
    if (size % ARCHIVE_ENTRY_BYTES || size / ARCHIVE_ENTRY_BYTES < INDEX_FIRST_FILE || size > 0xFFFFFFFF
        || offset > m_fileSize || size > m_fileSize - offset || offset % m_blockSize)
        return false;
    unsigned count = (unsigned) (size / ARCHIVE_ENTRY_BYTES);

    // The reserved entries first, so that garbage never costs a large read.
    uint8_t head[INDEX_FIRST_FILE * ARCHIVE_ENTRY_BYTES];
    if (m_io.readSync(m_io.param, head, offset, sizeof(head)) != FILE_SUCCESS)
        return false;
    if (ArchiveGet32(head) != SIGNATURE || ArchiveGet32(head + 8) || ArchiveGet32(head + 12) != count)
        return false;
    ArchiveEntry reserved[INDEX_MFT + 1];
    for (unsigned i = INDEX_HEADER; i <= INDEX_MFT; ++i) {
        ArchiveEntryParse(head + i * ARCHIVE_ENTRY_BYTES, &reserved[i]);
        if (!IsReservedEntry(reserved[i]))
            return false;
    }
    if (reserved[INDEX_HEADER].offset || reserved[INDEX_HEADER].size != ARCHIVE_HEADER_BYTES
        || reserved[INDEX_MFT].offset != offset || reserved[INDEX_MFT].size != size)
        return false;

    TArray<uint8_t> bytes;
    bytes.SetCount((unsigned) size);
    if (m_io.readSync(m_io.param, bytes.Ptr(), offset, (unsigned) size) != FILE_SUCCESS)
        return false;
    if (ArchiveTableChecksum(bytes.Ptr(), bytes.Count()) != reserved[INDEX_MFT].crc)
        return false;

    m_generation = ArchiveGet32(bytes.Ptr() + 4);
    m_entryArray.SetCount(count);
    m_entryArray.ZeroRange(0, count);
    m_mftArray.SetCount(count);
    for (MftRef & ref : m_mftArray)
        ref = {};
    for (unsigned i = INDEX_HEADER; i < count; ++i) {
        ArchiveEntry & entry = m_entryArray[i];
        ArchiveEntryParse(bytes.Ptr() + i * ARCHIVE_ENTRY_BYTES, &entry);
        if (!entry.size)
            continue;
        if (entry.offset % m_blockSize || entry.offset >= OFFSET_LIMIT)
            return false;
        if (!tolerateBeyondEnd && (entry.offset > m_fileSize || entry.size > m_fileSize - entry.offset))
            return false;
    }
    if (!CheckChains() || !RebuildFreeSpace(tolerateBeyondEnd))
        return false;
    m_tableMended = MendTable();
    for (unsigned i = INDEX_FIRST_FILE; i < count; ++i) {
        if (!(m_entryArray[i].flags & FLAG_ENTRY_USED))
            m_freeEntries.Add(i);
    }
    return true;
}

// The format's own limits on chains: every link of a used entry's chain
// stays among the file entries, and no chain loops. Anything else a chain
// may do is mended by MendTable.
bool ArchiveEngine::CheckChains () const {
    enum : uint8_t { UNSEEN, ON_PATH, ACYCLIC };
    unsigned        count = m_entryArray.Count();
    TArray<uint8_t> state;
    state.SetCount(count);
    state.ZeroRange(0, count);
    for (unsigned i = INDEX_FIRST_FILE; i < count; ++i) {
        if (!(m_entryArray[i].flags & FLAG_ENTRY_USED) || state[i] == ACYCLIC)
            continue;
        unsigned index = i;
        for (;;) {
            state[index] = ON_PATH;
            unsigned next = m_entryArray[index].nextStream;
            if (!next)
                break;
            if (next < INDEX_FIRST_FILE || next >= count || state[next] == ON_PATH)
                return false;
            if (state[next] == ACYCLIC)
                break;
            index = next;
        }
        for (index = i; state[index] == ON_PATH; index = m_entryArray[index].nextStream)
            state[index] = ACYCLIC;
    }
    return true;
}

// Brings a table the format accepts to the strict form the engine keeps:
// each used entry other than a first one is reached by exactly one chain,
// once, with a stream number new to that chain; unused entries are zero.
// The blocks of dropped entries are released like replaced data, so the
// table on disk stays intact until a save supersedes it.
bool ArchiveEngine::MendTable () {
    enum : unsigned {
        MEND_FLAGS, MEND_EXTRA_BYTES, MEND_TO_FIRST, MEND_TO_UNUSED, MEND_TO_OTHER_CHAIN,
        MEND_REPEATED_STREAM, MEND_UNREACHED, MEND_UNUSED_FIELDS, MEND_KINDS
    };
    static const char * const s_names[MEND_KINDS] = {
        "unknown entry flags cleared",
        "extra bytes clamped to the size",
        "chain cut where it reached a first entry",
        "chain cut where it reached an unused entry",
        "chain cut where it reached another chain",
        "repeated stream dropped from its chain",
        "used entry in no chain freed",
        "unused entry cleared",
    };
    unsigned counts[MEND_KINDS] = {};
    unsigned firsts[MEND_KINDS] = {};
    auto note = [&] (unsigned kind, unsigned index) {
        if (!counts[kind]++)
            firsts[kind] = index;
    };

    constexpr uint8_t USED_FIRST = FLAG_ENTRY_USED | FLAG_FIRST_STREAM;
    unsigned count = m_entryArray.Count();
    for (unsigned i = INDEX_FIRST_FILE; i < count; ++i) {
        ArchiveEntry & entry = m_entryArray[i];
        if (entry.flags & ~USED_FIRST) {
            note(MEND_FLAGS, i);
            entry.flags &= USED_FIRST;
        }
        if (entry.extraBytes > entry.size) {
            note(MEND_EXTRA_BYTES, i);
            entry.extraBytes = (uint16_t) entry.size;
        }
    }

    TArray<uint8_t> reached;
    reached.SetCount(count);
    reached.ZeroRange(0, count);
    for (unsigned i = INDEX_FIRST_FILE; i < count; ++i) {
        if (m_entryArray[i].flags != USED_FIRST)
            continue;
        uint32_t streams[256 / 32] = {};
        streams[m_entryArray[i].stream / 32] |= 1u << (m_entryArray[i].stream % 32);
        for (unsigned index = i; m_entryArray[index].nextStream;) {
            ArchiveEntry & entry = m_entryArray[index];
            unsigned next  = entry.nextStream;
            uint8_t  flags = m_entryArray[next].flags;
            unsigned cut   = flags == USED_FIRST ? MEND_TO_FIRST
                           : !(flags & FLAG_ENTRY_USED) ? MEND_TO_UNUSED
                           : reached[next] ? MEND_TO_OTHER_CHAIN : MEND_KINDS;
            if (cut != MEND_KINDS) {
                note(cut, index);
                entry.nextStream = 0;
                break;
            }
            unsigned stream = m_entryArray[next].stream;
            if (streams[stream / 32] & (1u << (stream % 32))) {
                // Left unreached, so freed below; the chain goes on past it.
                note(MEND_REPEATED_STREAM, next);
                entry.nextStream = m_entryArray[next].nextStream;
                continue;
            }
            streams[stream / 32] |= 1u << (stream % 32);
            reached[next] = 1;
            index = next;
        }
    }

    for (unsigned i = INDEX_FIRST_FILE; i < count; ++i) {
        ArchiveEntry & entry = m_entryArray[i];
        if (entry.flags == USED_FIRST || reached[i])
            continue;
        if (entry.flags & FLAG_ENTRY_USED)
            note(MEND_UNREACHED, i);
        else if (entry.size || entry.extraBytes || entry.flags || entry.stream || entry.nextStream || entry.crc)
            note(MEND_UNUSED_FIELDS, i);
        else
            continue;
        if (entry.size)
            m_waitCurrent.Add({entry.offset, RoundUp(entry.size)});
        entry = {};
    }

    bool mended = false;
    for (unsigned kind = 0; kind < MEND_KINDS; ++kind) {
        if (!counts[kind])
            continue;
        LogPrintf(LOG_ERROR, "Archive table generation %u: %s (%u times, first at entry %u)", m_generation,
                  s_names[kind], counts[kind], firsts[kind]);
        mended = true;
    }
    return mended;
}

bool ArchiveEngine::RebuildFreeSpace (bool tolerateBeyondEnd) {
    unsigned         count = m_entryArray.Count();
    TArray<unsigned> order;
    for (unsigned i = INDEX_HEADER; i < count; ++i) {
        if (m_entryArray[i].size)
            order.Add(i);
    }
    std::sort(order.begin(), order.end(), [this] (unsigned a, unsigned b) {
        return m_entryArray[a].offset < m_entryArray[b].offset;
    });

    uint64_t end = 0;
    for (unsigned index : order) {
        const ArchiveEntry & entry = m_entryArray[index];
        if (entry.offset < end)
            return false;
        if (entry.offset > end)
            InsertFree({end, entry.offset - end});
        end = entry.offset + RoundUp(entry.size);
    }
    if (!tolerateBeyondEnd && end > RoundUp(m_fileSize))
        return false;
    m_fileEnd = end;
    return true;
}

//============================================================================
// Directory
//============================================================================
bool ArchiveEngine::LoadDirectory () {
    const ArchiveEntry & entry = m_entryArray[INDEX_DIRECTORY];
    if (entry.size % ARCHIVE_DIR_RECORD_BYTES || entry.offset > m_fileSize || entry.size > m_fileSize - entry.offset)
        return false;
    TArray<uint8_t> bytes;
    bytes.SetCount(entry.size);
    if (entry.size && m_io.readSync(m_io.param, bytes.Ptr(), entry.offset, entry.size) != FILE_SUCCESS)
        return false;
    if (CrcCompute(0, bytes.Ptr(), bytes.Count()) != entry.crc)
        return false;

    unsigned records = entry.size / ARCHIVE_DIR_RECORD_BYTES;
    unsigned buckets = 16;
    while ((uint64_t) buckets * 2 <= (uint64_t) records + 512)
        buckets *= 2;
    m_dirHash.SetSlotCount(buckets);

    unsigned count = m_entryArray.Count();
    m_dirRecords.SetCount(records);
    for (unsigned pos = 0; pos < records; ++pos) {
        uint32_t fileId = ArchiveGet32(bytes.Ptr() + pos * ARCHIVE_DIR_RECORD_BYTES);
        uint32_t index  = ArchiveGet32(bytes.Ptr() + pos * ARCHIVE_DIR_RECORD_BYTES + 4);
        m_dirRecords[pos] = {FILE_ID_UNUSED, 0};
        if (fileId == FILE_ID_UNUSED || !index) {
            m_dirFree.Add(pos);
            continue;
        }
        if (FindNode(fileId))
            return false;
        if (index >= count) {
            LogPrintf(LOG_ERROR, "Entry %u exists in directory but not mft", index);
            m_dirFree.Add(pos);
            continue;
        }
        m_dirRecords[pos] = {fileId, index};
        AddNode(fileId, index, pos);
    }
    MendDirectory();
    return true;
}

void ArchiveEngine::MendDirectory () {
    for (unsigned i = 0; i < m_entryArray.Count(); ++i) {
        const ArchiveEntry & entry = m_entryArray[i];
        bool inTable = i >= INDEX_FIRST_FILE && (entry.flags & FLAG_ENTRY_USED) && (entry.flags & FLAG_FIRST_STREAM);
        bool inDirectory = m_mftArray[i].refCount != 0;
        if (inTable && !inDirectory) {
            LogPrintf(LOG_ERROR, "Entry %u exists in mft but not directory", i);
            // Ids naming a later stream of this chain would outlive its entries.
            for (unsigned next = entry.nextStream; next; next = m_entryArray[next].nextStream) {
                if (!m_mftArray[next].head)
                    continue;
                LogPrintf(LOG_ERROR, "Entry %u exists in directory but not mft", next);
                while (DirNode * node = m_mftArray[next].head)
                    RemoveFileId(node);
            }
            FreeChain(i);
        }
        else if (inDirectory && !inTable) {
            LogPrintf(LOG_ERROR, "Entry %u exists in directory but not mft", i);
            while (DirNode * node = m_mftArray[i].head)
                RemoveFileId(node);
        }
    }
}

bool ArchiveEngine::LoadTableAndDirectory (uint64_t offset, uint64_t size, bool tolerateBeyondEnd) {
    if (!LoadTable(offset, size, tolerateBeyondEnd))
        return false;
    bool hasFiles = false;
    for (unsigned i = INDEX_FIRST_FILE; i < m_entryArray.Count() && !hasFiles; ++i)
        hasFiles = (m_entryArray[i].flags & FLAG_ENTRY_USED) != 0;
    if (!hasFiles) {
        m_dirHash.SetSlotCount(16);
        return true;
    }
    const ArchiveEntry & directory = m_entryArray[INDEX_DIRECTORY];
    return directory.size && !directory.extraBytes && LoadDirectory();
}

//============================================================================
// Repair
//============================================================================
bool ArchiveEngine::Repair (bool searchTables, FArchiveProgress progress) {
    LogPrintf(LOG_INFO, "Repairing corrupt archive");
    uint64_t pieces64 = (m_fileSize + ARCHIVE_REPAIR_PIECE - 1) / ARCHIVE_REPAIR_PIECE;
    unsigned pieces   = (unsigned) std::min<uint64_t>(pieces64, 0xFFFFFFF);
    unsigned steps    = std::max(pieces, 10u);
    unsigned total    = (searchTables ? pieces : 0) + steps;
    unsigned done     = 0;

    bool found = !searchTables || SearchTables(pieces, &done, total, progress);
    if (found)
        DeleteCorruptFiles(&done, steps, total, progress);
    if (progress)
        progress(total, total);
    if (!found) {
        LogPrintf(LOG_ERROR, "Archive repair found no intact table");
        return false;
    }
    if (m_writable) {
        MarkChanged();
        Save();
    }
    return true;
}

bool ArchiveEngine::SearchTables (unsigned pieces, unsigned * done, unsigned total, FArchiveProgress progress) {
    bool     kept = false, keptLoaded = false;
    uint64_t keptOffset = 0, keptSize = 0;
    uint32_t keptGeneration = 0;

    TArray<uint8_t> piece;
    piece.SetCount((unsigned) std::min<uint64_t>(m_fileSize, ARCHIVE_REPAIR_PIECE));
    for (unsigned p = 0; p < pieces; ++p) {
        uint64_t position = (uint64_t) p * ARCHIVE_REPAIR_PIECE;
        unsigned bytes    = (unsigned) std::min<uint64_t>(m_fileSize - position, ARCHIVE_REPAIR_PIECE);
        if (m_io.readSync(m_io.param, piece.Ptr(), position, bytes) == FILE_SUCCESS) {
            for (unsigned q = 0; q + ARCHIVE_ENTRY_BYTES <= bytes; q += m_blockSize) {
                const uint8_t * record = piece.Ptr() + q;
                uint32_t        count  = ArchiveGet32(record + 12);
                if (ArchiveGet32(record) != SIGNATURE || ArchiveGet32(record + 8) || count < INDEX_FIRST_FILE)
                    continue;
                uint64_t offset = position + q;
                uint64_t size   = (uint64_t) count * ARCHIVE_ENTRY_BYTES;
                keptLoaded = false;
                if (!LoadTableAndDirectory(offset, size, true))
                    continue;
                if (!kept || (int32_t) (m_generation - keptGeneration) >= 1) {
                    kept           = true;
                    keptLoaded     = true;
                    keptOffset     = offset;
                    keptSize       = size;
                    keptGeneration = m_generation;
                }
            }
        }
        ++*done;
        if (progress)
            progress(*done, total);
    }
    if (!kept)
        return false;
    return keptLoaded || LoadTableAndDirectory(keptOffset, keptSize, true);
}

bool ArchiveEngine::EntryIsSound (const ArchiveEntry & entry) {
    if (!entry.size)
        return !entry.crc;
    if (entry.offset > m_fileSize || entry.size > m_fileSize - entry.offset)
        return false;
    // Streams with extra records are held whole to be expanded; the rest
    // are checked a piece at a time.
    bool whole = entry.extraBytes != 0;
    if (whole && entry.size > MAX_ALLOC)
        return false;
    TArray<uint8_t> buffer;
    buffer.SetCount(whole ? entry.size : std::min<unsigned>(entry.size, ARCHIVE_REPAIR_PIECE));
    uint32_t crc = 0;
    for (unsigned done = 0; done < entry.size;) {
        unsigned  bytes = std::min<unsigned>(entry.size - done, ARCHIVE_REPAIR_PIECE);
        uint8_t * piece = buffer.Ptr() + (whole ? done : 0);
        if (m_io.readSync(m_io.param, piece, entry.offset + done, bytes) != FILE_SUCCESS)
            return false;
        crc = CrcCompute(crc, piece, bytes);
        done += bytes;
    }
    return crc == entry.crc && (!whole || ArchiveStoredStreamIsSound(buffer.Ptr(), entry.size, entry.extraBytes));
}

// A file any of whose streams fails its crc or would not expand goes
// whole, with every id.
void ArchiveEngine::DeleteCorruptFiles (unsigned * done, unsigned steps, unsigned total, FArchiveProgress progress) {
    unsigned         count = m_entryArray.Count();
    TArray<unsigned> previous;
    previous.SetCount(count);
    previous.ZeroRange(0, count);
    unsigned used = 0;
    for (unsigned i = INDEX_FIRST_FILE; i < count; ++i) {
        if (!(m_entryArray[i].flags & FLAG_ENTRY_USED))
            continue;
        ++used;
        if (m_entryArray[i].nextStream)
            previous[m_entryArray[i].nextStream] = i;
    }

    TArray<unsigned> corrupt;
    unsigned checked = 0, reported = 0;
    for (unsigned i = INDEX_FIRST_FILE; i < count; ++i) {
        const ArchiveEntry & entry = m_entryArray[i];
        if (!(entry.flags & FLAG_ENTRY_USED))
            continue;
        if (!EntryIsSound(entry)) {
            unsigned first = i;
            while (previous[first])
                first = previous[first];
            corrupt.Add(first);
        }
        ++checked;
        while ((uint64_t) checked * steps / used > reported) {
            ++reported;
            ++*done;
            if (progress)
                progress(*done, total);
        }
    }

    for (unsigned first : corrupt) {
        if (first >= m_entryArray.Count() || !(m_entryArray[first].flags & FLAG_FIRST_STREAM))
            continue;  // already deleted through another stream
        while (DirNode * node = m_mftArray[first].head) {
            LogPrintf(LOG_ERROR, "Archive repair deletes corrupt file 0x%x", node->GetValue());
            RemoveFileId(node);
        }
        FreeChain(first);
    }
}
