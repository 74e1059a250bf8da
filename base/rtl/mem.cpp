#include "base/rtl/mem.h"

#include <cstring>

void * MemNew (size_t bytes) {
    return MemAlloc(bytes, 0, __FILE__, __LINE__);
}

void MemDelete (void * block) {
    MemFree(block);
}

void MemCopy (void * dest, const void * source, size_t bytes) {
    memcpy(dest, source, bytes);
}

void MemMove (void * dest, const void * source, size_t bytes) {
    memmove(dest, source, bytes);
}

void MemSet (void * dest, unsigned value, size_t bytes) {
    memset(dest, (int) (unsigned char) value, bytes);
}

void MemZero (void * dest, size_t bytes) {
    memset(dest, 0, bytes);
}

void MemZeroSecure (void * dest, size_t bytes) {
    volatile uint8_t * p = static_cast<volatile uint8_t *>(dest);
    while (bytes--)
        *p++ = 0;
}

void MemCopyDwords (void * dest, const void * source, size_t dwords) {
    memcpy(dest, source, dwords * sizeof(uint32_t));
}

int MemCompare (const void * a, const void * b, size_t bytes) {
    const unsigned char * pa = (const unsigned char *) a;
    const unsigned char * pb = (const unsigned char *) b;
    // Whole words first; the first differing word, or the tail, byte by byte.
    for (; bytes >= sizeof(uint32_t); bytes -= sizeof(uint32_t), pa += sizeof(uint32_t), pb += sizeof(uint32_t)) {
        uint32_t wa, wb;
        memcpy(&wa, pa, sizeof(wa));
        memcpy(&wb, pb, sizeof(wb));
        if (wa != wb)
            break;
    }
    for (; bytes; --bytes, ++pa, ++pb)
        if (*pa != *pb)
            return *pa < *pb ? -1 : 1;
    return 0;
}
