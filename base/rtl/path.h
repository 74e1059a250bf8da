#pragma once
// Path helpers built on the operating-system layer's splitter and joiner.
// Every result is cut to dstChars - 1 characters and terminated.

// dst may be the same buffer as either input.
void PathCombine (wchar_t dst[], const wchar_t directory[], const wchar_t file[], unsigned dstChars);
// Drive and directory, the trailing backslash kept.
void PathRemoveFileName (wchar_t dst[], const wchar_t src[], unsigned dstChars);
// Drive, directory and file name without the extension.
void PathRemoveExtension (wchar_t dst[], const wchar_t src[], unsigned dstChars);
// File name and extension.
void PathGetFileName (wchar_t dst[], const wchar_t src[], unsigned dstChars);
void PathReplaceExtension (wchar_t dst[], const wchar_t src[], const wchar_t ext[], unsigned dstChars);
// The path's own extension when it has one, else ext.
void PathAddDefaultExtension (wchar_t dst[], const wchar_t src[], const wchar_t ext[], unsigned dstChars);
// Drive and directory of the running executable.
void PathGetProgramDir (wchar_t dst[], unsigned dstChars);
// True for a relative path without a drive and without a ".." step: a name
// from downloaded data that stays below the folder it is resolved against.
bool PathIsContained (const wchar_t path[]);
