#pragma once
// Which boxes of a chunk's quadtree are split, and its leaf boxes in the
// leaf order of the static tables. One 684-byte block holds the 172 bytes
// of box bits and the 4096-bit triangle map.

#include <cstdint>

#include "engine/terrain/trnchain.h"

constexpr unsigned TRN_BOX_BYTES   = 172;
constexpr unsigned TRN_TRIMAP_BYTES = 512;

class TrnBoxMap {
public:
    explicit TrnBoxMap (TrnChainNodes * allocator = nullptr);
    ~TrnBoxMap ();
    TrnBoxMap (const TrnBoxMap &) = delete;
    TrnBoxMap & operator= (const TrnBoxMap &) = delete;

    void Reset (TrnChainNodes * allocator);  // the bare root; the triangle map is kept
    void SplitAll ();
    void Split (unsigned box);               // the box must exist and be splittable
    bool IsSplit (unsigned box) const;
    bool Exists (unsigned box) const;
    unsigned FindLeaf (unsigned box) const;  // deepest existing box on the way to the root
    void Copy (TrnBoxMap * from);            // takes over the chain
    void TakeChain (TrnBoxMap * from);
    void BuildLeaves ();

    uint32_t  m_leafCount = 1;
    TrnChain  m_leaves;
    uint8_t * m_bits;
    uint32_t  m_checksum = 0;
    uint8_t * m_triMap;
};
