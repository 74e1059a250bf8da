#pragma once
// Profiles: INI-style settings files of named sections holding keys whose
// values are comma-separated lists. Lookups of sections and keys ignore
// ASCII case. Loaded files are parsed on the profile's next access. A profile
// is used by one thread at a time.

#include "base/rtl/handle.h"

HANDLE_DECLARE(HProfile);
HANDLE_DECLARE(HProfSectionEnum);
HANDLE_DECLARE(HProfKeyEnum);

HProfile ProfileCreate ();
// Queues the file; true when it could be opened.
bool     ProfileLoad (HProfile profile, const wchar_t path[]);
// Writes the whole profile as UTF-16 with a byte-order mark; true when the
// file could be written.
bool     ProfileSave (HProfile profile, const wchar_t path[]);

// The value at index, or def when the section, key or value is missing or
// the value is empty. The text stays valid until the value is replaced or the
// profile closed.
const wchar_t * ProfileGetString (HProfile profile, const wchar_t section[], const wchar_t key[], const wchar_t def[], unsigned index);
// Numbers in C syntax (0x for hexadecimal, a leading 0 for octal). A text
// that holds no number logs an error and gives def; text after the number
// logs a note and the number is kept.
int      ProfileGetInt (HProfile profile, const wchar_t section[], const wchar_t key[], int def, unsigned index);
unsigned ProfileGetUnsigned (HProfile profile, const wchar_t section[], const wchar_t key[], unsigned def, unsigned index);
float    ProfileGetFloat (HProfile profile, const wchar_t section[], const wchar_t key[], float def, unsigned index);

// The longest value a written line holds after its comma.
constexpr unsigned PROFILE_MAX_VALUE_CHARS = 4094;

// Creates the section and key when absent; values below index that do not
// exist become empty. A value that holds a line break or is longer than
// PROFILE_MAX_VALUE_CHARS is refused with a log line and nothing changes:
// it could not be saved as it is.
void ProfileSetString (HProfile profile, const wchar_t section[], const wchar_t key[], const wchar_t value[], unsigned index);
void ProfileSetUnsigned (HProfile profile, const wchar_t section[], const wchar_t key[], unsigned value, unsigned index);

// Names in creation order, then null. An enumerator keeps its profile alive
// until it is closed (HandleClose).
HProfSectionEnum ProfileSectionEnumCreate (HProfile profile);
const wchar_t *  ProfileSectionEnumNext (HProfSectionEnum enumerator);
// No names for a missing section.
HProfKeyEnum     ProfileKeyEnumCreate (HProfile profile, const wchar_t section[]);
const wchar_t *  ProfileKeyEnumNext (HProfKeyEnum enumerator);
