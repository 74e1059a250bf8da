#pragma once
// What the tests of UI modules that talk to the network client share: the
// text fixture with the stand-ins' answers and records (GameStateAccount)
// reset, and a fresh default archive for modules that keep files in it.

#include "client/ui/tests/uitexttest.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "testing/gamestatetest.h"

#include <filesystem>

class UiAccountFixture : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        GameStateAccount() = GameStateAccountState();
    }
};

// name: a file in the test's data folder, made afresh.
inline HArchive UiTestOpenDefaultArchive (const char name[]) {
    const std::filesystem::path path = std::filesystem::path(TestDataDir()) / name;
    std::error_code             ignored;
    std::filesystem::remove(path, ignored);
    HArchive archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    if (archive)
        ArchiveSetDefault(archive);
    return archive;
}
