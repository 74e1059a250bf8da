// The skill list on the recording back end: the group each sort method
// gives a skill, and the list driven through its messages and the UI
// broadcasts it follows, with the real groups, entries and card.

#include "client/ui/game/controls/gmctlsklist.h"

#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "client/pref/pref.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "client/ui/game/controls/gmctlskcard.h"
#include "client/ui/game/controls/gmctlsklistcontext.h"
#include "client/ui/game/controls/gmctlsklistgroup.h"
#include "client/ui/game/controls/gmctlsklistlocal.h"
#include "client/ui/game/gmsk.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

#include <functional>
#include <string>

namespace {

// Rows of the synthetic skill table: 12 has neither attribute nor title,
// 13 title 5, 9 is elite, 15 costs 100 adrenaline, 3167 attribute 8 with
// energy 5, activation 1 and recharge 8, 3169 never recharges, 3070 is of
// profession 7 and chapter 2, 2 of no profession, 3052 a hex with flag 0x4.
// Frames show only rows with icon files: 9, 12, 3167 and 3169.
constexpr uint32_t SKLISTTEST_PLAIN    = 12;
constexpr uint32_t SKLISTTEST_TITLED   = 13;
constexpr uint32_t SKLISTTEST_ELITE    = 9;
constexpr uint32_t SKLISTTEST_ADREN    = 15;
constexpr uint32_t SKLISTTEST_ENERGY   = 3167;
constexpr uint32_t SKLISTTEST_NO_RECH  = 3169;
constexpr uint32_t SKLISTTEST_PROF     = 3070;
constexpr uint32_t SKLISTTEST_NO_PROF  = 2;
constexpr uint32_t SKLISTTEST_HEX      = 3052;

struct SkListTestGroupCase {
    unsigned                   method;
    uint32_t                   skill;
    uint32_t                   key;
    uint32_t                   sortKey;
    std::function<CodedText()> title;
};

class GmCtlSkList : public UiCtlTextFixture {
protected:
    void SetUp () override {
        UiCtlTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([&] {
            PrefInit();
            PrefSetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD, 0);
            PrefSetValue(PREF_VALUE_SKILL_LIST_VIEW_MODE, 0);
        });
    }
    void TearDown () override {
        InText([&] { SkillListContextClear(); });
        UiCtlTextFixture::TearDown();
    }
    FrameId List (uint32_t styles = 0, MathVec2 size = { 400, 500 }) {
        FrameId list = 0;
        InText([&] { list = Control("L", GmCtlSkillListProc, styles, { 0, 0 }, size); });
        return list;
    }
    static FrameId Groups (FrameId list) {
        return CtlViewGetPage(FrameGetChild(list, GM_CTL_SKILL_LIST_CHILD_VIEW));
    }
    void Add (FrameId list, uint32_t skill, uint32_t flags = 0) {
        const GmCtlSkillEntry entry = { skill, flags };
        InText([&] { FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void *) &entry, nullptr); });
    }
    void Send (FrameId list, unsigned msgId, uintptr_t value, void * reply = nullptr) {
        InText([&] { FrameSendMsg(list, msgId, FrameMsgFromValue(value), reply); });
    }
    uint32_t Ask (FrameId list, unsigned msgId, uintptr_t value = 0) {
        uint32_t answer = 0;
        Send(list, msgId, value, &answer);
        return answer;
    }
    // The group codes in list order, in hex.
    static std::string Order (FrameId list) {
        std::string   codes;
        const FrameId groups = Groups(list);
        FrameId       group  = CtlFrameListGetRelatedItem(groups, CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr);
        while (group) {
            char code[16];
            snprintf(code, sizeof(code), "%s%x", codes.empty() ? "" : " ", FrameGetChildCode(group));
            codes += code;
            group = CtlFrameListGetRelatedItem(groups, CTL_FRAMELIST_REL_NEXT, FrameGetChildCode(group), nullptr,
                                               nullptr);
        }
        return codes;
    }
    void SetPref (unsigned id, uint32_t value) {
        InText([&] { PrefSetValue(id, value); });
    }
};

TEST_F(GmCtlSkList, EachSortMethodGroupsBySkillData) {
    const SkListTestGroupCase cases[] = {
        { 0, SKLISTTEST_PLAIN, CHAR_ATTRIBS, 2, [] { return TextEncode(886); } },
        { 0, SKLISTTEST_TITLED, CHAR_ATTRIBS + 1 + 5, 1,
          [] { return TextEncode(ConstTitleGetClientData(5)->nameTextId); } },
        { 0, SKLISTTEST_ENERGY, 8, 0, [] { return GmSkGetAttributeName(SKLISTTEST_ENERGY); } },
        { 1, SKLISTTEST_PROF, 2, 2, [] { return TextEncode(ConstChapterGetNameTextId(2)); } },
        { 1, SKLISTTEST_PLAIN, 0, 0, [] { return TextEncode(888); } },
        { 2, SKLISTTEST_ADREN, 0x10004, 0x10004,
          [] { return TextEncodeParams(58915, { { TEXT_PARAM_NUMBER_FIRST, 4 } }); } },
        { 2, SKLISTTEST_ENERGY, 0x20005, 0x20005,
          [] { return TextEncodeParams(58916, { { TEXT_PARAM_NUMBER_FIRST, 5 } }); } },
        { 2, SKLISTTEST_PLAIN, 0, 0, [] { return TextEncode(892); } },
        { 3, SKLISTTEST_ELITE, 0, 0, [] { return TextEncode(59869); } },
        { 3, SKLISTTEST_PLAIN, 1, 1, [] { return TextEncode(59870); } },
        { 4, SKLISTTEST_PROF, 7, 4,
          [] {
              const CodedText name = TextEncode(ConstCharGetProfessionTextId(7));
              return TextEncodeParams(57821, { { TEXT_PARAM_CODED_FIRST, name } });
          } },
        { 4, SKLISTTEST_NO_PROF, 0, 0, [] { return TextEncode(57818); } },
        { 5, SKLISTTEST_PLAIN, 0, 0, [] { return TextEncode(58917); } },
        { 5, SKLISTTEST_NO_RECH, 0x7FFFFFFF, 0x7FFFFFFF, [] { return TextEncode(58918); } },
        { 5, SKLISTTEST_ENERGY, 8, 8, [] { return TextEncodeParams(58919, { { TEXT_PARAM_NUMBER_FIRST, 8 } }); } },
        { 6, SKLISTTEST_HEX, 6 * 256 + 11 + (4u << 28), 0, [] { return GmSkGetTypeText(SKLISTTEST_HEX); } },
        { 6, SKLISTTEST_PLAIN, 11 + (4u << 28), 0, [] { return GmSkGetTypeText(SKLISTTEST_PLAIN); } },
        { 7, SKLISTTEST_ENERGY, 1000, 1000,
          [] { return TextEncodeParams(58921, { { TEXT_PARAM_CODED_FIRST, GmSkFormatFraction(1) } }); } },
        { 7, SKLISTTEST_PLAIN, 0, 0, [] { return TextEncode(58920); } },
    };
    for (const SkListTestGroupCase & test : cases) {
        GmCtlSkListGroupOf group = {};
        GmCtlSkListGroupOf bare  = {};
        std::wstring       title;
        std::wstring       expected;
        InText([&] {
            GmCtlSkListGetGrouping(test.method)(test.skill, 0, true, &group);
            GmCtlSkListGetGrouping(test.method)(test.skill, 0, false, &bare);
            title    = group.title ? group.title : L"";
            expected = test.title();
        });
        SCOPED_TRACE("method " + std::to_string(test.method) + " skill " + std::to_string(test.skill));
        EXPECT_EQ(group.key, test.key);
        EXPECT_EQ(group.sortKey, test.sortKey);
        EXPECT_EQ(title, expected);
        EXPECT_EQ(bare.key, group.key);
        EXPECT_EQ(bare.title, nullptr);
    }
}

// An attribute group before the group of neither (title groups stand
// between them by their sort key, above).
TEST_F(GmCtlSkList, GroupsStandInSortKeyOrderAndTheFirstIsSelected) {
    const FrameId list = List();
    EXPECT_EQ(Ask(list, GM_CTL_SKILL_LIST_MSG_IS_EMPTY), 1u);
    Add(list, SKLISTTEST_PLAIN);
    const CtlFrameListSelection first = CtlFrameListGetSelection(Groups(list));
    EXPECT_TRUE(first.selected);
    EXPECT_EQ(first.code, CHAR_ATTRIBS);
    Add(list, SKLISTTEST_ENERGY);
    EXPECT_EQ(Order(list), "8 33");
    EXPECT_EQ(CtlFrameListGetSelection(Groups(list)).code, CHAR_ATTRIBS) << "only an empty list selects";
    EXPECT_EQ(Ask(list, GM_CTL_SKILL_LIST_MSG_IS_EMPTY), 0u);
}

TEST_F(GmCtlSkList, CopiesOfASkillShareTheirGroupUntilTheLastGoes) {
    const FrameId list = List();
    Add(list, SKLISTTEST_PLAIN);
    Add(list, SKLISTTEST_PLAIN, 1);
    Add(list, SKLISTTEST_ENERGY);
    EXPECT_EQ(Ask(list, GM_CTL_SKILL_LIST_MSG_COUNT, SKLISTTEST_PLAIN), 2u);
    Send(list, GM_CTL_SKILL_LIST_MSG_REMOVE, SKLISTTEST_PLAIN);
    EXPECT_EQ(Ask(list, GM_CTL_SKILL_LIST_MSG_COUNT, SKLISTTEST_PLAIN), 1u);
    EXPECT_EQ(Order(list), "8 33");
    Send(list, GM_CTL_SKILL_LIST_MSG_REMOVE, SKLISTTEST_PLAIN);
    EXPECT_EQ(Order(list), "8") << "an empty group goes";
    Send(list, GM_CTL_SKILL_LIST_MSG_CLEAR, 0);
    EXPECT_EQ(Ask(list, GM_CTL_SKILL_LIST_MSG_IS_EMPTY), 1u);
}

// The option button writes the preference; its change message sets every
// list, and an unchanged method regroups nothing.
TEST_F(GmCtlSkList, EveryListFollowsTheSortPreferenceAndRegroupsOnce) {
    const FrameId one = List();
    const FrameId two = List();
    for (FrameId list : { one, two }) {
        Add(list, SKLISTTEST_ELITE);
        Add(list, SKLISTTEST_PLAIN);
    }
    InText([&] {
        FrameNotify(FrameGetChild(one, GM_CTL_SKILL_LIST_CHILD_SORT), GM_CTL_SKLIST_OPTION_NOTIFY_SORT, 3, nullptr);
    });
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD), 3u);
    EXPECT_EQ(Order(one), "0 1");
    EXPECT_EQ(Order(two), "0 1");
    const FrameId elite = CtlFrameListGetItemFrameId(Groups(two), 0);
    SetPref(PREF_VALUE_SKILL_LIST_SORT_METHOD, 3);
    EXPECT_EQ(CtlFrameListGetItemFrameId(Groups(two), 0), elite) << "not rebuilt";

    SetPref(PREF_VALUE_SKILL_LIST_SORT_METHOD, 2);
    EXPECT_EQ(Order(two), "0") << "neither costs anything";
    EXPECT_EQ(Ask(two, GM_CTL_SKILL_LIST_MSG_COUNT, SKLISTTEST_ELITE), 1u);
    PrefChangeMsg stored = { PREF_VALUE_SKILL_LIST_SORT_METHOD, SKILL_LIST_SORT_METHODS };
    InText([&] { FrameBroadcastMsg(UI_MSG_PREF_VALUE_CHANGED, &stored, nullptr); });
    EXPECT_EQ(Order(two), "0") << "a stored method out of range is ignored";
}

TEST_F(GmCtlSkList, SelectionReachesTheCardAndTheOwner) {
    const FrameId list = List();
    Add(list, SKLISTTEST_ENERGY, 1);
    Add(list, SKLISTTEST_PLAIN);
    Notes();
    GmCtlSkillEntry told = {};
    onNote = [&](const FrameNotifyMsg & note) {
        if (note.notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION)
            told = *(const GmCtlSkillEntry *) note.param;
    };
    Send(list, GM_CTL_SKILL_LIST_MSG_SELECT, SKLISTTEST_ENERGY);
    EXPECT_EQ(Notes(), "") << "the owner's own choice";
    TArray<wchar_t> name;
    CtlTextGetCodedText(FrameGetChild(FrameGetChild(list, GM_CTL_SKILL_LIST_CHILD_CARD), GM_CTL_SKILL_CARD_CHILD_NAME),
                        &name);
    std::wstring expected;
    InText([&] { expected = TextEncode(ConstSkillGetData(SKLISTTEST_ENERGY)->nameTextId); });
    EXPECT_EQ(std::wstring(name.Ptr()), expected) << "the card shows the choice";
    GmCtlSkillEntry selection = {};
    Send(list, GM_CTL_SKILL_LIST_MSG_GET_SELECTION, 0, &selection);
    EXPECT_EQ(selection.skillId, SKLISTTEST_ENERGY);
    EXPECT_EQ(selection.flags, 1u);

    // Regrouping keeps the selection.
    SetPref(PREF_VALUE_SKILL_LIST_SORT_METHOD, 5);
    selection = {};
    Send(list, GM_CTL_SKILL_LIST_MSG_GET_SELECTION, 0, &selection);
    EXPECT_EQ(selection.skillId, SKLISTTEST_ENERGY);
    EXPECT_EQ(CtlFrameListGetSelection(Groups(list)).code, 8u);

    // The player's click is told to the owner.
    const FrameId group = CtlFrameListGetItemFrameId(Groups(list), 0);  // no recharge
    InText([&] { FrameRectLayoutPass(); });
    const FrameId  plain  = CtlFrameListGetItemFrameId(FrameGetChild(group, GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES),
                                                       SKLISTTEST_PLAIN);
    const MathRect rect   = FrameGetClientRect(plain);
    const MathVec2 centre = FrameMapPoint(plain, { (rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2 }, 0);
    Down(0, centre);
    Up(0, centre);
    const std::string notes = Notes();
    EXPECT_NE(notes.find("L 8"), std::string::npos) << notes;
    EXPECT_EQ(notes.substr(notes.size() - 3), "L 7") << "then the drag query";
    EXPECT_EQ(told.skillId, SKLISTTEST_PLAIN) << "the last selection told";
}

// Every group and entry follows the view preference; rows have names.
TEST_F(GmCtlSkList, TheViewPreferenceReachesEveryEntry) {
    const FrameId list = List();
    Add(list, SKLISTTEST_PLAIN);
    const FrameId entries = FrameGetChild(CtlFrameListGetItemFrameId(Groups(list), CHAR_ATTRIBS),
                                          GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES);
    const FrameId entry   = CtlFrameListGetItemFrameId(entries, SKLISTTEST_PLAIN);
    EXPECT_EQ(FrameGetChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME), 0u);
    SetPref(PREF_VALUE_SKILL_LIST_VIEW_MODE, GM_CTL_SKILL_LIST_VIEW_ROWS);
    EXPECT_NE(FrameGetChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME), 0u);
    Add(list, SKLISTTEST_PLAIN);
    EXPECT_NE(FrameGetChild(CtlFrameListGetItemFrameId(entries, SKLISTTEST_PLAIN + 65536),
                            GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME),
              0u)
        << "a new copy in rows too";
}

TEST_F(GmCtlSkList, TheCardNeedsStyleAndRoom) {
    EXPECT_EQ(FrameGetChild(List(GM_CTL_SKILL_LIST_STYLE_NO_CARD), GM_CTL_SKILL_LIST_CHILD_CARD), 0u);
    const FrameId roomy = List(0, { 400, 500 });
    EXPECT_TRUE(FrameIsShown(FrameGetChild(roomy, GM_CTL_SKILL_LIST_CHILD_CARD)));
    const FrameId low = List(0, { 400, 200 });
    EXPECT_FALSE(FrameIsShown(FrameGetChild(low, GM_CTL_SKILL_LIST_CHILD_CARD)));
    EXPECT_GT(FrameGetClientRect(FrameGetChild(low, GM_CTL_SKILL_LIST_CHILD_VIEW)).y1
                  - FrameGetClientRect(FrameGetChild(low, GM_CTL_SKILL_LIST_CHILD_VIEW)).y0,
              60.0f);
}

// A state change of the context reaches only lists of its agent, kind and
// sort method.
TEST_F(GmCtlSkList, GroupStateBroadcastsReachMatchingLists) {
    const FrameId list = List();
    Add(list, SKLISTTEST_PLAIN);
    const FrameId entries = FrameGetChild(CtlFrameListGetItemFrameId(Groups(list), CHAR_ATTRIBS),
                                          GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES);
    EXPECT_TRUE(FrameIsShown(entries));
    UiMsgSkillListGroupStateChanged other = { 0, 1, 0, CHAR_ATTRIBS, 0 };
    InText([&] { FrameBroadcastMsg(UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED, &other, nullptr); });
    EXPECT_TRUE(FrameIsShown(entries)) << "another kind of list";
    Send(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, 1);
    InText([&] { FrameBroadcastMsg(UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED, &other, nullptr); });
    EXPECT_FALSE(FrameIsShown(entries));
}

// Without a character the context keeps nothing: a header click opens or
// closes the group for this list alone.
TEST_F(GmCtlSkList, AHeaderClickWithoutACharacterTogglesOnlyThisGroup) {
    const FrameId list  = List();
    Add(list, SKLISTTEST_PLAIN);
    const FrameId group   = CtlFrameListGetItemFrameId(Groups(list), CHAR_ATTRIBS);
    const FrameId entries = FrameGetChild(group, GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES);
    InText([&] { FrameNotify(group, GM_CTL_SKILL_LIST_GROUP_NOTIFY_TOGGLE, 0, nullptr); });
    EXPECT_FALSE(FrameIsShown(entries));
    InText([&] { FrameNotify(group, GM_CTL_SKILL_LIST_GROUP_NOTIFY_TOGGLE, 0, nullptr); });
    EXPECT_TRUE(FrameIsShown(entries));
}

} // namespace
