#include "engine/terrain/trnboxmap.h"

#include <cstring>

#include "base/rtl/error.h"
#include "engine/terrain/trntable.h"

namespace {

bool ChildBit (const uint8_t * bits, unsigned index) { return bits[1 + index / 8] & (1u << index % 8); }

}  // namespace

TrnBoxMap::TrnBoxMap (TrnChainNodes * allocator) : m_leaves(allocator) {
    m_bits   = new uint8_t[TRN_BOX_BYTES + TRN_TRIMAP_BYTES]();
    m_triMap = m_bits + TRN_BOX_BYTES;
    m_bits[0] = 0xFF;
}

TrnBoxMap::~TrnBoxMap () {
    delete[] m_bits;
}

void TrnBoxMap::Reset (TrnChainNodes * allocator) {
    m_leaves.SetAllocator(allocator);
    m_leafCount = 1;
    m_checksum  = 0;
    memset(m_bits, 0, TRN_BOX_BYTES);
    m_bits[0] = 0xFF;
}

void TrnBoxMap::SplitAll () {
    memset(m_bits, 0xFF, TRN_BOX_BYTES + TRN_TRIMAP_BYTES);
    m_leafCount = 1024;
    m_checksum  = 0xFFFFFFFF;
}

bool TrnBoxMap::Exists (unsigned box) const {
    return box == 0 || (box < TRN_BOXES && ChildBit(m_bits, box - 1));
}

bool TrnBoxMap::IsSplit (unsigned box) const {
    return box < TRN_SPLITTABLE_BOXES && (m_bits[1 + box / 2] >> (box % 2) * 4 & 0xF);
}

void TrnBoxMap::Split (unsigned box) {
    ASSERT(Exists(box));
    ASSERT(box < TRN_SPLITTABLE_BOXES);
    if (IsSplit(box))
        return;
    m_bits[1 + box / 2] |= (uint8_t) (0xF << (box % 2) * 4);
    m_leafCount += 3;
    m_checksum += (box ^ m_leafCount) | box << 16;
}

unsigned TrnBoxMap::FindLeaf (unsigned box) const {
    while (box && !Exists(box))
        box = (box - 1) / 4;
    return box;
}

void TrnBoxMap::Copy (TrnBoxMap * from) {
    ASSERT(from != this);
    m_leafCount = from->m_leafCount;
    memcpy(m_bits, from->m_bits, TRN_BOX_BYTES + TRN_TRIMAP_BYTES);
    m_checksum = from->m_checksum;
    m_leaves.Move(&from->m_leaves);
}

void TrnBoxMap::TakeChain (TrnBoxMap * from) {
    ASSERT(from != this);
    m_leaves.Move(&from->m_leaves);
}

void TrnBoxMap::BuildLeaves () {
    uint16_t leaves[1024], stack[64];
    unsigned count = 0, depth = 0;
    stack[depth++] = 0;
    while (depth) {
        unsigned box = stack[--depth];
        if (!IsSplit(box)) {
            if (count < 1024)
                leaves[count++] = (uint16_t) box;
            if (g_trnBoxNextSibling[box] != TRN_NO_BOX)
                stack[depth++] = g_trnBoxNextSibling[box];
            continue;
        }
        if (box && g_trnBoxNextSibling[box] != TRN_NO_BOX)
            stack[depth++] = g_trnBoxNextSibling[box];
        stack[depth++] = g_trnBoxFirstChild[box];
    }
    m_leaves.Set(leaves, count);
}
