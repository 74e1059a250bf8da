// Stand-in until the keyboard routing lands: keeps the table and tells the
// frames; nothing routes keys through it yet.
#include "engine/frame/frame.h"
#include "engine/frame/frdrive.h"

#include "base/os/osinput.h"
#include "base/rtl/error.h"

#include <cstring>

namespace {

struct FrKeyRemapTable {
    uint32_t entries[KEYS];
    FrKeyRemapTable () {
        for (unsigned i = 0; i < KEYS; ++i)
            entries[i] = i;
    }
};

FrKeyRemapTable s_remapTable;

} // namespace

void FrameGetKeyRemap (unsigned count, uint32_t table[]) {
    ASSERT(count == KEYS);
    memcpy(table, s_remapTable.entries, sizeof(s_remapTable.entries));
}

void FrameSetKeyRemap (unsigned count, const uint32_t table[]) {
    if (count != KEYS)
        ErrorAssert("count == arrsize(s_remapTable)", __FILE__, __LINE__);
    memcpy(s_remapTable.entries, table, sizeof(s_remapTable.entries));
    FrameBroadcastSystemMsg(FRAME_MSG_KEYMAP_CHANGED, nullptr, nullptr);
}
