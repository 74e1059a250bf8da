// Free space of the archive engine: whole-block extents kept in two trees,
// one ordered by (size, offset) for best fit and one by offset for merging
// neighbours. Space given up by a change waits on a list until the save that
// no longer references it has reached the disk.

#include "base/rtl/exe/exearchive.h"
#include "base/rtl/error.h"

namespace {

struct ExtentItem {
    uint64_t offset;
    uint64_t size;
};

// BTree::Find stops at an item that compares equal; a comparison that never
// does walks one path from the root to a leaf, and the last item the path
// turned left at (or right after) is the bound sought.
struct BoundSearch {
    const ExtentItem * found;
};

int CompareSmallestFit (const void * key, const void * item, void * param) {
    const ExtentItem * k = (const ExtentItem *) key;
    const ExtentItem * i = (const ExtentItem *) item;
    if (i->size > k->size || (i->size == k->size && i->offset >= k->offset)) {
        ((BoundSearch *) param)->found = i;
        return -1;
    }
    return 1;
}

int CompareLastBefore (const void * key, const void * item, void * param) {
    const ExtentItem * k = (const ExtentItem *) key;
    const ExtentItem * i = (const ExtentItem *) item;
    if (i->offset < k->offset) {
        ((BoundSearch *) param)->found = i;
        return 1;
    }
    return -1;
}

} // namespace

int ArchiveCompareBySize (const void * a, const void * b, void *) {
    const ExtentItem * x = (const ExtentItem *) a;
    const ExtentItem * y = (const ExtentItem *) b;
    if (x->size != y->size)
        return x->size < y->size ? -1 : 1;
    if (x->offset != y->offset)
        return x->offset < y->offset ? -1 : 1;
    return 0;
}

int ArchiveCompareByOffset (const void * a, const void * b, void *) {
    const ExtentItem * x = (const ExtentItem *) a;
    const ExtentItem * y = (const ExtentItem *) b;
    if (x->offset != y->offset)
        return x->offset < y->offset ? -1 : 1;
    return 0;
}

uint64_t ArchiveEngine::RoundUp (uint64_t bytes) const {
    return (bytes + m_blockSize - 1) & ~(uint64_t) (m_blockSize - 1);
}

void ArchiveEngine::InsertFree (Extent extent) {
    ASSERT(extent.size && !(extent.size % m_blockSize) && !(extent.offset % m_blockSize));
    m_freeBySize.Insert(&extent);
    m_freeByOffset.Insert(&extent);
}

void ArchiveEngine::RemoveFree (const Extent & extent) {
    Extent copy = extent;  // the tree may free the item extent points into
    ASSERT(m_freeBySize.Remove(&copy));
    ASSERT(m_freeByOffset.Remove(&copy));
}

void ArchiveEngine::AddFreeMerged (Extent extent) {
    BoundSearch before = {};
    m_freeByOffset.Find(&extent, CompareLastBefore, &before);
    if (before.found && before.found->offset + before.found->size == extent.offset) {
        Extent prev = {before.found->offset, before.found->size};
        ASSERT(prev.offset + prev.size <= extent.offset);
        RemoveFree(prev);
        extent.offset = prev.offset;
        extent.size += prev.size;
    }
    Extent key = {extent.offset + extent.size, 0};
    if (const ExtentItem * after = (const ExtentItem *) m_freeByOffset.Find(&key)) {
        Extent next = {after->offset, after->size};
        RemoveFree(next);
        extent.size += next.size;
    }
    InsertFree(extent);
}

void ArchiveEngine::Allocate (unsigned index, unsigned bytes, unsigned extraBytes, uint32_t crc) {
    ArchiveEntry & entry = m_entryArray[index];
    ASSERT(index == INDEX_HEADER || index == INDEX_DIRECTORY || index == INDEX_MFT || (entry.flags & FLAG_ENTRY_USED));
    ASSERT(extraBytes <= bytes);
    if (entry.size)
        m_waitCurrent.Add({entry.offset, RoundUp(entry.size)});

    uint64_t offset = 0;
    if (bytes) {
        uint64_t    rounded = RoundUp(bytes);
        ExtentItem  key     = {0, rounded};
        BoundSearch fit     = {};
        m_freeBySize.Find(&key, CompareSmallestFit, &fit);
        if (fit.found) {
            Extent taken = {fit.found->offset, fit.found->size};
            RemoveFree(taken);
            if (taken.size > rounded)
                InsertFree({taken.offset + rounded, taken.size - rounded});
            offset = taken.offset;
        }
        else {
            offset = m_fileEnd;
            m_fileEnd += rounded;
        }
    }
    entry.offset     = offset;
    entry.size       = bytes;
    entry.extraBytes = (uint16_t) extraBytes;
    entry.crc        = crc;
    if (index == INDEX_HEADER)
        ASSERT(!entry.offset && !entry.crc);
}

void ArchiveEngine::ReleaseWaiting (TArray<Extent> * list) {
    for (const Extent & extent : *list) {
        ASSERT(extent.offset + extent.size <= m_fileEnd);
        if (extent.offset + extent.size < m_fileEnd) {
            AddFreeMerged(extent);
            continue;
        }
        m_fileEnd = extent.offset;
        BTreeIterator it;
        if (const ExtentItem * last = (const ExtentItem *) it.Last(&m_freeByOffset)) {
            Extent tail = {last->offset, last->size};
            it.Release();
            if (tail.offset + tail.size == m_fileEnd) {
                RemoveFree(tail);
                m_fileEnd = tail.offset;
            }
        }
    }
    list->SetCount(0);
}

void ArchiveEngine::ClearFreeSpace () {
    m_freeBySize.Clear();
    m_freeByOffset.Clear();
    m_waitCurrent.SetCount(0);
    m_waitCommitted.SetCount(0);
}
