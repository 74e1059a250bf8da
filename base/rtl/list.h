#pragma once
// Intrusive doubly linked lists. Each element embeds a TLink at the list's
// link offset; the list never allocates or frees elements.
//
// A link is {previous link, next node}: the next word points at the next
// element, not at its link, and bit 0 tags the list's terminator, stored as
// (address of the terminator minus the link offset) so that adding the link
// offset to the untagged word always yields the next link. This lets a link
// unlink itself without knowing its list.

#include <cstdint>

#include "base/rtl/error.h"

constexpr unsigned LINK_OFFSET_UNINIT = 0xdddddddd;

enum {
    LIST_LINK_AFTER  = 1,
    LIST_LINK_BEFORE = 2,
};

using unsigned_ptr = uintptr_t;

inline bool TermCheck (const void * ptr) { return ((unsigned_ptr)ptr & 1) != 0; }

// Byte offset of a member inside T, for binding lists and tables. Only the
// address is computed; nothing is read at the probe address.
template <class T, class M>
unsigned LinkOffsetOf (M T::* member) {
    const unsigned_ptr probe  = 0x10000;
    const T *          object = reinterpret_cast<const T *>(probe);
    return (unsigned)((unsigned_ptr)&(object->*member) - probe);
}

class TLink {
public:
    TLink () {
        ASSERT(!((unsigned_ptr)this & 3));
        SelfLink();
    }
    // A copied element starts outside every list.
    TLink (const TLink &) : TLink() {}
    TLink & operator= (const TLink &) = delete;
    ~TLink () { Unlink(); }

    bool IsLinked () const { return m_prevLink != this; }
    // Harmless on an unlinked link.
    void Unlink ();

private:
    friend class TListBase;

    static void * TermMark (void * ptr) {
        ASSERT(!TermCheck(ptr));
        return (void *)((unsigned_ptr)ptr | 1);
    }
    static void * Untag (void * ptr) { return (void *)((unsigned_ptr)ptr & ~(unsigned_ptr)1); }

    void SelfLink () {
        m_prevLink = this;
        m_nextNode = TermMark(this);
    }
    // Unlinked, shaped like an empty terminator for the given offset.
    void Reset (unsigned linkOffset) {
        m_prevLink = this;
        m_nextNode = TermMark((void *)((unsigned_ptr)this - linkOffset));
    }
    TLink * NextLink (unsigned linkOffset) const {
        return (TLink *)((unsigned_ptr)Untag(m_nextNode) + linkOffset);
    }

    TLink * m_prevLink;
    void *  m_nextNode;
};

#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(TLink) == 8);
#endif

// The untyped list; TList<T> is its typed front.
class TListBase {
public:
    explicit TListBase (unsigned linkOffset = LINK_OFFSET_UNINIT) : m_linkOffset(linkOffset) {
        m_terminator.Reset(linkOffset == LINK_OFFSET_UNINIT ? 0 : linkOffset);
    }
    // A list's contents never move with it: a copy is empty and unbound.
    TListBase (const TListBase &) : TListBase() {}
    TListBase & operator= (const TListBase &) = delete;
    ~TListBase () { UnlinkAll(); }

    unsigned LinkOffset () const { return m_linkOffset; }
    void SetLinkOffset (unsigned linkOffset);

    void * Head () const {
        void * next = m_terminator.m_nextNode;
        return TermCheck(next) ? nullptr : next;
    }
    void * Tail () const {
        TLink * prev = m_terminator.m_prevLink;
        return prev == &m_terminator ? nullptr : (void *)((unsigned_ptr)prev - m_linkOffset);
    }
    void * Next (const void * node) const {
        ASSERT(node);
        void * next = GetLink(node)->m_nextNode;
        return TermCheck(next) ? nullptr : next;
    }
    void * Prev (const void * node) const {
        ASSERT(node);
        TLink * prev = GetLink(node)->m_prevLink;
        return prev == &m_terminator ? nullptr : (void *)((unsigned_ptr)prev - m_linkOffset);
    }

    // Moves node from whatever list holds it to after or before existingNode;
    // a null existingNode stands for the terminator (after: head, before: tail).
    void Link (void * node, unsigned linkType, void * existingNode = nullptr);
    void Unlink (void * node) {
        ASSERT(node);
        GetLink(node)->Unlink();
    }
    // Elements are left unlinked, not freed.
    void UnlinkAll ();
    // Moves the elements of list strictly between afterNode (null: from its
    // head) and beforeNode (null: to its tail) next to existingNode of this
    // list, keeping their order, in constant time.
    void Splice (TListBase * list, void * afterNode, void * beforeNode, unsigned linkType, void * existingNode);

protected:
    TLink * GetLink (const void * node) const { return (TLink *)((unsigned_ptr)node + m_linkOffset); }

    unsigned m_linkOffset;
    TLink    m_terminator;
};

template <class T>
class TList : public TListBase {
public:
    TList () = default;
    explicit TList (unsigned linkOffset) : TListBase(linkOffset) {}
    explicit TList (TLink T::* link) : TListBase(LinkOffsetOf(link)) {}

    void SetLink (TLink T::* link) { SetLinkOffset(LinkOffsetOf(link)); }

    T * Head () const { return (T *)TListBase::Head(); }
    T * Tail () const { return (T *)TListBase::Tail(); }
    T * Next (const T * node) const { return (T *)TListBase::Next(node); }
    T * Prev (const T * node) const { return (T *)TListBase::Prev(node); }

    void Link (T * node, unsigned linkType, T * existingNode = nullptr) { TListBase::Link(node, linkType, existingNode); }
    void LinkHead (T * node) { TListBase::Link(node, LIST_LINK_AFTER, nullptr); }
    void LinkTail (T * node) { TListBase::Link(node, LIST_LINK_BEFORE, nullptr); }
    void Unlink (T * node) { TListBase::Unlink(node); }
    void Splice (TList * list, T * afterNode, T * beforeNode, unsigned linkType, T * existingNode) {
        TListBase::Splice(list, afterNode, beforeNode, linkType, existingNode);
    }
};

// Circular ring of records {previous, next, owner}; a detached record is a
// ring of its own with no owner.
struct RingLink {
    RingLink * m_prev;
    RingLink * m_next;
    void *     m_owner;
};

void RingInit (RingLink * link);
// Joins a detached record into ring after the given record.
void RingInsert (RingLink * ring, RingLink * link);
// Resets every record of the ring to a detached self-ring.
void RingDetachAll (RingLink * ring);
void RingSetOwner (RingLink * ring, void * owner);
