#pragma once
// The container operations that callers name by element size or key: thin
// fronts over TArray, TList and THash for the record layouts the windows
// share. Sizes are checked at compile time so a caller cannot hand one an
// array of another layout.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"

template <class T, size_t BYTES>
concept SizedRecord = sizeof(T) == BYTES && std::is_trivially_copyable_v<T>;

// Appends one record; returns its index (the old count).
template <SizedRecord<12> T>
unsigned ArrayPush12 (TArray<T> * array, const T * record) {
    return array->Add(*record);
}
template <SizedRecord<4> T>
unsigned ArrayPush4 (TArray<T> * array, const T * element) {
    return array->Add(*element);
}
template <SizedRecord<4> T>
unsigned ArrayAdd4b (TArray<T> * array, const T * element) {
    return array->Add(*element);
}

template <SizedRecord<4> T>
T * ArrayAt4 (TArray<T> * array, unsigned index) {
    return &(*array)[index];
}

// The later elements move down and keep their order.
template <SizedRecord<4> T>
void ArrayRemoveAt4 (TArray<T> * array, unsigned index) {
    array->DeleteOrdered(index);
}

// A lower count keeps the capacity; new elements are not cleared.
template <SizedRecord<4> T>
void ArraySetCount4 (TArray<T> * array, unsigned count) {
    array->SetCount(count);
}
template <SizedRecord<28> T>
void ArraySetCount28 (TArray<T> * array, unsigned alloc, unsigned count) {
    array->SetCount(count, alloc);
}

// Appends count elements from a buffer outside the array; returns the old
// count.
template <SizedRecord<2> T>
unsigned ArrayAppendMany2 (TArray<T> * array, const T source[], unsigned count) {
    const unsigned first = array->Count();
    if (!count)
        return first;
    array->SetCount(first + count);
    T * dest = array->Ptr() + first;
    ASSERT((dest + count <= source) || (source + count <= dest));
    memcpy(dest, source, (size_t) count * sizeof(T));
    return first;
}

// Replaces the contents by count units from a buffer outside the array.
template <SizedRecord<2> T>
void ArrayAssign2 (TArray<T> * array, const T source[], unsigned count) {
    array->SetCount(0);
    ArrayAppendMany2(array, source, count);
}

// Room for count elements, which become the count; new ones not cleared.
template <SizedRecord<2> T>
void ArrayReserve2 (TArray<T> * array, unsigned count) {
    array->SetCount(count);
}

// Empties count arrays laid end to end, last first: each block is freed and
// the record zeroed; the growth step is kept.
template <class T>
void ArrayOfArraysDestroy (TArray<T> * first, unsigned count) {
    for (unsigned i = count; i > 0; --i)
        first[i - 1].Destroy();
}

// Makes head an empty list whose elements carry their link linkOffset bytes
// from their start. Whatever head held before is overwritten.
void ListInitAt (TListBase * head, unsigned linkOffset);

// The list of the shared records that carry their link at offsetof(T, link),
// 48 bytes in on the 32-bit target.
template <class T, size_t LINK_OFFSET>
void ListInit48 (TList<T> * head) {
#if defined(_M_IX86) || defined(__i386__)
    static_assert(LINK_OFFSET == 48, "the link lies 48 bytes into the record");
#endif
    ListInitAt(head, (unsigned) LINK_OFFSET);
}

// The table hash of an 8-byte key, its bytes in memory order.
uint32_t Hash32Key8 (const void * key);

// A key of two words; hashed elements begin with it.
class THashKey8 {
public:
    THashKey8 () : m_words{ 0, 0 } {}
    THashKey8 (uint32_t first, uint32_t second) : m_words{ first, second } {}

    const uint32_t * GetWords () const { return m_words; }
    uint32_t GetHash () const { return Hash32Key8(m_words); }
    bool operator== (const THashKey8 & key) const {
        return m_words[0] == key.m_words[0] && m_words[1] == key.m_words[1];
    }

private:
    uint32_t m_words[2];
};

// The first element whose cached hash and both key words match, or null.
template <class T>
T * HashFindKey8 (const THash<T, THashKey8> & hash, const uint32_t key[2]) {
    return hash.Find(THashKey8(key[0], key[1]));
}
