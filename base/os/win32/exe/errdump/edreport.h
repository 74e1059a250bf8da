#pragma once
// The crash report under construction: narrow text in memory taken straight
// from the operating system, so an exhausted heap can still be reported.

#include <windows.h>

constexpr unsigned ERR_REPORT_TEXT_BYTES = 0x80000;

struct ErrReport {
    unsigned length;
    wchar_t  logPath[MAX_PATH];
    char     text[ERR_REPORT_TEXT_BYTES];
    char     terminator;
};

ErrReport * ErrReportCreate ();
void        ErrReportDestroy (ErrReport * report);
void        ErrReportPrintf (ErrReport * report, const char format[], ...);
void        ErrReportTitle (ErrReport * report, const char title[]);

// Items 3 and 4 of every report: the program and the machine.
void ErrReportProgram (ErrReport * report);
void ErrReportSystem (ErrReport * report);
// Registers, code, trace and stack of one thread.
void ErrReportThread (ErrReport * report, const wchar_t name[], HANDLE thread,
                      const CONTEXT & context, bool registerMemory);
void ErrReportLogs (ErrReport * report);
void ErrReportSections (ErrReport * report);

// Appends the text to the crash log in the data folder.
void ErrReportAppendToLog (const ErrReport * report);
