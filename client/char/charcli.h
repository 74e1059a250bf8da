#pragma once
// The character client: the player's character on the game server.

// Sends the character preference blob in the preference message while a
// character is present; otherwise does nothing.
void CharCliSendPreferences (unsigned bytes, const void * data);
