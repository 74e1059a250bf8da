#pragma once
// The wrappers whose arguments are the system's own types, for the OS,
// window and device folders.

#include "base/os/osansi.h"

#include <windows.h>

HANDLE OsCreateFile (const wchar_t path[], DWORD access, DWORD share, SECURITY_ATTRIBUTES * security,
                     DWORD disposition, DWORD flags, HANDLE templateFile);
// A search record of the narrow functions is converted, both names included.
HANDLE OsFindFirstFile (const wchar_t pattern[], WIN32_FIND_DATAW * data);
bool   OsFindNextFile (HANDLE find, WIN32_FIND_DATAW * data);
int    OsGetWindowText (HWND window, wchar_t dst[], int chars);
bool   OsSetWindowText (HWND window, const wchar_t text[]);

// True on a system of the 9x family, where only the narrow functions work.
bool OsIsNarrowMode ();
