#pragma once
// Interned texture names of environment settings: one counted copy per name,
// compared without case, so two settings naming the same file hold the same
// pointer and pointer equality stands for name equality.

// Finds or creates the record of name and adds a reference; returns the
// record's copy, or null for a null name.
const wchar_t * EnvNameAcquire (const wchar_t name[]);
// Drops a reference of a name EnvNameAcquire returned; null is ignored.
void EnvNameRelease (const wchar_t * name);
// The number of live records.
unsigned EnvNameCount ();
