#pragma once
// Priority queue: a binary heap of element pointers. Each element embeds a
// TPriQLink that records its queue and heap index, so any element can leave
// the queue in logarithmic time, and destroying a queued element removes it.
//
// The order belongs to the queue instance: its owner supplies "a comes
// before b", normally over the 32-bit priority that follows the link in the
// element (due times by signed difference, so that order survives the clock's
// wrap; sizes largest first). The root is the element that comes first.
// To change an element's priority, unlink it, change it and insert it again.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/list.h"

class CPriQ;

class TPriQLink {
public:
    TPriQLink () : m_queue(nullptr), m_index(0) {}
    // A copied element starts outside every queue.
    TPriQLink (const TPriQLink &) : TPriQLink() {}
    TPriQLink & operator= (const TPriQLink &) = delete;
    virtual ~TPriQLink () { Unlink(); }

    bool     IsLinked () const { return m_queue != nullptr; }
    unsigned Index () const { return m_index; }
    // Removes the element from its queue; harmless when it is not queued.
    void Unlink ();

private:
    friend class CPriQ;

    CPriQ *  m_queue;
    unsigned m_index;
};

inline bool PriQBeforeSignedDiff (uint32_t a, uint32_t b) { return (int32_t)(a - b) < 0; }
inline bool PriQBeforeLargest (uint32_t a, uint32_t b) { return a > b; }

// The untyped heap; TPriQ<T> is its typed front.
class CPriQ {
public:
    CPriQ (const CPriQ &) = delete;
    CPriQ & operator= (const CPriQ &) = delete;

    void     SetLinkOffset (unsigned linkOffset);
    unsigned Count () const { return m_heap.Count(); }
    void *   Root () const { return m_heap.Count() ? m_heap[0] : nullptr; }
    void *   At (unsigned index) const { return m_heap[index]; }

    void Insert (void * node);
    void RemoveAt (unsigned index);
    // Unlinks every element (they are not freed) and frees the heap block.
    void Clear ();

protected:
    explicit CPriQ (unsigned linkOffset) : m_linkOffset(linkOffset), m_heap(64) {}
    ~CPriQ () { Clear(); }

    virtual bool Before (const void * a, const void * b) const = 0;

private:
    TPriQLink * GetLink (const void * node) const {
        return (TPriQLink *)((unsigned char *)node + m_linkOffset);
    }
    void Store (void * node, unsigned index);
    void SiftUp (void * node, unsigned index);
    void SiftDown (void * node, unsigned index);

    unsigned       m_linkOffset;
    TArray<void *> m_heap;
};

template <class T>
class TPriQ : public CPriQ {
public:
    using FBefore = bool (*)(const T & a, const T & b);

    explicit TPriQ (FBefore before, unsigned linkOffset = LINK_OFFSET_UNINIT)
    : CPriQ(linkOffset)
    , m_before(before) {}
    TPriQ (FBefore before, TPriQLink T::* link) : TPriQ(before, LinkOffsetOf(link)) {}

    T * Root () const { return (T *)CPriQ::Root(); }
    T * At (unsigned index) const { return (T *)CPriQ::At(index); }
    void Insert (T * node) { CPriQ::Insert(node); }

private:
    bool Before (const void * a, const void * b) const override {
        return m_before(*(const T *)a, *(const T *)b);
    }

    FBefore m_before;
};
