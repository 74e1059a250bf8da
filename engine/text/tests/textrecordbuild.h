#pragma once
// Our own builder of string records and string files, for the text tests,
// the benchmark and the content tool: raw UTF-16 or packed codes, optionally
// enciphered with a key the way the client deciphers it.

#include <cstdint>
#include <string>
#include <vector>

using TextBytes = std::vector<uint8_t>;

// The 6-byte header, then payload enciphered with key when it is nonzero.
TextBytes TextRecordBuild (unsigned base, unsigned bits, const TextBytes & payload, uint64_t key = 0);
// base 0, bits 16: the characters as little-endian words.
TextBytes TextRecordRaw (const std::wstring & text, uint64_t key = 0);
// The codes packed least significant bit first, bits each.
TextBytes TextRecordPacked (unsigned base, unsigned bits, const std::vector<unsigned> & codes, uint64_t key = 0);
// Each character as its code of the fixed table, else as base + code - 32.
TextBytes TextRecordPackText (unsigned base, unsigned bits, const std::wstring & text);
// The plain concatenation of the records.
TextBytes TextFileBuild (const std::vector<TextBytes> & records);
