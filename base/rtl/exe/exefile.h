#pragma once
// Archive and disk-file objects: shared, reference-counted objects whose
// contents are read and written whole and asynchronously. One process-wide
// lock (the archive lock) guards every object, buffer and engine; waits for
// I/O happen with it released. The file API (base/rtl/file.h) is the caller
// for ordinary code; the file client and the download module call the
// archive operations directly. Every function may be called from any thread.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/file.h"

class ExeFileBase;
class ExeArchive;
class ExeFile;

// Copy progress in bytes; false cancels the copy.
using FArchiveCopyProgress = bool (*)(void * param, uint64_t done, uint64_t total);

// One stored stream of an archive, as enumerated (24 bytes on every target).
struct ArchiveEnumRecord {
    uint64_t offset;
    uint32_t bytes;     // stored bytes, extra records included
    uint8_t  stream;
    uint8_t  flags;     // 0; the caller's own use
    uint16_t reserved;
    uint32_t lowestId;  // the lowest and highest file ids naming the file
    uint32_t highestId;
};
STATIC_ASSERT(sizeof(ArchiveEnumRecord) == 24);

// ExeArchiveCopyFiles marks in ArchiveEnumRecord::flags.
constexpr uint8_t ARCHIVE_ENUM_COPY = 1;
constexpr uint8_t ARCHIVE_ENUM_LAST = 2;

// ExeArchiveWriteFile flags.
constexpr unsigned ARCHIVE_WRITE_RAW = 1;  // store the bytes as given, never compressed

// Archives. Flags are FILE_OPEN_* (read is always added); error receives the
// FILE_ERROR_* code (may be null). The result holds one reference.
ExeArchive * ExeArchiveOpen (const wchar_t fullPath[], unsigned flags, unsigned * error, FArchiveProgress progress);
void         ExeArchiveAddRef (ExeArchive * archive);
void         ExeArchiveRelease (ExeArchive * archive);
bool         ExeArchiveFileExists (ExeArchive * archive, uint32_t fileId, unsigned stream);
// With FILE_OPEN_READ starts the read of the stream and sets opened; true when
// the stream exists, or when it does not but FILE_OPEN_WRITE was asked.
bool         ExeArchiveOpenFile (ExeArchive * archive, uint32_t fileId, unsigned stream, unsigned flags, bool * opened);
// True unless the read of the open stream is still running.
bool         ExeArchiveIsFileReady (ExeArchive * archive, uint32_t fileId, unsigned stream);
// Waits for the read of the open stream; the whole expanded content, valid
// until ExeFileReleaseData. A corrupt stream reads as 0 bytes.
const void * ExeArchiveGetFileData (ExeArchive * archive, uint32_t fileId, unsigned stream, unsigned * bytes);
void         ExeArchiveCloseFile (ExeArchive * archive, uint32_t fileId, unsigned stream, bool * opened);
// Replaces the stream's content; compressed unless ARCHIVE_WRITE_RAW or when
// that would not save 8 bytes. Opens the stream when it was not (opened set).
void         ExeArchiveWriteFile (ExeArchive * archive, uint32_t fileId, unsigned stream, const void * data,
                                  unsigned bytes, unsigned flags, bool * opened);
bool         ExeArchiveLinkFile (ExeArchive * archive, uint32_t linkId, uint32_t existingId);
bool         ExeArchiveDeleteFile (ExeArchive * archive, uint32_t fileId);
// Both 0 and false when the id is unknown.
bool         ExeArchiveGetLinkedFileIds (ExeArchive * archive, uint32_t fileId, uint32_t * lowest, uint32_t * highest);
// With auto-flush off, changes are saved only when it is turned on again.
void         ExeArchiveSetAutoFlush (ExeArchive * archive, bool on);
bool         ExeArchiveGetAutoFlush (ExeArchive * archive);
void         ExeArchiveEnumFiles (ExeArchive * archive, TArray<ArchiveEnumRecord> * records);
// Copies the listed streams of source raw into destination, relinking each
// file's ids once its last stream is there. canceled (may be null) tells
// whether progress stopped it.
void         ExeArchiveCopyFiles (ExeArchive * source, ExeArchive * destination, TArray<ArchiveEnumRecord> * files,
                                  FArchiveCopyProgress progress, void * param, bool * canceled);
// The logical end and whether the last save failed, for diagnostics and tests.
uint64_t     ExeArchiveGetLogicalEnd (ExeArchive * archive);
bool         ExeArchiveHasFailed (ExeArchive * archive);
// Blocks until every save started so far has completed (or failed).
void         ExeArchiveWaitSaved (ExeArchive * archive);

// Disk files. fullPath must be a full path; flags are FILE_OPEN_*.
ExeFile *    ExeFileOpen (const wchar_t fullPath[], unsigned flags, unsigned * error);
void         ExeFileAddRef (ExeFile * file);
void         ExeFileRelease (ExeFile * file);
bool         ExeFileIsReady (ExeFile * file);
// Waits for the read; the whole content, valid until ExeFileReleaseData.
const void * ExeFileGetData (ExeFile * file, unsigned * bytes);
void         ExeFileWrite (ExeFile * file, const void * data, unsigned bytes, bool exactSize);
uint64_t     ExeFileGetTime (ExeFile * file);
bool         ExeFileDelete (const wchar_t fullPath[], unsigned * error);

// The last-write time (FILETIME) of the OS file as it was when opened.
uint64_t     ExeArchiveGetTime (ExeArchive * archive);

// Buffers handed out by the get-data functions.
void           ExeFileReleaseData (const void * data);
// UTF-16 text beginning with U+FEFF; the source buffer is released (a new
// buffer takes its place, released in turn with ExeFileReleaseData).
const wchar_t * ExeFileDataToText (const void * data, unsigned bytes, unsigned * textBytes);

// The kind of an object behind a handle (ArchiveGetInterface): null when
// it is of the other kind.
ExeArchive *  ExeFileBaseGetArchive (ExeFileBase * object);
ExeFile *     ExeFileBaseGetFile (ExeFileBase * object);
ExeFileBase * ExeArchiveToBase (ExeArchive * archive);
ExeFileBase * ExeFileToBase (ExeFile * file);

// The read throttle: while bytes of I/O in flight reach the limit, new reads
// and writes wait. 0 turns it off.
void         ExeFileSetThrottle (uint64_t bytes);
