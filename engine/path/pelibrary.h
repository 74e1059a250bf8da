#pragma once
// The path kit's library: loaded by full path only.

// The executable's folder with "PathEngine.dll"; false when it does not fit.
bool   PeLibraryDefaultPath (wchar_t dst[], unsigned chars);
// Null when it cannot be loaded.
void * PeLibraryLoad (const wchar_t path[]);
// Null when the library has no such export.
void * PeLibraryOrdinal (void * library, unsigned ordinal);
void   PeLibraryFree (void * library);
// The wrapper over the library at path (tests name a missing one).
struct PeWrapper;
PeWrapper * PeCreateWithMeshFrom (const wchar_t libraryPath[], unsigned bytes, const void * data);
