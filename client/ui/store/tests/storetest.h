#pragma once
// The store's control fixture: the game's text ids, the game-state harness's
// account data, and a fresh default archive of the suite's own, in which the
// backdrop models and art files the store asks for are missing (placeholders).
// The test body runs with the context's properties, as a delivered event does.

#include "client/ui/tests/uitexttest.h"
#include "testing/gamestatetest.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"

#include <chrono>
#include <filesystem>
#include <string>

class StoreFixture : public UiTextFixture {
protected:
    // A file of each process's own: a child check's process runs the suite's
    // set-up while its parent holds the parent's archive open.
    static void SetUpTestSuite () {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        s_path    = std::filesystem::path(TestDataDir()) / ("store" + std::to_string(stamp) + ".dat");
        s_archive = ArchiveOpen(s_path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(s_archive);
        ArchiveSetDefault(s_archive);
    }
    static void TearDownTestSuite () {
        HandleClose(s_archive);
        s_archive = nullptr;
        std::error_code ignored;
        std::filesystem::remove(s_path, ignored);
    }
    void SetUp () override {
        UiTextFixture::SetUp();
        GameStateAccount() = GameStateAccountState();
        PropContextSet(m_context->prop);
    }
    void Step (unsigned ms = 16) {
        UiTextFixture::Step(ms);
        PropContextSet(m_context->prop);
    }
    void Run (unsigned totalMs, unsigned ms = 10) {
        for (unsigned done = 0; done < totalMs; done += ms)
            Step(ms);
    }

    static inline HArchive              s_archive = nullptr;
    static inline std::filesystem::path s_path;
};
