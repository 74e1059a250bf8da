#pragma once
// The process command line, kept for the whole process.
const wchar_t * CmdLineGet ();
