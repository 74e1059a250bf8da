#pragma once
// Answers the start-up's native alerts from a second thread, as a player
// would.

#include <windows.h>

#include <atomic>
#include <thread>

// Answers the next alert with Yes (Return) or No (closing it); false when
// none came within about a second.
class CUiHwAnswer {
public:
    explicit CUiHwAnswer (bool yes) : m_thread([this, yes] { m_shown = Answer(yes); }) {}
    ~CUiHwAnswer () {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Shown () {
        m_thread.join();
        return m_shown;
    }

private:
    static bool Answer (bool yes) {
        for (unsigned i = 0; i < 200; ++i) {
            if (HWND window = FindWindowA("Kellomar_Dialog_Class", nullptr)) {
                if (yes) {
                    PostMessageA(window, WM_KEYDOWN, VK_RETURN, 1 | 0x1C << 16);
                    PostMessageA(window, WM_KEYUP, VK_RETURN, 1 | 0x1C << 16);
                } else {
                    PostMessageA(window, WM_CLOSE, 0, 0);
                }
                return true;
            }
            Sleep(5);
        }
        return false;
    }

    std::atomic<bool> m_shown{ false };
    std::thread       m_thread;
};
