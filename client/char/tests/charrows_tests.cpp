// Receive rows over the wire, each with a record built from its field table
// (distinct values in every field), checked for the broadcast or the
// presentation call its description names. Rows with tests of their own in
// the other files are not repeated here.

#include "client/char/tests/chclirowtest.h"
#include "client/char/charquest.h"
#include "client/char/charquestui.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliui.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/pref/pref_local.h"
#include "client/present/av.h"
#include "testing/standintest.h"

#include <bit>
#include <string>
#include <vector>

namespace {

uintptr_t CharRowsFloat (float value) {
    return std::bit_cast<uint32_t>(value);
}

uintptr_t CharRowsText (const wchar_t text[]) {
    return (uintptr_t) text;
}

// One row: the record as the server packs it (the id first), the broadcast
// it must make (0: none) read by layout, its word fields (0 where a text
// stands), its text fields (empty where a word stands), and the presentation
// calls it must make.
struct CharRowCase {
    std::vector<uintptr_t>    record;
    unsigned                  msgId;
    std::vector<GsField>      layout;
    std::vector<uint32_t>     words;
    std::vector<std::wstring> texts;
    std::vector<std::string>  standIns;
};

class CharRows : public CharRowTest {
protected:
    void Expect (const CharRowCase & c) {
        const unsigned id = (unsigned) c.record[0];
        if (c.msgId)
            Watch(c.msgId, c.layout);
        StandInLogClear();
        EXPECT_TRUE(Receive(c.record)) << id;
        const std::vector<GameStateBroadcast> sent = TakeBroadcasts();
        if (!c.msgId) {
            EXPECT_TRUE(sent.empty()) << id;
        } else if (sent.size() != 1 || sent[0].msgId != c.msgId) {
            ADD_FAILURE() << id << ": " << sent.size() << " broadcasts, want one of " << std::hex << c.msgId;
        } else {
            EXPECT_EQ(c.words, sent[0].words) << id;
            EXPECT_EQ(c.texts, sent[0].texts) << id;
        }
        EXPECT_EQ(c.standIns, StandInLines()) << id;
    }
    void ExpectAll (const std::vector<CharRowCase> & cases) {
        for (const CharRowCase & c : cases)
            Expect(c);
    }
};

using W = GsField;

TEST_F(CharRows, TextAndNotificationRelaysBroadcastTheirFields) {
    const uint32_t a = std::bit_cast<uint32_t>(1.5f), b = std::bit_cast<uint32_t>(-2.25f);
    const uint32_t x = std::bit_cast<uint32_t>(10.5f), y = std::bit_cast<uint32_t>(-3.0f);
    const std::wstring wellMet = GameStateCodedName(L"Well met"), ayla = GameStateCodedName(L"Ayla");
    const std::wstring overHere = GameStateCodedName(L"Over here");
    ExpectAll({
        { { 51, CharRowsText(L"Gates open") }, UI_MSG_OPEN_ANNOUNCEMENT, { W::TEXT }, { 0 }, { L"Gates open" }, {} },
        { { 68, a, b }, UI_MSG_CAMERA_EFFECT, { W::WORD, W::WORD }, { a, b }, { L"", L"" }, {} },
        { { 69, a, b, 77 }, UI_MSG_AGENT_PULSE, { W::WORD, W::WORD, W::WORD }, { a, b, 77 }, { L"", L"", L"" }, {} },
        { { 70, a, b, x, y, 9 }, UI_MSG_CHAR_POSITION_EVENT, std::vector<GsField>(6, W::WORD), { a, b, x, y, 9, 0 },
          std::vector<std::wstring>(6), {} },
        { { 122, 0x1234 }, UI_MSG_HINT_REMOVE, { W::WORD }, { 0x1234 }, { L"" }, {} },
        { { 125, 3, CharRowsText(wellMet.c_str()), 7, 8 }, UI_MSG_NPC_INTERACT,
          { W::WORD, W::TEXT, W::WORD, W::WORD }, { 3, 0, 7, 8 }, { L"", wellMet, L"", L"" }, {} },
        { { 157, 12, CharRowsText(ayla.c_str()), 4, CharRowsText(overHere.c_str()) }, UI_MSG_CHAR_SPEECH,
          { W::WORD, W::TEXT, W::TEXT, W::WORD, W::WORD }, { 12, 0, 0, 0, 4 }, { L"", ayla, overHere, L"", L"" },
          {} },
        // Coded texts that do not decode refuse their message.
        { { 125, 3, CharRowsText(L"Well met"), 7, 8 }, 0, {}, {}, {}, {} },
        { { 157, 12, CharRowsText(L"Ayla"), 4, CharRowsText(overHere.c_str()) }, 0, {}, {}, {}, {} },
        { { 164, 12, CharRowsText(L"Hmm") }, UI_MSG_AGENT_MONOLOG, { W::WORD, W::TEXT }, { 12, 0 }, { L"", L"Hmm" }, {} },
        { { 183 }, UI_MSG_PROMOTION_POPUP, { W::WORD, W::WORD, W::WORD }, { 0, 0, 1 }, { L"", L"", L"" }, {} },
        { { 185 }, UI_MSG_BLURB_CLEARED, {}, {}, {}, {} },
        { { 252, CharRowsText(L"Kick Ayla?"), 5 }, UI_MSG_OPEN_VOTE, { W::TEXT, W::WORD }, { 0, 5 }, { L"Kick Ayla?", L"" },
          {} },
        // The vote's name goes into a literal: units below 10 are screened.
        { { 252, CharRowsText(L"Kick A\x01yla\x09"), 5 }, UI_MSG_OPEN_VOTE, { W::TEXT, W::WORD }, { 0, 5 },
          { L"Kick A?yla?", L"" }, {} },
    });
}

// Row 130 opens a window by its kind; kinds past 5 open none.
TEST_F(CharRows, TheOpenRowPicksItsWindowByKind) {
    const std::vector<GsField> three = { W::WORD, W::WORD, W::WORD };
    const std::vector<std::wstring> none3(3);
    ExpectAll({
        { { 130, 77, 0, 3 }, UI_MSG_OPEN_INV_ACCOUNT, three, { 77, 1, 2 }, none3, {} },
        { { 130, 77, 0, 2 }, UI_MSG_OPEN_INV_ACCOUNT, three, { 77, 0, 2 }, none3, {} },
        { { 130, 78, 1, 9 }, UI_MSG_OPEN_AUTO_TOURN, { W::WORD }, { 78 }, { L"" }, {} },
        { { 130, 79, 2, 9 }, UI_MSG_OPEN_FEAT_BOARD, { W::WORD, W::WORD }, { 79, 9 }, { L"", L"" }, {} },
        { { 130, 80, 3, 9 }, UI_MSG_OPEN_HAIR_STYLE, {}, {}, {}, {} },
        { { 130, 80, 4, 9 }, UI_MSG_OPEN_MERCENARY_ROSTER, {}, {}, {}, {} },
        { { 130, 80, 5, 9 }, UI_MSG_REQUEST_ROOT_NOTICE, {}, {}, {}, {} },
        { { 130, 80, 6, 9 }, 0, {}, {}, {}, {} },
    });
}

TEST_F(CharRows, AgentRowsCallThePresentationWithTheirFields) {
    const uintptr_t a = CharRowsFloat(1.5f), b = CharRowsFloat(0.5f);
    ExpectAll({
        { { 53, 12, a, b }, 0, {}, {}, {}, {} },
        { { 71, 12, 1 }, 0, {}, {}, {}, {} },
        { { 160, CharRowsFloat(-4.5f), a, 3, 12, 0x1234, 5, 6 }, 0, {}, {}, {}, {} },
        { { 165, 12, 3, 4 }, 0, {}, {}, {}, {} },
        { { 240, 12, 0x4 }, 0, {}, {}, {}, {} },
    });
    EXPECT_EQ(0x4u, AvGetCharStatusFlags(12));
    unsigned primary = 0, secondary = 0;
    EXPECT_TRUE(AvGetCharProfessions(12, &primary, &secondary));
    EXPECT_EQ(3u, primary);
    EXPECT_EQ(4u, secondary);
}

TEST_F(CharRows, MapStatAndVendorRowsStoreAndBroadcast) {
    const uint32_t x = std::bit_cast<uint32_t>(10.5f), y = std::bit_cast<uint32_t>(-3.0f);
    const std::vector<std::wstring> none2(2), none3(3), none4(4);
    ExpectAll({
        { { 102, x, y, 2 }, UI_MSG_COMPASS_MARKER, std::vector<GsField>(4, W::WORD), { x, y, 2, 0 }, none4, {} },
        { { 152, 37, 9 }, UI_MSG_CHAR_SKILL_UNLOCKED, { W::WORD, W::WORD }, { 37, 9 }, none2, {} },
        { { 234, 555 }, UI_MSG_FACTION_VALUE2_CHANGED, {}, {}, {}, {} },
        { { 235, 666 }, UI_MSG_FACTION_VALUE3_CHANGED, {}, {}, {}, {} },
        { { 197, 3, 99 }, UI_MSG_MERCHANT_RESULT, { W::WORD, W::WORD }, { 3, 99 }, none2, {} },
        { { 203, 7 }, UI_MSG_MERCHANT_DONE, { W::WORD }, { 7 }, { L"" }, {} },
        { { 205, 1, 2 }, UI_MSG_UNLOCK_ITEM_RESULT, { W::WORD, W::WORD, W::WORD }, { 15, 1, 2 }, none3, {} },
        { { 212 }, UI_MSG_SKILL_CAPTURE_DONE, {}, {}, {}, {} },
    });
    const CharCliContext & context = *CharCliContextGet();
    EXPECT_EQ(10.5f, context.compassMarker.x);
    EXPECT_EQ(-3.0f, context.compassMarker.y);
    EXPECT_EQ(2u, context.compassMarker.plane);
    EXPECT_TRUE(CharCliGetUnlockBits()->BitTest(37));
    EXPECT_FALSE(CharCliGetUnlockBits()->BitTest(36));
    EXPECT_EQ(555u, context.quest.factionValue[1]);
    EXPECT_EQ(666u, context.quest.factionValue[2]);
}

// Row 232 sets all 15 stats; a stat tells its change only when it held a
// value before and the value differs.
TEST_F(CharRows, TheFullStatSetTellsOnlyChangedStatsThatHeldAValue) {
    Watch(UI_MSG_CHAR_POINTS_CHANGED, { GsField::VALUE });
    std::vector<uintptr_t> record = { 232 };
    for (uintptr_t i = 0; i < 15; ++i)
        record.push_back(i == 4 ? 0 : 100 + i);
    EXPECT_TRUE(Receive(record));
    EXPECT_TRUE(TakeBroadcasts().empty()) << "every stat held 0";
    for (unsigned i = 0; i < 15; ++i)
        EXPECT_EQ(record[i + 1], CharCliGetStat(i)) << i;
    record[1 + 2]  = 7;  // changed: told
    record[1 + 4]  = 8;  // held 0: set without a word
    record[1 + 12] = 1;  // changed: told
    std::vector<uint32_t> told;
    EXPECT_TRUE(Receive(record));
    for (const GameStateBroadcast & b : TakeBroadcasts())
        told.push_back(b.words[0]);
    EXPECT_EQ((std::vector<uint32_t>{ 2, 12 }), told);
    EXPECT_EQ(8u, CharCliGetStat(4));
}

// Row 180 hands the character's preference data to the preferences: a flag
// kept with the character (flag 11) takes the value the data holds.
TEST_F(CharRows, TheCharacterDataRowLoadsTheCharactersPreferences) {
    PrefSetFlag(11, 0);
    TArray<uint8_t> blob;
    PrefDataBuild(PREF_LOCATION_CHAR, &blob);
    const std::vector<uint8_t> data(blob.Ptr(), blob.Ptr() + blob.Count());
    ASSERT_LE(data.size(), 256u);
    PrefSetFlag(11, 1);
    EXPECT_TRUE(Receive({ 180, data.size(), (uintptr_t) data.data() }));
    EXPECT_EQ(0, PrefGetFlag(11));
}

} // namespace
