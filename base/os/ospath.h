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

#include <cstdint>

template <class T> class TArray;

// The full path of src through the operating system (src may be dst). False,
// with dst empty, on failure or when the result is empty or does not fit.
bool PathFromString (wchar_t dst[], const wchar_t src[], unsigned dstChars);
// As PathFromString, a relative path taken against baseDir. Changes the
// process's current directory while it runs.
bool PathFromStringInDir (wchar_t dst[], const wchar_t path[], unsigned dstChars, const wchar_t baseDir[]);
// The full path of a module's file (null: the executable); empty on failure.
void PathGetModuleName (void * module, wchar_t dst[], unsigned dstChars);
// The user's documents folder, created if missing; chars at least OS_MAX_PATH.
void GetPersonalDir (wchar_t dst[], unsigned chars);
// The system's temporary folder, or "C:\temp\" when it cannot be had.
void PathGetTempDir (wchar_t dst[], unsigned chars);
// Makes the executable's folder the current directory.
void PathSetCurrentToProgramDir ();

// The text after the last '\', '/' or ':' (and after a UNC root).
const wchar_t * PathFindFileName (const wchar_t path[]);
// The last '.' of the file name, or the end of the path.
const wchar_t * PathGetExtension (const wchar_t path[]);
// True for an empty path and for one that starts neither with a slash nor
// with a drive.
bool PathIsRelative (const wchar_t path[]);

// PathCreateDirectory flags.
constexpr unsigned PATH_CREATE_PARENTS       = 1;
constexpr unsigned PATH_CREATE_EXISTING_FAIL = 2;  // an existing directory is a failure
constexpr unsigned PATH_CREATE_OS_ERRORS     = 4;  // results are operating-system errors
constexpr unsigned PATH_NAMES_FILE           = 8;  // the path names a file in the directory
// Results without PATH_CREATE_OS_ERRORS.
enum : unsigned {
    PATH_CREATE_OK             = 0,
    PATH_CREATE_FAILED         = 1,
    PATH_CREATE_ACCESS_DENIED  = 2,
    PATH_CREATE_IS_FILE        = 3,
    PATH_CREATE_ALREADY_EXISTS = 4,  // only with PATH_CREATE_EXISTING_FAIL
};
unsigned PathCreateDirectory (const wchar_t path[], unsigned flags);

// PathRemoveDirectory flags: PATH_NAMES_FILE and
constexpr unsigned PATH_REMOVE_PARENTS = 1;  // remove the emptied parents too
void PathRemoveDirectory (const wchar_t path[], unsigned flags);

// Flag of PathMakeRelative: the path names a directory (else its file name
// is dropped). Only from's flags count.
constexpr unsigned PATH_IS_DIRECTORY = 2;
// The relative path from from to to; false when they share no root.
bool PathMakeRelative (wchar_t dst[], unsigned fromFlags, const wchar_t from[], unsigned toFlags, const wchar_t to[],
                       unsigned dstChars);

// PathFindFiles flags, and the kinds of its entries.
constexpr unsigned PATH_FIND_FILES   = 1;
constexpr unsigned PATH_FIND_DIRS    = 2;
constexpr unsigned PATH_FIND_HIDDEN  = 4;
constexpr unsigned PATH_FIND_SYSTEM  = 8;
constexpr unsigned PATH_FIND_RECURSE = 16;  // also when the pattern holds "**"
struct PathFindEntry {
    unsigned kind;  // PATH_FIND_FILES or PATH_FIND_DIRS, with PATH_FIND_HIDDEN and PATH_FIND_SYSTEM
    unsigned reserved;
    uint64_t size;
    uint64_t lastWriteTime;  // FILETIME
    wchar_t  path[OS_MAX_PATH];
};
// Appends the matches of pattern.
void PathFindFiles (TArray<PathFindEntry> * entries, const wchar_t pattern[], unsigned flags);

bool OsFileDelete (const wchar_t path[]);
// True when the path exists and is not a directory.
bool OsFileExists (const wchar_t path[]);
