// The input queue and the translation of window messages into OsMsg records.
//
// The game window's procedure queues every message; the event loop reads the
// queue once per frame, after pumping the thread's messages, and the graphics
// device compacts it once per presented frame. A record that nobody reads
// leaves the queue two compactions after it was queued, so a reader that
// stops (a minimised game, a modal loop) cannot make it grow without bound,
// and a close request that nobody reads still closes the window.

#include "base/os/osinput.h"
#include "base/os/oswindow.h"
#include "base/os/win32/osinputlocal.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <algorithm>

#ifdef __i386__
STATIC_ASSERT(sizeof(OsQueuedMsg) == 20);
STATIC_ASSERT(sizeof(OsMsg) == 24);
#endif

namespace {

constexpr unsigned INPUT_QUEUE_GROWTH = 4096;

class CInputQueue {
public:
    CInputQueue () : m_data(INPUT_QUEUE_GROWTH) {}

    void Append (unsigned size, const void * record, bool isClose) {
        ASSERT(size);
        ASSERT(!m_size || (size == m_size));
        m_size        = size;
        unsigned used = m_data.Count();
        m_data.SetCount(used + size);
        memcpy(m_data.Ptr() + used, record, size);
        if (isClose)
            m_closeMark = (int) used;
    }

    bool Read (unsigned size, void * out) {
        ASSERT(!m_size || (size == m_size));
        if (m_data.Count() - m_read < size)
            return false;
        memcpy(out, m_data.Ptr() + m_read, size);
        m_read += size;
        if (m_read == m_data.Count()) {
            m_data.SetCount(0);
            m_read       = 0;
            m_discard[0] = 0;
            m_discard[1] = 0;
            m_closeMark  = -1;
        }
        return true;
    }

    // True when a pending close request was cut away: the caller destroys
    // the window.
    bool Compact () {
        m_toggle ^= 1;
        unsigned cut        = std::max(m_discard[m_toggle], m_read);
        m_discard[m_toggle] = m_data.Count();
        if (!cut)
            return false;
        unsigned count = m_data.Count();
        cut            = std::min(cut, count);
        memmove(m_data.Ptr(), m_data.Ptr() + cut, count - cut);
        m_data.SetCount(count - cut);

        bool destroy = false;
        if (m_closeMark >= 0) {
            if ((unsigned) m_closeMark > cut) {
                m_closeMark -= (int) cut;
            } else {
                m_closeMark = -1;
                destroy     = true;
            }
        }
        m_read       = m_read > cut ? m_read - cut : 0;
        m_discard[0] = m_discard[0] > cut ? m_discard[0] - cut : 0;
        m_discard[1] = m_discard[1] > cut ? m_discard[1] - cut : 0;
        return destroy;
    }

private:
    TArray<uint8_t> m_data;
    unsigned        m_size       = 0;
    int             m_closeMark  = -1;
    unsigned        m_read       = 0;
    unsigned        m_discard[2] = {};
    unsigned        m_toggle     = 0;
};

CInputQueue         s_queue;
const InputMethod * s_method;
unsigned            s_heldButtons;
HWND                s_pressWindow;
bool                s_tracking;

int LowWord (intptr_t value) {
    return (int16_t) (uint16_t) value;
}

int HighWord (intptr_t value) {
    return (int16_t) (uint16_t) ((uintptr_t) value >> 16);
}

unsigned RepeatBit (intptr_t lParam) {
    return (unsigned) ((uintptr_t) lParam >> 16) & OS_MSG_REPEAT;
}

bool TranslateChar (unsigned type, const OsQueuedMsg & queued, OsMsg * osMsg) {
    if (queued.wParam < 32 || queued.wParam == 127)
        return false;
    osMsg->type  = type;
    osMsg->value = (unsigned) (queued.wParam & 0xFFFF);
    osMsg->flags = RepeatBit(queued.lParam);
    return true;
}

bool TranslateKey (unsigned type, const OsQueuedMsg & queued, OsMsg * osMsg) {
    unsigned key = InputKeyFromMessage(queued.wParam, queued.lParam);
    switch (queued.message) {
        case WM_SYSKEYDOWN:
            // Alt+Enter and Alt+F4 belong to the window procedure and the system.
            if (key == KEY_ENTER || key == KEY_F4)
                return false;
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            break;
        default:
            ASSERT_SWITCH(input.message);
    }
    if (queued.wParam == VK_PROCESSKEY)
        return false;
    osMsg->type  = type;
    osMsg->value = key;
    osMsg->flags = RepeatBit(queued.lParam);
    return true;
}

bool TranslateButton (const OsQueuedMsg & queued, unsigned button, unsigned type, unsigned flags, OsMsg * osMsg) {
    HWND window = (HWND) queued.window;
    if (type == OS_MSG_BUTTON_DOWN) {
        if (!s_heldButtons)
            SetCapture(window);
        s_heldButtons |= 1u << button;
        s_pressWindow = window;
    } else {
        s_heldButtons &= ~(1u << button);
        if (!s_heldButtons)
            ReleaseCapture();
    }
    osMsg->type  = type;
    osMsg->x     = LowWord(queued.lParam);
    osMsg->y     = HighWord(queued.lParam);
    osMsg->value = button;
    osMsg->flags = flags;
    return true;
}

bool TranslateMouseMove (const OsQueuedMsg & queued, OsMsg * osMsg) {
    HWND window = (HWND) queued.window;
    if (!s_tracking) {
        TRACKMOUSEEVENT track = { sizeof(track), TME_LEAVE, window, 0 };
        s_tracking            = TrackMouseEvent(&track) != FALSE;
    }
    if (InputIsRelative())
        return InputRelativeMove(window, LowWord(queued.lParam), HighWord(queued.lParam), osMsg);
    osMsg->type = OS_MSG_MOUSE_MOVE;
    osMsg->x    = LowWord(queued.lParam);
    osMsg->y    = HighWord(queued.lParam);
    return true;
}

bool TranslatePayload (unsigned type, const OsQueuedMsg & queued, OsMsg * osMsg) {
    osMsg->type    = type;
    osMsg->payload = queued.payload;
    return true;
}

bool TranslateClosing (unsigned type, OsMsg * osMsg) {
    osMsg->type  = type;
    osMsg->value = 0;
    osMsg->flags = 0;
    return true;
}

} // namespace

HWND InputPressWindow () {
    return s_pressWindow;
}

const InputMethod * InputGetMethod () {
    return s_method;
}

void InputSetMethod (const InputMethod * method) {
    s_method = method;
}

int InputPostMessage (void * window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    OsQueuedMsg record = { window, message, wParam, lParam, nullptr };
    int consumed       = (s_method && s_method->filter) ? s_method->filter(&record) : 0;
    s_queue.Append(sizeof(record), &record, message == WM_CLOSE);
    return consumed;
}

bool InputQueuePush (const OsQueuedMsg & record) {
    s_queue.Append(sizeof(record), &record, false);
    return true;
}

void InputQueueCompact (void * window) {
    if (s_queue.Compact())
        DestroyWindow((HWND) window);
}

bool InputPumpMessage (bool * quit) {
    MSG  msg;
    bool waiting = (s_method && s_method->peek) ? s_method->peek(&msg) : PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
    if (!waiting)
        return false;
    bool swallowed = false;
    BOOL got       = (s_method && s_method->get) ? s_method->get(&msg, &swallowed) : GetMessageA(&msg, nullptr, 0, 0);
    if (!got)
        *quit = true;
    if (swallowed)
        return true;
    unsigned precision = FpuGetPrecision();
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    FpuSetPrecision(precision);
    return true;
}

bool InputGetNext (OsMsg * osMsg) {
    ASSERT(osMsg);
    OsQueuedMsg queued;
    while (s_queue.Read(sizeof(queued), &queued)) {
        if (InputTranslate(queued, osMsg))
            return true;
    }
    return false;
}

bool InputTranslate (const OsQueuedMsg & queued, OsMsg * osMsg) {
    HWND window = (HWND) queued.window;
    switch (queued.message) {
        case WM_MOVE:
            osMsg->type = OS_MSG_WINDOW_MOVE;
            osMsg->x    = LowWord(queued.lParam);
            osMsg->y    = HighWord(queued.lParam);
            return true;
        case WM_SIZE:
            osMsg->type = OS_MSG_WINDOW_SIZE;
            osMsg->x    = LowWord(queued.lParam);
            osMsg->y    = HighWord(queued.lParam);
            return true;
        case WM_ACTIVATE:
            osMsg->type  = OS_MSG_WINDOW_ACTIVATE;
            osMsg->value = (queued.wParam & 0xFFFF) != 0;
            return true;
        case WM_SETFOCUS:
            if (s_method && s_method->focusGained)
                s_method->focusGained(window);
            osMsg->type = OS_MSG_FOCUS_GAINED;
            return true;
        case WM_KILLFOCUS:
            if (s_method && s_method->focusLost)
                s_method->focusLost(window);
            osMsg->type = OS_MSG_FOCUS_LOST;
            return true;
        case WM_CLOSE:
            DestroyWindow(window);
            return false;
        case WM_ACTIVATEAPP:
            osMsg->type  = OS_MSG_APP_ACTIVATE;
            osMsg->value = (unsigned) queued.wParam;
            return true;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return TranslateKey(OS_MSG_KEY_DOWN, queued, osMsg);
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return TranslateKey(OS_MSG_KEY_UP, queued, osMsg);
        case WM_CHAR:
            return TranslateChar(OS_MSG_CHAR, queued, osMsg);
        case WM_TIMER:
            osMsg->type = OS_MSG_TIMER;
            return true;
        case WM_MOUSEMOVE:
            return TranslateMouseMove(queued, osMsg);
        case WM_LBUTTONDOWN:   return TranslateButton(queued, 0, OS_MSG_BUTTON_DOWN, 0, osMsg);
        case WM_LBUTTONDBLCLK: return TranslateButton(queued, 0, OS_MSG_BUTTON_DOWN, 1, osMsg);
        case WM_LBUTTONUP:     return TranslateButton(queued, 0, OS_MSG_BUTTON_UP, 0, osMsg);
        case WM_RBUTTONDOWN:   return TranslateButton(queued, 2, OS_MSG_BUTTON_DOWN, 0, osMsg);
        case WM_RBUTTONDBLCLK: return TranslateButton(queued, 2, OS_MSG_BUTTON_DOWN, 1, osMsg);
        case WM_RBUTTONUP:     return TranslateButton(queued, 2, OS_MSG_BUTTON_UP, 0, osMsg);
        case WM_MBUTTONDOWN:   return TranslateButton(queued, 1, OS_MSG_BUTTON_DOWN, 0, osMsg);
        case WM_MBUTTONDBLCLK: return TranslateButton(queued, 1, OS_MSG_BUTTON_DOWN, 1, osMsg);
        case WM_MBUTTONUP:     return TranslateButton(queued, 1, OS_MSG_BUTTON_UP, 0, osMsg);
        case WM_XBUTTONDOWN:
        case WM_XBUTTONDBLCLK:
        case WM_XBUTTONUP: {
            unsigned button = ((queued.wParam >> 16) & 0xFFFF) == XBUTTON1 ? 3 : 4;
            unsigned type   = queued.message == WM_XBUTTONUP ? OS_MSG_BUTTON_UP : OS_MSG_BUTTON_DOWN;
            return TranslateButton(queued, button, type, queued.message == WM_XBUTTONDBLCLK, osMsg);
        }
        case WM_MOUSEWHEEL: {
            POINT point = { LowWord(queued.lParam), HighWord(queued.lParam) };
            if (!ScreenToClient(window, &point))
                return false;
            osMsg->type  = OS_MSG_WHEEL;
            osMsg->x     = point.x;
            osMsg->y     = point.y;
            osMsg->value = (unsigned) HighWord((intptr_t) queued.wParam);
            return true;
        }
        case WM_CAPTURECHANGED:
            if (!s_heldButtons)
                return false;
            s_heldButtons = 0;
            osMsg->type   = OS_MSG_CAPTURE_LOST;
            return true;
        case WM_DEVICECHANGE:
            if (queued.wParam != 0x8000 && queued.wParam != 0x8004)
                return false;
            osMsg->type  = OS_MSG_DEVICE_CHANGE;
            osMsg->value = queued.wParam == 0x8000;
            return true;
        case WM_MOUSELEAVE:
            *osMsg      = {};
            osMsg->type = OS_MSG_MOUSE_LEAVE;
            s_tracking  = false;
            return true;
        case WM_INPUTLANGCHANGE:
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_SETCONTEXT:
        case WM_IME_NOTIFY:
        case INPUT_MSG_IME_READING:
            return s_method && s_method->translate && s_method->translate(queued, osMsg);
        case INPUT_MSG_DEVICE_ERROR:
            osMsg->type = OS_MSG_DEVICE_ERROR;
            return true;
        case INPUT_MSG_DEVICE_RESET:
            osMsg->type = OS_MSG_DEVICE_RESET;
            return true;
        case INPUT_MSG_IME_CHAR:
            return TranslateChar(OS_MSG_IME_CHAR, queued, osMsg);
        case INPUT_MSG_OS_MSG:
            *osMsg = *(const OsMsg *) queued.payload;
            MemFree(queued.payload);
            return true;
        case INPUT_MSG_TSF_COMPOSITION:      return TranslatePayload(OS_MSG_IME_COMPOSITION, queued, osMsg);
        case INPUT_MSG_TSF_CANDIDATE_OPEN:   return TranslatePayload(OS_MSG_IME_CANDIDATE_OPEN, queued, osMsg);
        case INPUT_MSG_TSF_CANDIDATE_CHANGE: return TranslatePayload(OS_MSG_IME_CANDIDATE_CHANGE, queued, osMsg);
        case INPUT_MSG_TSF_CANDIDATE_CLOSE:  return TranslateClosing(OS_MSG_IME_CANDIDATE_CLOSE, osMsg);
        case INPUT_MSG_TSF_READING:          return TranslatePayload(OS_MSG_IME_READING, queued, osMsg);
        case INPUT_MSG_TSF_READING_CLOSE:    return TranslateClosing(OS_MSG_IME_READING_CLOSE, osMsg);
        default:
            return false;
    }
}
