#pragma once
// The villager's monster class as the character channel sends it: its record
// (name, level, body) and its composites, the parts of its body.

#include "testing/world/worldroom.h"

#include <cstdint>
#include <vector>

std::vector<WorldRoomOut> WorldVillagerClassOut (uint32_t classIndex);
