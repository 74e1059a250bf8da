// The district chooser over the real district counts and mission client:
// the entries it offers, choosing and travelling, waiting for counts, the
// selection dialog's lists, and the packed entry values.

#include "client/ui/controls/uictldistrict.h"

#include "client/mission/mscli_local.h"
#include "client/party/partycli.h"
#include "client/ui/tests/uidistrictcountstest.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/uigame.h"
#include "client/ui/uilanguage.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/dialog/dlgmsg.h"

namespace {

constexpr char UI_CTL_DISTRICT_ARCHIVE[] = "ui_ctl_district_";

using Values = std::vector<uint32_t>;

class UiCtlDistrictTest : public UiPrefTest<UI_CTL_DISTRICT_ARCHIVE, UiDistrictCountsFixture> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount().homeTerritory = 0;
        GameStateAccount().territory     = 0;
        InText([] {
            // The text language's territory entries, whatever a test before set.
            UiLanguageSetPrimary(0, LANGUAGE_USE_TEXT);
            MissionCliContext * mission = MissionCliGetContext();
            mission->missionId          = 10;
            mission->district           = 1;
            mission->districtLanguage   = 0;
        });
        const FrameId listener = Make("T", { 0, 0 }, { 1, 1 });
        FrameRegisterMsg(listener, UI_MSG_TRAVEL_REQUEST);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == UI_MSG_TRAVEL_REQUEST) {
                const UiMsgTravelRequest & r = *(const UiMsgTravelRequest *) msg;
                m_travels.push_back({ r.map, r.territory, r.language, r.district });
            }
            return inner(hdr, msg, reply, result);
        };
        onNote = [this](const FrameNotifyMsg & note) {
            if (note.notifyId == UI_CTL_DISTRICT_NOTIFY_CHOSEN && note.param)
                m_chosen.push_back(*(const District *) note.param);
        };
    }
    FrameId Chooser (uint32_t styles, const District & current) {
        const FrameId control = Control("D", UiCtlDistrictProc, styles, { 10, 10 }, { 300, 24 });
        SetCurrent(control, current);
        return control;
    }
    void SetCurrent (FrameId control, const District & current) {
        InText([&] { FrameSendMsg(control, UI_CTL_DISTRICT_MSG_SET_CURRENT, (void *) &current, nullptr); });
    }
    static FrameId List (FrameId control) { return FrameGetChild(control, UI_CTL_DISTRICT_CHILD_LIST); }
    static Values ValuesOf (FrameId list) {
        Values values;
        for (unsigned i = 0; i < CtlDropListGetCount(list); ++i)
            values.push_back(CtlDropListGetItemValue(list, i));
        return values;
    }
    static uint32_t Selected (FrameId list) {
        const int32_t selection = CtlDropListGetSelection(list);
        return selection < 0 ? 0xDEAD : CtlDropListGetItemValue(list, (unsigned) selection);
    }
    // Picks the item as the user would.
    void Pick (FrameId list, uint32_t value) {
        const Values values = ValuesOf(list);
        const auto   found  = std::find(values.begin(), values.end(), value);
        ASSERT_NE(values.end(), found) << std::hex << value;
        const int32_t index = (int32_t) (found - values.begin());
        InText([&] {
            CtlDropListSetSelection(list, index);
            FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, (uintptr_t) index, nullptr);
        });
    }
    void Notify (FrameId child, unsigned notifyId) {
        InText([&] { FrameNotify(child, notifyId, 0, nullptr); });
    }
    void Click (FrameId button) {
        InText([&] { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); });
    }
    void Broadcast (unsigned msgId, uint32_t word) {
        InText([&] { FrameBroadcastMsg(msgId, &word, nullptr); });
    }

    std::vector<District> m_travels;
    std::vector<District> m_chosen;
};

std::string DistrictText (const District & d) {
    return std::to_string(d.mission) + " " + std::to_string(d.territory) + " " + std::to_string(d.language) + " "
         + std::to_string(d.instance);
}

std::vector<std::string> DistrictTexts (std::vector<District> * districts) {
    std::vector<std::string> texts;
    for (const District & d : *districts)
        texts.push_back(DistrictText(d));
    districts->clear();
    return texts;
}

TEST_F(UiCtlDistrictTest, TheListOffersTheKnownDistrictsAndTheShortcuts) {
    const FrameId control = Chooser(0, { 10, 0, 0, 1 });
    const FrameId list    = List(control);
    // No counts: the any-district entry and district 1, then international
    // and the entry that opens the dialog.
    EXPECT_EQ(ValuesOf(list), (Values{ 0x0, 0x3001, 0xFE000000, 0x7122000 }));
    EXPECT_EQ(0x3001u, Selected(list));

    // A number above the count is listed too.
    SetCurrent(control, { 10, 0, 0, 5 });
    EXPECT_EQ(ValuesOf(list), (Values{ 0x0, 0x3001, 0x3005, 0xFE000000, 0x7122000 }));
    EXPECT_EQ(0x3005u, Selected(list));

    Request(10, 0);
    Answer(0, 10, 0, 3);
    SetCurrent(control, { 10, 0, 0, 2 });
    EXPECT_EQ(ValuesOf(list), (Values{ 0x0, 0x3001, 0x3002, 0x3003, 0xFE000000, 0x7122000 }));
    EXPECT_EQ(0x3002u, Selected(list));

    // A territory of several languages offers language 0 beside its own.
    SetCurrent(control, { 10, 2, 3, 1 });
    EXPECT_EQ(ValuesOf(list), (Values{ 0x02030000, 0x02033001, 0x02000000, 0xFE000000, 0x7122000 }));
}

TEST_F(UiCtlDistrictTest, FromTheInternationalTerritoryTheShortcutLeadsBackToTheLastVisited) {
    struct Case {
        uint32_t lastTerritory, lastLanguage;
        uint32_t back;
    };
    const Case cases[] = {
        { 2, 4, 0x02040000 },
        { 2, 7, 0x00000000 },  // not offered there: home in the text language
        { 5, 0, 0x00000000 },  // not compatible with home
        { 7, 0, 0x00000000 },
    };
    for (const Case & c : cases) {
        InText([&] {
            PrefSetValue(6, c.lastTerritory);
            PrefSetValue(5, c.lastLanguage);
        });
        const FrameId control = Chooser(0, { 10, -2, 0, 0 });
        EXPECT_EQ(ValuesOf(List(control)), (Values{ 0xFE000000, 0xFE003001, c.back, 0x7122000 }))
            << c.lastTerritory << " " << c.lastLanguage;
        InText([&] { FrameDestroy(control); });
    }
}

TEST_F(UiCtlDistrictTest, AChoiceGoesToTheOwnerWithNumberZeroWhereTheCountsKnowNone) {
    const FrameId control = Chooser(0, { 10, 0, 0, 1 });
    Pick(List(control), 0xFE000000);
    EXPECT_EQ(DistrictTexts(&m_chosen), (std::vector<std::string>{ "10 -2 0 0" }));
    EXPECT_EQ(0xFE000000u, Selected(List(control)));

    Request(10, 0);
    Answer(0, 10, 0, 0);  // language 0 has no district
    Pick(List(control), 0x3001);
    EXPECT_EQ(DistrictTexts(&m_chosen), (std::vector<std::string>{ "10 0 0 0" }));
    EXPECT_TRUE(m_travels.empty());
}

TEST_F(UiCtlDistrictTest, TravellingAsksFirstAndWaitsForTheTravelToEnd) {
    const FrameId control = Chooser(UI_CTL_DISTRICT_STYLE_TRAVEL, { 10, 0, 0, 2 });
    const FrameId list    = List(control);
    // The district the player is in: nothing happens.
    Pick(list, 0x3001);
    EXPECT_EQ(0u, FrameGetChild(control, UI_CTL_DISTRICT_CHILD_CONFIRM));
    EXPECT_TRUE(FrameIsEnabled(list));

    Pick(list, 0xFE000000);
    const FrameId confirm = FrameGetChild(control, UI_CTL_DISTRICT_CHILD_CONFIRM);
    ASSERT_NE(0u, confirm);
    EXPECT_FALSE(FrameIsEnabled(list));
    Notify(confirm, DLG_MSG_NOTIFY_BTN6);
    InText([&] { FrameDestroy(confirm); });
    EXPECT_EQ(DistrictTexts(&m_travels), (std::vector<std::string>{ "10 -2 0 0" }));
    EXPECT_TRUE(m_chosen.empty());
    EXPECT_FALSE(FrameIsEnabled(list)) << "until the travel ends";
    Broadcast(UI_MSG_PARTY_ENTRY_STATE_CHANGED, 1);
    EXPECT_FALSE(FrameIsEnabled(list));
    Broadcast(UI_MSG_PARTY_ENTRY_STATE_CHANGED, 0);
    EXPECT_TRUE(FrameIsEnabled(list));
    EXPECT_EQ(0x3002u, Selected(list)) << "back to the current district";

    // Declined: no travel, the current district again.
    Pick(list, 0xFE000000);
    Notify(FrameGetChild(control, UI_CTL_DISTRICT_CHILD_CONFIRM), DLG_MSG_NOTIFY_BTN4);
    EXPECT_TRUE(m_travels.empty());
    EXPECT_TRUE(FrameIsEnabled(list));
    EXPECT_EQ(0x3002u, Selected(list));
    InText([&] { FrameDestroy(FrameGetChild(control, UI_CTL_DISTRICT_CHILD_CONFIRM)); });

    // The other travel ends.
    for (unsigned msgId : { (unsigned) UI_MSG_PARTY_NOTICE, (unsigned) UI_MSG_UI_NOTIFY_171 }) {
        Pick(list, 0xFE000000);
        Notify(FrameGetChild(control, UI_CTL_DISTRICT_CHILD_CONFIRM), DLG_MSG_NOTIFY_BTN6);
        InText([&] { FrameDestroy(FrameGetChild(control, UI_CTL_DISTRICT_CHILD_CONFIRM)); });
        EXPECT_FALSE(FrameIsEnabled(list));
        Broadcast(msgId, 0);
        EXPECT_TRUE(FrameIsEnabled(list)) << std::hex << msgId;
    }
}

TEST_F(UiCtlDistrictTest, DroppingTheListWithOldCountsAsksAndReopensWhenTheyCome) {
    const FrameId control = Chooser(0, { 10, 0, 0, 1 });
    const FrameId list    = List(control);
    Sent();
    Notify(list, CTL_DROPLIST_NOTIFY_OPENED);
    EXPECT_EQ(Sent(), Strings{ "10 0" });
    EXPECT_FALSE(CtlDropListIsOpen(list));
    EXPECT_FALSE(FrameIsEnabled(list));

    // Another pair's answer changes nothing.
    Request(11, 0);
    Sent();
    Answer(0, 11, 0, 5);
    EXPECT_FALSE(FrameIsEnabled(list));

    Answer(0, 10, 0, 2);
    EXPECT_TRUE(FrameIsEnabled(list));
    EXPECT_TRUE(CtlDropListIsOpen(list));
    EXPECT_EQ(ValuesOf(list), (Values{ 0x0, 0x3001, 0x3002, 0xFE000000, 0x7122000 }));

    // Fresh counts: rebuilt and dropped again at once.
    InText([&] { CtlDropListClose(list); });
    Notify(list, CTL_DROPLIST_NOTIFY_OPENED);
    EXPECT_EQ(Sent(), Strings{});
    EXPECT_TRUE(CtlDropListIsOpen(list));

    // 31 s later they are old; a failed answer ends the wait too.
    InText([&] { CtlDropListClose(list); });
    Run(31000, 1000);
    Notify(list, CTL_DROPLIST_NOTIFY_OPENED);
    EXPECT_EQ(Sent(), Strings{ "10 0" });
    EXPECT_FALSE(FrameIsEnabled(list));
    Answer(3, 10, 0, 0);
    EXPECT_TRUE(FrameIsEnabled(list));
    EXPECT_TRUE(CtlDropListIsOpen(list));
}

TEST_F(UiCtlDistrictTest, TheDialogOffersRegionsLanguagesAndNumbers) {
    const FrameId control = Chooser(0, { 10, 0, 0, 1 });
    const FrameId list    = List(control);
    Pick(list, 0x7122000);
    const FrameId dialog = FrameGetChild(control, UI_CTL_DISTRICT_CHILD_DIALOG);
    ASSERT_NE(0u, dialog);
    EXPECT_FALSE(FrameIsEnabled(list));
    EXPECT_NE(0u, FrameTestStyles(dialog, FRAME_STYLE_POPUP));
    const FrameId regions   = FrameGetChild(dialog, UI_CTL_DISTRICT_DLG_CHILD_REGIONS);
    const FrameId languages = FrameGetChild(dialog, UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES);
    const FrameId districts = FrameGetChild(dialog, UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS);
    // Home territory 0: its group's regions in the listed order, then
    // international.
    EXPECT_EQ(ValuesOf(regions), (Values{ 0, 4, 3, 5 }));
    EXPECT_EQ(0u, Selected(regions));
    EXPECT_EQ(ValuesOf(languages), (Values{ 0 }));
    EXPECT_FALSE(FrameIsEnabled(languages)) << "a single entry";
    EXPECT_EQ(ValuesOf(districts), (Values{ 0, 1 }));
    EXPECT_EQ(0u, Selected(districts));

    // International: one language entry, its list hidden; the control shows
    // the choice as it changes.
    Pick(regions, 5);
    EXPECT_EQ(ValuesOf(languages), (Values{ 0 }));
    EXPECT_FALSE(FrameIsShown(languages));
    EXPECT_EQ(0xFE000000u, Selected(list));
    Pick(regions, 4);
    EXPECT_TRUE(FrameIsShown(languages));
    EXPECT_EQ(ValuesOf(languages), (Values{ 0, 2, 3, 4, 5, 9, 10 }));
    Pick(languages, 3);
    EXPECT_EQ(0x02030000u, Selected(list));

    // Cancel restores the current district.
    Click(FrameGetChild(dialog, UI_CTL_DISTRICT_DLG_CHILD_CANCEL));
    EXPECT_FALSE(FrameIsValid(dialog));
    EXPECT_TRUE(FrameIsEnabled(list));
    EXPECT_EQ(0x3001u, Selected(list));
    EXPECT_TRUE(m_chosen.empty());

    // The region of three territories tells them apart by language.
    Pick(list, 0x7122000);
    const FrameId again = FrameGetChild(control, UI_CTL_DISTRICT_CHILD_DIALOG);
    Pick(FrameGetChild(again, UI_CTL_DISTRICT_DLG_CHILD_REGIONS), 3);
    EXPECT_EQ(ValuesOf(FrameGetChild(again, UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES)), (Values{ 1, 6, 8 }));
    Pick(FrameGetChild(again, UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES), 6);
    Click(FrameGetChild(again, UI_CTL_DISTRICT_DLG_CHILD_OK));
    EXPECT_FALSE(FrameIsValid(again));
    EXPECT_EQ(DistrictTexts(&m_chosen), (std::vector<std::string>{ "10 3 0 0" }));
    EXPECT_TRUE(FrameIsEnabled(list));
}

TEST_F(UiCtlDistrictTest, EntryValuesPackTerritoryLanguageKindAndNumber) {
    struct Case {
        int32_t  territory;
        uint32_t language;
        unsigned kind;
        uint32_t number;
        uint32_t value;
    };
    const Case cases[] = {
        { 7, 18, UI_CTL_DISTRICT_ENTRY_CHOOSE, 0, 0x7122000 },
        { -2, 0, UI_CTL_DISTRICT_ENTRY_ANY, 0, 0xFE000000 },
        { 2, 10, UI_CTL_DISTRICT_ENTRY_NUMBER, 4095, 0x020A3FFF },
        { 0, 0, UI_CTL_DISTRICT_ENTRY_NUMBER, 1, 0x3001 },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.value, UiCtlDistrictPackEntry(c.territory, c.language, c.kind, c.number));
        EXPECT_EQ(c.territory, UiCtlDistrictEntryTerritory(c.value));
        EXPECT_EQ(c.language, UiCtlDistrictEntryLanguage(c.value));
        EXPECT_EQ(c.kind, UiCtlDistrictEntryKind(c.value));
        EXPECT_EQ(c.number, UiCtlDistrictEntryNumber(c.value));
    }
    const int32_t  territories[] = { 0, 1, 2, 3, 4, 5, 6, -2, 7 };
    const unsigned regions[]     = { 0, 3, 4, 3, 3, 2, 1, 5, DISTRICT_REGIONS };
    for (unsigned i = 0; i < std::size(territories); ++i)
        EXPECT_EQ(regions[i], UiCtlDistrictRegionOfTerritory(territories[i])) << territories[i];
}

} // namespace
