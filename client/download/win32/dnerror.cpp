// The error window, the repair window and the message loop the archive
// dialogs wait in.
#include "client/download/win32/dnlocal.h"

#include <windows.h>

#include "base/os/install.h"
#include "base/os/ospatch.h"
#include "base/os/osinstance.h"
#include "base/rtl/program.h"
#include "base/rtl/time.h"
#include "client/const/consttext.h"

namespace {

constexpr unsigned TEXTEMB_REPAIRING = 7;
constexpr uint32_t DN_WHITE          = 0xFFFFFFFF;
constexpr uint32_t DN_ERROR_FILL     = 0xF0804040;
constexpr unsigned DN_ID_REPAIR_BAR  = 1;

void SleepMs (unsigned ms) {
    Sleep(ms);
}

void NotWatched (DnDialog *, unsigned, unsigned) {}

DnArchiveWindow * s_repairWindow;

void SetRepairBar (unsigned done, unsigned total) {
    uint32_t value = total ? (uint32_t) ((uint64_t) done * DN_BAR_FULL / total) : DN_BAR_FULL;
    s_repairWindow->SetControlValue(DN_ID_REPAIR_BAR, value);
    OsWindowRepaint(s_repairWindow);
    OsWindowPump(false);
}

} // namespace

DnHooks & DnGetHooks () {
    static DnHooks s_hooks = { OsPatchStartup, SingleInstanceCheck, InstallCheckAdmin, SleepMs, NotWatched, nullptr,
                               TimeGetOsMs,    nullptr,             OsPatchWriteAndRun, InstallPatchApply };
    return s_hooks;
}

void DnArchiveWindow::Button (unsigned id) {
    if (id == DN_ID_OK)
        m_ok = true;
}

void DnArchiveWindow::DeviceArrival () {
    m_ok = true;
}

bool DnRunUntilOk (DnArchiveWindow * window) {
    while (!window->m_ok) {
        if (!window->IsOpen() || !OsWindowPump(false))
            return false;
        MSG msg;
        if (!window->m_ok && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            Sleep(10);
    }
    return true;
}

void DnErrorShow (const char text[]) {
    DnArchiveWindow window(ProgramGetName(), DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT, false);
    window.AddControls({
        DnNewBackground(),
        DnNewHeader(),
        new DnCtlFill({ 28, 154, 484, 298 }, DN_ERROR_FILL),
        new DnCtlFrame({ 28, 154, 484, 298 }, DN_BLACK),
        new DnCtlLabel(0, { 36, 162, 476, 290 }, DN_WHITE, ALERT_STYLE_WRAP, text),
        new DnCtlButton(DN_ID_OK, { 388, 258, 468, 282 }, DN_BUTTON_FACE, DN_BLACK, ALERT_FLAG_DEFAULT,
                        ConstTextEmbGetString(TEXTEMB_OK)),
    });
    DnGetHooks().waiting(&window, DN_WAIT_ERROR, 0);
    DnRunUntilOk(&window);
}

void DnArchiveRepairProgress (unsigned done, unsigned total) {
    if (done != total) {
        if (!s_repairWindow) {
            s_repairWindow = new DnArchiveWindow(ProgramGetName(), DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT, false);
            s_repairWindow->AddControls({
                DnNewBackground(),
                DnNewHeader(),
                new DnCtlLabel(0, { 80, 298, 404, 326 }, DN_GREY, DN_FORMAT_PLAIN,
                               ConstTextEmbGetString(TEXTEMB_REPAIRING)),
                new DnCtlBar(DN_ID_REPAIR_BAR, { 80, 330, 404, 334 }, DN_GREY),
            });
        }
        SetRepairBar(done, total);
    } else if (s_repairWindow) {
        SetRepairBar(done, total);
        delete s_repairWindow;
        s_repairWindow = nullptr;
    }
}

DnDialog * DnGetRepairWindow () {
    return s_repairWindow;
}
