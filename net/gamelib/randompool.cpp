// The pool's own sources (the clocks and two I/O counters, which stay 0) are
// predictable, so every fill also mixes in bytes of the operating system's
// cryptographic generator, as does the first use. The pool is used from the
// socket thread and the application thread, so it is locked.

#include "net/gamelib/randompool.h"
#include "net/gamelib/randompool_local.h"

#include "base/crypt/crypt.h"
#include "base/os/exeio.h"
#include "base/os/exetime.h"
#include "base/os/oslock.h"
#include "base/os/osrandom.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <cstring>

static uint8_t s_randomPool[RANDOM_POOL_BYTES];
static bool    s_seeded;
static bool    s_osRandomFailed;

static CCritSect & PoolLock () {
    static CCritSect s_lock;
    return s_lock;
}

static uint32_t Rotl1 (uint32_t x) {
    return (x << 1) | (x >> 31);
}

static uint32_t GetWord (const uint8_t pool[], unsigned index) {
    const uint8_t * p = pool + 4 * index;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void SetWord (uint8_t pool[], unsigned index, uint32_t value) {
    uint8_t * p = pool + 4 * index;
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
    p[2] = (uint8_t)(value >> 16);
    p[3] = (uint8_t)(value >> 24);
}

static void XorWord (uint8_t pool[], unsigned index, uint32_t value) {
    SetWord(pool, index, GetWord(pool, index) ^ value);
}

void RandomPoolMix (uint8_t pool[RANDOM_POOL_BYTES], const RandomPoolInputs & inputs, unsigned bytes, uint8_t data[]) {
    unsigned steps = bytes > RANDOM_POOL_BYTES ? bytes : RANDOM_POOL_BYTES;
    for (unsigned s = 0; s < steps; ++s)
        pool[s % RANDOM_POOL_BYTES] ^= data[s % bytes];

    XorWord(pool, 0, inputs.timeMs);
    XorWord(pool, 1, Rotl1(GetWord(pool, 0)));
    XorWord(pool, 2, inputs.fileTimeLow);
    XorWord(pool, 3, Rotl1(GetWord(pool, 0)));
    XorWord(pool, 0, inputs.ioCounter5);
    XorWord(pool, 1, Rotl1(GetWord(pool, 0)));
    XorWord(pool, 2, inputs.ioCounter4);
    XorWord(pool, 3, Rotl1(GetWord(pool, 0)));
    for (unsigned k = 0; k < RANDOM_POOL_BYTES; ++k)
        pool[k] ^= inputs.osRandom[k];

    uint8_t digest[CRYPT_SHA1_DIGEST_BYTES];
    CryptHash(CRYPT_ALGORITHM_SHA1, digest, RANDOM_POOL_BYTES, pool);
    for (unsigned s = 0; s < steps; ++s)
        data[s % bytes] ^= digest[s % RANDOM_POOL_BYTES];
    for (unsigned k = 0; k < RANDOM_POOL_BYTES; ++k)
        pool[k] ^= digest[k];
}

// Called with the lock held.
static void GetOsRandom (uint8_t bytes[RANDOM_POOL_BYTES]) {
    if (OsRandomGet(RANDOM_POOL_BYTES, bytes))
        return;
    memset(bytes, 0, RANDOM_POOL_BYTES);
    if (!s_osRandomFailed) {
        s_osRandomFailed = true;
        LogPrintf(LOG_ERROR, "RandomPool: the system's random generator is not available");
    }
}

void RandomPoolFill (unsigned bytes, void * data) {
    ASSERT(bytes);
    ASSERT(data);
    RandomPoolInputs inputs;
    CLockGuard guard(PoolLock());
    if (!s_seeded) {
        s_seeded = true;
        GetOsRandom(inputs.osRandom);
        for (unsigned k = 0; k < RANDOM_POOL_BYTES; ++k)
            s_randomPool[k] ^= inputs.osRandom[k];
    }
    inputs.timeMs      = ExeTimeGetMs();
    inputs.fileTimeLow = (uint32_t)ExeTimeGetFileTime();
    inputs.ioCounter5  = IoPerfCounterGet(5);
    inputs.ioCounter4  = IoPerfCounterGet(4);
    GetOsRandom(inputs.osRandom);
    RandomPoolMix(s_randomPool, inputs, bytes, (uint8_t *)data);
}

void RandomPoolFill4 (void * data) {
    RandomPoolFill(4, data);
}
