// Event queues. Each message is a 4-byte header {id with the source bit,
// data bytes} and its data, packed at 4-byte steps inside a block; a message
// never spans blocks. Emptied blocks are kept for reuse, so a steady stream
// of events allocates nothing.

#include "engine/event/evtlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <new>

namespace {

constexpr unsigned QUEUE_CLOSED = 1;
constexpr unsigned QUEUE_SOURCE = 2;
constexpr unsigned SOURCE_FLAG  = EVT_QUEUE_SOURCE_FLAG;

struct Hdr {
    unsigned id;
    unsigned bytes;
};
constexpr unsigned HDR_BYTES = 4;

uint8_t * AlignInBlock (EvtQueueBlock * block, uint8_t * ptr) {
    return block->Data() + EvtRoundUp((unsigned) (ptr - block->Data()), 4);
}

void WriteHeader (uint8_t * dest, unsigned id, unsigned bytes) {
    dest[0] = (uint8_t) id;
    dest[1] = (uint8_t) (id >> 8);
    dest[2] = (uint8_t) bytes;
    dest[3] = (uint8_t) (bytes >> 8);
}

void ReadHeader (const uint8_t * src, unsigned * id, unsigned * bytes) {
    *id    = src[0] | (unsigned) src[1] << 8;
    *bytes = src[2] | (unsigned) src[3] << 8;
}

void FreeBlock (EvtQueueBlock * block) {
    block->~EvtQueueBlock();
    MemFree(block);
}

void FreeAll (TList<EvtQueueBlock> * list) {
    while (EvtQueueBlock * block = list->Head())
        FreeBlock(block);
}

} // namespace

CEvtQueue::CEvtQueue ()
: m_flags(0)
, m_filled(&EvtQueueBlock::link)
, m_free(&EvtQueueBlock::link) {
}

CEvtQueue::~CEvtQueue () {
    FreeAll(&m_filled);
    FreeAll(&m_free);
}

EvtQueueBlock * CEvtQueue::TakeBlock (unsigned totalBytes) {
    EvtQueueBlock * ptr = m_free.Head();
    while (ptr && ptr->dataSize < totalBytes)
        ptr = m_free.Next(ptr);
    if (!ptr) {
        unsigned dataSize = totalBytes > EVT_QUEUE_BLOCK_BYTES ? EvtRoundUp(totalBytes, 1024) : EVT_QUEUE_BLOCK_BYTES;
        ptr = new (MEM_ALLOC(sizeof(EvtQueueBlock) + dataSize)) EvtQueueBlock;
        ptr->dataSize = dataSize;
    }
    ASSERT(ptr->dataSize >= totalBytes);
    ptr->curr = ptr->term = ptr->Data();
    m_filled.LinkTail(ptr);
    return ptr;
}

void CEvtQueue::Recycle (EvtQueueBlock * block) {
    CLockGuard guard(m_lock);
    m_free.LinkTail(block);
}

bool CEvtQueue::PostLocked (unsigned id, bool source, unsigned bytes, const void * data, unsigned bytes2,
                            const void * data2) {
    ASSERT(!bytes || data);
    ASSERT(!bytes2 || data2);
    Hdr hdr = { id, bytes + bytes2 };
    ASSERT(hdr.id < SOURCE_FLAG);
    if (m_flags & QUEUE_CLOSED)
        return false;
    if (bytes > EVT_QUEUE_MAX_BYTES || bytes2 > EVT_QUEUE_MAX_BYTES - bytes) {
        LogPrintf(LOG_ERROR, "Event %u of %u bytes not queued", id, bytes + bytes2);
        return false;
    }
    if (id == EVENT_SHUTDOWN)
        m_flags |= QUEUE_CLOSED;

    unsigned total = HDR_BYTES + bytes + bytes2;
    EvtQueueBlock * block = m_filled.Tail();
    if (!block || block->term + total > block->Data() + block->dataSize)
        block = TakeBlock(total);

    WriteHeader(block->term, source ? hdr.id | SOURCE_FLAG : hdr.id, hdr.bytes);
    if (bytes)
        memcpy(block->term + HDR_BYTES, data, bytes);
    if (bytes2)
        memcpy(block->term + HDR_BYTES + bytes, data2, bytes2);
    block->term = AlignInBlock(block, block->term + total);
    return true;
}

bool CEvtQueue::Post (unsigned id, unsigned bytes, const void * data, bool source) {
    CLockGuard guard(m_lock);
    return PostLocked(id, source, bytes, data, 0, nullptr);
}

bool CEvtQueue::Post (unsigned id, unsigned bytes, const void * data, unsigned bytes2, const void * data2) {
    CLockGuard guard(m_lock);
    return PostLocked(id, (m_flags & QUEUE_SOURCE) != 0, bytes, data, bytes2, data2);
}

bool CEvtQueue::PostStream (const void * data, unsigned * bytes) {
    ASSERT(data);
    ASSERT(bytes);
    const uint8_t * start  = (const uint8_t *) data;
    const uint8_t * cursor = start;
    const uint8_t * end    = start + *bytes;
    bool result = true;
    {
        CLockGuard guard(m_lock);
        for (;;) {
            const uint8_t * recordStart = cursor;
            unsigned id, recordBytes;
            bool source;
            const void * recordData = EvtRecordRead(&cursor, end, &id, &recordBytes, &source);
            if (!recordData)
                break;
            if (!PostLocked(id, source, recordBytes, recordData, 0, nullptr)) {
                cursor = recordStart;
                result = false;
                break;
            }
        }
    }
    *bytes = (unsigned) (cursor - start);
    return result;
}

void CEvtQueue::SetSourceFlag (bool source) {
    CLockGuard guard(m_lock);
    if (source)
        m_flags |= QUEUE_SOURCE;
    else
        m_flags &= ~QUEUE_SOURCE;
}

bool CEvtQueue::IsEmpty () {
    CLockGuard guard(m_lock);
    return !m_filled.Head();
}

unsigned CEvtQueue::PendingBytes () {
    CLockGuard guard(m_lock);
    unsigned bytes = 0;
    for (EvtQueueBlock * block = m_filled.Head(); block; block = m_filled.Next(block))
        bytes += (unsigned) (block->term - block->curr);
    return bytes;
}

void CEvtQueue::GetBlockSizes (TArray<unsigned> * sizes) {
    CLockGuard guard(m_lock);
    for (EvtQueueBlock * block = m_filled.Head(); block; block = m_filled.Next(block))
        sizes->Add(block->dataSize);
}

EvtQueueReader::EvtQueueReader (CEvtQueue * queue)
: m_queue(queue)
, m_blocks(&EvtQueueBlock::link) {
    ASSERT(queue);
    CLockGuard guard(queue->m_lock);
    // Spare blocks are dropped only while filled ones exist, so that a
    // burst does not keep its blocks for the rest of the run.
    if (queue->m_filled.Head() && queue->m_free.Head())
        FreeAll(&queue->m_free);
    m_blocks.Splice(&queue->m_filled, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
}

EvtQueueReader::~EvtQueueReader () {
    EvtQueueBlock * first = m_blocks.Head();
    if (first && first->curr == first->term)
        m_queue->Recycle(first);
    // What was not read goes back in front of anything posted meanwhile.
    CLockGuard guard(m_queue->m_lock);
    m_queue->m_filled.Splice(&m_blocks, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
}

const void * EvtQueueReader::ReadNext (unsigned * id, unsigned * bytes, bool * source) {
    ASSERT(id);
    ASSERT(bytes);
    for (;;) {
        EvtQueueBlock * node = m_blocks.Head();
        if (!node)
            return nullptr;
        ASSERT(node->curr != NULL);
        if (node->curr == node->term) {
            m_queue->Recycle(node);
            continue;
        }
        const uint8_t * hdr = node->term - node->curr >= (ptrdiff_t) HDR_BYTES ? node->curr : nullptr;
        ASSERT(hdr);
        unsigned hdrId;
        ReadHeader(hdr, &hdrId, bytes);
        const uint8_t * data = node->term - (hdr + HDR_BYTES) >= (ptrdiff_t) *bytes ? hdr + HDR_BYTES : nullptr;
        ASSERT(data);
        *id = hdrId & ~SOURCE_FLAG;
        if (source)
            *source = (hdrId & SOURCE_FLAG) != 0;
        node->curr = AlignInBlock(node, node->curr + HDR_BYTES + *bytes);
        return data;
    }
}

void EvtQueueReader::PutBackLast (unsigned id, unsigned bytes, bool source) {
    EvtQueueBlock * node = m_blocks.Head();
    ASSERT(node);
    ASSERT((int) (bytes + HDR_BYTES) <= node->curr - node->Data());
    // The read stepped over the data rounded up to 4 bytes.
    node->curr -= EvtRoundUp(bytes + HDR_BYTES, 4);
    unsigned hdrId, hdrBytes;
    ReadHeader(node->curr, &hdrId, &hdrBytes);
    ASSERT(hdrId == (source ? id | SOURCE_FLAG : id));
    ASSERT(hdrBytes == bytes);
}
