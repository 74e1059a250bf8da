// The party search window as a listing party's leader sees it, drawn by the
// real Direct3D 9 back end with the local world's strings: two parties of
// the first category, one that asked to join and was asked (the request
// icon's third cell), whose description is markup typed by its player and
// shows as its characters, with no anchor made of it; the action buttons
// along the bottom with their labels. With QV_CAPTURE_DUMP set the capture is
// also written there as a PPM picture.

#include "client/ui/game/party/ptsearch_local.h"

#include "client/mission/mscli_local.h"
#include "client/party/pycli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/gmcontext.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr uint32_t PSCAP_REQUESTS = 265576;  // from, to, both
constexpr unsigned PSCAP_OUTPOST  = 724;
constexpr wchar_t  PSCAP_MARKUP[] = L"<c=@Warning>a</c><a=1>b</a>";

constexpr uint32_t PSCAP_BUTTON   = 134705;
constexpr uint32_t PSCAP_DISABLED = 134703;
constexpr uint32_t PSCAP_DEFAULT  = 134702;

HArchive PsCapOpenArt () {
    return UiTestOpenArtArchive("pscap", { { PSCAP_REQUESTS, { 128, 16 }, { 32, 16 } },
                                           { PSCAP_BUTTON, { 32, 32 }, { 32, 32 } },
                                           { PSCAP_DISABLED, { 32, 32 }, { 32, 32 } },
                                           { PSCAP_DEFAULT, { 32, 32 }, { 32, 32 } },
                                           { 195338, { 32, 32 }, { 32, 32 } },
                                           { 134704, { 32, 32 }, { 32, 32 } },
                                           { 134709, { 32, 32 }, { 32, 32 } },
                                           { 134699, { 128, 32 }, { 21, 21 } } });
}

// The party client's search listing as the server sends it.
struct PsCapEntry {
    uint32_t msgId;
    uint32_t id;
    uint32_t district;
    uint32_t districtLanguage;
    uint32_t counts[2];
    uint32_t category;
    uint32_t secondValue;
    wchar_t  description[PARTY_SEARCH_DESC_CHARS];
    wchar_t  leaderName[PARTY_SEARCH_NAME_CHARS];
    uint32_t leaderPrimary;
    uint32_t leaderSecondary;
    uint32_t leaderLevel;
    uint32_t value;
};

void PsCapList (uint32_t id, const wchar_t description[], const wchar_t leader[], uint32_t order) {
    PsCapEntry entry = { 476, id, 1, 0, { 2, 0 }, 1, 0, {}, {}, 1, 2, 20, order };
    wcsncpy(entry.description, description, PARTY_SEARCH_DESC_CHARS - 1);
    wcsncpy(entry.leaderName, leader, PARTY_SEARCH_NAME_CHARS - 1);
    PySearchOnEntry(&entry, nullptr);
}

class PsCapture : public GmCaptureFixture<PsCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<PsCapOpenArt>::SetUp();
        s_uicapSize                          = { 640, 440 };
        const GmCapStrings file =
            GmCapWriteStrings("pscap_strings.dat", GmCapWorldStrings(UiCapWinPath(QV_PSCAP_STRINGS)), 0);
        m_strings               = file.path;
        In([&] {
            GmCapUseStrings(file);
            GmContextCreate();
            MissionCliGetContext()->playerId  = 3;
            MissionCliGetContext()->map       = MISSION_MAP_OUTPOST;
            MissionCliGetContext()->missionId = PSCAP_OUTPOST;
            MissionCliGetContext()->district  = 1;
            PartyCliGetContext()->partyFlags |= PARTY_FLAG_LEADER;
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_window);
            GmContextDestroy();
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }
    void AwaitStrings () {
        ASSERT_TRUE(GmCapAwaitString(47769, [this] (auto call) { In(call); })) << "the strings file";
    }

    FrameId      m_window = 0;
    std::wstring m_strings;
};

constexpr MathVec2 PSCAP_POS  = { 20, 348 };
constexpr MathVec2 PSCAP_SIZE = { 600, 400 };

TEST_F(PsCapture, ListedPartiesWithTheRequestIconAndTypedMarkup) {
    FrameId info = 0, leader = 0, location = 0;
    In([&] {
        PsCapList(1, L"Our own party", L"Me", 0);
        PsCapList(2, PSCAP_MARKUP, L"Other", 1);
        PsCapList(3, L"", L"Third", 2);
        const uint32_t created[2] = { 477, 1 };
        PySearchOnCreated(created, nullptr);
        for (auto [from, to] : { std::pair{ 1u, 2u }, std::pair{ 2u, 1u } }) {
            const uint32_t request[3] = { 474, from, to };
            PySearchOnRequest(request, nullptr);
        }
        m_window = FrameCreate(0, 0, 1, PtSearchWindowProc, nullptr, nullptr);
        FrameSetRect(m_window, PSCAP_POS, PSCAP_SIZE);
        const FrameId pages   = FrameGetChild(m_window, 13);
        const FrameId list    = CtlPageGetPageFrame(pages, PT_SEARCH_LIST_PARTIES);
        const FrameId section = CtlFrameListGetItemFrameId(CtlViewGetPage(FrameGetChild(list, 1)), 1);
        const FrameId row = CtlFrameListGetItemFrameId(FrameGetChild(section, 1), 2);
        info     = FrameGetChild(row, 5);
        leader   = FrameGetChild(row, 1);
        location = FrameGetChild(row, 4);
    });
    AwaitStrings();
    Capture();
    Dump("ptsearchcapture");

    std::wstring decoded, name, place;
    unsigned     anchors = 1;
    In([&] {
        TArray<wchar_t> text;
        CtlTextMlGetDecodedText(info, &text);
        decoded = text.Count() ? std::wstring(text.Ptr()) : std::wstring();
        anchors = FrameGetChild(info, 2) ? 1 : 0;
        TArray<wchar_t> line;
        CtlTextGetDecodedText(leader, &line);
        name = line.Count() ? std::wstring(line.Ptr()) : std::wstring();
        CtlTextMlGetDecodedText(location, &text);
        place = text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    });
    EXPECT_EQ(0u, name.find(L"Other (")) << "the plain leader line shows the name as it is";
    EXPECT_NE(std::wstring::npos, decoded.find(L"a</c>")) << "the typed tags show as characters";
    EXPECT_EQ(0u, anchors) << "no anchor from a typed tag";
    EXPECT_EQ(L"Eng 1", place) << "the district's language by its short name";

    const UiCapRect window = UiCapFromFrame(PSCAP_POS, PSCAP_SIZE);
    ExpectCellUpright("both requests", PSCAP_REQUESTS, 2, window);

    // Whisper, vote and close along the bottom edge, each with its label.
    const UiCapRect bottom  = { window.x0, window.y1 - 40, window.x1, window.y1 };
    const UiCapRect buttons = FindCell(PSCAP_BUTTON, 0, bottom);
    ASSERT_FALSE(buttons.Empty()) << "the action buttons";
    EXPECT_TRUE(FindCell(PSCAP_BUTTON, 0, { window.x0, window.y0, window.x1, bottom.y0 }).Empty())
        << "no button above the bottom row";
    EXPECT_LT(buttons.x0, window.x0 + 20) << "whisper at the left";
    EXPECT_GT(buttons.x1, window.x1 - 20) << "close at the right";
    unsigned labelPixels = 0;
    for (int y = buttons.y0; y < buttons.y1; ++y)
        for (int x = buttons.x0; x < buttons.x1; ++x)
            labelPixels += UiCapNear(At(x, y), 0xffffff, 40);
    EXPECT_GT(labelPixels, 30u) << "the labels are drawn";
}

} // namespace
