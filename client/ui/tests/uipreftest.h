#pragma once
// A fixture (the game-state harness unless told) with the preferences kept
// in a fresh default archive of the suite's own, for tests of what the
// preferences steer. Each test starts from the defaults: the preferences are
// the process's, and a test that ran before may have changed them.

#include "client/pref/pref.h"
#include "client/pref/pref_local.h"
#include "testing/gamestatetest.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

// The preferences anew from their defaults (and the archive's, unless the
// local ones are reset): PrefInit alone runs once a process.
inline void UiPrefTestReset () {
    memset(&PrefStateGet(), 0, sizeof(PrefState));
    PrefInit();
}

template <const char * ARCHIVE_NAME, class Base = GameStateTest>
class UiPrefTest : public Base {
protected:
    // A file of each process's own: a child check's process runs the suite's
    // set-up while its parent holds the parent's archive open.
    static void SetUpTestSuite () {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        s_path    = std::filesystem::path(TestDataDir()) / (std::string(ARCHIVE_NAME) + std::to_string(stamp) + ".dat");
        s_archive = ArchiveOpen(s_path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(s_archive);
        ArchiveSetDefault(s_archive);
    }
    void SetUp () override {
        UiPrefTestReset();
        Base::SetUp();
    }
    static void TearDownTestSuite () {
        HandleClose(s_archive);
        s_archive = nullptr;
        std::error_code ignored;
        std::filesystem::remove(s_path, ignored);
    }
    static inline HArchive              s_archive = nullptr;
    static inline std::filesystem::path s_path;
};
