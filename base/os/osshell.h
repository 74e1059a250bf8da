#pragma once
// The Windows shell: hands a document or address to the program the user
// has chosen for it.

#include <cstdint>

// Asks the shell to "open" target, shown normally. Returns the shell's result
// unchanged: above 32 on success, an error value otherwise. Callers vet the
// target first: the shell starts whatever program it names.
intptr_t OsShellOpen (const wchar_t target[]);
