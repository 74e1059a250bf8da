#include "base/rtl/random.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"

#include <bit>

namespace {

RandomState s_defaultState = { RANDOM_DEFAULT_SEED1, RANDOM_DEFAULT_SEED2, RANDOM_DEFAULT_SEED1, RANDOM_DEFAULT_SEED2 };

// The float just below 2^-32, so that the largest value stays below 1.
const float RANDOM_FLOAT_SCALE = std::bit_cast<float>(0x2F7FFFFFu);

void InitState (RandomState * state, uint32_t seed1, uint32_t seed2) {
    state->seed1 = seed1 ? seed1 : RANDOM_DEFAULT_SEED1;
    state->seed2 = seed2 ? seed2 : RANDOM_DEFAULT_SEED2;
    state->w = state->seed1;
    state->z = state->seed2;
}

RandomState * GetState () {
    RandomState * context = (RandomState *) PropGet(PROP_SLOT_RANDOM);
    ASSERT(context);
    return context;
}

void RandomContextDestroy (void * value) {
    if (value != &s_defaultState)
        MemFree(value);
}

struct CRandomRegister {
    CRandomRegister () {
        PropRegisterCreate(PROP_SLOT_RANDOM, RandomContextCreate);
        PropRegisterDestroy(PROP_SLOT_RANDOM, RandomContextDestroy);
        // Static initialization runs with no context current: this is the
        // default context's slot.
        PropSet(PROP_SLOT_RANDOM, &s_defaultState);
    }
} s_randomRegister;

uint32_t ParkMillerStep (uint32_t x) {
    x = 48271 * x - (x / 44488) * 0x7FFFFFFF;
    if (x & 0x80000000)
        x += 0x80000000;
    return x ? x : RAND_PARK_MILLER_DEFAULT_SEED;
}

} // namespace

void RandomSeed (uint32_t seed1, uint32_t seed2) {
    InitState(GetState(), seed1, seed2);
}

uint32_t RandomNext () {
    RandomState * state = GetState();
    state->z = 36969 * (state->z & 0xFFFF) + (state->z >> 16);
    if (!state->z)
        state->z = RANDOM_DEFAULT_SEED2;
    state->w = 18000 * (state->w & 0xFFFF) + (state->w >> 16);
    if (!state->w)
        state->w = RANDOM_DEFAULT_SEED1;
    return state->w + ((state->z & 0xFFFF) << 16);
}

uint32_t RandomRange (uint32_t a, uint32_t b) {
    uint32_t range = b - a;
    if (!range)
        return a;
    return a + RandomNext() % range;
}

float RandomFloat () {
    return (float) RandomNext() * RANDOM_FLOAT_SCALE;
}

float RandomFloatRange (float a, float b) {
    return a + RandomFloat() * (b - a);
}

void * RandomContextCreate () {
    RandomState * state = (RandomState *) MEM_ALLOC(sizeof(RandomState));
    InitState(state, RANDOM_DEFAULT_SEED1, RANDOM_DEFAULT_SEED2);
    return state;
}

void RandParkMillerSeed (RandParkMiller * rand, uint32_t seed) {
    if (!seed)
        seed = RAND_PARK_MILLER_DEFAULT_SEED;
    rand->seed = seed;
    rand->current = seed;
}

uint32_t RandParkMillerNext (RandParkMiller * rand) {
    rand->current = ParkMillerStep(rand->current);
    return rand->current;
}

uint32_t RandParkMillerRange (RandParkMiller * rand, uint32_t a, uint32_t b) {
    uint32_t range = b - a + 1;
    uint32_t next = RandParkMillerNext(rand);
    return range ? a + next % range : a + next;
}

float RandParkMillerNextFloat (RandParkMiller * rand) {
    return (float) RandParkMillerNext(rand) * (1.0f / 2147483648.0f);
}
