// The local archive: opened at start-up as the default archive, held by
// references until shut-down.
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"

#include "base/os/osmachine.h"
#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/file.h"
#include "base/rtl/path.h"
#include "base/rtl/program.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "client/const/consttext.h"

namespace {

constexpr unsigned TEXTEMB_OPEN_FAILED     = 10;
constexpr unsigned TEXTEMB_ALREADY_RUNNING = 11;
constexpr unsigned DN_OPEN_ATTEMPTS        = 10;
constexpr unsigned DN_OPEN_RETRY_MS        = 500;
constexpr unsigned DN_ERROR_CHARS          = 1024;

HArchive      s_archive;
ExeFileBase * s_archiveInterface;
unsigned      s_archiveRefCount;

} // namespace

void DnArchivePath (wchar_t path[], unsigned chars) {
    if (const wchar_t * testPath = DnGetHooks().archivePath) {
        StrCopy(path, testPath, chars);
        return;
    }
    wchar_t folder[OS_MAX_PATH];
    wchar_t name[16];
    PathGetProgramDir(folder, OS_MAX_PATH);
    StrPrintf(name, 16, L"%s.dat", ProgramGetCode());
    PathCombine(path, folder, name, chars);
}

bool DownloadOpenArchive () {
    ASSERT(PropIsDefault());
    DnHooks & hooks = DnGetHooks();
    if (!hooks.patchStartup()) {
        // This copy handed over to the updated executable.
        DownloadArchiveOpen(false);
        return false;
    }
    bool unsure  = false;
    bool running = hooks.singleInstance(ProgramGetName(), &unsure);
    if (unsure)
        DnErrorShow(ConstTextEmbGetString(TEXTEMB_ALREADY_RUNNING));
    if (running || unsure) {
        DownloadArchiveOpen(false);
        return false;
    }
    return DownloadArchiveOpen(true);
}

bool DownloadArchiveOpen (bool open) {
    ++s_archiveRefCount;
    if (s_archive || !open)
        return true;
    DnHooks & hooks = DnGetHooks();
    wchar_t   path[OS_MAX_PATH];
    DnArchivePath(path, OS_MAX_PATH);
    for (unsigned attempt = 0; attempt < DN_OPEN_ATTEMPTS; ++attempt) {
        if (attempt)
            hooks.sleep(DN_OPEN_RETRY_MS);
        HArchive archive = ArchiveOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, DnArchiveRepairProgress);
        if (archive) {
            OsGrantFileAccess(path);
            ArchiveSetDefault(archive);
            s_archive          = archive;
            s_archiveInterface = ArchiveGetInterface(archive);
            return true;
        }
        // Without the rights to write beside the executable an elevated
        // restart may have been scheduled: no point in trying again.
        if (!attempt && !hooks.checkAdmin())
            return false;
    }
    char text[DN_ERROR_CHARS];
    StrPrintfA(text, DN_ERROR_CHARS, ConstTextEmbGetString(TEXTEMB_OPEN_FAILED), path);
    DnErrorShow(text);
    return false;
}

void DownloadArchiveRelease () {
    ASSERT(s_archiveRefCount);
    if (--s_archiveRefCount)
        return;
    if (s_archive) {
        // Writes what is still pending.
        ArchiveSetAutoFlush(s_archive, true);
        HandleClose(s_archive);
    }
    s_archive          = nullptr;
    s_archiveInterface = nullptr;
}

void DownloadArchiveSetAutoFlush (bool flag) {
    ASSERT(s_archive);
    ASSERT(s_archiveRefCount);
    ArchiveSetAutoFlush(nullptr, flag);
}

HArchive DnGetArchive () {
    return s_archive;
}

ExeFileBase * DownloadGetArchiveInterface () {
    ASSERT(s_archiveInterface);
    ASSERT(s_archiveRefCount);
    return s_archiveInterface;
}
