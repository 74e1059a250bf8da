#pragma once
// What the request operations share.

#include <cstdint>

struct CharCliChar;

// The controlled character while it is alive, else null.
CharCliChar * CharCliReqActing ();
// The acting character with its local movement stopped, else null.
CharCliChar * CharCliReqActingStopped ();
