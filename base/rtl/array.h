#pragma once
// Growable arrays. An array owns its element block; elements are moved to a
// new block only when the heap cannot resize the old one in place.
//
// TExactArray: {data, m_alloc, m_count}; its allocation is only ever set to an
// exact size. TArray adds a growth step that the growth policy may double.
// Counts and indexes are 32-bit unsigned.

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

// Growth policy: the new allocation for needed > alloc elements. May double
// *growth (the array's step) once the array is large against it.
unsigned ArrayCalcAlloc (unsigned needed, unsigned alloc, unsigned * growth);
// Resizes a block for an array: in place where the heap can, else a fresh
// block that the caller fills and then frees the old one. 0 bytes gives null.
void * ArrayReallocData (void * block, size_t bytes);

template <class T>
class TArrayData {
public:
    TArrayData () : m_data(nullptr), m_alloc(0), m_count(0) {}
    TArrayData (const TArrayData &) = delete;
    TArrayData & operator= (const TArrayData &) = delete;
    ~TArrayData () { Destroy(); }

    unsigned  Count () const { return m_count; }
    unsigned  Alloc () const { return m_alloc; }
    T *       Ptr () { return m_data; }
    const T * Ptr () const { return m_data; }
    size_t    Bytes () const { return (size_t)m_count * sizeof(T); }
    T *       begin () { return m_data; }
    T *       end () { return m_data + m_count; }
    const T * begin () const { return m_data; }
    const T * end () const { return m_data + m_count; }

    T & operator[] (unsigned index) {
        ASSERT(index < m_count);
        return m_data[index];
    }
    const T & operator[] (unsigned index) const {
        ASSERT(index < m_count);
        return m_data[index];
    }
    T * Top () {
        ASSERT(m_count);
        return m_data + m_count - 1;
    }

    // Resizes the block to exactly alloc elements and sets the count; dropped
    // elements are destroyed first, new ones default-constructed (plain data
    // is left uncleared).
    void SetAlloc (unsigned alloc, unsigned count) {
        ASSERT(count <= alloc);
        if (count < m_count) {
            DestroyRange(count, m_count);
            m_count = count;
        }
        if (alloc != m_alloc)
            ChangeBlock(alloc);
        if (count > m_count)
            ConstructRange(m_count, count);
        m_count = count;
    }

    void ZeroRange (unsigned index, unsigned count) {
        ASSERT(index + count <= m_count);
        // An empty array has no block to hand memset.
        if (count)
            memset((void *)(m_data + index), 0, (size_t)count * sizeof(T));
    }

    // Takes ownership of a heap block holding count constructed elements.
    void Attach (T * block, unsigned count) {
        Destroy();
        m_data  = block;
        m_count = count;
        m_alloc = block ? (unsigned)(MemSize(block) / sizeof(T)) : 0;
        ASSERT(m_alloc >= m_count);
    }
    // Hands the block (and its elements) to the caller.
    T * Detach () {
        T * block = m_data;
        m_data    = nullptr;
        m_alloc   = 0;
        m_count   = 0;
        return block;
    }

    void Destroy () {
        DestroyRange(0, m_count);
        m_count = 0;
        if (m_data) {
            MemFree(m_data);
            m_data  = nullptr;
            m_alloc = 0;
        }
    }

protected:
    void ConstructRange (unsigned first, unsigned last) {
        if constexpr (!std::is_trivially_default_constructible_v<T>) {
            for (unsigned i = first; i < last; ++i)
                new (m_data + i) T;
        }
    }
    void DestroyRange (unsigned first, unsigned last) {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (unsigned i = last; i > first; --i)
                m_data[i - 1].~T();
        }
    }

    // New block of alloc elements holding the first m_count elements.
    void ChangeBlock (unsigned alloc) {
        T * old  = m_data;
        T * data = (T *)ArrayReallocData(old, (size_t)alloc * sizeof(T));
        if (data != old && old) {
            if (data) {
                T *      dest   = data;
                T *      source = old;
                unsigned count  = m_count;
                ASSERT((dest + count <= source) || (source + count <= dest));
                if constexpr (std::is_trivially_copyable_v<T>) {
                    memcpy((void *)dest, (const void *)source, (size_t)count * sizeof(T));
                } else {
                    for (unsigned i = 0; i < count; ++i) {
                        new (dest + i) T(std::move(source[i]));
                        source[i].~T();
                    }
                }
            }
            MemFree(old);
        }
        m_data  = data;
        m_alloc = alloc;
    }

    T *      m_data;
    unsigned m_alloc;
    unsigned m_count;
};

template <class T>
class TExactArray : public TArrayData<T> {
public:
    void ShrinkCount (unsigned count) {
        ASSERT(count <= this->m_count);
        this->DestroyRange(count, this->m_count);
        this->m_count = count;
    }

    void DeleteOrdered (unsigned index) {
        ASSERT(index < this->m_count);
        Move(index, index + 1, this->m_count - index - 1);
        this->m_data[--this->m_count].~T();
    }

    void DeleteUnordered (unsigned index) {
        ASSERT(index < this->m_count);
        unsigned last = this->m_count - 1;
        if (index != last)
            this->m_data[index] = std::move(this->m_data[last]);
        this->m_data[last].~T();
        this->m_count = last;
    }

    T Pop () {
        ASSERT(this->m_count);
        T * top = this->m_data + --this->m_count;
        T   value(std::move(*top));
        top->~T();
        return value;
    }

protected:
    // Moves count constructed elements within the used range.
    void Move (unsigned destIndex, unsigned sourceIndex, unsigned count) {
        ASSERT(destIndex + count <= this->m_count);
        ASSERT(sourceIndex + count <= this->m_count);
        T * dest   = this->m_data + destIndex;
        T * source = this->m_data + sourceIndex;
        if constexpr (std::is_trivially_copyable_v<T>) {
            memmove((void *)dest, (const void *)source, (size_t)count * sizeof(T));
        } else if (dest < source) {
            for (unsigned i = 0; i < count; ++i)
                dest[i] = std::move(source[i]);
        } else {
            for (unsigned i = count; i > 0; --i)
                dest[i - 1] = std::move(source[i - 1]);
        }
    }
};

template <class T>
class TArray : public TExactArray<T> {
public:
    explicit TArray (unsigned growth = 64) : m_growth(growth) { ASSERT(m_growth); }

    unsigned Growth () const { return m_growth; }

    // The element may live in this array: it is copied before the block moves.
    unsigned Add (const T & element) {
        T value(element);
        Reserve(1);
        new (this->m_data + this->m_count) T(std::move(value));
        return this->m_count++;
    }

    // Makes room for count more elements; the count is unchanged.
    void Reserve (unsigned count) {
        unsigned needed = this->m_count + count;
        ASSERT(needed >= this->m_count);
        if (needed > this->m_alloc)
            this->ChangeBlock(ArrayCalcAlloc(needed, this->m_alloc, &m_growth));
    }

    // Sets the count, allocating at least alloc elements; new elements are
    // default-constructed (plain data is left uncleared).
    void SetCount (unsigned count, unsigned alloc) {
        if (count < this->m_count) {
            this->DestroyRange(count, this->m_count);
            this->m_count = count;
        }
        if (alloc < count)
            alloc = count;
        if (this->m_alloc < alloc)
            this->ChangeBlock(ArrayCalcAlloc(alloc, this->m_alloc, &m_growth));
        if (count > this->m_count) {
            this->ConstructRange(this->m_count, count);
            this->m_count = count;
        }
    }
    void SetCount (unsigned count) { SetCount(count, count); }

    void Insert (unsigned index, const T & element) {
        ASSERT(index <= this->m_count);
        T value(element);
        Reserve(1);
        T * data = this->m_data;
        if (index == this->m_count) {
            new (data + index) T(std::move(value));
            ++this->m_count;
            return;
        }
        new (data + this->m_count) T(std::move(data[this->m_count - 1]));
        ++this->m_count;
        this->Move(index + 1, index, this->m_count - index - 2);
        data[index] = std::move(value);
    }

private:
    unsigned m_growth;
};

// Bit set stored as 32-bit words: bit i is bit (i mod 32) of word i / 32.
// Trailing zero words are trimmed after every change that can clear the top,
// so Count() is the number of words up to the highest set bit.
class BitArray : public TArray<uint32_t> {
public:
    explicit BitArray (unsigned growth = 64) : TArray<uint32_t>(growth) {}

    bool BitTest (unsigned bit) const {
        unsigned word = bit >> 5;
        return word < m_count && (m_data[word] >> (bit & 31) & 1);
    }
    void SetBit (unsigned bit);
    void ClearBit (unsigned bit);
    // Replaces the contents by the bytes (little-endian words).
    void SetBytes (const void * data, unsigned bytes);
    void Or (const BitArray & other);
    // First set bit at or after position, -1 when none.
    int FindSet (unsigned position) const;
    // First clear bit at or after position within the stored words, -1 when none.
    int FindClear (unsigned position) const;
    // Stores the low count bits (1 to 32) of value at the position.
    void SetBits (unsigned position, unsigned count, uint32_t value);
    // Drops trailing zero words among the first words words.
    void Trim (unsigned words);

private:
    void Grow (unsigned words);
};

// Grows the set to bit / 32 + 1 words first, the new words zero.
inline void BitArraySetBit (BitArray * bits, unsigned bit) {
    bits->SetBit(bit);
}
