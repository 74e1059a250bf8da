#pragma once
// Player bodies for tests outside the composite module: a default archive
// of the test's own holding the skeleton model, and composite data with a
// player's lists for one race and profession on it. Undone on destruction.

#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "testing/cpsdatatest.h"
#include "testing/qvtest.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

class CpsTestPlayerBody {
public:
    static constexpr uint32_t SKELETON_FILE = 900;
    // The expanded model of an archive file, which models load.
    static constexpr unsigned MODEL_STREAM = 2;

    // skeletonModel: the path of a model file (MdlTestSequenceFile); more
    // adds the test's own records.
    CpsTestPlayerBody (unsigned race, unsigned profession, const std::wstring & skeletonModel,
                       const std::function<void(CpsTestDataFile &)> & more = {}) {
        m_path = std::filesystem::path(TestDataDir())
                 / ("cpsbody" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".dat");
        // The default archive belongs to the process, set outside any context.
        PropContext * context = PropContextGet();
        PropContextSet(nullptr);
        m_archive = ArchiveOpen(m_path.wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ArchiveSetDefault(m_archive);
        PropContextSet(context);
        std::ifstream              in(std::filesystem::path(skeletonModel), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (HFile file = ArchiveOpenFile(m_archive, SKELETON_FILE, MODEL_STREAM, FILE_OPEN_WRITE, nullptr)) {
            FileWrite(file, bytes.data(), (unsigned) bytes.size());
            HandleClose(file);
        }
        CpsTestDataFile data(race + 1);
        data.AddPlayerAssets(race, profession, SKELETON_FILE);
        if (more)
            more(data);
        const std::vector<uint8_t> file = data.Bytes();
        m_loaded                        = CpsDataParse(file.data(), (unsigned) file.size());
    }
    ~CpsTestPlayerBody () {
        CpsTestDataFile::Unload();
        PropContext * context = PropContextGet();
        PropContextSet(nullptr);
        HandleCloseSafe(m_archive);
        PropContextSet(context);
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    CpsTestPlayerBody (const CpsTestPlayerBody &)             = delete;
    CpsTestPlayerBody & operator= (const CpsTestPlayerBody &) = delete;

    bool Ready () const { return m_archive && m_loaded; }

private:
    std::filesystem::path m_path;
    HArchive              m_archive = nullptr;
    bool                  m_loaded  = false;
};
