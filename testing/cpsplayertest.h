#pragma once
// Player bodies for tests outside the composite module: a default archive
// of the test's own (TestArchive) holding the skeleton model, and composite
// data with a player's lists for one race and profession on it. Undone on
// destruction.

#include "testing/archivetest.h"
#include "testing/cpsdatatest.h"
#include "testing/qvtest.h"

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
        std::ifstream              in(std::filesystem::path(skeletonModel), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        m_archive.Write(SKELETON_FILE, MODEL_STREAM, bytes);
        CpsTestDataFile data(race + 1);
        data.AddPlayerAssets(race, profession, SKELETON_FILE);
        if (more)
            more(data);
        const std::vector<uint8_t> file = data.Bytes();
        m_loaded                        = CpsDataParse(file.data(), (unsigned) file.size());
    }
    ~CpsTestPlayerBody () {
        CpsTestDataFile::Unload();
    }
    CpsTestPlayerBody (const CpsTestPlayerBody &)             = delete;
    CpsTestPlayerBody & operator= (const CpsTestPlayerBody &) = delete;

    bool Ready () const { return m_archive.IsOpen() && m_loaded; }

private:
    TestArchive m_archive;
    bool        m_loaded = false;
};
