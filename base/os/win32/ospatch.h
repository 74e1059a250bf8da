#pragma once
// The self-update functions that deal in the system's own types, and the
// argument rule of the hand-over.

#include "base/os/ospatch.h"

#include <windows.h>

// Opens path for writing (without sharing, created when missing) or for
// reading (shared for reading). When a write open fails the file is first
// moved aside; see OsPatch. INVALID_HANDLE_VALUE on failure.
HANDLE OsPatchOpenFile (const wchar_t path[], bool write, unsigned waitMs);

// The arguments of commandLine as a started copy gets them: everything from
// the first space after the program name, with every "password" option and
// its value left out. Cut to chars - 1 and terminated.
void OsPatchArguments (const wchar_t commandLine[], wchar_t dest[], unsigned chars);
