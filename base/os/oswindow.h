#pragma once
// Small native windows of the program, the application flags word and the
// program data folder.

// Keeps the flags word that the crash report prints.
void     AppSetName (const wchar_t name[], unsigned flags);
unsigned AppGetFlags ();

// The data folder is fixed by its first use: the first PathSetDataDir, or the
// first PathGetDataDir, which makes the executable's folder the data folder.
void PathSetDataDir (const wchar_t path[]);
void PathGetDataDir (wchar_t * dest, unsigned chars);

// A top-most pop-up window would hide a report or a message box: it loses
// the top-most style and is hidden.
void OsWindowHideTopMostPopup ();
