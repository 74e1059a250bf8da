#include "base/crypt/cptrc4.h"

#include "base/rtl/error.h"

#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(CRc4Key) == 272);
#endif

void Rc4Init (Rc4State * state, unsigned bytes, const uint8_t key[]) {
    ASSERT(bytes);
    ASSERT(key);
    for (unsigned k = 0; k < 256; ++k)
        state->s[k] = (uint8_t)k;
    uint8_t j = 0;
    unsigned index1 = 0;
    for (unsigned k = 0; k < 256; ++k) {
        uint8_t t = state->s[k];
        j = (uint8_t)(j + t + key[index1]);
        state->s[k] = state->s[j];
        state->s[j] = t;
        if (++index1 == bytes)
            index1 = 0;
    }
    state->i = 0;
    state->j = 0;
}

void Rc4Process (Rc4State * state, uint8_t out[], const uint8_t in[], unsigned bytes) {
    uint8_t * s = state->s;
    uint8_t i = (uint8_t)state->i;
    uint8_t j = (uint8_t)state->j;
    for (unsigned k = 0; k < bytes; ++k) {
        i = (uint8_t)(i + 1);
        uint8_t si = s[i];
        j = (uint8_t)(j + si);
        uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        out[k] = in[k] ^ s[(uint8_t)(si + sj)];
    }
    state->i = i;
    state->j = j;
}

void CRc4Key::Process (TArray<uint8_t> * output, unsigned bytes, const uint8_t data[]) {
    output->SetCount(bytes);
    Rc4Process(&m_state, output->Ptr(), data, bytes);
}
