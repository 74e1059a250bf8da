#include "base/rtl/pool.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

// The elements follow the header, each rounded up to pointer size.
struct ObjectPoolBlock {
    ObjectPoolBlock * m_next;
};

static unsigned PoolElementBytes (unsigned bytes) {
    unsigned minimum = sizeof(void *);
    return bytes < minimum ? minimum : (bytes + minimum - 1) / minimum * minimum;
}

void PoolInit (ObjectPool * pool) {
    pool->m_freeList  = nullptr;
    pool->m_blocks    = nullptr;
    pool->m_lastCount = 0;
}

void * PoolAlloc (ObjectPool * pool, unsigned bytes, const char tag[]) {
    if (!pool->m_freeList) {
        // Blocks double from about 256 bytes up to about 32 KB.
        unsigned size    = PoolElementBytes(bytes);
        unsigned minimum = 256 / size ? 256 / size : 1;
        unsigned maximum = 32768 / size > 512 ? 32768 / size : 512;
        unsigned count   = pool->m_lastCount * 2;
        if (count < minimum)
            count = minimum;
        if (count > maximum)
            count = maximum;

        auto * block = (ObjectPoolBlock *)MemAlloc(sizeof(ObjectPoolBlock) + (size_t)count * size, 0, tag, 0);
        block->m_next     = pool->m_blocks;
        pool->m_blocks    = block;
        pool->m_lastCount = count;

        // Chain the elements so that they are handed out in address order.
        unsigned char * elements = (unsigned char *)(block + 1);
        void *          next     = nullptr;
        for (unsigned i = count; i > 0; --i) {
            void * element = elements + (size_t)(i - 1) * size;
            *(void **)element = next;
            next = element;
        }
        pool->m_freeList = next;
    }
    void * element = pool->m_freeList;
    pool->m_freeList = *(void **)element;
    return element;
}

void PoolFree (ObjectPool * pool, void * element) {
    ASSERT(element);
    *(void **)element = pool->m_freeList;
    pool->m_freeList  = element;
}

void PoolDestroy (ObjectPool * pool) {
    for (ObjectPoolBlock * block = pool->m_blocks; block;) {
        ObjectPoolBlock * next = block->m_next;
        MemFree(block);
        block = next;
    }
    PoolInit(pool);
}
