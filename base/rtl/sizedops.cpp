#include "base/rtl/sizedops.h"

#include <new>

#include "base/rtl/crc.h"

void ListInitAt (TListBase * head, unsigned linkOffset) {
    ASSERT(!((unsigned_ptr) head & 3));
    new (head) TListBase(linkOffset);
}

uint32_t Hash32Key8 (const void * key) {
    return Hash32Compute(key, 8);
}
