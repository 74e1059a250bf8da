// Tokenizing, UTF-8 conversion and number parsing.

#include "base/rtl/str.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"

#include <cstdlib>
#include <cwchar>

namespace {

bool IsDelimiter (wchar_t ch, const wchar_t delimiters[]) {
    return ch && StrChr(delimiters, ch);
}

// Runs the tokenizer over the text at *cursor and hands every collected
// character to put; returns whether a token was found.
template <class FPut> bool Tokenize (const wchar_t ** cursor, const wchar_t delimiters[], FPut put) {
    const wchar_t * p = *cursor;
    bool quoted = false;
    for (; IsDelimiter(*p, delimiters); ++p) {
        if (*p == L'"') {
            quoted = true;
            ++p;
            break;
        }
    }

    unsigned collected = 0;
    if (quoted) {
        for (; *p && !(*p == L'"' && IsDelimiter(*p, delimiters)); ++p, ++collected)
            put(*p);
        if (*p)
            ++p;
    }
    else {
        for (; *p && !IsDelimiter(*p, delimiters); ++p, ++collected)
            put(*p);
    }
    *cursor = p;
    return collected || quoted;
}

unsigned Utf8Length (unsigned ch) {
    return ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
}

} // namespace

bool StrTokenize (const wchar_t ** cursor, wchar_t dest[], unsigned chars, const wchar_t delimiters[]) {
    unsigned offset = 0;
    bool result = Tokenize(cursor, delimiters, [&](wchar_t ch) {
        if (offset + 1 < chars)
            dest[offset++] = ch;
    });
    ASSERT(offset < chars);
    dest[offset] = 0;
    return result;
}

bool StrTokenizeArray (const wchar_t ** cursor, TArray<wchar_t> * destArray, const wchar_t delimiters[]) {
    ASSERT(!destArray->Count());
    bool result = Tokenize(cursor, delimiters, [&](wchar_t ch) {
        destArray->Add(ch);
    });
    destArray->Add(0);
    return result;
}

unsigned StrToUtf8 (char dest[], const wchar_t text[], unsigned bytes) {
    unsigned written = 0;
    for (; *text; ++text) {
        unsigned ch = (unsigned) (uint16_t) *text;
        unsigned length = Utf8Length(ch);
        if (written + length + 1 > bytes)
            break;
        if (length == 1) {
            dest[written++] = (char) ch;
        }
        else if (length == 2) {
            dest[written++] = (char) (0xC0 | (ch >> 6));
            dest[written++] = (char) (0x80 | (ch & 0x3F));
        }
        else {
            dest[written++] = (char) (0xE0 | (ch >> 12));
            dest[written++] = (char) (0x80 | ((ch >> 6) & 0x3F));
            dest[written++] = (char) (0x80 | (ch & 0x3F));
        }
    }
    if (written < bytes)
        dest[written] = 0;
    return written;
}

unsigned StrUtf8Bytes (const wchar_t text[], unsigned max) {
    unsigned bytes = 1;
    for (; max && *text; --max, ++text)
        bytes += Utf8Length((unsigned) (uint16_t) *text);
    return bytes;
}

unsigned StrFromUtf8 (wchar_t dest[], const char utf8[], unsigned chars) {
    const uint8_t * p = (const uint8_t *) utf8;
    unsigned written = 0;
    while (*p && written + 1 < chars) {
        unsigned lead = *p++;
        unsigned ch;
        unsigned continuations;
        if (lead < 0x80) {
            ch = lead;
            continuations = 0;
        }
        else if ((lead & 0xE0) == 0xC0) {
            ch = lead & 0x1F;
            continuations = 1;
        }
        else if ((lead & 0xF0) == 0xE0) {
            ch = lead & 0x0F;
            continuations = 2;
        }
        else {
            continue;
        }
        // Bytes after a lead are its continuations whatever their form; only
        // well-formed ones contribute bits.
        for (; continuations && *p; --continuations, ++p) {
            if ((*p & 0xC0) == 0x80)
                ch = (ch << 6) | (*p & 0x3F);
        }
        dest[written++] = (wchar_t) ch;
    }
    if (written < chars)
        dest[written] = 0;
    return written;
}

float StrToFloat (const wchar_t text[], const wchar_t ** end) {
    return (float) wcstod(text, (wchar_t **) end);
}

int StrToIntA (const char text[], const char ** end, int base) {
    return (int) strtol(text, (char **) end, base);
}

int StrToInt (const wchar_t text[], const wchar_t ** end, int base) {
    return (int) wcstol(text, (wchar_t **) end, base);
}

unsigned StrToUnsignedA (const char text[], const char ** end, int base) {
    return (unsigned) strtoul(text, (char **) end, base);
}

unsigned StrToUnsigned (const wchar_t text[], const wchar_t ** end, int base) {
    return (unsigned) wcstoul(text, (wchar_t **) end, base);
}
