#pragma once
// What benchmarks report of the run-time heap and of wall time.

#include <chrono>
#include <cstddef>
#include <malloc.h>

struct BenchHeapUse {
    size_t blocks;
    size_t bytes;
};

// The blocks in use and their bytes: equal before and after a loop that
// allocates nothing.
inline BenchHeapUse BenchRuntimeHeap () {
    _HEAPINFO    info = {};
    BenchHeapUse use  = {};
    while (_heapwalk(&info) == _HEAPOK) {
        if (info._useflag == _USEDENTRY) {
            ++use.blocks;
            use.bytes += info._size;
        }
    }
    return use;
}

inline double BenchSeconds (std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
