#pragma once
// Lists of 16-bit values: four inline, the rest in shared nodes of sixteen
// behind a next-node index. All chains of a terrain share one node buffer,
// so giving chains back and making new ones allocates nothing once the
// buffer has grown.

#include <cstdint>

#include "base/rtl/array.h"

constexpr unsigned TRN_CHAIN_INLINE     = 4;
constexpr unsigned TRN_CHAIN_NODE_VALUES = 16;

struct TrnChainNode {
    uint16_t next;  // node 0 is never used, so 0 ends the chain
    uint16_t values[TRN_CHAIN_NODE_VALUES];
};

struct TrnChainNodes {
    TArray<TrnChainNode> m_chunkBuffer{ 64 };
    uint16_t             m_freeHead = 0;

    TrnChainNodes ();
    unsigned Alloc (unsigned values);  // index of the first of the linked nodes
    void     Free (unsigned first);
};

class TrnChain {
public:
    explicit TrnChain (TrnChainNodes * allocator = nullptr) : m_allocator(allocator) {}
    TrnChain (const TrnChain &) = delete;
    TrnChain & operator= (const TrnChain &) = delete;
    ~TrnChain () { Clear(); }

    void SetAllocator (TrnChainNodes * allocator);
    void Clear ();  // gives the nodes back
    void Move (TrnChain * from);
    // Replaces the values; count at most 1024.
    void Set (const uint16_t * values, unsigned count);

    unsigned Count () const { return m_count; }
    unsigned NodeCount () const;
    void     Rewind ();
    uint16_t Next ();  // the values in order; Count() reads

    TrnChainNodes * m_allocator;

private:
    uint16_t m_inline[TRN_CHAIN_INLINE] = {};
    uint16_t m_first                    = 0;
    uint16_t m_cursorNode               = 0;
    uint16_t m_count                    = 0;
    uint16_t m_read                     = 0;
};
