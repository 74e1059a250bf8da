// The archive engine's directory and entries: file ids to first entries
// through a hash, the ids naming one entry in a list per entry (links), and
// the stream chains of the files.

#include "base/rtl/exe/exearchive.h"
#include "base/rtl/crc.h"
#include "base/rtl/error.h"

#include <new>

ArchiveEngine::ArchiveEngine (uint64_t fileSize, bool writable, const ArchiveIo & io)
: m_io(io)
, m_fileSize(fileSize)
, m_writable(writable)
, m_blockSize(ARCHIVE_BLOCK_SIZE_DEFAULT)
, m_fileEnd(0)
, m_tableOffset(0)
, m_tableSize(0)
, m_headerFlags(0)
, m_committedOffset(0)
, m_committedSize(0)
, m_generation(0)
, m_tableMended(false)
, m_freeBySize(ArchiveCompareBySize, sizeof(Extent))
, m_freeByOffset(ArchiveCompareByOffset, sizeof(Extent))
, m_dirHash(&DirNode::link)
, m_autoFlush(true)
, m_dirty(false)
, m_failed(false)
, m_headerPending(false)
, m_writeState(STATE_READY) {
    PoolInit(&m_nodePool);
    // The slot count follows the directory's size, not the table's default cap.
    m_dirHash.SetSlotLimit(1u << 24);
}

ArchiveEngine::~ArchiveEngine () {
    ResetDirectory();
    PoolDestroy(&m_nodePool);
}

uint64_t ArchiveEngine::Destroy (ArchiveEngine * engine) {
    ASSERT(engine);
    uint64_t end = engine->m_fileEnd;
    engine->~ArchiveEngine();
    MemFree(engine);
    return end;
}

//============================================================================
// Directory
//============================================================================
ArchiveEngine::DirNode * ArchiveEngine::FindNode (uint32_t fileId) const {
    return m_dirHash.Find(THashKeyVal<uint32_t>(fileId));
}

ArchiveEngine::DirNode * ArchiveEngine::AddNode (uint32_t fileId, unsigned entry, unsigned recordPos) {
    DirNode * node = new (PoolAlloc(&m_nodePool, sizeof(DirNode), "ArchiveDirNode")) DirNode;
    node->SetValue(fileId);
    node->recordPos = recordPos;
    node->entry     = entry;
    MftRef & ref    = m_mftArray[entry];
    node->prevSame  = nullptr;
    node->nextSame  = ref.head;
    if (ref.head)
        ref.head->prevSame = node;
    ref.head = node;
    ++ref.refCount;
    m_dirHash.Add(node);
    return node;
}

void ArchiveEngine::AddFileId (uint32_t fileId, unsigned entry) {
    ASSERT(fileId != FILE_ID_UNUSED);
    ASSERT(entry >= INDEX_FIRST_FILE);
    unsigned pos = m_dirFree.Count() ? m_dirFree.Pop() : m_dirRecords.Add({});
    m_dirRecords[pos] = {fileId, entry};
    AddNode(fileId, entry, pos);
}

// The caller frees the file's chain when no id names it any more.
void ArchiveEngine::RemoveFileId (DirNode * node) {
    m_dirHash.Remove(node);
    MftRef & ref = m_mftArray[node->entry];
    ASSERT(ref.refCount);
    --ref.refCount;
    if (node->prevSame)
        node->prevSame->nextSame = node->nextSame;
    else
        ref.head = node->nextSame;
    if (node->nextSame)
        node->nextSame->prevSame = node->prevSame;

    unsigned pos = node->recordPos;
    m_dirRecords[pos] = {FILE_ID_UNUSED, 0};
    if (pos + 1 == m_dirRecords.Count())
        m_dirRecords.ShrinkCount(pos);
    else
        m_dirFree.Add(pos);

    node->~DirNode();
    PoolFree(&m_nodePool, node);
}

void ArchiveEngine::ResetDirectory () {
    while (DirNode * node = m_dirHash.Head()) {
        m_dirHash.Remove(node);
        node->~DirNode();
        PoolFree(&m_nodePool, node);
    }
    m_dirRecords.SetCount(0);
    m_dirFree.SetCount(0);
    for (MftRef & ref : m_mftArray)
        ref = {};
}

//============================================================================
// Entries
//============================================================================
unsigned ArchiveEngine::NewEntry () {
    if (m_freeEntries.Count())
        return m_freeEntries.Pop();
    m_mftArray.Add({});
    return m_entryArray.Add({});
}

void ArchiveEngine::FreeChain (unsigned first) {
    for (unsigned index = first; index;) {
        ASSERT(index >= INDEX_FIRST_FILE && index < m_entryArray.Count());
        ArchiveEntry & entry = m_entryArray[index];
        ASSERT(entry.flags & FLAG_ENTRY_USED);
        ASSERT(!m_mftArray[index].refCount);
        unsigned next = entry.nextStream;
        if (entry.size)
            m_waitCurrent.Add({entry.offset, RoundUp(entry.size)});
        entry = {};
        if (index + 1 == m_entryArray.Count()) {
            m_entryArray.ShrinkCount(index);
            m_mftArray.ShrinkCount(index);
        }
        else {
            m_freeEntries.Add(index);
        }
        index = next;
    }
}

bool ArchiveEngine::IsEntryUsed (unsigned entry) const {
    return entry >= INDEX_FIRST_FILE && entry < m_entryArray.Count() && (m_entryArray[entry].flags & FLAG_ENTRY_USED);
}

unsigned ArchiveEngine::FindStream (uint32_t fileId, unsigned stream) const {
    ASSERT(fileId != FILE_ID_UNUSED);
    const DirNode * node = FindNode(fileId);
    if (!node)
        return 0;
    for (unsigned index = node->entry; index; index = m_entryArray[index].nextStream) {
        if (m_entryArray[index].stream == stream)
            return index;
    }
    return 0;
}

bool ArchiveEngine::GetStreamInfo (uint32_t fileId, unsigned stream, ArchiveStreamInfo * info) const {
    unsigned index = FindStream(fileId, stream);
    if (!index)
        return false;
    const ArchiveEntry & entry = m_entryArray[index];
    info->entry      = index;
    info->bytes      = entry.size;
    info->extraBytes = entry.extraBytes;
    info->crc        = entry.crc;
    return true;
}

uint32_t ArchiveEngine::ReadStream (unsigned index) {
    ASSERT(IsEntryUsed(index));
    const ArchiveEntry & entry = m_entryArray[index];
    if (entry.size)
        m_io.readActive(m_io.param, entry.offset, entry.size);
    return entry.crc;
}

//============================================================================
// Changes
//============================================================================
void ArchiveEngine::MarkChanged () {
    m_dirty = true;
    if (m_writeState != STATE_READY || !CanWrite())
        return;
    ASSERT(!(m_headerFlags & HEADER_FLAG_MODIFYING));
    m_headerFlags |= HEADER_FLAG_MODIFYING;
    WriteHeaderTail();
}

void ArchiveEngine::SaveIfDue () {
    if (m_autoFlush && m_dirty && m_writeState == STATE_READY)
        Save();
}

unsigned ArchiveEngine::Write (uint32_t fileId, unsigned stream, const void * data, unsigned bytes, unsigned extraBytes) {
    ASSERT(fileId != FILE_ID_UNUSED);
    ASSERT(stream <= 0xFF);
    ASSERT(data || !bytes);
    if (!m_dirty)
        MarkChanged();

    unsigned index = 0;
    if (const DirNode * node = FindNode(fileId)) {
        unsigned first = node->entry;
        for (unsigned i = first; i; i = m_entryArray[i].nextStream) {
            if (m_entryArray[i].stream == stream) {
                index = i;
                break;
            }
        }
        if (!index) {
            index = NewEntry();
            ArchiveEntry & entry = m_entryArray[index];
            entry            = {};
            entry.flags      = FLAG_ENTRY_USED;
            entry.stream     = (uint8_t) stream;
            entry.nextStream = m_entryArray[first].nextStream;
            m_entryArray[first].nextStream = index;
        }
    }
    else {
        index = NewEntry();
        ArchiveEntry & entry = m_entryArray[index];
        entry        = {};
        entry.flags  = FLAG_ENTRY_USED | FLAG_FIRST_STREAM;
        entry.stream = (uint8_t) stream;
        AddFileId(fileId, index);
    }

    Allocate(index, bytes, extraBytes, bytes ? CrcCompute(0, data, bytes) : 0);
    // Without write access the bytes live only in the owner's buffer.
    if (bytes && m_io.writeAsync)
        m_io.writeAsync(m_io.param, data, m_entryArray[index].offset, bytes, true);
    SaveIfDue();
    return index;
}

bool ArchiveEngine::Link (uint32_t linkId, uint32_t existingId) {
    ASSERT(linkId != FILE_ID_UNUSED);
    ASSERT(existingId != FILE_ID_UNUSED);
    const DirNode * existing = FindNode(existingId);
    if (!existing)
        return false;
    if (linkId == existingId)
        return true;
    unsigned target = existing->entry;
    if (!m_dirty)
        MarkChanged();
    if (DirNode * old = FindNode(linkId)) {
        unsigned oldEntry = old->entry;
        RemoveFileId(old);
        if (!m_mftArray[oldEntry].refCount)
            FreeChain(oldEntry);
    }
    AddFileId(linkId, target);
    SaveIfDue();
    return true;
}

bool ArchiveEngine::Delete (uint32_t fileId) {
    ASSERT(fileId != FILE_ID_UNUSED);
    DirNode * node = FindNode(fileId);
    if (!node)
        return false;
    if (!m_dirty)
        MarkChanged();
    unsigned entry = node->entry;
    RemoveFileId(node);
    if (!m_mftArray[entry].refCount)
        FreeChain(entry);
    SaveIfDue();
    return true;
}

bool ArchiveEngine::GetLinkedIds (uint32_t fileId, uint32_t * lowest, uint32_t * highest) const {
    ASSERT(fileId != FILE_ID_UNUSED);
    *lowest  = 0;
    *highest = 0;
    const DirNode * node = FindNode(fileId);
    if (!node)
        return false;
    *lowest = *highest = fileId;
    for (const DirNode * n = m_mftArray[node->entry].head; n; n = n->nextSame) {
        if (n->GetValue() < *lowest)
            *lowest = n->GetValue();
        if (n->GetValue() > *highest)
            *highest = n->GetValue();
    }
    return true;
}

void ArchiveEngine::GetSameIds (uint32_t fileId, TArray<uint32_t> * ids) const {
    ASSERT(fileId != FILE_ID_UNUSED);
    ids->ShrinkCount(0);
    if (const DirNode * node = FindNode(fileId)) {
        for (const DirNode * n = m_mftArray[node->entry].head; n; n = n->nextSame)
            ids->Add(n->GetValue());
    }
}

void ArchiveEngine::SetAutoFlush (bool on) {
    m_autoFlush = on;
    if (m_dirty && m_writeState == STATE_READY)
        Save();
}

void ArchiveEngine::Enumerate (TArray<ArchiveEnumRecord> * records) const {
    for (const DirNode * node = m_dirHash.Head(); node; node = m_dirHash.Next(node)) {
        uint32_t lowest, highest;
        GetLinkedIds(node->GetValue(), &lowest, &highest);
        if (node->GetValue() != highest)
            continue;
        for (unsigned index = node->entry; index; index = m_entryArray[index].nextStream) {
            const ArchiveEntry & entry = m_entryArray[index];
            ArchiveEnumRecord record = {};
            record.offset    = entry.size ? entry.offset : 0;
            record.bytes     = entry.size;
            record.stream    = entry.stream;
            record.lowestId  = lowest;
            record.highestId = highest;
            records->Add(record);
        }
    }
}

void ArchiveEngine::MarkForRepair () {
    if (m_headerFlags & HEADER_FLAG_REPAIR)
        return;
    m_headerFlags |= HEADER_FLAG_REPAIR;
    if (!CanWrite())
        return;
    if (m_writeState == STATE_READY)
        WriteHeaderTail();
    else
        m_headerPending = true;
}
