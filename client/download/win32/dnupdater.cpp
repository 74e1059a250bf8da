// The updater chooser: run (or patch), reinstall or uninstall the copy that
// is installed, shown by the install check on the main thread.
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"
#include "client/download/win32/dnsplash.h"

#include "base/os/ospath.h"
#include "base/rtl/program.h"
#include "base/rtl/str.h"
#include "client/const/consttext.h"

namespace {

constexpr unsigned TEXTEMB_INSTALLED_AT = 0;
constexpr unsigned TEXTEMB_WHAT_TO_DO   = 1;
constexpr unsigned TEXTEMB_CAFE_SETUP   = 2;
constexpr unsigned TEXTEMB_RUN          = 3;
constexpr unsigned TEXTEMB_REINSTALL    = 4;
constexpr unsigned TEXTEMB_UNINSTALL    = 5;
constexpr unsigned TEXTEMB_PATCH        = 6;
constexpr uint32_t DN_UPDATER_RED       = 0xFFCF0000;
constexpr uint32_t DN_UPDATER_HIGHLIGHT = 0xFFE0E0E0;
constexpr uint32_t DN_UPDATER_PATH_FILL = 0xFF949088;
constexpr uint32_t DN_UPDATER_FRAME     = 0xFF404040;

enum : unsigned {
    DN_UPDATER_OPTION_RUN       = 1,
    DN_UPDATER_OPTION_REINSTALL = 2,
    DN_UPDATER_OPTION_UNINSTALL = 3,
};

class DnUpdaterWindow : public DnDialog {
public:
    DnUpdaterWindow (const wchar_t installedPath[], bool withoutRun, bool cafe)
        : DnDialog(ProgramGetName(), DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT, true) {
        char path[OS_MAX_PATH * 2];
        StrPrintfA(path, sizeof(path), "%S", installedPath);
        AddControls({
            DnNewBackground(),
            DnNewHeader(),
            new DnCtlLabel(0, { 61, 180, 464, 204 }, DN_GREY, DN_FORMAT_BOLD, ConstTextEmbGetString(TEXTEMB_INSTALLED_AT)),
            new DnCtlFill({ 57, 204, 468, 228 }, DN_UPDATER_PATH_FILL),
            new DnCtlFrame({ 57, 204, 468, 228 }, DN_UPDATER_FRAME),
            new DnCtlPicture({ 61, 208, 77, 224 }, DnImageFolder()),
            new DnCtlLabel(0, { 81, 208, 464, 226 }, DN_BLACK, DN_FORMAT_PLAIN, path),
        });
        if (withoutRun) {
            AddControls({ new DnCtlLabel(0, { 61, 264, 464, 288 }, DN_GREY, DN_FORMAT_BOLD,
                                         ConstTextEmbGetString(TEXTEMB_WHAT_TO_DO)) });
        } else {
            AddControls({
                new DnCtlLabel(0, { 61, 240, 464, 264 }, cafe ? DN_UPDATER_RED : DN_GREY, DN_FORMAT_BOLD,
                               ConstTextEmbGetString(cafe ? TEXTEMB_CAFE_SETUP : TEXTEMB_WHAT_TO_DO)),
                Option(DN_UPDATER_OPTION_RUN, 264, cafe ? TEXTEMB_PATCH : TEXTEMB_RUN),
            });
        }
        AddControls({
            Option(DN_UPDATER_OPTION_REINSTALL, 288, TEXTEMB_REINSTALL),
            Option(DN_UPDATER_OPTION_UNINSTALL, 312, TEXTEMB_UNINSTALL),
        });
    }
    void Button (unsigned id) override {
        if (id >= DN_UPDATER_OPTION_RUN && id <= DN_UPDATER_OPTION_UNINSTALL)
            m_result = id - DN_UPDATER_OPTION_RUN;
    }
    unsigned m_result = DOWNLOAD_UPDATER_CLOSED;

private:
    static DnCtl * Option (unsigned id, int top, unsigned text) {
        return new DnCtlOption(id, { 61, top, 464, top + 24 }, DN_GREY, DN_UPDATER_HIGHLIGHT, DN_FORMAT_BOLD,
                               ConstTextEmbGetString(text));
    }
};

} // namespace

unsigned DownloadRunUpdater (const wchar_t installedPath[], bool withoutRun, bool cafe) {
    DnUpdaterWindow window(installedPath, withoutRun, cafe);
    DnGetHooks().waiting(&window, DN_WAIT_UPDATER, 0);
    while (window.m_result == DOWNLOAD_UPDATER_CLOSED && DnSplashPump(&window, true)) {
    }
    return window.m_result;
}
