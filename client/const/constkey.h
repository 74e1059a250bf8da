#pragma once
// Display names of input keys and game commands, and the default binding of
// input keys to commands. Input keys are the engine's codes 0 to KEYS - 1;
// command keys run from CONST_KEY_FIRST to CONST_KEY_TERM - 1. Results are
// coded texts in the calling thread's text buffers.

#include <cstdint>

#include "engine/text/text.h"

constexpr unsigned CONST_KEY_FIRST = 128;
constexpr unsigned CONST_KEY_TERM  = 298;  // the last command is 297
constexpr unsigned CONST_KEY_NONE  = 298;  // no key, where a table needs one

// Commands that walk and turn the controlled character.
constexpr unsigned CONST_KEY_TURN_LEFT     = 162;
constexpr unsigned CONST_KEY_TURN_RIGHT    = 163;
constexpr unsigned CONST_KEY_MOVE_BACKWARD = 172;
constexpr unsigned CONST_KEY_MOVE_FORWARD  = 173;

// Commands the game view hands to the compass.
constexpr unsigned CONST_KEY_ACTION_CANCEL        = 175;  // bound to Escape by default
constexpr unsigned CONST_KEY_COMMAND_HENCHMEN     = 209;
constexpr unsigned CONST_KEY_COMMAND_HERO1        = 210;  // to HERO3 = 212
constexpr unsigned CONST_KEY_COMMAND_PARTY_CANCEL = 213;
constexpr unsigned CONST_KEY_COMMAND_HERO4        = 258;  // to HERO7 = 261

// KEYS entries: the command bound to each input key, or a value below
// CONST_KEY_FIRST when none is.
const uint32_t * ConstKeyGetDefaultBindings ();
// The name of a command key's command (with its number and group, for the
// numbered families).
CodedText ConstKeyGetNameTextId (unsigned key);
// The name of an input key (a key that types a printable character shows
// it) or of a command key.
CodedText ConstKeyGetName (unsigned key);
