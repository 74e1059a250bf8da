// The observe switch as an observer sees it, drawn by the real Direct3D 9
// back end: a guild party's emblem over its team colour, turned upright, the
// chosen party's rim larger than the others', and the further-choice button
// from the synthetic sheet whose cells show their index. With
// QV_CAPTURE_DUMP set the capture is also written there as a PPM picture.

#include "client/ui/game/party/ptobserve.h"

#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/const/constaccount.h"
#include "client/mission/mscli_local.h"
#include "client/mission/mscliserver_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "engine/gr/grimage.h"
#include "engine/gr/img/img.h"

namespace {

constexpr uint32_t PTOBS_BUTTONS   = 158269;  // rims: normal, checked, pushed, hovered; then the plain button
constexpr unsigned PTOBS_EMBLEM    = 1;       // the guild's emblem index
constexpr unsigned PTOBS_EMBLEM_PX = 64;
constexpr uint32_t PTOBS_INK       = 0xff000000;
constexpr uint32_t PTOBS_PAPER     = 0xffffffff;

// An emblem of three levels: its top-left quadrant black, the rest white.
bool PtObsWriteEmblem (HArchive archive) {
    const Coord2u dims  = { PTOBS_EMBLEM_PX, PTOBS_EMBLEM_PX };
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_ARGB_8888, dims, 3, nullptr);
    for (unsigned level = 0; level < 3; ++level) {
        const unsigned side   = PTOBS_EMBLEM_PX >> level;
        auto *         texels = (uint32_t *) ImgLevels(chain)[level];
        for (unsigned y = 0; y < side; ++y)
            for (unsigned x = 0; x < side; ++x)
                texels[y * side + x] = x < side / 2 && y < side / 2 ? PTOBS_INK : PTOBS_PAPER;
    }
    ImgFileData data(0x10000);
    const bool  encoded = GrImageEncode(&data, L"emblem.dds", chain, nullptr, GR_FORMAT_ARGB_8888, dims, 3);
    MemFree(chain);
    return encoded && UiTestWriteArchiveFile(archive, ConstGuildGetEmblemFileId(PTOBS_EMBLEM), data.Ptr(), data.Count());
}

HArchive PtObsOpenArt () {
    HArchive archive = UiTestOpenArtArchive("ptobs", { { PTOBS_BUTTONS, { 128, 64 }, { 32, 32 }, 4 },
                                                       { 152636, { 32, 32 }, { 32, 32 } },
                                                       { 134700, { 32, 32 }, { 32, 32 } } });
    EXPECT_TRUE(archive && PtObsWriteEmblem(archive));
    return archive;
}

// A team party as the mission server's message leaves it.
void PtObsTeam (uint32_t partyId, uint32_t token, uint32_t colour, bool guild) {
    MissionScoreTeamTables & tables = MissionCliGetContext()->scoreTeams;
    auto *                   party  = (MsTeamParty *) MEM_ALLOC_ZERO(sizeof(MsTeamParty));
    party->teamToken = token;
    party->partyId   = partyId;
    party->colour    = colour;
    StrCopy(party->name, L"Team", MISSION_TEAM_NAME_CHARS);
    if (guild) {
        party->flags     = TEAM_PARTY_FLAG_GUILD | TEAM_PARTY_FLAG_CAPE;
        party->guildInfo = (MsTeamGuildInfo *) MEM_ALLOC_ZERO(sizeof(MsTeamGuildInfo));
        party->guildInfo->cape[5] = PTOBS_EMBLEM;
    }
    tables.teams.Add(party);
    while (tables.byPartyId.Count() <= partyId)
        tables.byPartyId.Add(nullptr);
    tables.byPartyId[partyId] = party;
}

class PtObsCapture : public GmCaptureFixture<PtObsOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<PtObsOpenArt>::SetUp();
        In([] {
            NoStrings(L"ptobs_strings.dat");
            MissionCliGetContext()->map         = MISSION_MAP_GAME;
            MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER;
            PtObsTeam(4, 900, 1, false);
            PtObsTeam(6, 901, 2, true);
            PtObsTeam(8, 902, 0, false);
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_switch);
            MissionCliGetContext()->scoreTeams.Clear();
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
    }

    FrameId m_switch = 0;
};

constexpr MathVec2 PTOBS_POS  = { 40, 640 };
constexpr MathVec2 PTOBS_SIZE = { 200, 60 };

TEST_F(PtObsCapture, SwitchShowsEmblemsRimsAndTheFurtherChoice) {
    In([&] {
        m_switch = FrameCreate(0, 0, 1, PtObserveSwitchProc, nullptr, nullptr);
        FrameSetRect(m_switch, PTOBS_POS, PTOBS_SIZE);
    });
    Capture();
    Dump("ptobscapture");

    // Cells of 24 from the top left: parties 4, 6, 8 at 0, 25, 50, the
    // further-choice button 8 after them.
    const UiCapRect sw   = UiCapFromFrame(PTOBS_POS, PTOBS_SIZE);
    auto            cell = [&](int x) { return UiCapRect{ sw.x0 + x, sw.y0, sw.x0 + x + 24, sw.y0 + 24 }; };
    ExpectCellUpright("further choice", PTOBS_BUTTONS, 4, cell(82).Inset(-4));

    // The chosen party's rim is drawn 4 larger on every side: its border
    // falls outside the button and its digit is drawn at the sheet's scale
    // (12 wide, where 24 / 32 of it would be 9).
    const UiCapRect chosenInk = Bounds(PTOBS_INK, cell(0), 40);
    EXPECT_NEAR(12, chosenInk.x1 - chosenInk.x0, 1);
    EXPECT_TRUE(FindCell(PTOBS_BUTTONS, 1, cell(0)).Empty()) << "the chosen rim's border lies outside";
    EXPECT_FALSE(FindCell(PTOBS_BUTTONS, 0, cell(50)).Empty());

    // Party 6's emblem: its dark quadrant turned a quarter from the file's
    // top left, the others bright.
    const UiCapRect e         = cell(25);
    const uint32_t  quadrants[4] = { At(e.x0 + 4, e.y0 + 4), At(e.x1 - 5, e.y0 + 4), At(e.x0 + 4, e.y1 - 5),
                                     At(e.x1 - 5, e.y1 - 5) };
    auto sum = [](uint32_t p) { return (int) ((p >> 16) & 0xff) + (int) ((p >> 8) & 0xff) + (int) (p & 0xff); };
    int dark = 0;
    for (int q = 1; q < 4; ++q)
        if (sum(quadrants[q]) < sum(quadrants[dark]))
            dark = q;
    for (int q = 0; q < 4; ++q)
        if (q != dark)
            EXPECT_LT(sum(quadrants[dark]) + 120, sum(quadrants[q])) << std::hex << quadrants[0] << " " << quadrants[1]
                                                                     << " " << quadrants[2] << " " << quadrants[3];
    EXPECT_NE(0, dark) << "the emblem is turned";

    // Without a guild the ground is the team colour's tint of red: party 8
    // has no colour and takes colour 7 (nearly black), unlike party 4.
    const uint32_t tint4 = At(cell(0).x0 + 4, cell(0).y0 + 12);
    const uint32_t tint8 = At(cell(50).x0 + 4, cell(50).y0 + 12);
    EXPECT_FALSE(UiCapNear(tint4, tint8, 16)) << std::hex << tint4 << " " << tint8;
    EXPECT_NE(0u, tint8 & 0xffffff);
}

} // namespace
