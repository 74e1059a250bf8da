#pragma once
// An archive of the world map windows' pictures, written from the content
// tool's picture texts, made the default archive for a test suite. It opens
// before the suite's tests start their state: opening it starts the
// thread's state afresh.

#include "client/ui/game/map/tests/gmmaptest.h"
#include "client/ui/tests/uiarttest.h"
#include "testing/world/worldpicture.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

inline std::vector<uint8_t> GmMapTestPicture (const std::string & text) {
    std::vector<uint8_t> file;
    std::string          error;
    EXPECT_TRUE(WorldPictureWrite(text, &file, &error)) << error;
    return file;
}

inline std::string GmMapTestPictureText (const char format[], unsigned width, unsigned height, unsigned seed) {
    return "picture format=" + std::string(format) + " size=" + std::to_string(width) + "," + std::to_string(height) +
           " seed=" + std::to_string(seed) + "\n";
}

// Null when a file could not be written.
inline HArchive GmMapTestOpenArchive (const char name[], const std::vector<std::pair<uint32_t, std::string>> & files) {
    const std::filesystem::path path =
        std::filesystem::path(TestDataDir()) /
        (name + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".dat");
    HArchive archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    if (!archive)
        return nullptr;
    for (const auto & [fileId, text] : files) {
        const std::vector<uint8_t> bytes = GmMapTestPicture(text);
        if (bytes.empty() || !UiTestWriteArchiveFile(archive, fileId, bytes.data(), (unsigned) bytes.size())) {
            HandleClose(archive);
            return nullptr;
        }
    }
    PropContextSet(nullptr);
    ArchiveSetDefault(archive);
    return archive;
}

// A suite over the archive that OPEN makes.
template <HArchive (*OPEN) ()>
class GmMapArchiveTest : public GmMapTest {
protected:
    static void SetUpTestSuite () { s_archive = OPEN(); }
    static void TearDownTestSuite () {
        HandleCloseSafe(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        GmMapTest::SetUp();
        ASSERT_TRUE(s_archive);
    }

    static inline HArchive s_archive = nullptr;
};
