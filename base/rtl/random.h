#pragma once
// Random numbers: the generator of the current property context (a pair of
// multiply-with-carry steps), and Park-Miller as a value object for
// sequences that must repeat from a seed.

#include <cstdint>

// The context generator's state (property slot PROP_SLOT_RANDOM).
struct RandomState {
    uint32_t seed1;
    uint32_t seed2;
    uint32_t w;
    uint32_t z;
};

constexpr uint32_t RANDOM_DEFAULT_SEED1 = 0x1F123BB5;
constexpr uint32_t RANDOM_DEFAULT_SEED2 = 0x159A55E5;

// A zero seed is replaced by its default.
void     RandomSeed (uint32_t seed1, uint32_t seed2);
uint32_t RandomNext ();
// In [a, b) as unsigned arithmetic; a when b == a.
uint32_t RandomRange (uint32_t a, uint32_t b);
// In [0, 1).
float    RandomFloat ();
float    RandomFloatRange (float a, float b);
// The slot's create callback: a fresh state with the default seeds.
void *   RandomContextCreate ();

struct RandParkMiller {
    uint32_t seed;
    uint32_t current;
};

constexpr uint32_t RAND_PARK_MILLER_DEFAULT_SEED = 123459876;

// Seed 0 becomes the default seed.
void     RandParkMillerSeed (RandParkMiller * rand, uint32_t seed);
// In [1, 0x7FFFFFFF].
uint32_t RandParkMillerNext (RandParkMiller * rand);
// In [a, b]; the whole 32-bit range when a is 0 and b is 0xFFFFFFFF.
uint32_t RandParkMillerRange (RandParkMiller * rand, uint32_t a, uint32_t b);
// In (0, 1].
float    RandParkMillerNextFloat (RandParkMiller * rand);
