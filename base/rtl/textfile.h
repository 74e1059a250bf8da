#pragma once
// Whole-file text loading and saving for the parsers of settings and
// response files. A file-id path names a file of the default archive
// (base/rtl/file.h); any other path a disk file.

#include <cstdint>

template <class T> class TArray;

// Reads the file and delivers its text as UTF-16 beginning with U+FEFF and
// terminated, whether the file holds UTF-16 in either byte order (with its
// byte-order mark) or 8-bit text in the system code page. False when the file
// cannot be opened or read.
bool TextFileLoad (const wchar_t path[], TArray<wchar_t> * text);
// Replaces the file's content with the bytes; false when it cannot be written.
bool TextFileSave (const wchar_t path[], const void * data, unsigned bytes);
