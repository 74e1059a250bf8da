#pragma once
// The windows' entry points to the buffs, heroes, pets, morale, observer
// ranking and score history of the character client; each forwards to the
// sub-module that owns the data.

#include "base/rtl/array.h"
#include "client/char/chclibuff.h"
#include "client/char/chclihero.h"
#include "client/char/chclipet.h"

#include <cstdint>

const BuffSource * CharCliEnumBuffSources (uint32_t agent, unsigned * iterator);
const BuffTarget * CharCliEnumBuffTargets (uint32_t agent, unsigned * iterator);

const CharHero *     CharCliEnumHeroes (unsigned * iterator);
const CharHeroData * CharCliEnumHeroData (unsigned * iterator);
unsigned             CharCliGetHeroCount ();
unsigned             CharCliGetHeroDataCount ();
const CharHeroData * CharCliFindHeroByHeroId (uint32_t hero);
const CharHero *     CharCliGetHero (uint32_t agent);
uint32_t             CharCliIsHeroDisabled (uint32_t hero);

// The next pet's agent, 0 at the end.
uint32_t CharCliEnumPets (unsigned * iterator);
int      CharCliGetPetInfo (uint32_t agent, CharPet * pet);

uint32_t CharCliGetMorale (uint32_t agent);
void     CharCliObserverRank ();

uint32_t CharCliEnumScores (uint32_t * iterator);
void     CharCliGetScoreColumn (uint32_t team, unsigned column, TArray<uint32_t> * values);
