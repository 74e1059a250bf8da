// The quest log with a few synthetic quests, drawn by the real Direct3D 9
// back end from the local world's forms: the selected quest's page shows its task lines, the done one
// first with the done bullet, the open one under it. Strings come from a file
// of the test's own, so names and objectives decode and show. With
// QV_CAPTURE_DUMP set the capture is also written there as a PPM picture.

#include "client/ui/game/quest/questlog.h"

#include "client/char/chcli_local.h"
#include "client/char/chclirecv.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

constexpr uint32_t QUESTCAP_BULLETS = 108147;  // done, open

HArchive QuestCapOpenArt () {
    return UiTestOpenArtArchive("questcap", { { QUESTCAP_BULLETS, { 32, 16 }, { 13, 13 } } });
}

enum : unsigned {
    QUESTCAP_CATEGORY = 200, QUESTCAP_FIRST, QUESTCAP_SECOND, QUESTCAP_DESCRIPTION, QUESTCAP_OBJECTIVES,
    QUESTCAP_STRINGS,
};

class QuestCapture : public GmCaptureFixture<QuestCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<QuestCapOpenArt>::SetUp();
        s_uicapSize = { 320, 400 };
        std::map<unsigned, std::wstring> strings = {
            { 8, L"%str1%" }, { 1117, L"Drop Quest" }, { 1120, L"Quests" }, { 1125, L"%str1%" },
            { 1128, L"Details" }, { QUESTCAP_CATEGORY, L"Errands" }, { QUESTCAP_FIRST, L"Fetch water" },
            { QUESTCAP_SECOND, L"Mend the fence" }, { QUESTCAP_DESCRIPTION, L"The well is dry." },
            { QUESTCAP_OBJECTIVES, L"{sc}Find a bucket{s}Bring the water home" },
        };
        const GmCapStrings file = GmCapWriteStrings("questcap_strings.dat", strings, QUESTCAP_STRINGS);
        m_strings               = file.path;
        In([&] {
            GmCapUseStrings(file);
            FrameLoadForms(UiCapWinPath(QV_QUESTCAP_FORMS).c_str());
            MissionCliGetContext()->map       = MISSION_MAP_OUTPOST;
            MissionCliGetContext()->missionId = 0;
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_log);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }

    FrameId      m_log = 0;
    std::wstring m_strings;
};

constexpr MathVec2 QUESTCAP_POS  = { 20, 388 };
constexpr MathVec2 QUESTCAP_SIZE = { 280, 376 };

void MarkArrived (void * param, const wchar_t[]) {
    *(bool *) param = true;
}

TEST_F(QuestCapture, TheSelectedQuestsTasksDoneFirst) {
    In([&] {
        CharCliRecv79(1, 0, TextEncode(QUESTCAP_CATEGORY), TextEncode(QUESTCAP_FIRST), L"", 877);
        CharCliRecv79(2, 0, TextEncode(QUESTCAP_CATEGORY), TextEncode(QUESTCAP_SECOND), L"", 877);
        CharCliRecv75(1, TextEncode(QUESTCAP_DESCRIPTION), TextEncode(QUESTCAP_OBJECTIVES));
        // The server makes the first one active.
        CharCliContextGet()->quest.activeChallenge = 1;
        m_log = FrameCreate(0, 0, 1, QuestLogProc, nullptr, nullptr);
        FrameSetRect(m_log, QUESTCAP_POS, QUESTCAP_SIZE);
    });
    // The strings arrive from the text system's own thread, the whole file at
    // once: when a string asked after the log's own has come, so have they.
    bool arrived = false;
    In([&] { TextDecode(TextEncode(QUESTCAP_OBJECTIVES), MarkArrived, &arrived); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!arrived && std::chrono::steady_clock::now() < deadline) {
        In([] { TextUpdate(32); });
        Sleep(1);
    }
    In([&] { TextCancelDecode(MarkArrived, &arrived); });
    ASSERT_TRUE(arrived) << "the strings file";
    Capture();
    Dump("questcapture");

    // The bullets are drawn smaller than their art: found by colour.
    const UiCapRect window = UiCapFromFrame(QUESTCAP_POS, QUESTCAP_SIZE);
    const UiCapRect done   = FindCell(QUESTCAP_BULLETS, 0, window);
    const UiCapRect open   = FindCell(QUESTCAP_BULLETS, 1, window);
    ASSERT_FALSE(done.Empty()) << "the done bullet";
    ASSERT_FALSE(open.Empty()) << "the open bullet";
    EXPECT_LE(done.y1, open.y0) << "the done task above the open one";
}

} // namespace
