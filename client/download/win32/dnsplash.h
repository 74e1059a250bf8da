#pragma once
// Inside the download module: the start-up splash windows and the flow that
// drives them, for the tests that watch them.

#include "client/download/win32/dndlg.h"
#include "net/filecli/filecli.h"

// Start-up steps.
enum : unsigned {
    DN_STEP_CHECK_EXE   = 0,
    DN_STEP_FETCH_EXE   = 1,
    DN_STEP_EXE_FETCHED = 2,
    DN_STEP_INSTALL_CD  = 3,
    DN_STEP_MANIFEST    = 4,
    DN_STEP_DONE        = 5,
    DN_STEP_FAILED      = 6,
};

// Control ids of the splash pages.
enum : unsigned {
    DN_SPLASH_SHIMMER   = 1,
    DN_SPLASH_BAR       = 2,  // percent bar of the normal splash
    DN_SPLASH_STATUS    = 3,
    DN_SPLASH_REMAINING = 4,
    DN_SPLASH_OK        = 6,
    DN_INSTALL_CHANGE   = 2,
    DN_INSTALL_OK       = 3,
    DN_INSTALL_FAIL_OK  = 4,
    DN_INSTALL_BAR      = 5,
};

// The embedded texts both splashes show when the file server cannot be
// reached, or a file could not be fetched intact.
constexpr unsigned TEXTEMB_UNABLE_TO_CONNECT = 8;
constexpr unsigned TEXTEMB_DOWNLOAD_FAILED   = 21;

// The failure page's text for a file-client state above FILECLI_STATE_DONE.
inline unsigned DnSplashFailureText (unsigned state) {
    return state == FILECLI_STATE_FILE_FAILURE ? TEXTEMB_DOWNLOAD_FAILED : TEXTEMB_UNABLE_TO_CONNECT;
}

class DnSplash : public DnDialog {
public:
    DnSplash ();
    ~DnSplash () override;
    // False once the user closed the splash.
    virtual bool Update (unsigned state, const FileCliProgress & progress) = 0;
    virtual bool ReadyToApply () const = 0;
    virtual void ShowInstallFailure () {}
    unsigned m_page = 0;
};

// One window message (waiting for one with wait); false once no window is
// left or this one went away.
bool DnSplashPump (DnDialog * dialog, bool wait);
DnSplash * DnNewInstallSplash ();
// The folder the flow installs into (260 units).
wchar_t * DnSplashInstallFolder ();

// The splash while one exists.
DnSplash * DnSplashGet ();
bool DnSplashRun (bool installing, bool image, bool updateOrRepair, bool imageFlag);
bool DnSplashApplyUpdate (uint32_t fileId, bool imageFlag);
// The creeping bar value of the install splash's connect page after ms.
unsigned DnSplashCreep (unsigned ms);
// The status line of the normal splash for a phase.
void DnSplashStatusText (unsigned phase, unsigned bytes, unsigned rate, char text[], unsigned chars);
void DnSplashRemainingText (int remaining, char text[], unsigned chars);
