#pragma once
// The party listing preference's value map of the tournament window.

#include "client/ui/game/indexmap/gmindexmap.h"

// Answers only the party listing preference; leaves the outputs of any
// other untouched.
void AtnGetPartySortValueMap (unsigned valuePref, const GmIndexMapPair ** table, unsigned * count);
