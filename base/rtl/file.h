#pragma once
// The file API: files of an archive, named by file id and stream, and plain
// disk files, named by path, behind one handle type HFile; archives behind
// HArchive. One archive is the process-wide default, so most callers name
// data by file id alone. A path of two UTF-16 units of 0x100 or more names a
// file id wherever a file name is taken (a third unit selects the stream).
// Handles are closed with HandleClose. Any thread may call these functions.

#include <cstdint>

#include "base/os/exeio.h"
#include "base/rtl/handle.h"

HANDLE_DECLARE(HFile);
HANDLE_DECLARE(HArchive);

constexpr uint32_t FILE_ACCESS_KEY = HandleKey("file");

// Open flags.
constexpr unsigned FILE_OPEN_READ       = 1;  // the data are read at open and can be taken
constexpr unsigned FILE_OPEN_WRITE      = 2;
constexpr unsigned FILE_OPEN_EXACT_SIZE = 4;  // disk files: a write leaves exactly the new size
constexpr unsigned FILE_OPEN_SHARED     = 8;  // disk files: read only, shared with other readers

// Beside the I/O codes of base/os/exeio.h.
constexpr unsigned FILE_ERROR_BAD_ARCHIVE = 6;  // not a usable archive

constexpr uint32_t FILE_ID_UNUSED       = 0;
constexpr uint32_t FILE_ID_RESERVED_BIT = 0x80000000;  // the saved slot of a file id
constexpr unsigned FILE_ID_MAX_PATH     = 4;           // units of a file-id path, terminator included

class ExeFileBase;
// Repair progress of an opening archive: done of total units; the last call
// has done == total.
using FArchiveProgress = void (*)(unsigned done, unsigned total);

// error (may be null) receives FILE_ERROR_* when the result is null or false.
// A file-id path fails without a default archive (FILE_ERROR_NOT_FOUND) and
// with flags beyond the archive's (FILE_ERROR_ACCESS).
HFile FileOpen (const wchar_t path[], unsigned flags, unsigned * error);
// Stream 0 of the default archive.
HFile FileOpenById (uint32_t fileId, unsigned flags, unsigned * error);
// A null archive is the default archive. The flags may not exceed the
// archive's own. A missing stream is error 2 unless FILE_OPEN_WRITE was asked:
// it then comes into being when written (and reads as empty until then).
HFile ArchiveOpenFile (HArchive archive, uint32_t fileId, unsigned stream, unsigned flags, unsigned * error);

// Need FILE_OPEN_READ. The data stay valid until FileReleaseData.
bool            FileIsReady (HFile file);
const void *    FileGetData (HFile file, unsigned * bytes);
// UTF-16 beginning with U+FEFF; bytes counts the mark.
const wchar_t * FileGetText (HFile file, unsigned * bytes);
void            FileReleaseData (HFile file, const void * data);
// Needs FILE_OPEN_WRITE; replaces the whole content.
void            FileWrite (HFile file, const void * data, unsigned bytes);
// FILETIME of the disk file (the archive file for archive files) at open.
uint64_t        FileGetTime (HFile file);
bool            FileDelete (const wchar_t path[], unsigned * error);

// Opens or creates an archive; path is a disk path.
HArchive ArchiveOpen (const wchar_t path[], unsigned flags, unsigned * error, FArchiveProgress progress);
// Only from the default property context; closing the handle clears it.
void     ArchiveSetDefault (HArchive archive);
bool     ArchiveFileExists (HArchive archive, uint32_t fileId, unsigned stream);
bool     ArchiveFileExistsPath (HArchive archive, const wchar_t path[]);
bool     ArchiveDeleteFile (HArchive archive, uint32_t fileId);
// Both 0 when the id is unknown.
bool     ArchiveGetLinkedFileIds (HArchive archive, uint32_t fileId, uint32_t * lowest, uint32_t * highest);
void     ArchiveSetAutoFlush (HArchive archive, bool on);
// The object behind an HArchive or HFile, for the code that calls
// base/rtl/exe/exefile.h directly.
ExeFileBase * ArchiveGetInterface (const void * handle);

// path holds FILE_ID_MAX_PATH units.
void     MakeArchiveFilePath (wchar_t path[], uint32_t fileId);
// Whether a file id has a path: a file id from outside is checked first.
bool     ArchiveFileIdValid (uint32_t fileId);
void     MakeArchiveStreamPath (wchar_t path[], uint32_t fileId, unsigned stream);
// The file id a path encodes, or 0; stream (may be null) receives its stream.
uint32_t ExtractArchiveFileId (const wchar_t path[], unsigned * stream);
