#pragma once
// Intrusive hash tables. Every element embeds a THashLink and derives from a
// key type K; the table keeps all elements in insertion order in its full
// list and each element also in the list of its slot. The table never
// allocates or frees elements; a destroyed element unlinks itself.
//
// The slot count starts at 8 and doubles, while the doubled count stays
// within the slot limit (1024 unless changed), when an element is added to a
// slot that already holds 4. A rehash reuses the stored hash values.
//
// A key type provides uint32_t GetHash() const and operator==; a lookup
// builds a key of the same type on the stack.

#include <cstddef>
#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/crc.h"
#include "base/rtl/list.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

struct THashLink {
    uint32_t m_hash;
    TLink    m_linkToFull;
    TLink    m_linkToSlot;
};

#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(THashLink) == 20);
#endif

// Integer key: the element's first word, hashed as its four bytes.
template <class V>
class THashKeyVal {
public:
    static_assert(sizeof(V) == 4, "the integer key is one 32-bit word");

    THashKeyVal () : m_value() {}
    explicit THashKeyVal (V value) : m_value(value) {}

    V        GetValue () const { return m_value; }
    void     SetValue (V value) { m_value = value; }
    uint32_t GetHash () const { return Hash32Compute(&m_value, sizeof(m_value)); }
    bool     operator== (const THashKeyVal & key) const { return m_value == key.m_value; }

protected:
    V m_value;
};

// String key: a pointer to wide text after the virtual table. The text
// belongs to the caller unless the key is one of the copying forms below.
template <bool IGNORE_CASE>
class THashKeyStrBase {
public:
    explicit THashKeyStrBase (const wchar_t str[] = nullptr) : m_str(str) {}
    THashKeyStrBase (const THashKeyStrBase &) = delete;
    THashKeyStrBase & operator= (const THashKeyStrBase &) = delete;
    virtual ~THashKeyStrBase () = default;

    const wchar_t * GetString () const { return m_str; }
    uint32_t GetHash () const { return IGNORE_CASE ? StrHashI(m_str) : StrHash(m_str); }
    bool operator== (const THashKeyStrBase & key) const {
        return !(IGNORE_CASE ? StrCmpI(m_str, key.m_str) : StrCmp(m_str, key.m_str));
    }

protected:
    const wchar_t * m_str;
};

using THashKeyStr  = THashKeyStrBase<false>;
using THashKeyStrI = THashKeyStrBase<true>;

// String key that owns a heap copy of its text.
template <class Base>
class THashKeyStrCopyBase : public Base {
public:
    explicit THashKeyStrCopyBase (const wchar_t str[] = nullptr) : Base(str ? StrDup(str) : nullptr) {}
    ~THashKeyStrCopyBase () override { MemFree(const_cast<wchar_t *>(this->m_str)); }

    // Only while the element is outside every table: the hash changes.
    void SetString (const wchar_t str[]) {
        MemFree(const_cast<wchar_t *>(this->m_str));
        this->m_str = str ? StrDup(str) : nullptr;
    }
};

using THashKeyStrCopy  = THashKeyStrCopyBase<THashKeyStr>;
using THashKeyStrCopyI = THashKeyStrCopyBase<THashKeyStrI>;

constexpr unsigned HASH_SLOTS_INITIAL = 8;
constexpr unsigned HASH_SLOT_LIMIT    = 1024;

template <class T, class K>
class THash {
public:
    explicit THash (THashLink T::* link) : THash(LinkOffsetOf(link)) {}
    explicit THash (unsigned linkOffset)
    : m_fullList(linkOffset + (unsigned)offsetof(THashLink, m_linkToFull))
    , m_linkOffset(linkOffset)
    , m_slotMask(0)
    , m_slotLimit(HASH_SLOT_LIMIT) {
        ASSERT(!m_fullList.Head());
        ASSERT(!m_slotListArray.Count());
        ASSERT(!m_slotMask);
        SetSlotCount(HASH_SLOTS_INITIAL);
    }
    THash (const THash &) = delete;
    THash & operator= (const THash &) = delete;
    ~THash () { Destroy(); }

    unsigned SlotCount () const { return m_slotListArray.Count(); }
    unsigned SlotLimit () const { return m_slotLimit; }
    void     SetSlotLimit (unsigned limit) { m_slotLimit = limit; }

    void Add (T * node, uint32_t hash) {
        THashLink & link  = GetLink(node);
        unsigned    slots = m_slotMask + 1;
        link.m_hash = hash;
        if (slots * 2 <= m_slotLimit) {
            const TList<T> & slot  = m_slotListArray[hash & m_slotMask];
            unsigned         count = 0;
            for (T * n = slot.Head(); n && count < 4; n = slot.Next(n))
                ++count;
            if (count >= 4)
                SetSlotCount(slots * 2);
        }
        m_fullList.LinkTail(node);
        m_slotListArray[hash & m_slotMask].LinkTail(node);
    }
    void Add (T * node) { Add(node, static_cast<const K *>(node)->GetHash()); }

    // The first element in insertion order whose key equals key.
    T * Find (const K & key) const {
        uint32_t         hash = key.GetHash();
        const TList<T> & slot = m_slotListArray[hash & m_slotMask];
        for (T * node = slot.Head(); node; node = slot.Next(node)) {
            if (GetLink(node).m_hash == hash && static_cast<const K &>(*node) == key)
                return node;
        }
        return nullptr;
    }

    void Remove (T * node) {
        THashLink & link = GetLink(node);
        link.m_linkToFull.Unlink();
        link.m_linkToSlot.Unlink();
    }

    // Most-recently-used order.
    void MoveToTail (T * node) {
        THashLink & link = GetLink(node);
        ASSERT(link.m_linkToFull.IsLinked());
        m_fullList.LinkTail(node);
    }

    void SetSlotCount (unsigned count) {
        ASSERT(!(count & (count - 1)));
        ASSERT(count >= 2);
        if (count == m_slotListArray.Count())
            return;
        m_slotMask = count - 1;
        m_slotListArray.SetAlloc(0, 0);
        m_slotListArray.SetAlloc(count, count);
        unsigned slotLinkOffset = m_linkOffset + (unsigned)offsetof(THashLink, m_linkToSlot);
        for (TList<T> & slot : m_slotListArray)
            slot.SetLinkOffset(slotLinkOffset);
        for (T * node = m_fullList.Head(); node; node = m_fullList.Next(node))
            m_slotListArray[GetLink(node).m_hash & m_slotMask].LinkTail(node);
    }

    // Insertion order (most recently used last after MoveToTail).
    T * Head () const { return m_fullList.Head(); }
    T * Tail () const { return m_fullList.Tail(); }
    T * Next (const T * node) const { return m_fullList.Next(node); }
    T * Prev (const T * node) const { return m_fullList.Prev(node); }

    const TList<T> & SlotList (unsigned slot) const { return m_slotListArray[slot]; }

    // Leaves the table without slots; elements are unlinked, not freed.
    void Destroy () {
        m_slotListArray.Destroy();
        m_slotMask = 0;
        m_fullList.UnlinkAll();
    }

private:
    THashLink & GetLink (const T * node) const {
        return *(THashLink *)((unsigned char *)node + m_linkOffset);
    }

    TList<T>              m_fullList;
    unsigned              m_linkOffset;
    TExactArray<TList<T>> m_slotListArray;
    unsigned              m_slotMask;
    unsigned              m_slotLimit;
};
