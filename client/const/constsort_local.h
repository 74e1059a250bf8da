#pragma once
// The in-place quicksort that builds the rule tables' indexes. Its exact
// steps fix the order of records with equal keys, which the indexes' users
// rely on, so it is not interchangeable with std::sort.

#include <utility>

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

// Sorts count record pointers by an unsigned key, ascending.
template <class T, class FKey>
void ConstSortRecords (T * records[], unsigned count, FKey key) {
    struct Range {
        unsigned first;
        unsigned last;  // inclusive
    };
    // Only the larger side waits on the stack, so it never holds more than
    // log2(count) ranges.
    Range    stack[32];
    unsigned depth = 0;
    if (count < 2)
        return;
    Range range = { 0, count - 1 };
    for (;;) {
        unsigned first = range.first, last = range.last;
        std::swap(records[first], records[first + (last - first + 1) / 2]);
        unsigned pivot = key(records[first]);
        unsigned fwd = first + 1, back = last;
        for (;;) {
            while (fwd <= last && key(records[fwd]) <= pivot)
                ++fwd;
            while (back > first && key(records[back]) >= pivot)
                --back;
            if (fwd >= back)
                break;
            std::swap(records[fwd], records[back]);
        }
        std::swap(records[first], records[back]);

        // Between back and fwd stand only keys equal to the pivot: in place.
        Range low  = { first, back - 1 };
        Range high = { fwd, last };
        unsigned lowCount  = back - first;
        unsigned highCount = last + 1 - fwd;
        if (lowCount > highCount) {
            std::swap(low, high);
            std::swap(lowCount, highCount);
        }
        if (highCount >= 2) {
            ASSERT(depth < arrsize(stack));
            stack[depth++] = high;
        }
        if (lowCount >= 2) {
            range = low;
            continue;
        }
        if (!depth)
            return;
        range = stack[--depth];
    }
}
