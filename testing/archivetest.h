#pragma once
// A default archive of the test's own, new for every process (an asserting
// child runs the test again beside its parent); closed and removed after.

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/prop.h"
#include "testing/qvtest.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

class TestArchive {
public:
    TestArchive () {
        m_path = std::filesystem::path(TestDataDir())
                 / ("archive" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".dat");
        // The default archive belongs to the process, set outside any context.
        PropContext * context = PropContextGet();
        PropContextSet(nullptr);
        m_archive = ArchiveOpen(m_path.wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        EXPECT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
        PropContextSet(context);
    }
    ~TestArchive () {
        PropContext * context = PropContextGet();
        PropContextSet(nullptr);
        HandleCloseSafe(m_archive);
        PropContextSet(context);
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    TestArchive (const TestArchive &)             = delete;
    TestArchive & operator= (const TestArchive &) = delete;

    bool IsOpen () const { return m_archive != nullptr; }
    void Write (uint32_t fileId, unsigned stream, const std::vector<uint8_t> & bytes) {
        HFile file = ArchiveOpenFile(m_archive, fileId, stream, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, bytes.data(), (unsigned) bytes.size());
        HandleClose(file);
    }

private:
    std::filesystem::path m_path;
    HArchive              m_archive = nullptr;
};
