// The start-up flow: make sure the newest executable runs, install the data
// from discs when needed and fetch start-up manifest 0, behind a splash.
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"
#include "client/download/win32/dnmgrlocal.h"
#include "client/download/win32/dnsplash.h"

#include <vector>

#include "base/os/install.h"
#include "base/os/osansi.h"
#include "base/os/osmachine.h"
#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/program.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "base/services/codesign.h"
#include "client/const/constmanifest.h"
#include "client/const/consttext.h"
#include "engine/event/evtfilecli.h"
#include "engine/map/mapdownload.h"

namespace {

constexpr unsigned DN_TASK_NONE = 0;
constexpr unsigned DN_MANIFEST_PRIORITY = 2;

struct DnSplashState {
    DnSplash * dlg;
    bool       installing;
    wchar_t    installFolder[OS_MAX_PATH];
};
DnSplashState s_splash;

DnSplash * DnNewNormalSplash ();

// The task state after a poll; read once more when the progress shows the
// work finished meanwhile.
template <class FRead>
unsigned DnSplashReadState (FRead read) {
    FileCliPoll();
    unsigned state = read();
    FileCliProgress progress;
    if (state < FILECLI_STATE_DONE && FileCliGetProgress(&progress) >= FILECLI_STATE_DONE)
        state = read();
    return state;
}

// Creates the executable's name with ".tmp", then ".000": false when the
// folder refuses it and the administrator check does not pass.
bool DnSplashCheckWritable () {
    wchar_t exe[OS_MAX_PATH];
    OsGetModuleFileName(nullptr, exe, OS_MAX_PATH);
    for (const wchar_t * ext : { L".tmp", L".000" }) {
        wchar_t probe[OS_MAX_PATH];
        PathReplaceExtension(probe, exe, ext, OS_MAX_PATH);
        unsigned error = 0;
        HFile    file  = FileOpen(probe, FILE_OPEN_WRITE, &error);
        if (file) {
            HandleClose(file);
            OsGrantFileAccess(probe);
            return true;
        }
        if (error == FILE_ERROR_ACCESS)
            return DnGetHooks().checkAdmin();
    }
    return true;
}

void DnSplashDestroy () {
    delete s_splash.dlg;
    s_splash.dlg = nullptr;
}

} // namespace

bool DnSplashPump (DnDialog * dialog, bool wait) {
    return OsWindowPump(wait) && dialog->IsOpen();
}

wchar_t * DnSplashInstallFolder () {
    return s_splash.installFolder;
}

DnSplash::DnSplash () : DnDialog(ProgramGetName(), DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT, true) {
    DownloadTrackStart(false, false);
}

DnSplash::~DnSplash () {
    DownloadTrackStop();
}

DnSplash * DnSplashGet () {
    return s_splash.dlg;
}

bool DnSplashApplyUpdate (uint32_t fileId, bool imageFlag) {
    HFile file = FileOpenById(fileId, FILE_OPEN_READ, nullptr);
    if (!file) {
        LogPrintf(LOG_ERROR, "Update file %u missing", fileId);
        return false;
    }
    unsigned             bytes = 0;
    const uint8_t *      data  = (const uint8_t *) FileGetData(file, &bytes);
    std::vector<uint8_t> image(data, data + bytes);
    FileReleaseData(file, data);
    HandleClose(file);
    // The file server is no authority for what this machine runs.
    if (!CodeSignVerify(image.data(), (unsigned) image.size(), nullptr)) {
        LogPrintf(LOG_ERROR, "Update file %u failed its signature check", fileId);
        return false;
    }
    wchar_t name[16];
    wchar_t target[OS_MAX_PATH];
    StrPrintf(name, 16, L"%s.exe", ProgramGetCode());
    PathCombine(target, s_splash.installFolder, name, OS_MAX_PATH);
    DnHooks & hooks = DnGetHooks();
    if (s_splash.installing)
        return hooks.patchApply(image.data(), (unsigned) image.size(), target, imageFlag);
    hooks.patchWriteAndRun(image.data(), (unsigned) image.size(), target, imageFlag);
    return true;
}

bool DnSplashRun (bool installing, bool image, bool updateOrRepair, bool imageFlag) {
    DnHooks & hooks    = DnGetHooks();
    s_splash.installing = installing;
    if (installing && !hooks.checkAdmin())
        return false;
    if (hooks.installFolder)
        StrCopy(s_splash.installFolder, hooks.installFolder, OS_MAX_PATH);
    else
        InstallGetDefaultFolder(OS_MAX_PATH, s_splash.installFolder);

    unsigned step     = DN_STEP_CHECK_EXE;
    unsigned sequence = DN_TASK_NONE;
    // The start-up task whose file failed: the player is told, then the game
    // goes on without the file to the login page.
    unsigned failedManifest = DN_TASK_NONE;
    uint32_t exeId    = 0;
    for (;;) {
        unsigned state = (unsigned) -1;
        switch (step) {
            case DN_STEP_CHECK_EXE:
                state = DnSplashReadState([&] { return FileCliGetProgramFileId(&exeId); });
                if (state > FILECLI_STATE_DONE) {
                    step = DN_STEP_FAILED;
                    break;
                }
                if (state < FILECLI_STATE_DONE)
                    break;
                if (exeId != ConstGetBuildId() && !DnSplashCheckWritable())
                    return false;
                step = installing || exeId != ConstGetBuildId() ? DN_STEP_FETCH_EXE : DN_STEP_INSTALL_CD;
                [[fallthrough]];
            case DN_STEP_FETCH_EXE:
            case DN_STEP_INSTALL_CD:
                if (step == DN_STEP_FETCH_EXE) {
                    if (sequence == DN_TASK_NONE)
                        sequence = FileCliRequestProgram();
                    state = DnSplashReadState([&] { return FileCliGetTaskState(sequence); });
                    if (state >= FILECLI_STATE_DONE) {
                        step     = state > FILECLI_STATE_DONE ? DN_STEP_FAILED : DN_STEP_EXE_FETCHED;
                        sequence = DN_TASK_NONE;
                    }
                    break;
                }
                if (updateOrRepair || installing) {
                    DnSplashDestroy();
                    if (!DnArchiveInstallFromCd())
                        return false;
                }
                step = DN_STEP_MANIFEST;
                [[fallthrough]];
            case DN_STEP_MANIFEST:
                if (sequence == DN_TASK_NONE) {
                    unsigned         count;
                    const uint32_t * ids = ConstManifestGet(MANIFEST_STARTUP, &count);
                    sequence = FileCliRequest(ids, count, image ? DN_MANIFEST_PRIORITY | FILECLI_REQUEST_ALL
                                                                : DN_MANIFEST_PRIORITY);
                }
                state = DnSplashReadState([&] { return FileCliGetTaskState(sequence); });
                if (state == FILECLI_STATE_FILE_FAILURE) {
                    step           = DN_STEP_FAILED;
                    failedManifest = sequence;
                    sequence       = DN_TASK_NONE;
                }
                else if (state >= FILECLI_STATE_DONE) {
                    step     = state > FILECLI_STATE_DONE ? DN_STEP_FAILED : DN_STEP_DONE;
                    sequence = DN_TASK_NONE;
                }
                break;
            default:
                state = DnSplashReadState([] {
                    FileCliProgress progress;
                    return FileCliGetProgress(&progress);
                });
                break;
        }

        if (!s_splash.dlg) {
            s_splash.dlg = installing ? DnNewInstallSplash() : DnNewNormalSplash();
            s_splash.dlg->m_page = 0;
        }
        ASSERT(state != (unsigned) -1);
        FileCliProgress progress;
        FileCliGetProgress(&progress);
        if (!s_splash.dlg->Update(state, progress)) {
            DnSplashDestroy();
            if (failedManifest == DN_TASK_NONE)
                return false;
            FileCliCancel(failedManifest);
            return !image;
        }
        if (step == DN_STEP_EXE_FETCHED && s_splash.dlg->ReadyToApply()) {
            if (DnSplashApplyUpdate(exeId, imageFlag))
                return false;  // this process ends; the new executable goes on
            if (!installing)
                return false;
            s_splash.dlg->ShowInstallFailure();
            step = DN_STEP_FAILED;
        }
        if (step == DN_STEP_DONE) {
            OsWindowRepaint(s_splash.dlg);
            return !image;
        }
        hooks.sleep(10);
    }
}

bool DownloadRunStartup (bool installing, bool image, bool updateOrRepair, bool imageFlag, bool fqdn) {
    ASSERT(!PropIsDefault());
    ASSERT(PropIsInteractive());
    if (!DownloadIsEnabled())
        return true;
    DownloadBloatRegister(MapDownloadExpanders());
    FileCliRegisterEvents(EventFileCliHooks());
    FileCliStart(DnGetArchive(), fqdn);
    DownloadSubmitBatch();
    DownloadSetMode(0);
    FileCliSetMode(1);
    return DnSplashRun(installing, image, updateOrRepair, imageFlag);
}

void DownloadCloseSplash () {
    DnSplashDestroy();
}

void DownloadShutdown () {
    ASSERT(PropIsDefault());
    DownloadCloseSplash();
    FileCliShutdown();
    DownloadArchiveRelease();
    DnApiShutdown();
}

//============================================================================
// Normal splash
//============================================================================
namespace {

constexpr unsigned TEXTEMB_CONNECTING        = 14;
constexpr unsigned TEXTEMB_DOWNLOADING_MB    = 17;
constexpr unsigned TEXTEMB_DOWNLOADING_KB    = 18;
constexpr unsigned TEXTEMB_DECOMPRESSING     = 19;
constexpr unsigned TEXTEMB_LOADING           = 20;
constexpr unsigned TEXTEMB_FILE_REMAINING    = 22;
constexpr unsigned TEXTEMB_FILES_REMAINING   = 23;
constexpr unsigned DN_SPLASH_UPDATE_MS       = 200;
// A server that answers is current within this time (the file client tries
// a lost one again after as long).
constexpr unsigned DN_SPLASH_NO_ANSWER_MS    = 10000;
constexpr unsigned DN_SPLASH_MB_BYTES        = 1024000;
constexpr uint32_t DN_SPLASH_TEXT            = 0xFFE0E0E0;
constexpr uint32_t DN_SPLASH_FAIL_TEXT       = 0xFFFFFFE0;
constexpr uint32_t DN_SPLASH_FAIL_FRAME      = 0xFFC02040;
constexpr uint32_t DN_SPLASH_FAIL_FILL       = 0xC0C02040;
constexpr unsigned DN_SPLASH_TEXT_CHARS      = 256;

enum : unsigned {
    DN_NORMAL_NEW      = 0,
    DN_NORMAL_PROGRESS = 1,
    DN_NORMAL_FAILURE  = 2,
    DN_NORMAL_CLOSED   = 3,
};

class DnNormalSplash : public DnSplash {
public:
    bool Update (unsigned state, const FileCliProgress & progress) override {
        if (m_page == DN_NORMAL_NEW) {
            ConnectingPage();
            m_page = DN_NORMAL_PROGRESS;
        } else if (m_page == DN_NORMAL_CLOSED) {
            return false;
        } else if (m_page != DN_NORMAL_PROGRESS) {
            return DnSplashPump(this, false);
        }
        ShowProgress(state, progress);
        if (state > FILECLI_STATE_DONE) {
            FailurePage(state);
            m_page = DN_NORMAL_FAILURE;
        }
        return DnSplashPump(this, false);
    }
    bool ReadyToApply () const override { return m_page == DN_NORMAL_PROGRESS; }
    void Button (unsigned id) override {
        if (id == DN_SPLASH_OK)
            m_page = DN_NORMAL_CLOSED;
    }

private:
    void ConnectingPage () {
        ClearControls();
        AddControls({
            DnNewBackground(),
            DnNewHeader(),
            new DnCtlPercentBar(DN_SPLASH_BAR, { 28, 254, 484, 278 }, DN_GREY, DN_SPLASH_TEXT),
            new DnCtlLabel(DN_SPLASH_REMAINING, { 28, 234, 484, 254 }, DN_SPLASH_TEXT, DN_FORMAT_BOLD_RIGHT, ""),
            new DnCtlLabel(DN_SPLASH_STATUS, { 28, 234, 484, 254 }, DN_SPLASH_TEXT, DN_FORMAT_BOLD,
                           ConstTextEmbGetString(TEXTEMB_CONNECTING)),
        });
        m_lastTime   = DnGetHooks().now();
        m_lastChange = 0;
        m_answerTime = m_lastTime;
    }
    void ShowProgress (unsigned state, const FileCliProgress & progress) {
        DownloadProgressOut out;
        DownloadTrackGetProgress(state, progress, &out);
        unsigned now = DnGetHooks().now();
        // Servers are known but none answers: the error text until one does.
        if (state != FILECLI_STATE_NO_SERVER)
            m_answerTime = now;
        else if (now - m_answerTime >= DN_SPLASH_NO_ANSWER_MS && out.phase != DOWNLOAD_PHASE_FAILED) {
            out.change += (DOWNLOAD_PHASE_FAILED - out.phase) << 22;
            out.phase   = DOWNLOAD_PHASE_FAILED;
        }
        if (now - m_lastTime < DN_SPLASH_UPDATE_MS && out.percent != 100)
            return;
        if (out.change == m_lastChange)
            return;
        m_lastChange = out.change;
        m_lastTime   = now;
        char text[DN_SPLASH_TEXT_CHARS];
        SetControlValue(DN_SPLASH_BAR, out.percent);
        DnSplashStatusText(out.phase, out.bytes, out.rate, text, DN_SPLASH_TEXT_CHARS);
        SetControlText(DN_SPLASH_STATUS, text);
        DnSplashRemainingText(out.remaining, text, DN_SPLASH_TEXT_CHARS);
        SetControlText(DN_SPLASH_REMAINING, text);
    }
    void FailurePage (unsigned state) {
        AddControls({
            new DnCtlFill({ 24, 184, 470, 334 }, DN_SPLASH_FAIL_FILL),
            new DnCtlFrame({ 24, 184, 470, 334 }, DN_SPLASH_FAIL_FRAME),
            new DnCtlLabel(0, { 24, 184, 470, 334 }, DN_SPLASH_FAIL_TEXT, DN_FORMAT_BOLD_WRAP,
                           ConstTextEmbGetString(DnSplashFailureText(state))),
            new DnCtlButton(DN_SPLASH_OK, { 400, 308, 484, 332 }, DN_BUTTON_FACE, DN_BLACK, ALERT_FLAG_DEFAULT,
                            ConstTextEmbGetString(TEXTEMB_OK)),
        });
    }

    unsigned m_lastTime   = 0;
    unsigned m_lastChange = 0;
    unsigned m_answerTime = 0;  // when the file client last had a server or was still looking
};

} // namespace

void DnSplashStatusText (unsigned phase, unsigned bytes, unsigned rate, char text[], unsigned chars) {
    unsigned kbPerSecond = (rate + 512) / 1024;
    switch (phase) {
        case DOWNLOAD_PHASE_DOWNLOADING:
            if (bytes < DN_SPLASH_MB_BYTES)
                StrPrintfA(text, chars, ConstTextEmbGetString(TEXTEMB_DOWNLOADING_KB), bytes / 1024, kbPerSecond);
            else
                StrPrintfA(text, chars, ConstTextEmbGetString(TEXTEMB_DOWNLOADING_MB), bytes / DN_SPLASH_MB_BYTES,
                           (bytes / 102400) % 10, kbPerSecond);
            return;
        case DOWNLOAD_PHASE_EXPANDING: StrCopyA(text, ConstTextEmbGetString(TEXTEMB_DECOMPRESSING), chars); return;
        case DOWNLOAD_PHASE_DONE:      StrCopyA(text, ConstTextEmbGetString(TEXTEMB_LOADING), chars); return;
        case DOWNLOAD_PHASE_FAILED:    StrCopyA(text, ConstTextEmbGetString(TEXTEMB_DOWNLOAD_FAILED), chars); return;
        default:                       StrCopyA(text, ConstTextEmbGetString(TEXTEMB_CONNECTING), chars); return;
    }
}

void DnSplashRemainingText (int remaining, char text[], unsigned chars) {
    if (remaining < 0)
        text[0] = 0;
    else
        StrPrintfA(text, chars, ConstTextEmbGetString(remaining == 1 ? TEXTEMB_FILE_REMAINING : TEXTEMB_FILES_REMAINING),
                   (unsigned) remaining);
}

namespace {

DnSplash * DnNewNormalSplash () {
    return new DnNormalSplash;
}

} // namespace
