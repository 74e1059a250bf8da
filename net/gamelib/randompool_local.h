#pragma once
// Private to the random pool: one mixing step over explicit inputs.

#include <cstdint>

constexpr unsigned RANDOM_POOL_BYTES = 20;

struct RandomPoolInputs {
    uint32_t timeMs;        // the process millisecond clock
    uint32_t fileTimeLow;   // low word of the system time as a file time
    uint32_t ioCounter5;
    uint32_t ioCounter4;
    uint8_t  osRandom[RANDOM_POOL_BYTES];  // from the operating system's generator
};

void RandomPoolMix (uint8_t pool[RANDOM_POOL_BYTES], const RandomPoolInputs & inputs, unsigned bytes, uint8_t data[]);
