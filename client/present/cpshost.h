#pragma once
// What the composites ask of the game-state clients above them: an item's
// data block, a server setting, the kind of the current map, a monster's
// look and class, and the layout of a packed appearance. The character client registers its answers at start-up;
// without them there are no items, every setting has its default, there is
// no map and no monster class.

#include <cstdint>

// An item's data block as the item client keeps it.
struct CpsItemData {
    uint32_t fileId;   // the linked model file, or the composite id of an item composite
    uint8_t  type;
    uint8_t  dyeByte;
    uint16_t dye;
    uint32_t extra;
    uint32_t flags;
};

// A monster's look word (bytes 0-2 a signed hue shift, byte 3 the scale in
// percent) and its class record's model file, class texture file and flags.
struct CpsMonsterInfo {
    uint32_t lookWord;
    uint32_t modelFileId;
    uint32_t textureFileId;
    uint32_t flags;
};

struct CpsHost {
    // False (and zeros) for an item the client does not know.
    bool     (*getItemData) (unsigned itemId, CpsItemData * out);
    int32_t  (*getConfigValue) (const char name[], int32_t defaultValue);
    // 0 on an outpost.
    unsigned (*getMap) ();
    // Of the agent when it is non-zero, else of the class; false when unknown.
    bool     (*getMonster) (unsigned agent, unsigned monsterClass, CpsMonsterInfo * out);
    // The agent's next composite id after *iterator (start at 0); 0 at the end.
    uint32_t (*enumComposites) (unsigned agent, unsigned * iterator);
    // A slot of a packed appearance dword.
    uint32_t (*appearanceSlot) (unsigned slot, uint32_t appearance);
};

// Null restores the empty answers.
void CpsSetHost (const CpsHost * host);
const CpsHost & CpsGetHost ();
