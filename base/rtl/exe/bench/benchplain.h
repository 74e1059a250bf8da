#pragma once
// The archive benchmark's yardstick: files read and written with the plain
// operating-system calls, one call per step and no worker threads.

#include <cstdint>
#include <memory>

struct PlainFile;

// Creates or replaces the file; with sync, returns once it is on disk.
bool PlainWriteFile (const wchar_t path[], const void * data, unsigned bytes, bool sync);
// The whole file in a fresh buffer, as a reader that keeps the bytes needs it.
std::unique_ptr<uint8_t[]> PlainReadFile (const wchar_t path[], unsigned * bytes);

PlainFile * PlainOpen (const wchar_t path[]);
bool        PlainReadAt (PlainFile * file, void * buffer, uint64_t offset, unsigned bytes);
void        PlainClose (PlainFile * file);
