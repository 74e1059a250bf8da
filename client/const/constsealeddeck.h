#pragma once
// Sealed-deck skill pools. Client and server derive a player's pool from the
// same 32-bit seed, so the draw is reproduced exactly: one Park-Miller
// generator per profession and part, all seeded from the master seed, so a
// profession's pool never depends on which others are built.

#include "client/const/constchar.h"

template <class T> class TArray;

// The pool's primary part for size 20; profession 1 to 10.
constexpr unsigned SEALED_DECK_SIZE = 20;

// Appends the pool of profession 1 to 10, of all of them (CHAR_PROFESSION_ALL)
// or only the common skills (CHAR_PROFESSION_NONE); seed 0 appends nothing.
void ConstSealedDeckBuild (TArray<unsigned> * out, uint32_t seed, unsigned n, unsigned profession, bool skipSecondary);
// Whether skill belongs to the primary part (fixed skills included) or, with
// secondary, the secondary part of a pool of size 20. Seed 0: every skill
// does; a profession above 10: none.
bool ConstSealedDeckContains (unsigned skill, uint32_t seed, unsigned profession, bool secondary);
// profession 1 to 10.
unsigned ConstSealedDeckGetPrimaryCount (unsigned n, unsigned profession);
unsigned ConstSealedDeckGetSecondaryCount (unsigned n, unsigned profession);
// Maps where skills are used without the profession check.
bool ConstSealedDeckIsDeckMap (unsigned mapId);
bool ConstSealedDeckIsOpenSkillMap (unsigned mapId);
