#pragma once
// Morale's share of the character client's context: one node per reported
// agent in a hash keyed (and hashed) by the agent id.

#include "base/rtl/hash.h"
#include "client/char/chclimorale.h"

#include <cstdint>

class CharMoraleKey {
public:
    explicit CharMoraleKey (uint32_t agent = 0) : m_agent(agent) {}
    uint32_t GetHash () const { return m_agent; }
    bool     operator== (const CharMoraleKey & key) const { return m_agent == key.m_agent; }

protected:
    uint32_t m_agent;
};

struct CharMorale : CharMoraleKey {
    explicit CharMorale (uint32_t agent) : CharMoraleKey(agent) {}
    THashLink m_link;
    uint32_t  m_morale = 0;
};

using CharMoraleTable = THash<CharMorale, CharMoraleKey>;

// Frees every node; the table keeps its slots.
void MoraleClear (CharMoraleTable * table);
