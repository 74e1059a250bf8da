#pragma once
// What the screenshot tests share. Disk files are written and closed on the
// I/O thread, after the save has returned: a shot is done once it has bytes
// and opens for writing (the writer's handle shares no writes).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

inline bool UiTestShotWritten (const std::filesystem::path & path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        std::error_code error;
        const bool      open = std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).is_open();
        if (open && std::filesystem::file_size(path, error) > 0 && !error)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
