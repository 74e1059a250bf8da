#pragma once
// Answers the start-up's native alerts from a second thread, as a player
// would.

#include "testing/win32/qvtestwindow.h"

#include <atomic>
#include <thread>

// Answers the next alert with Yes (Return) or No (closing it). The alert is
// modal: once the call that would show it has returned, none is coming.
class CUiHwAnswer {
public:
    explicit CUiHwAnswer (bool yes) : m_thread([this, yes] { m_shown = Answer(yes); }) {}
    ~CUiHwAnswer () {
        m_callReturned = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Whether an alert came; called after the call that would show it.
    bool Shown () {
        m_callReturned = true;
        m_thread.join();
        return m_shown;
    }

private:
    bool Answer (bool yes) {
        for (;;) {
            // Read first: an alert found after the return came before it.
            const bool returned = m_callReturned;
            if (HWND window = TestFindOwnDialog()) {
                if (yes) {
                    PostMessageA(window, WM_KEYDOWN, VK_RETURN, 1 | 0x1C << 16);
                    PostMessageA(window, WM_KEYUP, VK_RETURN, 1 | 0x1C << 16);
                } else {
                    PostMessageA(window, WM_CLOSE, 0, 0);
                }
                return true;
            }
            if (returned)
                return false;
            Sleep(5);
        }
    }

    std::atomic<bool> m_shown{ false };
    std::atomic<bool> m_callReturned{ false };
    std::thread       m_thread;
};
