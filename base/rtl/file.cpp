// The file API: thin handles over the archive and disk-file objects of
// base/rtl/exe. Every call checks its arguments and hands over.

#include "base/rtl/file.h"
#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/prop.h"

namespace {

constexpr unsigned FILE_ID_BASE  = 0x100;
constexpr unsigned FILE_ID_RANGE = 0xFF00;

// The object behind HFile and HArchive: exactly one of m_archive and
// m_standalone is set; an HArchive has no file id.
class CFile : public RefObject {
public:
    ~CFile () override;

    bool         IsReady ();
    const void * GetData (unsigned * bytes);
    void         Write (const void * data, unsigned bytes);

    ExeArchive * m_archive    = nullptr;  // referenced
    ExeFile *    m_standalone = nullptr;  // referenced
    uint32_t     m_fileId     = FILE_ID_UNUSED;
    unsigned     m_stream     = 0;
    unsigned     m_flags      = 0;
    bool         m_opened     = false;
    bool         m_isArchive  = false;
    unsigned     m_lockCount  = 0;
};

CFile * s_defaultArchive;

CFile::~CFile () {
    ASSERT(!m_lockCount);
    if (this == s_defaultArchive) {
        ASSERT(PropIsDefault());
        s_defaultArchive = nullptr;
    }
    if (m_standalone) {
        ExeFileRelease(m_standalone);
    }
    else {
        if (m_fileId)
            ExeArchiveCloseFile(m_archive, m_fileId, m_stream, &m_opened);
        ExeArchiveRelease(m_archive);
    }
}

bool CFile::IsReady () {
    ASSERT(m_flags & FILE_OPEN_READ);
    if (m_standalone)
        return ExeFileIsReady(m_standalone);
    return !m_opened || ExeArchiveIsFileReady(m_archive, m_fileId, m_stream);
}

const void * CFile::GetData (unsigned * bytes) {
    ASSERT(m_flags & FILE_OPEN_READ);
    const void * data;
    if (m_standalone) {
        data = ExeFileGetData(m_standalone, bytes);
    }
    else if (m_opened) {
        data = ExeArchiveGetFileData(m_archive, m_fileId, m_stream, bytes);
    }
    else {
        // A stream opened for writing that does not exist yet.
        *bytes = 0;
        return nullptr;
    }
    ++m_lockCount;
    return data;
}

void CFile::Write (const void * data, unsigned bytes) {
    ASSERT(m_flags & FILE_OPEN_WRITE);
    if (m_standalone)
        ExeFileWrite(m_standalone, data, bytes, (m_flags & FILE_OPEN_EXACT_SIZE) != 0);
    else
        ExeArchiveWriteFile(m_archive, m_fileId, m_stream, data, bytes, 0, &m_opened);
}

CFile * GetFile (HFile file) {
    CFile * object  = (CFile *) HandleGet(file, FILE_ACCESS_KEY);
    CFile * filePtr = object && !object->m_isArchive ? object : nullptr;
    ASSERT(filePtr);
    return filePtr;
}

// A null handle names the default archive.
CFile * GetArchive (HArchive archive) {
    CFile * object     = archive ? (CFile *) HandleGet(archive, FILE_ACCESS_KEY) : s_defaultArchive;
    CFile * archivePtr = object && object->m_isArchive ? object : nullptr;
    ASSERT(archivePtr);
    return archivePtr;
}

HFile CreateFileHandle (CFile * object) {
    return (HFile) HandleCreate(object, "HFile", FILE_ACCESS_KEY, nullptr, nullptr);
}

void SetError (unsigned * error, unsigned code) {
    if (error)
        *error = code;
}

HFile OpenInArchive (const CFile & source, uint32_t fileId, unsigned stream, unsigned flags, unsigned * error) {
    ASSERT(fileId);
    ASSERT(!(flags & (FILE_OPEN_READ | FILE_OPEN_WRITE) & ~source.m_flags));
    bool opened = false;
    if (!ExeArchiveOpenFile(source.m_archive, fileId, stream, flags, &opened)) {
        SetError(error, FILE_ERROR_NOT_FOUND);
        return nullptr;
    }
    ExeArchiveAddRef(source.m_archive);
    CFile * object    = new CFile;
    object->m_archive = source.m_archive;
    object->m_fileId  = fileId;
    object->m_stream  = stream;
    object->m_flags   = flags;
    object->m_opened  = opened;
    SetError(error, FILE_SUCCESS);
    return CreateFileHandle(object);
}

bool MakeFullPath (const wchar_t path[], wchar_t fullPath[OS_MAX_PATH], unsigned * error) {
    if (PathFromString(fullPath, path, OS_MAX_PATH))
        return true;
    SetError(error, FILE_ERROR_UNREACHABLE);
    return false;
}

} // namespace

//============================================================================
// File-id paths
//============================================================================
bool ArchiveFileIdValid (uint32_t fileId) {
    return fileId && fileId <= FILE_ID_RANGE * FILE_ID_RANGE;
}

void MakeArchiveFilePath (wchar_t path[], uint32_t fileId) {
    ASSERT(path);
    ASSERT(ArchiveFileIdValid(fileId));
    path[0] = (wchar_t) ((fileId - 1) % FILE_ID_RANGE + FILE_ID_BASE);
    path[1] = (wchar_t) ((fileId - 1) / FILE_ID_RANGE + FILE_ID_BASE);
    path[2] = 0;
}

void MakeArchiveStreamPath (wchar_t path[], uint32_t fileId, unsigned stream) {
    ASSERT(stream <= 0xFF);
    MakeArchiveFilePath(path, fileId);
    if (stream) {
        path[2] = (wchar_t) (stream | FILE_ID_BASE);
        path[3] = 0;
    }
}

uint32_t ExtractArchiveFileId (const wchar_t path[], unsigned * stream) {
    ASSERT(path);
    unsigned u0 = (uint16_t) path[0];
    if (u0 < FILE_ID_BASE)
        return FILE_ID_UNUSED;
    unsigned u1 = (uint16_t) path[1];
    if (u1 < FILE_ID_BASE)
        return FILE_ID_UNUSED;
    unsigned u2 = (uint16_t) path[2];
    unsigned selected = 0;
    if (u2) {
        if (u2 < FILE_ID_BASE || path[3])
            return FILE_ID_UNUSED;
        selected = u2 & 0xFF;
    }
    if (stream)
        *stream = selected;
    return (u0 - FILE_ID_BASE) + (u1 - FILE_ID_BASE) * FILE_ID_RANGE + 1;
}

//============================================================================
// Files
//============================================================================
HFile FileOpen (const wchar_t path[], unsigned flags, unsigned * error) {
    ASSERT(path);
    unsigned stream;
    if (uint32_t fileId = ExtractArchiveFileId(path, &stream)) {
        // A path is data: one that names a file id fails like a missing or
        // protected file when there is no archive, or when it asks more of
        // the archive than the archive allows.
        if (!s_defaultArchive) {
            SetError(error, FILE_ERROR_NOT_FOUND);
            return nullptr;
        }
        if (flags & (FILE_OPEN_READ | FILE_OPEN_WRITE) & ~s_defaultArchive->m_flags) {
            SetError(error, FILE_ERROR_ACCESS);
            return nullptr;
        }
        return OpenInArchive(*s_defaultArchive, fileId, stream, flags, error);
    }

    wchar_t fullPath[OS_MAX_PATH];
    if (!MakeFullPath(path, fullPath, error))
        return nullptr;
    ExeFile * standalone = ExeFileOpen(fullPath, flags, error);
    if (!standalone)
        return nullptr;
    CFile * object        = new CFile;
    object->m_standalone  = standalone;
    object->m_flags       = flags;
    return CreateFileHandle(object);
}

HFile FileOpenById (uint32_t fileId, unsigned flags, unsigned * error) {
    return OpenInArchive(*GetArchive(nullptr), fileId, 0, flags, error);
}

HFile ArchiveOpenFile (HArchive archive, uint32_t fileId, unsigned stream, unsigned flags, unsigned * error) {
    return OpenInArchive(*GetArchive(archive), fileId, stream, flags, error);
}

bool FileIsReady (HFile file) {
    return GetFile(file)->IsReady();
}

const void * FileGetData (HFile file, unsigned * bytes) {
    ASSERT(bytes);
    return GetFile(file)->GetData(bytes);
}

const wchar_t * FileGetText (HFile file, unsigned * bytes) {
    ASSERT(bytes);
    unsigned     dataBytes;
    const void * data = FileGetData(file, &dataBytes);
    if (!data) {
        *bytes = 0;
        return nullptr;
    }
    return ExeFileDataToText(data, dataBytes, bytes);
}

void FileReleaseData (HFile file, const void * data) {
    CFile * object = GetFile(file);
    if (!data)
        return;
    ASSERT(object->m_lockCount);
    --object->m_lockCount;
    ExeFileReleaseData(data);
}

void FileWrite (HFile file, const void * data, unsigned bytes) {
    GetFile(file)->Write(data, bytes);
}

uint64_t FileGetTime (HFile file) {
    CFile * object = GetFile(file);
    if (object->m_standalone)
        return ExeFileGetTime(object->m_standalone);
    return ExeArchiveGetTime(object->m_archive);
}

bool FileDelete (const wchar_t path[], unsigned * error) {
    ASSERT(path);
    if (uint32_t fileId = ExtractArchiveFileId(path, nullptr)) {
        if (ExeArchiveDeleteFile(GetArchive(nullptr)->m_archive, fileId)) {
            SetError(error, FILE_SUCCESS);
            return true;
        }
        SetError(error, FILE_ERROR_NOT_FOUND);
        return false;
    }
    wchar_t fullPath[OS_MAX_PATH];
    if (!MakeFullPath(path, fullPath, error))
        return false;
    return ExeFileDelete(fullPath, error);
}

//============================================================================
// Archives
//============================================================================
HArchive ArchiveOpen (const wchar_t path[], unsigned flags, unsigned * error, FArchiveProgress progress) {
    ASSERT(path);
    ASSERT(!ExtractArchiveFileId(path, 0));
    wchar_t fullPath[OS_MAX_PATH];
    if (!MakeFullPath(path, fullPath, error))
        return nullptr;
    flags |= FILE_OPEN_READ;
    ExeArchive * archive = ExeArchiveOpen(fullPath, flags, error, progress);
    if (!archive)
        return nullptr;
    CFile * object       = new CFile;
    object->m_archive    = archive;
    object->m_flags      = flags;
    object->m_isArchive  = true;
    return (HArchive) HandleCreate(object, "HArchive", FILE_ACCESS_KEY, nullptr, nullptr);
}

void ArchiveSetDefault (HArchive archive) {
    ASSERT(PropIsDefault());
    s_defaultArchive = GetArchive(archive);
}

bool ArchiveFileExists (HArchive archive, uint32_t fileId, unsigned stream) {
    ASSERT(fileId);
    return ExeArchiveFileExists(GetArchive(archive)->m_archive, fileId, stream);
}

bool ArchiveFileExistsPath (HArchive archive, const wchar_t path[]) {
    unsigned stream;
    uint32_t fileId = ExtractArchiveFileId(path, &stream);
    ASSERT(fileId);
    return ExeArchiveFileExists(GetArchive(archive)->m_archive, fileId, stream);
}

bool ArchiveDeleteFile (HArchive archive, uint32_t fileId) {
    ASSERT(fileId);
    return ExeArchiveDeleteFile(GetArchive(archive)->m_archive, fileId);
}

bool ArchiveGetLinkedFileIds (HArchive archive, uint32_t fileId, uint32_t * lowest, uint32_t * highest) {
    ASSERT(fileId);
    return ExeArchiveGetLinkedFileIds(GetArchive(archive)->m_archive, fileId, lowest, highest);
}

void ArchiveSetAutoFlush (HArchive archive, bool on) {
    ExeArchiveSetAutoFlush(GetArchive(archive)->m_archive, on);
}

ExeFileBase * ArchiveGetInterface (const void * handle) {
    CFile * object = (CFile *) HandleGet(handle, FILE_ACCESS_KEY);
    ASSERT(object);
    if (object->m_standalone)
        return ExeFileToBase(object->m_standalone);
    return ExeArchiveToBase(object->m_archive);
}
