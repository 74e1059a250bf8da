#pragma once
// Text routines. Text is wide (16-bit UTF-16 code units, no surrogate
// handling) unless the name ends in A, where it is narrow bytes. Every
// bounded routine takes its capacity in characters and leaves a terminated
// result when the capacity is at least 1. A max argument of (unsigned)-1
// means unlimited. Case folding is ASCII-only unless said otherwise.

#include <cstdarg>
#include <cstdint>

template <class T> class TArray;

constexpr unsigned STR_UNLIMITED = (unsigned)-1;

unsigned StrLenA (const char text[]);
unsigned StrLen (const wchar_t text[]);
// Bytes including the terminator.
unsigned StrBytesA (const char text[]);
unsigned StrBytes (const wchar_t text[]);

// First occurrence within max characters; the terminator matches ch 0.
const char *    StrChrA (const char text[], char ch, unsigned max = STR_UNLIMITED);
const wchar_t * StrChr (const wchar_t text[], wchar_t ch, unsigned max = STR_UNLIMITED);
inline char *    StrChrA (char text[], char ch, unsigned max = STR_UNLIMITED) { return (char *) StrChrA((const char *) text, ch, max); }
inline wchar_t * StrChr (wchar_t text[], wchar_t ch, unsigned max = STR_UNLIMITED) { return (wchar_t *) StrChr((const wchar_t *) text, ch, max); }
// Last occurrence before the terminator.
const char *    StrRChrA (const char text[], char ch);
const wchar_t * StrRChr (const wchar_t text[], wchar_t ch);
inline char *    StrRChrA (char text[], char ch) { return (char *) StrRChrA((const char *) text, ch); }
inline wchar_t * StrRChr (wchar_t text[], wchar_t ch) { return (wchar_t *) StrRChr((const wchar_t *) text, ch); }

// -1, 0 or 1. Narrow forms compare bytes as signed values, wide forms code
// units as unsigned ones.
int StrCmpA (const char a[], const char b[], unsigned max = STR_UNLIMITED);
int StrCmp (const wchar_t a[], const wchar_t b[], unsigned max = STR_UNLIMITED);
int StrCmpIA (const char a[], const char b[], unsigned max = STR_UNLIMITED);
int StrCmpI (const wchar_t a[], const wchar_t b[], unsigned max = STR_UNLIMITED);
// As StrCmpI, except that runs of decimal digits compare by their value:
// "Map 2" comes before "Map 10".
int StrCmpNatural (const wchar_t a[], const wchar_t b[]);

// Copy at most chars - 1 characters and terminate; chars 0 writes nothing.
void     StrCopyA (char dest[], const char source[], unsigned chars);
void     StrCopy (wchar_t dest[], const wchar_t source[], unsigned chars);
unsigned StrCopyCount (wchar_t dest[], const wchar_t source[], unsigned chars);
void     StrCopyLower (wchar_t dest[], const wchar_t source[], unsigned chars);
// Folds at most max - 1 characters in place.
void     StrLower (wchar_t text[], unsigned max = STR_UNLIMITED);
// Appends within a capacity of chars for the whole result.
void     StrCatA (char dest[], const char source[], unsigned chars);
void     StrCat (wchar_t dest[], const wchar_t source[], unsigned chars);
// Heap copies; the caller frees them with MemFree.
char *    StrDupA (const char text[]);
wchar_t * StrDup (const wchar_t text[]);

// First occurrence; an empty pattern matches at the start.
const char *    StrStrA (const char text[], const char pattern[]);
const wchar_t * StrStr (const wchar_t text[], const wchar_t pattern[]);
const char *    StrStrIA (const char text[], const char pattern[]);
const wchar_t * StrStrI (const wchar_t text[], const wchar_t pattern[]);

// The 32-bit string hash of the hash tables; StrHashI folds 'a'-'z' first.
uint32_t StrHashA (const char text[], unsigned max = STR_UNLIMITED);
uint32_t StrHash (const wchar_t text[], unsigned max = STR_UNLIMITED);
uint32_t StrHashI (const wchar_t text[], unsigned max = STR_UNLIMITED);

// The formatter of the whole program. The C library's format language, with
// the platform's wide-printf meaning of %s and %S: in a wide format %s takes
// wide text and %S narrow text; in a narrow format %s narrow and %S wide (%hs
// is always narrow, %ls and %ws always wide; %c and %C likewise). Writes at
// most count characters including the terminator and returns the characters
// written without it (count - 1 when the text was cut; 0 when count is 0).
unsigned StrPrintfA (char buffer[], unsigned count, const char format[], ...);
unsigned StrPrintf (wchar_t buffer[], unsigned count, const wchar_t format[], ...);
unsigned StrPrintfVA (char buffer[], unsigned count, const char format[], va_list args);
unsigned StrPrintfV (wchar_t buffer[], unsigned count, const wchar_t format[], va_list args);
// Append the formatted text to the text of a character array; afterwards the
// array holds the text and one terminator.
void StrPrintfArrayA (TArray<char> * array, const char format[], ...);
void StrPrintfArray (TArray<wchar_t> * array, const wchar_t format[], ...);
void StrPrintfArrayVA (TArray<char> * array, const char format[], va_list args);
void StrPrintfArrayV (TArray<wchar_t> * array, const wchar_t format[], va_list args);

// Reads the next token at *cursor into dest and moves the cursor past it.
// Delimiters at the cursor are skipped; a double quote that is itself a
// delimiter opens a quoted token that runs to the next double quote. True
// when a character was read or the token was quoted.
bool StrTokenize (const wchar_t ** cursor, wchar_t dest[], unsigned chars, const wchar_t delimiters[]);
// The same into an empty array, which then holds the token and a terminator.
bool StrTokenizeArray (const wchar_t ** cursor, TArray<wchar_t> * destArray, const wchar_t delimiters[]);

// Wide to UTF-8 within bytes (terminator included when there is room);
// returns the bytes written without the terminator.
unsigned StrToUtf8 (char dest[], const wchar_t text[], unsigned bytes);
// UTF-8 size of text including the terminator.
unsigned StrUtf8Bytes (const wchar_t text[], unsigned max = STR_UNLIMITED);
// UTF-8 to wide within chars; returns the characters written.
unsigned StrFromUtf8 (wchar_t dest[], const char utf8[], unsigned chars);

float    StrToFloat (const wchar_t text[], const wchar_t ** end);
int      StrToIntA (const char text[], const char ** end, int base);
int      StrToInt (const wchar_t text[], const wchar_t ** end, int base);
unsigned StrToUnsignedA (const char text[], const char ** end, int base);
unsigned StrToUnsigned (const wchar_t text[], const wchar_t ** end, int base);

// Walks a block of zero-terminated strings ending at end: the string at the
// cursor, with the cursor moved past its terminator; null when no
// terminator lies before end.
const char *    StrListNextA (const char ** cursor, const char * end);
const wchar_t * StrListNext (const wchar_t ** cursor, const wchar_t * end);

char HexDigitChar (unsigned value);

// Character classes of name validation and text input.
wchar_t CharToLower (wchar_t ch);
wchar_t CharToLowerAscii (wchar_t ch);
wchar_t CharToUpperAscii (wchar_t ch);
bool    CharIsAlpha (wchar_t ch);
// Index 0 to 16 of the script range holding ch, or -1.
int     CharRangeIndex (wchar_t ch);
