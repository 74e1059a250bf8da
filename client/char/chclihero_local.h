#pragma once
// The heroes' and pets' share of the character client's context.

#include "base/rtl/array.h"
#include "client/char/chclihero.h"
#include "client/char/chclipet.h"

#include <cstdint>

struct CharHeroState {
    TArray<CharHeroData> pool{ 8 };    // sorted by hero
    TArray<CharHero>     active{ 8 };  // sorted by agent
};

struct CharPetRecord {
    uint32_t         agent = 0;
    uint32_t         owner = 0;
    TArray<wchar_t>  name{ 8 };
    uint32_t         value1 = 0;
    uint32_t         value2 = 0;
    uint32_t         aiMode = 0;
    uint32_t         stateAgent = 0;
};

// The hero's pool entry, null when the pool does not hold it.
CharHeroData * HeroPoolFind (uint32_t hero);
// Message 247: the agent's activated hero goes silently.
void HeroRemoveAgent (uint32_t agent);
// Message 247: the agent's pet goes silently.
void PetRemoveInternal (uint32_t agent);
// Messages 97 and 98 for a pet; other agents are left alone.
void PetSetAiMode (uint32_t agent, uint32_t aiMode);
void PetSetStateAgent (uint32_t agent, uint32_t stateAgent);
