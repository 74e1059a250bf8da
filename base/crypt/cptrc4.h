#pragma once
// Private to the crypt module: the RC4 state and the key objects behind
// HCryptKey.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"

struct Rc4State {
    uint32_t i;
    uint32_t j;
    uint8_t  s[256];
};

void Rc4Init (Rc4State * state, unsigned bytes, const uint8_t key[]);
// out may be in.
void Rc4Process (Rc4State * state, uint8_t out[], const uint8_t in[], unsigned bytes);

class CCryptKey : public RefObject {
public:
    virtual void Process (TArray<uint8_t> * output, unsigned bytes, const uint8_t data[]) = 0;
};

class CRc4Key : public CCryptKey {
public:
    CRc4Key (unsigned bytes, const uint8_t key[]) { Rc4Init(&m_state, bytes, key); }
    void Process (TArray<uint8_t> * output, unsigned bytes, const uint8_t data[]) override;
private:
    Rc4State m_state;
};
