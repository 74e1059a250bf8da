#pragma once
// The key marks the game's controls share: one sheet of 22 pictures.

#include <cstdint>

// The picture of a key id: 49-57 and 96-104 give 0-8, 48 and 95 give 9,
// 32-43 give 10-21; -1 for a key without one.
inline int GmCtlKeyImage (uintptr_t key) {
    if (key >= 49 && key <= 57)
        return (int) key - 49;
    if (key >= 96 && key <= 104)
        return (int) key - 96;
    if (key == 48 || key == 95)
        return 9;
    if (key >= 32 && key <= 43)
        return (int) key - 32 + 10;
    return -1;
}
