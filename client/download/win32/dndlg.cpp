// The download dialog base: input and control data.
#include "client/download/win32/dndlg.h"

#include <algorithm>

#include <windows.h>

#include "base/os/osinput.h"
#include "base/rtl/error.h"

DnDialog::DnDialog (const wchar_t title[], unsigned width, unsigned height, bool closable)
    : CAlertWindow(title, width, height, closable), m_handle(OsWindowGetCurrent()) {}

bool DnDialog::IsOpen () const {
    return m_handle && IsWindow((HWND) m_handle);
}

void DnDialog::Input (const OsMsg & osMsg) {
    switch (osMsg.type) {
        case OS_MSG_DEVICE_CHANGE:
            if (osMsg.value == 1)
                DeviceArrival();
            break;
        case OS_MSG_KEY_DOWN:
        case OS_MSG_KEY_UP:
        case OS_MSG_BUTTON_DOWN:
        case OS_MSG_BUTTON_UP:
        case OS_MSG_MOUSE_MOVE:
        case OS_MSG_TIMER:
            HandleInput(osMsg);
            break;
        default:
            return;
    }
    Invalidate();
}

void DnDialog::SetControlData (unsigned id, const void * data, unsigned bytes) {
    CAlertControl * control = FindId(id);
    ASSERT(control);
    control->SetData(data, bytes);
    Invalidate();
}

void DnDialog::SetControlText (unsigned id, const char text[]) {
    CAlertControl * control = FindId(id);
    ASSERT(control);
    control->SetText(text);
    Invalidate();
}

OsWindowRect DnLayoutCenter (const OsWindowRect & rect, unsigned imageWidth, unsigned imageHeight,
                             unsigned windowWidth, unsigned windowHeight) {
    auto place = [](int low, int high, int size, int limit, int * start, int * end) {
        *start = low + (high - low - size) / 2;
        *start = std::min(*start, limit - size);
        *start = std::max(*start, 0);
        *end   = std::min(*start + size, limit);
    };
    OsWindowRect result;
    place(rect.left, rect.right, (int) imageWidth, (int) windowWidth, &result.left, &result.right);
    place(rect.top, rect.bottom, (int) imageHeight, (int) windowHeight, &result.top, &result.bottom);
    return result;
}
