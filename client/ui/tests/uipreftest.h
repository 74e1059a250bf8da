#pragma once
// The game-state harness with the preferences kept in a fresh default
// archive of the suite's own, for tests of what the preferences steer.

#include "client/pref/pref.h"
#include "testing/gamestatetest.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"

#include <filesystem>

template <const char * ARCHIVE_NAME>
class UiPrefTest : public GameStateTest {
protected:
    static void SetUpTestSuite () {
        std::filesystem::path path = std::filesystem::path(TestDataDir()) / ARCHIVE_NAME;
        std::error_code       ignored;
        std::filesystem::remove(path, ignored);
        s_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(s_archive);
        ArchiveSetDefault(s_archive);
        PrefInit();
    }
    static void TearDownTestSuite () {
        HandleClose(s_archive);
        s_archive = nullptr;
    }
    static inline HArchive s_archive = nullptr;
};
