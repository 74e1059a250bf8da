#pragma once
// The game windows' bench over the real game state: the game-state modules
// fed by the loopback peer (every game message sent is recorded), the real
// preferences, a game view, and recorders of the sounds played and the web
// pages asked for. The own player 3 controls agent 9 in an outpost. Titles
// and texts wait for strings that never arrive: texts are checked as string
// ids and parameters.

#include "base/rtl/random.h"
#include "base/services/url.h"
#include "client/char/chcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "client/ui/game/gmview.h"
#include "client/ui/uiurl.h"
#include "engine/text/tests/textrecordbuild.h"
#include "engine/text/text.h"
#include "testing/gamestatetest.h"
#include "testing/standintest.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

class GmWindowFixture : public GameStateTest {
public:
    static constexpr uint32_t OWN_PLAYER = 3;
    static constexpr uint32_t OWN_AGENT  = 9;
    static constexpr uint32_t OUTPOST_MISSION = 0;  // a map's rule record, read by the party panel

protected:
    void SetUp () override {
        GameStateTest::SetUp();
        TextSetDownloadFunc(nullptr, 1u << 20);
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInit();
        PrefResetRemote();
        MissionCliGetContext()->playerId = OWN_PLAYER;
        MissionCliGetContext()->map      = MISSION_MAP_OUTPOST;
        MissionCliGetContext()->missionId = OUTPOST_MISSION;
        CharCliPlayerGrow(CharCliContextGet(), OWN_PLAYER, "bench")->agent = OWN_AGENT;
        UrlSetLanguage(0);
        s_urls.clear();
        m_urlRecorder = FrameCreate(0, 0, 0, RecordUrl, nullptr, nullptr);
        FrameRegisterMsg(m_urlRecorder, UI_MSG_OPEN_URL);
        m_view = FrameCreate(m_root, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, FrameMsgFromValue(1),
                             nullptr);
        StandInLogClear();
    }
    void TearDown () override {
        AvSelectSetManual(0);
        FrameDestroy(m_view);
        FrameDestroy(m_urlRecorder);
        TextReleaseBuffers();
        GameStateTest::TearDown();
        if (!m_strings.empty()) {
            std::error_code ignored;
            std::filesystem::remove(m_strings, ignored);
        }
    }

    // A string file of the test's own becomes the language's only one, so
    // that coded texts decode: the texts by id, "-" for every other id below
    // the last (the test links engine/text/tests/textrecordbuild.cpp).
    void UseStrings (const char name[], const std::map<unsigned, std::wstring> & strings) {
        const unsigned         count = strings.rbegin()->first + 1;
        std::vector<TextBytes> records(count, TextRecordRaw(L"-"));
        for (const auto & [id, text] : strings)
            records[id] = TextRecordRaw(text);
        m_strings            = (std::filesystem::path(TestDataDir()) / name).wstring();
        const TextBytes file = TextFileBuild(records);
        std::ofstream(std::filesystem::path(m_strings), std::ios::binary)
            .write((const char *) file.data(), (std::streamsize) file.size());
        const wchar_t * files[] = { m_strings.c_str() };
        TextSetDownloadFunc(nullptr, count);
        TextSetLanguageFiles(TextGetLanguage(), 1, files);
    }
    // Lets the text system deliver until the condition holds (or 30 s).
    static bool Pump (const std::function<bool()> & done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            TextUpdate(32);
            std::this_thread::yield();
        }
        return true;
    }

    // The UI sounds played since the last call, by file name.
    static std::vector<std::wstring> TakeSounds () {
        std::vector<std::wstring> sounds;
        for (const std::string & line : StandInTake()) {
            const std::string prefix = "SndPlay(";
            if (line.rfind(prefix, 0) != 0)
                continue;
            const size_t end = line.rfind(", 0x");
            sounds.emplace_back(line.begin() + prefix.size(), line.begin() + end);
        }
        return sounds;
    }
    // The pages asked for since the last call.
    static std::vector<std::string> TakeUrls () {
        std::vector<std::string> urls;
        urls.swap(s_urls);
        return urls;
    }
    static std::string Url (unsigned urlId) {
        char url[256];
        UrlBuildNoPage(urlId, sizeof(url), url);
        return url;
    }
    // A test's offset on the clock: timers and throttles see it pass.
    unsigned ClockAdvance (unsigned ms) {
        return Advance(ms);
    }
    // Draws of the per-thread generator repeat from a seed.
    static void Seed (uint32_t seed1, uint32_t seed2) {
        RandomSeed(seed1, seed2);
    }

    FrameId m_view = 0;

private:
    static int RecordUrl (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == UI_MSG_OPEN_URL) {
            s_urls.emplace_back(((const UiMsgOpenUrl *) msg)->url);
            return 1;
        }
        return FrameDefProc(hdr, msg, reply);
    }

    static inline std::vector<std::string> s_urls;
    FrameId                                m_urlRecorder = 0;
    std::wstring                           m_strings;
};
