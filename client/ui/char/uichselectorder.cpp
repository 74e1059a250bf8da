// The stored character order. It is outside data: every byte is checked
// against the slots before it places a character.

#include "client/ui/char/uichselect.h"
#include "base/rtl/error.h"

// The character list's record, as the network client keeps it.
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(GcCharacterEntry) == UI_CHAR_RECORD_BYTES);
#endif

bool UiCharOrderApply (const uint8_t * stored, unsigned storedBytes, unsigned named, unsigned count,
                       int32_t slots[]) {
    constexpr unsigned UICHREC_MAX_SLOTS = 256;
    ASSERT(named <= count && count <= UICHREC_MAX_SLOTS);
    bool used[UICHREC_MAX_SLOTS] = {};
    bool fitted = storedBytes >= named;
    for (unsigned i = 0; i < named; ++i) {
        slots[i] = -1;
        if (i >= storedBytes)
            continue;
        const unsigned slot = (unsigned) stored[i] - 1;
        if (stored[i] && slot < count && !used[slot]) {
            slots[i]   = (int32_t) slot;
            used[slot] = true;
        } else {
            fitted = false;
        }
    }
    unsigned next = 0;
    for (unsigned i = 0; i < named; ++i) {
        if (slots[i] >= 0)
            continue;
        while (used[next])
            ++next;
        slots[i]   = (int32_t) next;
        used[next] = true;
    }
    return fitted;
}

unsigned UiCharOrderWrite (const int32_t slots[], unsigned named, uint8_t out[]) {
    unsigned bytes = 0;
    for (; bytes < named && slots[bytes] >= 0; ++bytes)
        out[bytes] = (uint8_t) (slots[bytes] + 1);
    return bytes;
}
