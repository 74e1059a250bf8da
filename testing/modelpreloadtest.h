#pragma once
// A default archive of the test's own in which the chosen model files have
// an expanded stream, with every preload read held pending: ModelPreload
// then keeps an entry for exactly the asked files among them.

#include "testing/qvtest.h"
#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "engine/model/mdlload.h"
#include "engine/model/mdlpreload.h"

#include <filesystem>
#include <string>

class ModelPreloadProbe {
public:
    ModelPreloadProbe () {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const auto        dir  = std::filesystem::path(TestDataDir()) / ("preload_" + test);
        std::error_code   ignored;
        std::filesystem::remove_all(dir, ignored);
        std::filesystem::create_directories(dir);
        m_archive = ArchiveOpen((dir / "archive.dat").wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        EXPECT_TRUE(m_archive);
        // The default archive is the process's: set from the default context.
        PropContext * context = PropContextGet();
        PropContextSet(nullptr);
        ArchiveSetDefault(m_archive);
        PropContextSet(context);
        ModelPreloadSetReadyCheck([](HFile) { return false; });
    }
    ~ModelPreloadProbe () {
        ModelPreloadShutdown();
        ModelPreloadSetReadyCheck(nullptr);
        PropContext * context = PropContextGet();
        PropContextSet(nullptr);
        HandleClose(m_archive);
        PropContextSet(context);
    }
    ModelPreloadProbe (const ModelPreloadProbe &) = delete;
    ModelPreloadProbe & operator= (const ModelPreloadProbe &) = delete;

    // Gives the file id an expanded stream (its content is never read).
    void Add (uint32_t fileId) {
        HFile file = ArchiveOpenFile(nullptr, fileId, MODEL_STREAM_EXPANDED, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        const uint32_t word = 0;
        FileWrite(file, &word, 4);
        HandleClose(file);
    }

private:
    HArchive m_archive = nullptr;
};
