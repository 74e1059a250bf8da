// The install splash: connecting with a creeping bar, choosing the install
// folder, downloading, and the failure pages.
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"
#include "client/download/win32/dnmgrlocal.h"
#include "client/download/win32/dnsplash.h"

#include <algorithm>

#include "base/os/install.h"
#include "base/os/oswindow.h"
#include "base/os/ospath.h"
#include "base/rtl/str.h"
#include "client/const/consttext.h"

namespace {

constexpr unsigned TEXTEMB_UNABLE_TO_INSTALL = 9;
constexpr unsigned TEXTEMB_CHANGE            = 12;
constexpr unsigned TEXTEMB_CONNECTING_DOTS   = 15;
constexpr unsigned TEXTEMB_DOWNLOADING_DOTS  = 16;
constexpr unsigned DN_INSTALL_SHOW_MS        = 750;  // the connection shows no earlier
constexpr unsigned DN_INSTALL_DONE_MS        = 500;  // after it showed
constexpr uint32_t DN_INSTALL_WHITE          = 0xFFFFFFFF;
constexpr uint32_t DN_INSTALL_FAIL_FILL      = 0xF0804040;
constexpr uint32_t DN_INSTALL_PATH_FRAME     = 0xFF404040;
constexpr OsWindowRect DN_INSTALL_CORNER     = { 415, 292, 495, 356 };
// The corner picture's bronze rings shimmer once the connection shows.
constexpr uint32_t DN_INSTALL_SHIMMER_LOW    = 0xFF806028;
constexpr uint32_t DN_INSTALL_SHIMMER_HIGH   = 0xFFB08C50;

enum : unsigned {
    DN_INSTALL_NEW        = 0,
    DN_INSTALL_CONNECTING = 1,
    DN_INSTALL_LOCATION   = 2,
    DN_INSTALL_ACCEPTED   = 3,
    DN_INSTALL_PROGRESS   = 4,
    DN_INSTALL_CONNFAIL   = 5,
    DN_INSTALL_INSTFAIL   = 6,
    DN_INSTALL_CLOSED     = 7,
};

class DnInstallSplash : public DnSplash {
public:
    bool Update (unsigned state, const FileCliProgress & progress) override {
        switch (m_page) {
            case DN_INSTALL_NEW:
                ConnectPage(TEXTEMB_CONNECTING_DOTS);
                m_page        = DN_INSTALL_CONNECTING;
                m_pageTime    = DnGetHooks().now();
                m_shownTime   = 0;
                m_connectSeen = false;
                [[fallthrough]];
            case DN_INSTALL_CONNECTING:
                if (state > FILECLI_STATE_DONE) {
                    FailurePage(DnSplashFailureText(state), false);
                    m_page = DN_INSTALL_CONNFAIL;
                } else if (ConnectAnim(state == FILECLI_STATE_SERVER || state == FILECLI_STATE_DONE)) {
                    wchar_t path[OS_MAX_PATH];
                    InstallRegGetPath(OS_MAX_PATH, path);
                    if (path[0]) {
                        ConnectPage(TEXTEMB_DOWNLOADING_DOTS);
                        m_page = DN_INSTALL_ACCEPTED;
                    } else {
                        ShowLocation();
                    }
                }
                break;
            case DN_INSTALL_ACCEPTED:
                if (InstallCheckFolder(OsWindowGetCurrent(), OS_MAX_PATH, DnSplashInstallFolder())) {
                    ConnectPage(TEXTEMB_DOWNLOADING_DOTS);
                    m_page = DN_INSTALL_PROGRESS;
                } else {
                    ShowLocation();
                }
                break;
            case DN_INSTALL_PROGRESS:
                if (state > FILECLI_STATE_DONE) {
                    FailurePage(DnSplashFailureText(state), false);
                    m_page = DN_INSTALL_CONNFAIL;
                    break;
                }
                {
                    DownloadProgressOut out;
                    DownloadTrackGetProgress(state, progress, &out);
                    if (out.change != m_lastChange) {
                        m_lastChange = out.change;
                        SetControlValue(DN_INSTALL_BAR, DownloadTrackGetState().value);
                        OsWindowRepaint(this);
                    }
                }
                break;
            case DN_INSTALL_CLOSED:
                return false;
            default:
                break;
        }
        return DnSplashPump(this, m_page == DN_INSTALL_LOCATION);
    }
    bool ReadyToApply () const override { return m_page == DN_INSTALL_PROGRESS; }
    void ShowInstallFailure () override {
        FailurePage(TEXTEMB_UNABLE_TO_INSTALL, true);
        m_page = DN_INSTALL_INSTFAIL;
    }
    void Button (unsigned id) override {
        switch (id) {
            case DN_INSTALL_CHANGE:
                if (InstallFolderDialog(OS_MAX_PATH, DnSplashInstallFolder()))
                    LocationPage();
                break;
            case DN_INSTALL_OK:
                ConnectPage(TEXTEMB_DOWNLOADING_DOTS);
                m_page = DN_INSTALL_ACCEPTED;
                break;
            case DN_INSTALL_FAIL_OK:
                m_page = DN_INSTALL_CLOSED;
                break;
        }
    }

private:
    // The bar creeps while connecting; true once connected and shown long enough.
    bool ConnectAnim (bool connected) {
        unsigned now     = DnGetHooks().now();
        unsigned elapsed = now - m_pageTime;
        unsigned value;
        if (!connected || elapsed < DN_INSTALL_SHOW_MS) {
            value = DnSplashCreep(elapsed);
        } else {
            if (!m_connectSeen) {
                m_connectSeen = true;
                m_shownTime   = now;
                AddControls({ new DnCtlShimmer(DN_SPLASH_SHIMMER, DN_INSTALL_CORNER, DnImageCorner(),
                                               DN_INSTALL_SHIMMER_LOW, DN_INSTALL_SHIMMER_HIGH) });
            }
            SetControlValue(DN_SPLASH_SHIMMER, (now - m_shownTime) / 2);
            value = DN_BAR_FULL;
        }
        if (value != m_barValue) {
            m_barValue = value;
            SetControlValue(DN_INSTALL_BAR, value);
        }
        return m_connectSeen && now - m_shownTime >= DN_INSTALL_DONE_MS;
    }
    void ConnectPage (unsigned text) {
        ClearControls();
        AddControls({
            DnNewBackground(),
            DnNewHeader(),
            new DnCtlBar(DN_INSTALL_BAR, { 80, 330, 404, 334 }, DN_GREY),
            new DnCtlLabel(0, { 60, 298, 502, 326 }, DN_GREY, DN_FORMAT_LARGEST, ConstTextEmbGetString(text)),
            new DnCtlPicture(DN_INSTALL_CORNER, DnImageCorner()),
        });
        SetControlValue(DN_INSTALL_BAR, m_barValue);
    }
    // The location page waits for the player's choice.
    void ShowLocation () {
        LocationPage();
        m_page = DN_INSTALL_LOCATION;
        DnGetHooks().waiting(this, DN_WAIT_INSTALL_FOLDER, 0);
    }
    void LocationPage () {
        char folder[OS_MAX_PATH * 2];
        StrPrintfA(folder, sizeof(folder), "%S", DnSplashInstallFolder());
        ClearControls();
        AddControls({
            DnNewBackground(),
            DnNewHeader(),
            new DnCtlShade({ 0, 214, 512, 298 }, DnImageShade()),
            new DnCtlFill({ 20, 230, 404, 256 }, DN_BUTTON_FACE),
            new DnCtlFrame({ 20, 230, 404, 256 }, DN_INSTALL_PATH_FRAME),
            new DnCtlPicture({ 22, 234, 38, 252 }, DnImageFolder()),
            new DnCtlLabel(0, { 42, 234, 402, 252 }, DN_BLACK, DN_FORMAT_PLAIN, folder),
            new DnCtlButton(DN_INSTALL_CHANGE, { 417, 230, 496, 254 }, DN_BUTTON_FACE, DN_BLACK, 0,
                            ConstTextEmbGetString(TEXTEMB_CHANGE)),
            new DnCtlButton(DN_INSTALL_OK, { 417, 258, 496, 282 }, DN_BUTTON_FACE, DN_BLACK, ALERT_FLAG_DEFAULT,
                            ConstTextEmbGetString(TEXTEMB_OK)),
            new DnCtlPicture(DN_INSTALL_CORNER, DnImageCorner()),
        });
    }
    void FailurePage (unsigned text, bool corner) {
        ClearControls();
        AddControls({
            DnNewBackground(),
            DnNewHeader(),
            new DnCtlFill({ 28, 154, 484, 298 }, DN_INSTALL_FAIL_FILL),
            new DnCtlFrame({ 28, 154, 484, 298 }, DN_BLACK),
            new DnCtlLabel(0, { 36, 162, 458, 290 }, DN_INSTALL_WHITE, DN_FORMAT_BOLD_WRAP, ConstTextEmbGetString(text)),
            new DnCtlButton(DN_INSTALL_FAIL_OK, { 388, 258, 468, 282 }, DN_BUTTON_FACE, DN_BLACK, ALERT_FLAG_DEFAULT,
                            ConstTextEmbGetString(TEXTEMB_OK)),
        });
        if (corner)
            AddControls({ new DnCtlPicture(DN_INSTALL_CORNER, DnImageCorner()) });
    }

    unsigned m_pageTime    = 0;
    unsigned m_shownTime   = 0;
    bool     m_connectSeen = false;
    unsigned m_barValue    = 0;
    unsigned m_lastChange  = 0;
};

} // namespace

unsigned DnSplashCreep (unsigned ms) {
    uint64_t t = ms;
    if (t * DN_BAR_FULL < 4000)
        return 0;
    uint64_t c     = 4000;
    unsigned value = 0;
    do {
        t -= std::min<uint64_t>(t, c / DN_BAR_FULL);
        c += c / 1024;
        ++value;
    } while (value < DN_BAR_FULL && t * DN_BAR_FULL / c);
    return value;
}

DnSplash * DnNewInstallSplash () {
    return new DnInstallSplash;
}
