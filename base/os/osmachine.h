#pragma once
// Identity of the machine and its user, and access to files the program
// writes for later runs.

// False, with the 16 bytes zeroed, when no GUID could be made.
bool OsCreateGuid (unsigned char guid[16]);
// Empty texts when the name cannot be read.
void OsGetComputerName (wchar_t dest[], unsigned chars);
void OsGetUserName (wchar_t dest[], unsigned chars);
// Gives the current user full access to the file, keeping every other entry
// of its access list. Nothing on a system without file security.
void OsGrantFileAccess (const wchar_t fileName[]);
