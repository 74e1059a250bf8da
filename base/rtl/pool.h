#pragma once
// Fixed-size element pools: small records come from blocks of elements and
// go back to a free list, so the heap sees one allocation per block. Memory
// returns to the heap only when the pool is destroyed.
//
// The caller passes the element size and a tag with every allocation; the
// tag is the heap's source-file name for the block (line 0), so the heap's
// reports name the element type.

struct ObjectPoolBlock;

struct ObjectPool {
    void *            m_freeList;   // elements chained through their first word
    ObjectPoolBlock * m_blocks;
    unsigned          m_lastCount;  // elements in the newest block
};

void   PoolInit (ObjectPool * pool);
void * PoolAlloc (ObjectPool * pool, unsigned bytes, const char tag[]);
void   PoolFree (ObjectPool * pool, void * element);
// Frees every block; the pool is empty and reusable afterwards.
void   PoolDestroy (ObjectPool * pool);
