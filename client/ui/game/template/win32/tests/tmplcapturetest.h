#pragma once
// The template windows drawn by the real Direct3D 9 back end from a
// synthetic sheet whose cells show their index (folder, up, template), over
// a store of skill templates in the test's own folder: Builds\x10,
// Builds\x2 and Builds\Deep\inner. With QV_CAPTURE_DUMP set a capture is
// also written there as a PPM picture. The frame system starts once a
// process: one test a file.

#include "base/os/install.h"
#include "client/account/acctcli.h"
#include "client/char/chcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "testing/qvtest.h"

#include <filesystem>
#include <fstream>

constexpr uint32_t TMPLCAP_ICONS = 283991;  // folder, up, template

inline HArchive TmplCapOpenArt () {
    return UiTestOpenArtArchive("tmplcap", { { TMPLCAP_ICONS, { 64, 16 }, { 16, 16 } } });
}

class TmplCapture : public GmCaptureFixture<TmplCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<TmplCapOpenArt>::SetUp();
        s_uicapSize = { 320, 400 };
        m_data      = std::filesystem::path(TestDataDir()) / "tmplcap";
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
        // A skill template of profession 1 with no skills, as the account
        // client writes it.
        for (const char * name : { "Builds/x10", "Builds/x2", "Builds/Deep/inner" }) {
            const auto file = m_data / "Templates" / "Skills" / (std::string(name) + ".txt");
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << "OQAAAAAAAAAAAAAA";
        }
        In([&] {
            NoStrings(L"tmplcap_strings.dat");
            InstallSetUserDataPath(m_data.wstring().c_str());
            MissionCliGetContext()->playerId = 3;
            MissionCliGetContext()->map      = MISSION_MAP_OUTPOST;
            MissionCliGetContext()->missionId = 0;  // a map of the rule table
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_list);
            InstallSetUserDataPath(nullptr);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
    }

    std::filesystem::path m_data;
    FrameId               m_list = 0;
};
