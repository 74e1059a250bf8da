#include "base/rtl/str.h"
#include "base/rtl/mem.h"

#include <type_traits>

namespace {

// Narrow text compares as signed bytes, wide text as unsigned code units.
inline int64_t CharValue (char ch)    { return (signed char) ch; }
inline int64_t CharValue (wchar_t ch) { return (std::make_unsigned_t<wchar_t>) ch; }

template <class C> inline C FoldLower (C ch) {
    return (ch >= 'A' && ch <= 'Z') ? (C) (ch + ('a' - 'A')) : ch;
}

template <class C> inline C FoldUpper (C ch) {
    return (ch >= 'a' && ch <= 'z') ? (C) (ch - ('a' - 'A')) : ch;
}

template <class C> unsigned Len (const C text[]) {
    const C * p = text;
    while (*p)
        ++p;
    return (unsigned) (p - text);
}

template <class C> const C * Chr (const C text[], C ch, unsigned max) {
    for (; max; --max, ++text) {
        if (*text == ch)
            return text;
        if (!*text)
            break;
    }
    return nullptr;
}

template <class C> const C * RChr (const C text[], C ch) {
    const C * found = nullptr;
    for (; *text; ++text)
        if (*text == ch)
            found = text;
    return found;
}

template <class C, bool FOLD> int Cmp (const C a[], const C b[], unsigned max) {
    for (; max; --max, ++a, ++b) {
        int64_t ca = CharValue(FOLD ? FoldLower(*a) : *a);
        int64_t cb = CharValue(FOLD ? FoldLower(*b) : *b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            break;
    }
    return 0;
}

template <class C, bool FOLD> unsigned Copy (C dest[], const C source[], unsigned chars) {
    if (!chars)
        return 0;
    unsigned copied = 0;
    for (; copied + 1 < chars && source[copied]; ++copied)
        dest[copied] = FOLD ? FoldLower(source[copied]) : source[copied];
    dest[copied] = 0;
    return copied;
}

template <class C> void Cat (C dest[], const C source[], unsigned chars) {
    const C * end = Chr(dest, (C) 0, chars);
    if (!end)
        return;
    unsigned used = (unsigned) (end - dest);
    Copy<C, false>(dest + used, source, chars - used);
}

template <class C> C * Dup (const C text[], const char file[], int line) {
    unsigned bytes = (Len(text) + 1) * sizeof(C);
    return (C *) MemDup(text, bytes, 0, file, line);
}

template <class C, bool FOLD> const C * Find (const C text[], const C pattern[]) {
    for (;; ++text) {
        unsigned i = 0;
        while (pattern[i] && (FOLD ? FoldLower(text[i]) == FoldLower(pattern[i]) : text[i] == pattern[i]))
            ++i;
        if (!pattern[i])
            return text;
        if (!*text)
            return nullptr;
    }
}

constexpr uint32_t STR_HASH_TABLE[16] = {
    0x92B9A528, 0x25D4FC88, 0xEDCBEFB8, 0x51063A80, 0x91341C61, 0x0261229D, 0x726F48ED, 0xCE1C088C,
    0x76253EB5, 0x31E3A0DE, 0xA2AAD215, 0xCA7D6D27, 0xA5F98970, 0x0541C365, 0x3C14FF04, 0x5056AF4F,
};

template <class C, bool FOLD> uint32_t Hash (const C text[], unsigned max) {
    uint32_t h = 0xE2C15C9D;
    uint32_t r = 0x325D1EAE;
    uint32_t a = 0x2170A28A;
    for (; max && *text; --max, ++text) {
        uint32_t c = (uint32_t) CharValue(FOLD ? FoldUpper(*text) : *text);
        h = c ^ (h << 3);
        a += STR_HASH_TABLE[h & 15];
        r ^= a + h;
    }
    return r;
}

template <class C> const C * ListNext (const C ** cursor, const C * end) {
    const C * text = *cursor;
    for (const C * p = text; p < end; ++p) {
        if (!*p) {
            *cursor = p + 1;
            return text;
        }
    }
    return nullptr;
}

} // namespace

unsigned StrLenA (const char text[])  { return Len(text); }
unsigned StrLen (const wchar_t text[]) { return Len(text); }
unsigned StrBytesA (const char text[])  { return (Len(text) + 1) * sizeof(char); }
unsigned StrBytes (const wchar_t text[]) { return (Len(text) + 1) * sizeof(wchar_t); }

const char * StrChrA (const char text[], char ch, unsigned max)          { return Chr(text, ch, max); }
const wchar_t * StrChr (const wchar_t text[], wchar_t ch, unsigned max)  { return Chr(text, ch, max); }
const char * StrRChrA (const char text[], char ch)                       { return RChr(text, ch); }
const wchar_t * StrRChr (const wchar_t text[], wchar_t ch)               { return RChr(text, ch); }

int StrCmpA (const char a[], const char b[], unsigned max)       { return Cmp<char, false>(a, b, max); }
int StrCmp (const wchar_t a[], const wchar_t b[], unsigned max)  { return Cmp<wchar_t, false>(a, b, max); }
int StrCmpIA (const char a[], const char b[], unsigned max)      { return Cmp<char, true>(a, b, max); }
int StrCmpI (const wchar_t a[], const wchar_t b[], unsigned max) { return Cmp<wchar_t, true>(a, b, max); }

int StrCmpNatural (const wchar_t a[], const wchar_t b[]) {
    const auto isDigit = [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; };
    for (;;) {
        if (isDigit(*a) && isDigit(*b)) {
            // Without leading zeros the longer run is the larger value.
            while (*a == L'0')
                ++a;
            while (*b == L'0')
                ++b;
            const wchar_t * endA = a;
            const wchar_t * endB = b;
            while (isDigit(*endA))
                ++endA;
            while (isDigit(*endB))
                ++endB;
            if (endA - a != endB - b)
                return endA - a < endB - b ? -1 : 1;
            for (; a < endA; ++a, ++b)
                if (*a != *b)
                    return *a < *b ? -1 : 1;
            continue;
        }
        const int64_t ca = CharValue(FoldLower(*a));
        const int64_t cb = CharValue(FoldLower(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
        ++a;
        ++b;
    }
}

void StrCopyA (char dest[], const char source[], unsigned chars)                { Copy<char, false>(dest, source, chars); }
void StrCopy (wchar_t dest[], const wchar_t source[], unsigned chars)           { Copy<wchar_t, false>(dest, source, chars); }
unsigned StrCopyCount (wchar_t dest[], const wchar_t source[], unsigned chars)  { return Copy<wchar_t, false>(dest, source, chars); }
void StrCopyLower (wchar_t dest[], const wchar_t source[], unsigned chars)      { Copy<wchar_t, true>(dest, source, chars); }

void StrLower (wchar_t text[], unsigned max) {
    for (; max > 1 && *text; --max, ++text)
        *text = FoldLower(*text);
}

void StrCatA (char dest[], const char source[], unsigned chars)      { Cat(dest, source, chars); }
void StrCat (wchar_t dest[], const wchar_t source[], unsigned chars) { Cat(dest, source, chars); }

char * StrDupA (const char text[])     { return Dup(text, __FILE__, __LINE__); }
wchar_t * StrDup (const wchar_t text[]) { return Dup(text, __FILE__, __LINE__); }

const char * StrStrA (const char text[], const char pattern[])          { return Find<char, false>(text, pattern); }
const wchar_t * StrStr (const wchar_t text[], const wchar_t pattern[])  { return Find<wchar_t, false>(text, pattern); }
const char * StrStrIA (const char text[], const char pattern[])         { return Find<char, true>(text, pattern); }
const wchar_t * StrStrI (const wchar_t text[], const wchar_t pattern[]) { return Find<wchar_t, true>(text, pattern); }

uint32_t StrHashA (const char text[], unsigned max)    { return Hash<char, false>(text, max); }
uint32_t StrHash (const wchar_t text[], unsigned max)  { return Hash<wchar_t, false>(text, max); }
uint32_t StrHashI (const wchar_t text[], unsigned max) { return Hash<wchar_t, true>(text, max); }

const char * StrListNextA (const char ** cursor, const char * end)          { return ListNext(cursor, end); }
const wchar_t * StrListNext (const wchar_t ** cursor, const wchar_t * end)  { return ListNext(cursor, end); }

char HexDigitChar (unsigned value) {
    return "0123456789ABCDEF"[value & 15];
}
