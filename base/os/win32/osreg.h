#pragma once
// Registry access for the installer, the input-method layer and the sound
// layer. Values are strings (REG_SZ, stored with their terminator) or 32-bit
// numbers (REG_DWORD). A null key means no key is open: every function but
// the two that open keys accepts it and does nothing or fails softly. On a
// system that has only the narrow functions, names and texts are converted
// to the system code page.

#include <windows.h>
#include <cstdint>

// The subkey keyName of key; null when it does not exist or cannot be opened
// with access.
HKEY RegKeyOpen (HKEY key, const wchar_t keyName[], REGSAM access);
// As RegKeyOpen, creating the subkey when it is missing.
HKEY RegKeyCreate (HKEY key, const wchar_t keyName[], REGSAM access);
void RegKeyClose (HKEY key);
// Deletes a subkey that has no subkeys of its own.
void RegKeyDelete (HKEY key, const wchar_t keyName[]);
void RegValueDelete (HKEY key, const wchar_t value[]);

// string gets the string value, terminated within chars units; it is empty
// when the value is missing, is no string or does not fit.
void RegValueReadString (HKEY key, const wchar_t value[], unsigned chars, wchar_t string[]);
// True with the number when the value exists and is a number; otherwise
// false and 0, except that a null key leaves result untouched.
bool RegValueReadNumber (HKEY key, const wchar_t value[], uint32_t * result);
void RegValueWriteString (HKEY key, const wchar_t value[], const wchar_t string[]);
void RegValueWriteNumber (HKEY key, const wchar_t value[], uint32_t number);

// A string value of "Software\<programName>" under the local machine, else
// under the current user; empty when neither has it.
void RegReadProgramValue (const wchar_t programName[], const wchar_t valueName[], wchar_t dest[], unsigned chars);
