// The glyph hash of one font range. Entries 0 to mask are home slots; a
// glyph whose home slot is taken moves the old occupant to a new entry at
// the end and chains it behind itself, so newer glyphs come first.

#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/fntlocal.h"

void FntHashInit (FntHash * hash) {
    hash->m_entries.Destroy();
    hash->m_mask = 2047;
}

void FntHashSetSize (FntHash * hash, unsigned n) {
    ASSERT(!hash->m_entries.Count());
    ASSERT(n <= 0x80000000u);
    hash->m_mask = FntRoundUpPow2(n) - 1;
}

void FntHashAdd (FntHash * hash, unsigned ch, const FntGlyph & record) {
    ASSERT(ch);
    ASSERT(ch <= 0xFFFF);
    TArray<FntGlyph> & entries = hash->m_entries;
    if (!entries.Count()) {
        entries.SetCount(hash->m_mask + 1);
        entries.ZeroRange(0, hash->m_mask + 1);
    }
    FntGlyph & home = entries[ch & hash->m_mask];
    if (home.ch) {
        FntGlyph moved = home;
        unsigned index = entries.Add(moved);
        entries[ch & hash->m_mask].next = index;
    }
    FntGlyph & slot = entries[ch & hash->m_mask];
    slot.offset  = record.offset;
    slot.profile = record.profile;
    slot.range   = record.range;
    slot.ch      = uint16_t(ch);
}

FntGlyph * FntHashFind (FntHash * hash, unsigned ch) {
    TArray<FntGlyph> & entries = hash->m_entries;
    if (!ch || !entries.Count())
        return nullptr;
    for (unsigned index = ch & hash->m_mask;;) {
        FntGlyph & entry = entries[index];
        if (entry.ch == ch)
            return &entry;
        if (!entry.next)
            return nullptr;
        index = entry.next;
    }
}

FntGlyph * FntHashNext (FntHash * hash, const FntGlyph * previous, unsigned * ch) {
    TArray<FntGlyph> & entries = hash->m_entries;
    unsigned index = previous ? unsigned(previous - entries.Ptr()) + 1 : 0;
    ASSERT(index <= entries.Count());
    for (; index < entries.Count(); ++index) {
        if (entries[index].ch) {
            if (ch)
                *ch = entries[index].ch;
            return &entries[index];
        }
    }
    return nullptr;
}
