#pragma once
// The gadget client's questions from the windows. Interactive thread only.

#include "engine/text/text.h"

#include <cstdint>

// The gadget agent's own name, else its definition's; null when it has none.
CodedText GdCliGetName (uint32_t agent);
