#pragma once
// The program's identity, used by the installer, the crash report, event
// recordings, the download and file-server code and the server connections.

const wchar_t * ProgramGetName ();
const wchar_t * ProgramGetCode ();
const wchar_t * ProgramGetTag ();
unsigned        ProgramGetId ();
unsigned        ProgramGetBuild ();
