#pragma once
// The character client: the player's character on the game server. A
// stand-in until the character client is built: it answers the player names
// set with CharCliPlayerSetName and has no character to send preferences for.

#include "engine/text/text.h"

// The player's display name as a coded text (string 2729 with the name as its
// literal argument), or null for a player without one. Valid until the name
// changes. The name resolver of TextResolveParams.
CodedText CharCliPlayerGetName (unsigned playerId);

// Stand-in only: sets (or, with null, forgets) a player's character name.
void CharCliPlayerSetName (unsigned playerId, const wchar_t name[]);

// Sends the character preference blob in the preference message while a
// character is present; otherwise does nothing.
void CharCliSendPreferences (unsigned bytes, const void * data);
