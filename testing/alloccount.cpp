#include "testing/alloccount.h"

#include "base/rtl/mem.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> s_newCount;

void * NewBlock (size_t bytes) {
    s_newCount.fetch_add(1, std::memory_order_relaxed);
    void * block = malloc(bytes ? bytes : 1);
    if (!block)
        MemOutOfMemory(__FILE__, __LINE__);
    return block;
}

}  // namespace

void * operator new (size_t bytes) { return NewBlock(bytes); }
void * operator new[] (size_t bytes) { return NewBlock(bytes); }
void   operator delete (void * block) noexcept { free(block); }
void   operator delete[] (void * block) noexcept { free(block); }
void   operator delete (void * block, size_t) noexcept { free(block); }
void   operator delete[] (void * block, size_t) noexcept { free(block); }

uint64_t AllocCount () {
    return MemAllocCount() + s_newCount.load(std::memory_order_relaxed);
}
