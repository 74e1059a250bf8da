#pragma once
// The character client's player names. A stand-in until the character
// client is built: it answers the names set with CharCliPlayerSetName.

#include "engine/text/text.h"

// The player's display name as a coded text (string 2729 with the name as its
// literal argument), or null for a player without one. Valid until the name
// changes. The name resolver of TextResolveParams.
CodedText CharCliPlayerGetName (unsigned playerId);

// Stand-in only: sets (or, with null, forgets) a player's character name.
void CharCliPlayerSetName (unsigned playerId, const wchar_t name[]);
