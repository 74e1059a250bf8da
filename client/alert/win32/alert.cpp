// The alert and the question window.
#include "client/alert/alert.h"
#include "client/alert/win32/alertwin.h"

#include <iterator>

#include "base/services/url.h"
#include "base/os/osstr.h"
#include "client/const/consttext.h"

namespace {

constexpr unsigned ALERT_WIDTH       = 600;
constexpr unsigned ALERT_HEIGHT      = 200;
constexpr unsigned ALERT_URL_CHARS   = 260;
constexpr uint32_t ALERT_PANEL       = 0xFFECE9D8;
constexpr uint32_t ALERT_BLACK       = 0xFF000000;
constexpr uint32_t ALERT_LINK        = 0xFF003399;
constexpr uint32_t ALERT_LINK_HOVER  = 0xFFFF3300;
constexpr unsigned TEXTEMB_YES       = 53;
constexpr unsigned TEXTEMB_NO        = 54;
constexpr unsigned TEXTEMB_OK        = 55;

void *        s_gameWindow;
FAlertOpenUrl s_openUrl = UrlOpenId;

// The product name, widened for the caption.
struct AlertTitle {
    AlertTitle () { StrAnsiToWide(text, ConstTextEmbGetString(TEXTEMB_PRODUCT), (unsigned) std::size(text)); }
    wchar_t text[64];
};

CAlertLink * NewLink (const OsWindowRect & rect, unsigned urlId) {
    char url[ALERT_URL_CHARS];
    UrlBuildNoPage(urlId, ALERT_URL_CHARS, url);
    return new CAlertLink(ALERT_ID_LINK, rect, ALERT_LINK, ALERT_LINK_HOVER, 0, url);
}

void OpenLink (unsigned urlId) {
    if (s_gameWindow)
        OsWindowMinimize(s_gameWindow);
    s_openUrl(urlId);
}

} // namespace

CAlert::CAlert (const char message[], unsigned urlId)
    : CAlertWindow(AlertTitle().text, ALERT_WIDTH, ALERT_HEIGHT, false) {
    m_urlId = urlId;
    AddControls({
        new CAlertPanel(0, { 0, 0, 600, 200 }, ALERT_PANEL),
        new CAlertLabel(0, { 16, 16, 584, 128 }, ALERT_BLACK, ALERT_STYLE_WRAP, message),
        new CAlertButton(ALERT_ID_OK, { 262, 167, 338, 190 }, ALERT_PANEL, ALERT_BLACK, ALERT_FLAG_DEFAULT,
                         ConstTextEmbGetString(TEXTEMB_OK)),
        NewLink({ 16, 128, 584, 144 }, urlId),
    });
}

void CAlert::Command (unsigned id) {
    if (id == ALERT_ID_LINK) {
        OpenLink(m_urlId);
    } else if (id == ALERT_ID_OK) {
        OsWindowClose(this);
        m_done = true;
    }
}

CAlertChoice::CAlertChoice (const char message[], const char secondMessage[], unsigned urlId)
    : CAlertWindow(AlertTitle().text, ALERT_WIDTH, ALERT_HEIGHT, false) {
    m_urlId = urlId;
    AddControls({
        new CAlertPanel(0, { 0, 0, 600, 200 }, ALERT_PANEL),
        new CAlertLabel(0, { 16, 16, 584, 96 }, ALERT_BLACK, ALERT_STYLE_WRAP, message),
        new CAlertLabel(0, { 16, 128, 584, 144 }, ALERT_BLACK, ALERT_STYLE_WRAP, secondMessage),
        new CAlertButton(ALERT_ID_OK, { 220, 167, 296, 190 }, ALERT_PANEL, ALERT_BLACK, ALERT_FLAG_DEFAULT,
                         ConstTextEmbGetString(TEXTEMB_YES)),
        // Flag 0x002 marks No as the cancelling choice; nothing reads it.
        new CAlertButton(ALERT_ID_NO, { 304, 167, 380, 190 }, ALERT_PANEL, ALERT_BLACK, 0x002,
                         ConstTextEmbGetString(TEXTEMB_NO)),
        NewLink({ 16, 96, 584, 128 }, urlId),
    });
}

void CAlertChoice::Command (unsigned id) {
    if (id == ALERT_ID_LINK) {
        OpenLink(m_urlId);
    } else if (id == ALERT_ID_OK || id == ALERT_ID_NO) {
        m_yes = id == ALERT_ID_OK;
        OsWindowClose(this);
        m_done = true;
    }
}

void AlertRun (CAlertWindow * window) {
    while (!window->m_done && OsWindowPump(true)) {
    }
}

void AlertShow (const char message[], unsigned urlId) {
    CAlert alert(message, urlId);
    AlertRun(&alert);
}

bool AlertAsk (const char message[], const char secondMessage[], unsigned urlId) {
    CAlertChoice choice(message, secondMessage, urlId);
    AlertRun(&choice);
    return choice.m_done && choice.m_yes;
}

void AlertSetGameWindow (void * window) {
    s_gameWindow = window;
}

FAlertOpenUrl AlertSetUrlOpener (FAlertOpenUrl opener) {
    FAlertOpenUrl previous = s_openUrl;
    s_openUrl              = opener ? opener : UrlOpenId;
    return previous;
}
