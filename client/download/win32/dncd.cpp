// Installing the data archive from install discs into the local archive.
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "base/os/exetime.h"
#include "base/os/install.h"
#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/program.h"
#include "base/rtl/str.h"
#include "base/services/profile.h"
#include "client/const/consttext.h"

namespace {

constexpr unsigned TEXTEMB_INSTALLING = 24;
constexpr unsigned TEXTEMB_INSERT     = 25;
constexpr unsigned TEXTEMB_VIRUS      = 26;
constexpr uint32_t DN_LIGHT           = 0xFFE0E0E0;
constexpr unsigned DN_ID_PERCENT      = 2;
constexpr unsigned DN_COPY_UPDATE_MS  = 500;

struct DiscInfo {
    uint64_t discBytes;
    uint64_t seriesBytes;
    unsigned disc;
    unsigned discCount;
    unsigned chapter;
};

struct CopyState {
    DnArchiveWindow * dlg;
    uint64_t          discBytes;
    uint64_t          seriesBytes;
    uint64_t          sectionStart;
    unsigned          lastUpdate;
};

uint64_t ReadBytes (HProfile profile, const wchar_t key[], unsigned index) {
    const wchar_t * text = ProfileGetString(profile, L"CDROM", key, L"1", index);
    return wcstoull(text, nullptr, 0);
}

// The disc's CDROM.ini, one folder above the source folder.
bool LoadDiscInfo (const wchar_t source[], DiscInfo * info) {
    wchar_t path[OS_MAX_PATH];
    StrPrintf(path, OS_MAX_PATH, L"%s\\..\\CDROM.ini", source);
    HProfile profile = ProfileCreate();
    bool     loaded  = ProfileLoad(profile, path);
    if (loaded) {
        info->discBytes   = ReadBytes(profile, L"Bytes", 0);
        info->seriesBytes = ReadBytes(profile, L"Bytes", 1);
        info->disc        = ProfileGetUnsigned(profile, L"CDROM", L"Disc", 1, 0);
        info->discCount   = ProfileGetUnsigned(profile, L"CDROM", L"Disc", 1, 1);
        info->chapter     = ProfileGetUnsigned(profile, L"CDROM", L"Chapter", 0, 0);
    }
    HandleClose(profile);
    return loaded;
}

void DiscArchivePath (const wchar_t source[], unsigned disc, wchar_t path[]) {
    wchar_t name[32];
    if (disc == 1)
        StrPrintf(name, 32, L"%s.dat", ProgramGetCode());
    else
        StrPrintf(name, 32, L"%s%u.dat", ProgramGetCode(), disc);
    PathCombine(path, source, name, OS_MAX_PATH);
}

void InstallPage (DnArchiveWindow * window) {
    window->ClearControls();
    window->AddControls({
        DnNewBackground(),
        DnNewHeader(),
        new DnCtlLabel(0, { 56, 310, 484, 350 }, DN_LIGHT, DN_FORMAT_PLAIN, ConstTextEmbGetString(TEXTEMB_VIRUS)),
        new DnCtlPercentBar(DN_ID_PERCENT, { 28, 254, 484, 278 }, DN_GREY, DN_LIGHT),
        new DnCtlLabel(0, { 28, 234, 484, 254 }, DN_LIGHT, DN_FORMAT_BOLD, ConstTextEmbGetString(TEXTEMB_INSTALLING)),
    });
}

// The disc prompt over the lower part of the install page. False when the
// user gave up (the message loop ended).
bool AskDisc (DnArchiveWindow * window, unsigned disc) {
    char text[256];
    StrPrintfA(text, sizeof(text), ConstTextEmbGetString(TEXTEMB_INSERT), disc);
    window->AddControls({
        new DnCtlPattern({ 0, 230, 512, 360 }, DN_BACKGROUND, (unsigned) std::size(DN_BACKGROUND)),
        new DnCtlLabel(0, { 28, 250, 484, 300 }, DN_LIGHT, DN_FORMAT_BOLD_WRAP, text),
        new DnCtlButton(DN_ID_OK, { 350, 308, 484, 332 }, DN_BUTTON_FACE, DN_BLACK, ALERT_FLAG_DEFAULT,
                        ConstTextEmbGetString(TEXTEMB_OK)),
    });
    window->m_ok = false;
    DnGetHooks().waiting(window, DN_WAIT_DISC, disc);
    bool result = DnRunUntilOk(window);
    InstallPage(window);
    return result;
}

bool DnArchiveCopyProgress (void * param, uint64_t done, uint64_t total) {
    CopyState * state = (CopyState *) param;
    ASSERT(state && state->dlg);
    unsigned now = ExeTimeGetMs();
    if ((int) (now - state->lastUpdate) >= (int) DN_COPY_UPDATE_MS) {
        state->lastUpdate = now;
        double fraction   = total ? (double) done / (double) total : 1.0;
        double percent    = (fraction * (double) state->discBytes / (double) state->seriesBytes +
                          (double) state->sectionStart / (double) state->seriesBytes) * 100.0;
        state->dlg->SetControlValue(DN_ID_PERCENT, (uint32_t) std::clamp(percent, 0.0, 100.0));
        OsWindowRepaint(state->dlg);
    }
    return state->dlg->IsOpen() && OsWindowPump(false) && state->dlg->IsOpen();
}

} // namespace

bool DnArchiveInstallFromCd () {
    wchar_t source[OS_MAX_PATH];
    InstallRegGetCd(source, OS_MAX_PATH);
    if (!source[0])
        return true;
    ExeArchive * local = ExeFileBaseGetArchive(DownloadGetArchiveInterface());
    ASSERT(local);

    DnArchiveWindow window(ProgramGetName(), DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT, true);
    InstallPage(&window);
    CopyState state  = { &window, 0, 0, 0, ExeTimeGetMs() - DN_COPY_UPDATE_MS };
    DiscInfo  series = {};
    bool      first  = true;
    bool      gaveUp = false;
    for (unsigned disc = 1; !gaveUp; ++disc) {
        DiscInfo info;
        for (;;) {
            if (!LoadDiscInfo(source, &info)) {
                gaveUp = !AskDisc(&window, disc);
            } else {
                if (first) {
                    series = info;
                    first  = false;
                }
                if (info.disc == disc && info.chapter == series.chapter)
                    break;
                gaveUp = !AskDisc(&window, disc);
            }
            if (gaveUp)
                break;
        }
        if (gaveUp)
            break;

        wchar_t      path[OS_MAX_PATH];
        ExeArchive * discArchive = nullptr;
        DiscArchivePath(source, disc, path);
        while (!gaveUp && !(discArchive = ExeArchiveOpen(path, FILE_OPEN_READ, nullptr, nullptr)))
            gaveUp = !AskDisc(&window, disc);
        if (gaveUp)
            break;

        // The byte counts come from the disc: a set whose counts cannot
        // describe this disc is refused rather than trusted.
        if (state.sectionStart >= series.seriesBytes) {
            LogPrintf(2, "Install disc %u: section start %llu is not below the series' %llu bytes", disc,
                      (unsigned long long) state.sectionStart, (unsigned long long) series.seriesBytes);
            ExeArchiveRelease(discArchive);
            gaveUp = true;
            break;
        }
        state.discBytes   = info.discBytes;
        state.seriesBytes = series.seriesBytes;
        TArray<ArchiveEnumRecord> files;
        ExeArchiveEnumFiles(discArchive, &files);
        bool canceled = false;
        ExeArchiveCopyFiles(discArchive, local, &files, DnArchiveCopyProgress, &state, &canceled);
        ExeArchiveRelease(discArchive);
        if (canceled) {
            gaveUp = true;
            break;
        }
        if (disc >= std::max(series.discCount, 1u)) {
            InstallRegSetChapter(series.chapter);
            break;
        }
        state.sectionStart += info.discBytes;
    }
    return !gaveUp;
}
