// Population of a cell: its random sequence, slots, levels, scales and the
// ground test.
#include "engine/map/zones/tests/zonestest.h"
