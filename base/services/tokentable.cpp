#include "base/services/tokentable.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"

namespace {

unsigned SlotCountFor (unsigned count) {
    unsigned slots = 1;
    while (slots < 2 * count)
        slots <<= 1;
    return slots;
}

// The first slot in probe order whose word matches the text; over the
// slot's word length when prefix is set, else the whole word.
const TokenTable::Slot * Lookup (const TokenTable * table, const wchar_t text[], bool prefix) {
    if (!table->m_slots.Count() || StrLen(text) < table->m_hashLength)
        return nullptr;
    uint32_t hash  = StrHashI(text, table->m_hashLength);
    unsigned start = hash & table->m_slotMask;
    unsigned index = start;
    do {
        const TokenTable::Slot & slot = table->m_slots[index];
        if (!slot.word)
            return nullptr;
        if (slot.hash == hash) {
            bool equal = prefix ? !StrCmpI(slot.word, text, slot.length) : !StrCmpI(slot.word, text);
            if (equal)
                return &slot;
        }
        index = (index + 1) & table->m_slotMask;
    } while (index != start);
    return nullptr;
}

} // namespace

void TokenTableBuild (TokenTable * table, unsigned count, const TokenEntry entries[]) {
    ASSERT(count);
    auto & m_hashLength = table->m_hashLength;
    m_hashLength = STR_UNLIMITED;
    for (unsigned i = 0; i < count; ++i) {
        unsigned length = StrLen(entries[i].word);
        if (length < m_hashLength)
            m_hashLength = length;
    }
    ASSERT(m_hashLength);

    unsigned slots = SlotCountFor(count);
    table->m_slotMask = slots - 1;
    table->m_slots.SetAlloc(slots, slots);
    table->m_slots.ZeroRange(0, slots);
    table->m_reverse.SetAlloc(slots, slots);
    table->m_reverse.ZeroRange(0, slots);

    for (unsigned i = 0; i < count; ++i) {
        const TokenEntry & entry = entries[i];
        uint32_t hash  = StrHashI(entry.word, m_hashLength);
        unsigned index = hash & table->m_slotMask;
        while (table->m_slots[index].word)
            index = (index + 1) & table->m_slotMask;
        table->m_slots[index] = {entry.word, entry.value, hash, StrLen(entry.word)};

        index = entry.value & table->m_slotMask;
        while (table->m_reverse[index].word)
            index = (index + 1) & table->m_slotMask;
        table->m_reverse[index] = {entry.word, entry.value};
    }
}

bool TokenTableFind (const TokenTable * table, const wchar_t word[], unsigned * value) {
    const TokenTable::Slot * slot = Lookup(table, word, false);
    *value = slot ? slot->value : (unsigned) -1;
    return slot != nullptr;
}

bool TokenTableMatchPrefix (const TokenTable * table, const wchar_t ** cursor, unsigned * value) {
    const TokenTable::Slot * slot = Lookup(table, *cursor, true);
    if (!slot) {
        *value = (unsigned) -1;
        return false;
    }
    *value = slot->value;
    *cursor += slot->length;
    return true;
}
