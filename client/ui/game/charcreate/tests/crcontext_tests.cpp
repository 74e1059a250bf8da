// The creation context: the appearance table and its random fill, the
// chapter's profession rule, the two request throttles and when Create may
// be pressed, the requests' records as the server side unpacks them, and a
// PvP item preview dyed by asking for the PvP item again.

#include "client/ui/game/charcreate/crcontext.h"
#include "client/ui/game/charcreate/crlocal.h"

#include "client/char/charcli.h"
#include "client/char/chcli_local.h"
#include "client/item/itcli.h"
#include "client/mission/mscli_local.h"
#include "client/const/constcolor.h"
#include "client/pref/pref.h"
#include "client/present/cps.h"
#include "client/ui/tests/uipreftest.h"
#include "testing/cpsdatatest.h"
#include "testing/gamestatetest.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr unsigned CRCTXTEST_FACES       = 4;
constexpr unsigned CRCTXTEST_HAIR_STYLES = 3;
constexpr FrameId  CRCTXTEST_SCENE       = 0;

constexpr char CRCTXTEST_ARCHIVE[] = "crcontext";

class CrContextTest : public UiPrefTest<CRCTXTEST_ARCHIVE> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        WriteCompositeData(true);
        Watch(UI_MSG_CHAR_CREATE_CAN_CREATE, {});
        Watch(UI_MSG_CHAR_CREATE_CHAPTER, { GsField::VALUE });
    }
    void TearDown () override {
        delete m_context;
        CpsTestDataFile::Unload();
        UiPrefTest::TearDown();
    }

    // Faces and hair styles of both sexes for every race and profession;
    // hair styles of sex 1 only with hairOfSex1.
    static void WriteCompositeData (bool hairOfSex1) {
        CpsTestDataFile file(COLOR_RACES);
        const uint16_t  id = file.AddRecord(0);
        for (unsigned race = 0; race < COLOR_RACES; ++race) {
            for (unsigned profession = 0; profession < CPS_DATA_PROFESSIONS; ++profession) {
                for (unsigned type : { 10u, 11u })
                    file.SetList(race, profession, type, std::vector<uint16_t>(CRCTXTEST_FACES, id));
                for (unsigned type : { 12u, 13u })
                    if (type == 13 || hairOfSex1)
                        file.SetList(race, profession, type, std::vector<uint16_t>(CRCTXTEST_HAIR_STYLES, id));
            }
        }
        file.Write();
        ASSERT_TRUE(CpsDataLoad());
    }

    CharCreateContext & Context () {
        if (!m_context)
            m_context = new CharCreateContext(CRCTXTEST_SCENE);
        return *m_context;
    }

    // The sent messages as {id, words after the id}.
    std::vector<std::vector<uint32_t>> Sent () {
        std::vector<std::vector<uint32_t>> out;
        for (const GameStateSent & sent : TakeSent()) {
            std::vector<uint32_t> words;
            for (unsigned i = 0; i * 4 < sent.record.size(); ++i)
                words.push_back(sent.Word(i));
            out.push_back(words);
        }
        return out;
    }

    // Starts with a confirmed profession 1 in chapter 1 and nothing out.
    void Settle () {
        Context().SetChapter(1);
        Context().SetProfessionConfirmed(1);
        TakeSent();
        TakeBroadcasts();
    }

    unsigned CanCreateChanges () {
        unsigned count = 0;
        for (const GameStateBroadcast & broadcast : TakeBroadcasts())
            count += broadcast.msgId == UI_MSG_CHAR_CREATE_CAN_CREATE;
        return count;
    }

    CharCreateContext * m_context = nullptr;
};

TEST_F(CrContextTest, AppearancesAreKeptPerRaceSexAndProfession) {
    CharCreateContext & context = Context();
    EXPECT_EQ(PrefGetFlag(13), 1u);
    EXPECT_EQ(context.GetState(), (unsigned) CHAR_CREATE_STATE_NONE);
    EXPECT_EQ(context.GetProfession(), 1u);
    // Every table entry packs its own race, sex and profession.
    for (unsigned chapter = 1; chapter <= 3; ++chapter) {
        context.SetChapter(chapter);
        for (unsigned sex = 0; sex < 2; ++sex) {
            const uint32_t appearance = context.GetAppearanceOf(sex);
            EXPECT_EQ(CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_RACE, appearance), chapter - 1);
            EXPECT_EQ(CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_SEX, appearance), sex);
            EXPECT_EQ(CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_PROFESSION, appearance), 1u);
        }
    }
    // A property changes only the current entry, and says so once.
    context.SetChapter(1);
    Watch(UI_MSG_CHAR_CREATE_APPEARANCE, { GsField::VALUE });
    TakeBroadcasts();
    const unsigned sex   = context.GetSex();
    const uint32_t other = context.GetAppearanceOf(1 - sex);
    const unsigned face  = (CharCreateChoiceOf(CHAR_APPEARANCE_FACE, context.GetAppearance()) + 1) % CRCTXTEST_FACES;
    context.SetProperty(CHAR_APPEARANCE_FACE, face);
    EXPECT_EQ(CharCreateChoiceOf(CHAR_APPEARANCE_FACE, context.GetAppearance()), face);
    EXPECT_EQ(context.GetAppearanceOf(1 - sex), other);
    context.SetProperty(CHAR_APPEARANCE_FACE, face);
    context.SetProperty(CHAR_APPEARANCE_BODY_SCALE, (unsigned) -8);
    EXPECT_EQ(CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_BODY_SCALE, context.GetAppearance()), 8u) << "-8 in four bits";
    std::vector<uint32_t> changed;
    for (const GameStateBroadcast & broadcast : TakeBroadcasts())
        if (broadcast.msgId == UI_MSG_CHAR_CREATE_APPEARANCE)
            changed.push_back(broadcast.words[0]);
    EXPECT_LE(changed.size(), 2u);
    EXPECT_EQ(changed.front(), (uint32_t) CHAR_APPEARANCE_FACE) << "the repeated face was no change";
}

TEST_F(CrContextTest, TheIdentityPropertiesCannotBeSetAsAppearance) {
    for (unsigned property : { 3u, 6u, 4u }) {
        const char * text = property == 3 ? "property != CHAR_APPEARANCE_PROFESSION"
                          : property == 6 ? "property != CHAR_APPEARANCE_SEX"
                                          : "property != CHAR_APPEARANCE_RACE";
        EXPECT_ASSERT(Context().SetProperty(property, 0), text);
    }
}

TEST_F(CrContextTest, RandomAppearancesUseOfferedChoicesOnly) {
    std::set<unsigned> scales;
    for (unsigned draw = 0; draw < 200; ++draw) {
        const unsigned race = draw % 3, sex = (draw / 3) % 2, profession = 1 + draw % 6;
        const uint32_t appearance = CharCreateRandomAppearance(race, profession, sex);
        ASSERT_NE(appearance, 0u);
        const unsigned first = ConstColorHairGetFirst(race, profession);
        const unsigned hair  = CharCreateChoiceOf(CHAR_APPEARANCE_HAIR_COLOR, appearance);
        EXPECT_TRUE(ConstColorHairGetFlags(first + hair) & COLOR_FLAG_SET_FIRST) << "hair choice " << hair;
        const unsigned skinFirst = ConstColorSkinGetFirst(race, profession);
        const unsigned skin      = CharCreateChoiceOf(CHAR_APPEARANCE_SKIN_COLOR, appearance);
        EXPECT_TRUE(ConstColorSkinGetFlags(skinFirst + skin) & COLOR_FLAG_SET_FIRST) << "skin choice " << skin;
        EXPECT_LT(CharCreateChoiceOf(CHAR_APPEARANCE_FACE, appearance), CRCTXTEST_FACES);
        EXPECT_LT(CharCreateChoiceOf(CHAR_APPEARANCE_HAIR_STYLE, appearance), CRCTXTEST_HAIR_STYLES);
        scales.insert(CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_BODY_SCALE, appearance));
    }
    EXPECT_EQ(scales.size(), 16u) << "body scales -8 to 7 all drawn";
    // The faces of a later race follow the earlier races' values.
    EXPECT_EQ(CharCreateChoiceValue(CHAR_APPEARANCE_FACE, 2, 0, 1, 1), 2 * CRCTXTEST_FACES + 1);
    WriteCompositeData(false);
    EXPECT_EQ(CharCreateRandomAppearance(0, 1, 1), 0u) << "no hair style of sex 1";
    EXPECT_NE(CharCreateRandomAppearance(0, 1, 0), 0u);
}

TEST_F(CrContextTest, AChapterKeepsOnlyProfessionsItOffers) {
    // {profession before, new chapter, profession requested}
    const struct {
        unsigned profession, chapter, requested;
    } cases[] = {
        { 7, 2, 7 },  // the chapter's own
        { 7, 3, 1 },
        { 9, 3, 9 },
        { 2, 2, 1 },  // chapter 0: no chapter's own
        { 1, 3, 1 },
    };
    for (const auto & c : cases) {
        CharCreateContext context(CRCTXTEST_SCENE);
        context.SetProfessionConfirmed(c.profession);
        TakeSent();
        Advance(100);
        context.SetChapter(c.chapter);
        const std::vector<GameStateSent> sent = TakeSent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].id, 94u);
        EXPECT_EQ(sent[0].Word(1), c.chapter);
        EXPECT_EQ(sent[0].Word(2), c.requested) << "from " << c.profession << " into chapter " << c.chapter;
        EXPECT_EQ(context.GetRace(), c.chapter - 1);
        EXPECT_EQ(CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_RACE, context.GetAppearance()), c.chapter - 1);
    }
    EXPECT_FALSE(Context().IsProfessionAllowed(7));
    Context().SetChapter(2);
    EXPECT_TRUE(Context().IsProfessionAllowed(7));
    EXPECT_TRUE(Context().IsProfessionAllowed(3));
    EXPECT_FALSE(Context().IsProfessionAllowed(9));
}

TEST_F(CrContextTest, ThePreviewRequestsPackTheirFields) {
    CharCreateContext & context = Context();
    context.SetOption(CHAR_CREATE_OPTION_PVP);
    context.SetChapter(3);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(sent.size(), 8u) << "the profession, then a dye for each slot with an equip slot";
    const uint8_t profession[12] = { 94, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 };
    EXPECT_EQ(sent[0].record, std::vector<uint8_t>(profession, profession + 12)) << "a PvP character names no chapter";
    const uint32_t color  = context.GetSlotColor(0);
    const unsigned equip[] = { 4, 2, 3, 6, 5, 0, 1 };
    for (unsigned i = 0; i < 7; ++i) {
        const uint8_t dye[12] = { 130, 0, 0, 0, (uint8_t) equip[i], 0, 0, 0, (uint8_t) color, 0, 0, 0 };
        EXPECT_EQ(sent[1 + i].record, std::vector<uint8_t>(dye, dye + 12)) << "slot " << i;
    }
    const std::set<uint32_t> offered = { 9, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_TRUE(offered.count(color)) << "one of the creation colours: " << color;
}

TEST_F(CrContextTest, TheCreateRecordPacksTheNameAndAppearance) {
    CrSendCreate(L"Hero Name", 0x12345678);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    std::vector<uint8_t> golden(52, 0);
    golden[0] = 137;
    const wchar_t name[] = L"Hero Name";
    for (unsigned i = 0; name[i]; ++i)
        golden[4 + 2 * i] = (uint8_t) name[i];
    const uint8_t appearance[] = { 0x78, 0x56, 0x34, 0x12 };
    memcpy(&golden[44], appearance, 4);
    EXPECT_EQ(sent[0].record, golden);

    // A name of the full 20 units keeps its terminator.
    CrSendCreate(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1);
    const std::vector<GameStateSent> cut = TakeSent();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].Text(4), L"ABCDEFGHIJKLMNOPQRS");
}

TEST_F(CrContextTest, ProfessionRequestsCloserThan50MsWaitForThePump) {
    Settle();
    Advance(100);
    CharCreateContext & context = Context();
    context.RequestProfession(2);
    EXPECT_EQ(Sent().size(), 8u);
    context.SetProfessionConfirmed(2);
    Advance(20);
    context.RequestProfession(3);
    context.RequestProfession(4);
    EXPECT_TRUE(Sent().empty()) << "20 ms after the last";
    context.Pump();
    EXPECT_TRUE(Sent().empty());
    Advance(50);
    context.Pump();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0], (std::vector<uint32_t>{ 94, 1, 4 })) << "only the latest profession";
    // While one is out the next one waits, however long.
    Advance(500);
    context.RequestProfession(5);
    context.Pump();
    EXPECT_TRUE(Sent().empty());
    context.SetProfessionConfirmed(4);
    Advance(50);
    context.Pump();
    EXPECT_EQ(Sent().size(), 8u);
}

TEST_F(CrContextTest, ColoursWithin500MsSendEachSlotsLastColourOneSlotPerPump) {
    Settle();
    CharCreateContext & context = Context();
    Advance(600);
    context.SetSlotColor(0, 2);
    EXPECT_EQ(Sent(), (std::vector<std::vector<uint32_t>>{ { 130, 4, 2 } }));
    EXPECT_TRUE(context.IsSlotBusy(0));
    context.OnItemAdded(0);  // an answer without an item ends the request too
    Advance(100);
    context.SetSlotColor(0, 3);
    context.SetSlotColor(1, 5);
    context.SetSlotColor(0, 4);
    context.SetSlotColor(1, 6);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(context.IsSlotBusy(1));
    Advance(499);
    context.Pump();
    EXPECT_TRUE(Sent().empty()) << "499 ms after the last change";
    Advance(1);
    context.Pump();
    EXPECT_EQ(Sent(), (std::vector<std::vector<uint32_t>>{ { 130, 4, 4 } }));
    context.OnItemAdded(0);
    context.Pump();
    EXPECT_TRUE(Sent().empty()) << "the gap starts again at each request";
    Advance(500);
    context.Pump();
    EXPECT_EQ(Sent(), (std::vector<std::vector<uint32_t>>{ { 130, 2, 6 } }));
    EXPECT_EQ(context.GetSlotColor(1), 6u);
}

TEST_F(CrContextTest, CreateIsAllowedOnlyWithAValidNameAndNothingWaiting) {
    Settle();
    CharCreateContext & context = Context();
    EXPECT_FALSE(context.CanCreate());
    context.SetNameValid(true);
    EXPECT_TRUE(context.CanCreate());
    EXPECT_EQ(CanCreateChanges(), 1u);
    Advance(100);
    context.RequestProfession(3);
    EXPECT_FALSE(context.CanCreate()) << "a profession request is out";
    context.RequestProfession(4);
    EXPECT_FALSE(context.CanCreate());
    context.SetProfessionConfirmed(3);
    EXPECT_FALSE(context.CanCreate()) << "a profession waits for the pump";
    Advance(50);
    context.Pump();
    context.SetProfessionConfirmed(4);
    EXPECT_TRUE(context.CanCreate());
    Advance(10);
    context.SetSlotColor(2, 7);
    EXPECT_FALSE(context.CanCreate()) << "a colour waits";
    Advance(500);
    context.Pump();
    context.OnItemAdded(0);
    EXPECT_TRUE(context.CanCreate());
    EXPECT_GE(CanCreateChanges(), 4u) << "each change was announced";
    context.SetNameValid(false);
    EXPECT_FALSE(context.CanCreate());
}

TEST_F(CrContextTest, NothingGoesOutOnceTheCharacterWasCreated) {
    Settle();
    CharCreateContext & context = Context();
    context.SetCreated();
    Advance(1000);
    context.RequestProfession(2);
    context.SetSlotColor(0, 8);
    context.SetChapter(2);
    for (unsigned step = 0; step < 3; ++step) {
        Advance(600);
        context.Pump();
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CrContextTest, TheOrderByteGoesAfterTheNamesThatDoNotSortAfterIt) {
    GameStateAccount().characters = {
        { L"Bravo", {}, 0 }, { L"Delta", {}, 0 }, { L"Alpha", {}, 0 },
        { L"Able", {}, 0, 1 },  // not a listed character
    };
    const struct {
        const wchar_t * stored;
        const wchar_t * name;
        std::wstring    expected;
    } cases[] = {
        { L"\x2\x1\x3", L"Charlie", std::wstring(L"\x2\x1\x9\x3") },
        { L"\x2\x1\x3", L"Aaron", std::wstring(L"\x9\x2\x1\x3") },
        { L"\x2\x1\x3", L"Echo", std::wstring(L"\x2\x1\x3\x9") },  // sorts last: at the end
        { L"\x2\x1\x3", L"Bravo", std::wstring(L"\x2\x1\x9\x3") },  // an equal name does not sort after it
        { L"\x2", L"Echo", std::wstring(L"\x2\x9") },                // a short stored order
        { L"", L"Charlie", std::wstring(L"\x9") },
    };
    for (const auto & c : cases) {
        wchar_t out[PREF_STRING_CHARS];
        CrInsertOrderByte(c.stored, c.name, 9, out);
        EXPECT_EQ(std::wstring(out), c.expected) << "new " << std::string(c.name, c.name + wcslen(c.name));
    }
}

TEST_F(CrContextTest, APvpItemSlotAsksForItsPvpItemInTheNewColour) {
    Settle();
    CharCreateContext & context = Context();
    context.SetOption(CHAR_CREATE_OPTION_PVP);
    // The creation character, agent 9 of player 3, owns inventory 1: a PvP
    // head piece (item 5, PvP item 1) and plain legs (item 6).
    MissionCliGetContext()->playerId = 3;
    CharCliPlayerGrow(CharCliContextGet(), 3, "test")->agent = 9;
    ASSERT_TRUE(Receive({ 323, 1, 0 }));
    ASSERT_TRUE(Receive({ 318, 1, 2, 0, 200, ITEM_EQUIP_SLOTS, 0 }));
    const uintptr_t pieces[][3] = { { 5, ITEM_FLAG_PVP, 4 }, { 6, 0, 3 } };
    for (const auto & [item, flags, equipSlot] : pieces) {
        ASSERT_TRUE(Receive({ 349, item, 0x1000u + item, 0, 0, 0, 0, 0, flags, 10 }));
        ASSERT_TRUE(Receive({ 351, item, 0, 1, (uintptr_t) L"", 1, (630u << 20) | 1 }));
        ASSERT_TRUE(Receive({ 317, 1, item, 200, equipSlot }));
    }
    ASSERT_EQ(1u, ItemCliGetPvpItemIndex(5));
    context.OnItemAdded(5);
    context.OnItemAdded(6);
    TakeSent();

    Advance(600);
    context.SetSlotColor(0, 7);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<uint32_t>{ 132, 1, 1, 0, 7, 4, 0 }),
              (std::vector<uint32_t>{ sent[0].id, sent[0].Word(1), sent[0].Word(2), sent[0].Word(3), sent[0].Word(6),
                                      sent[0].Word(7), sent[0].Word(8) }))
        << "inventory, PvP item, no upgrades, colour, equip slot";
    // The server takes the old piece away before the new one arrives: until
    // then the slot still asks for the same PvP item.
    context.OnItemRemoved(5);
    Advance(600);
    context.SetSlotColor(0, 8);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(132u, sent[0].id);
    EXPECT_EQ(8u, sent[0].Word(6));
    context.OnItemAdded(5);  // the new piece

    Advance(600);
    context.SetSlotColor(2, 5);
    EXPECT_EQ(Sent(), (std::vector<std::vector<uint32_t>>{ { 130, 3, 5 } })) << "plain legs get a dye";
    context.OnItemAdded(0);
    Advance(600);
    context.SetSlotColor(3, 5);
    EXPECT_TRUE(Sent().empty()) << "a PvP character's empty hands ask nothing";
    EXPECT_FALSE(context.IsSlotBusy(3));
}

} // namespace
