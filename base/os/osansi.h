#pragma once
// Wrappers of the file-system functions of the operating system. On a system
// that has only the narrow functions, paths are converted to the system code
// page (260 bytes) and the narrow function is called. Results are the
// wrapped function's own.

#include <cstdint>

bool     OsCreateDirectory (const wchar_t path[]);
bool     OsRemoveDirectory (const wchar_t path[]);
bool     OsDeleteFile (const wchar_t path[]);
bool     OsMoveFile (const wchar_t from[], const wchar_t to[]);
// Characters written, or the size needed when dst is too small; 0 on failure.
unsigned OsGetCurrentDirectory (unsigned chars, wchar_t dst[]);
bool     OsSetCurrentDirectory (const wchar_t dir[]);
// The system's attribute bits; OS_INVALID_FILE_ATTRIBUTES on failure.
constexpr unsigned OS_INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
unsigned OsGetFileAttributes (const wchar_t path[]);
bool     OsSetFileAttributes (const wchar_t path[], unsigned attributes);
// filePart (may be null) receives the position of the file name in dst.
unsigned OsGetFullPathName (const wchar_t path[], unsigned chars, wchar_t dst[], wchar_t ** filePart);
// A null module names the executable.
unsigned OsGetModuleFileName (void * module, wchar_t dst[], unsigned chars);
// The documents folder, created if missing; chars at least 260. The length,
// or 0 and an empty text on failure.
unsigned OsGetPersonalFolder (wchar_t dst[], unsigned chars);
unsigned OsGetTempPath (unsigned chars, wchar_t dst[]);
// Bytes the caller may use on the volume of path; 0 when the query fails.
uint64_t OsGetDiskFreeBytes (const wchar_t path[]);
// The system's text for an error code on one line.
void     OsFormatSystemMessage (unsigned error, wchar_t dst[], unsigned chars);
