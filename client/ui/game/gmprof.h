#pragma once
// Profession texts of the party and vendor windows: an agent's or a hero
// record's professions and level as one coded text.

#include "engine/text/text.h"

#include <cstdint>

// Both professions, the primary alone, or the level alone, with the level
// appended when given (level 0: none). A profession the tables do not know
// counts as none; the result is an encoder result of the calling thread.
CodedText GmFormatProfessionText (uint32_t primary, uint32_t secondary, uint32_t level);
CodedText GmFormatAgentProfession (uint32_t agent, bool withLevel);
