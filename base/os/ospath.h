#pragma once
// Path arithmetic of the operating-system layer. Paths are UTF-16 with at
// most OS_MAX_PATH units; '\' and '/' are both slashes.

constexpr unsigned OS_MAX_PATH = 260;
// Longest extension PathSplit keeps, the dot included.
constexpr unsigned OS_MAX_EXT = 256;

// Joins the parts, any of which may be null or empty, into path (cut to
// dstChars - 1 and terminated). Every '/' becomes '\'; the directory is
// followed by one '\'; one leading slash of the file name is dropped; the
// extension gets a '.' unless it has one. path must differ from every part.
void PathMake (wchar_t path[], unsigned dstChars, const wchar_t drive[], const wchar_t dir[], const wchar_t fname[], const wchar_t ext[]);

// Splits path into its drive ("C:" or the UNC root "\\server\share"), its
// directory (up to and including the last slash), its file name and its
// extension (from the last '.' of the file name). Each output is optional
// and takes OS_MAX_PATH units.
void PathSplit (const wchar_t path[], wchar_t drive[], wchar_t dir[], wchar_t fname[], wchar_t ext[]);

// The full path of the running executable; on failure logs and leaves dst empty.
void PathGetExeFile (wchar_t dst[], unsigned chars);
