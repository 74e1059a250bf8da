#pragma once
// The static tables, filled as the map's start-up does.

#include "engine/terrain/trntable.h"

inline void TrnTestInitTables () {
    TrnTableInitBoxes();
    TrnTableInitLeafOrder();
    TrnTableInitLevels();
}
