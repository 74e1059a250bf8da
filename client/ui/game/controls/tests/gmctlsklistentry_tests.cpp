// The skill list entry and group on the recording back end: the entry's
// children and sizes by view mode, the row's tag and stat cells, the drag that
// only the owner allows and the name notices; the group's item codes, header,
// collapse, grid and the notifications it passes on.

#include "client/ui/game/controls/gmctlsklistgroup.h"

#include "client/const/constskill.h"
#include "client/pref/pref.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/game/controls/gmctlskcard.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The first pictured skill of the table after a given one that fits.
uint32_t SkListTestFind (const std::function<bool (const ConstSkillData &)> & fits, uint32_t after = 0) {
    for (uint32_t skill = after + 1; skill < SKILLS; ++skill)
        if (ConstSkillGetData(skill)->icon && fits(*ConstSkillGetData(skill)))
            return skill;
    return 0;
}

uint32_t SkListTestPictured (uint32_t after) {
    return SkListTestFind([](const ConstSkillData &) { return true; }, after);
}

constexpr unsigned SKLISTTEST_ENERGY_LEVELS = 19;

int SkListTestEnergy (const ConstSkillData & data) {
    return data.energyCost < SKLISTTEST_ENERGY_LEVELS ? *ConstSkillGetEnergy(data.energyCost) : -1;
}

bool SkListTestHasUpkeepCell (const ConstSkillData & data) {
    return data.unknown3[0] == 0x20000 || data.healthSacrifice || (data.cardStat && (data.flags & 0x1));
}

// Energy, activation and recharge, nothing in the fourth cell.
uint32_t SkListTestEnergySkill () {
    return SkListTestFind([](const ConstSkillData & data) {
        return SkListTestEnergy(data) > 0 && data.activation != 0 && data.recharge != 0
            && data.recharge != 0x7FFFFFFF && !SkListTestHasUpkeepCell(data);
    });
}

// Neither energy nor adrenaline.
uint32_t SkListTestFreeSkill () {
    return SkListTestFind(
        [](const ConstSkillData & data) { return SkListTestEnergy(data) == 0 && data.adrenaline == 0; });
}

// The coded names a group header was given.
std::wstring s_skListTestHeaderName;

int SkListTestHeaderRecorder (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_GROUPHEADER_MSG_SET_NAME)
        s_skListTestHeaderName = (const wchar_t *) msg;
    return FrameDefProc(hdr, msg, reply);
}

class GmCtlSkListEntry : public UiCtlTextFixture {
protected:
    void SetUp () override {
        UiCtlTextFixture::SetUp();
        if (!HasFatalFailure())
            InText([] { PrefInit(); });
    }
    FrameId Entry (uint32_t skill, uint32_t flags, MathVec2 size = { 300, 26 }) {
        const GmCtlSkillEntry record = { skill, flags };
        FrameId               id     = 0;
        InText([&] { id = Control("E", GmCtlSkillListEntryProc, 0, { 10, 10 }, size, &record); });
        return id;
    }
    void Send (FrameId id, unsigned msgId, uintptr_t value) {
        InText([&] {
            FrameSendMsg(id, msgId, FrameMsgFromValue(value), nullptr);
            FrameRectLayoutPass();
        });
    }
    void Decoded (FrameId id, uintptr_t param, const wchar_t text[]) {
        FrameMsgTextDecoded decoded = { param, text };
        InText([&] { FrameMsgSend(FrameLookup(id), FRAME_MSG_TEXT_DECODED, &decoded, nullptr); });
    }
    // The child codes present, in code order.
    static std::string Children (FrameId id) {
        std::string codes;
        for (FrameChildCode code = 0; code <= GM_CTL_SKILL_LIST_ENTRY_CHILD_TAG; ++code)
            if (FrameGetChild(id, code))
                codes += std::to_string(code);
        return codes;
    }
    static std::wstring Coded (FrameId id) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(id, &text);
        return text.Ptr();
    }
    std::wstring Encode (std::function<CodedText ()> encode) {
        std::wstring coded;
        InText([&] { coded = encode(); });
        return coded;
    }
};

TEST_F(GmCtlSkListEntry, ViewModesGiveTheirChildrenAndSizes) {
    const FrameId entry = Entry(SkListTestEnergySkill(), 0);
    EXPECT_EQ(Children(entry), "");
    EXPECT_EQ(Text(FrameMeasure(entry, { 300, 0 })), Text(MathVec2{ 0, 0 })) << "mode 3 shows nothing";

    const struct {
        unsigned    mode;
        std::string children;
        MathVec2    size;
    } cases[] = {
        { GM_CTL_SKILL_LIST_VIEW_LARGE, "1", { 84, 84 } },
        { GM_CTL_SKILL_LIST_VIEW_ROWS, "012346", { 300, 26 } },
        { GM_CTL_SKILL_LIST_VIEW_SMALL, "1", { 44, 44 } },
    };
    for (const auto & c : cases) {
        Send(entry, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW_MODE, c.mode);
        EXPECT_EQ(Children(entry), c.children) << "mode " << c.mode;
        EXPECT_EQ(Text(FrameMeasure(entry, { 300, 0 })), Text(c.size)) << "mode " << c.mode;
    }
}

// A greyed tagged skill says its tag apart and shows no numbers; a usable
// one names the tag with its name and keeps its numbers.
TEST_F(GmCtlSkListEntry, RowTagsByDesaturation) {
    const uint32_t skill = SkListTestEnergySkill();
    ASSERT_NE(skill, 0u);
    const FrameId greyed = Entry(skill, GM_CTL_SKILL_FLAG_DESATURATED | GM_CTL_SKILL_FLAG_TAG_A);
    Decoded(greyed, 0, L"Alpha");
    Send(greyed, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW_MODE, GM_CTL_SKILL_LIST_VIEW_ROWS);
    EXPECT_EQ(Children(greyed), "0167");
    EXPECT_EQ(Coded(FrameGetChild(greyed, GM_CTL_SKILL_LIST_ENTRY_CHILD_TAG)), Encode([] { return TextEncode(903); }));
    EXPECT_EQ(Coded(FrameGetChild(greyed, GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME)), L"Alpha") << "the plain name";

    const FrameId usable = Entry(skill, GM_CTL_SKILL_FLAG_TAG_A);
    Decoded(usable, 0, L"Alpha");
    Send(usable, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW_MODE, GM_CTL_SKILL_LIST_VIEW_ROWS);
    EXPECT_EQ(Children(usable), "012346");
    EXPECT_EQ(Coded(FrameGetChild(usable, GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME)), Encode([] {
                  return TextEncodeParams(31485, { { TEXT_PARAM_LITERAL_FIRST, L"Alpha" },
                                                   { TEXT_PARAM_CODED_FIRST, TextEncode(903) } });
              }));
    Decoded(usable, 1, L"Beta");
    EXPECT_EQ(Coded(FrameGetChild(usable, GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME)), Encode([] {
                  return TextEncodeParams(31485, { { TEXT_PARAM_LITERAL_FIRST, L"Beta" },
                                                   { TEXT_PARAM_CODED_FIRST, TextEncode(903) } });
              })) << "a later decode refreshes the row";
}

// The cost column stays empty, so the numbers line up with other rows.
TEST_F(GmCtlSkListEntry, AMissingCostKeepsItsColumn) {
    const uint32_t skill = SkListTestFreeSkill();
    ASSERT_NE(skill, 0u);
    const FrameId entry = Entry(skill, 0);
    // A name longer than the row reaches the columns it leaves.
    Decoded(entry, 0, std::wstring(200, L'W').c_str());
    Send(entry, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW_MODE, GM_CTL_SKILL_LIST_VIEW_ROWS);
    EXPECT_EQ(FrameGetChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_COST), 0u);
    // From the right: recharge, activation, cost, then the fourth cell.
    float right = 10 + 300 - 2;
    for (FrameChildCode code : { GM_CTL_SKILL_LIST_ENTRY_CHILD_RECH, GM_CTL_SKILL_LIST_ENTRY_CHILD_CAST,
                                 GM_CTL_SKILL_LIST_ENTRY_CHILD_COST, GM_CTL_SKILL_LIST_ENTRY_CHILD_UPKP }) {
        if (const FrameId stat = FrameGetChild(entry, code)) {
            EXPECT_FLOAT_EQ(FrameGetWindowRect(stat).x1, right) << code;
            right = FrameGetWindowRect(stat).x0;
        } else if (code != GM_CTL_SKILL_LIST_ENTRY_CHILD_UPKP) {
            right -= 35;
        }
    }
    EXPECT_NEAR(FrameGetWindowRect(FrameGetChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME)).x1, right - 5, 0.5);
}

TEST_F(GmCtlSkListEntry, OnlyTheOwnerLetsASkillBeDragged) {
    const uint32_t skill = SkListTestEnergySkill();
    const FrameId  entry = Entry(skill, 0, { 84, 84 });
    Send(entry, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT, 77);
    Send(entry, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW_MODE, GM_CTL_SKILL_LIST_VIEW_LARGE);
    Down(0, { 50, 50 });
    Up(0, { 50, 50 });
    EXPECT_EQ(Notes(), "E 7, E 9");
    EXPECT_FALSE(FrameIsDragging());

    MathVec2 asked = {};
    onNote = [&](const FrameNotifyMsg & note) {
        if (note.notifyId == GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_QUERY)
            *(uint32_t *) note.param = 1;
        if (note.notifyId == GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_SIZE)
            asked = *(MathVec2 *) note.param;
    };
    Down(0, { 50, 50 });
    EXPECT_EQ(Notes(), "E 7, E 9, E 8");
    EXPECT_EQ(Text(asked), Text(MathVec2{ 56, 56 }));
    EXPECT_TRUE(FrameIsDragging());
    FrameDragCancel();
}

// Only the first decode lets the group re-sort; a forced re-decode after a
// text scale change comes with its flag.
TEST_F(GmCtlSkListEntry, OnlyTheFirstNameDecodeIsNoticed) {
    const FrameId entry = Entry(SkListTestEnergySkill(), 0);
    Decoded(entry, 0, L"Alpha");
    EXPECT_EQ(Notes(), "E 10");
    Decoded(entry, 1, L"Alpha");
    EXPECT_EQ(Notes(), "");
    TArray<wchar_t> name;
    InText([&] { FrameSendMsg(entry, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_NAME, nullptr, &name); });
    EXPECT_EQ(std::wstring(name.Ptr()), L"Alpha");
}

class GmCtlSkListGroup : public GmCtlSkListEntry {
protected:
    FrameId Group (const wchar_t title[], MathVec2 size = { 300, 400 }) {
        std::wstring coded = title ? Literal(title) : std::wstring();
        GmCtlSkillListGroupCreate create = { 5, title ? coded.c_str() : nullptr, nullptr };
        FrameId id = 0;
        InText([&] { id = Control("G", GmCtlSkillListGroupProc, 0, { 0, 0 }, size, &create); });
        return id;
    }
    void Add (FrameId group, uint32_t skill) {
        GmCtlSkillEntry entry = { skill, 0 };
        InText([&] {
            FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_ADD, &entry, nullptr);
            FrameRectLayoutPass();
        });
    }
    static FrameId List (FrameId group) { return FrameGetChild(group, GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES); }
    static uint32_t Count (FrameId group, uint32_t skill) {
        uint32_t count = 0;
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_COUNT, FrameMsgFromValue(skill), &count);
        return count;
    }
};

TEST_F(GmCtlSkListGroup, CopiesOfASkillTakeTheirOwnCodes) {
    const FrameId group = Group(nullptr);
    for (unsigned i = 0; i < 3; ++i)
        Add(group, 12);
    for (uint32_t code : { 12u, 65548u, 131084u })
        EXPECT_NE(CtlFrameListGetItemFrameId(List(group), code), 0u) << code;
    EXPECT_EQ(Count(group, 12), 3u);
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_REMOVE, 12);
    EXPECT_EQ(CtlFrameListGetItemFrameId(List(group), 131084), 0u) << "the last copy goes";
    EXPECT_NE(CtlFrameListGetItemFrameId(List(group), 65548), 0u);
    EXPECT_EQ(Count(group, 12), 2u);

    TArray<GmCtlSkillEntry> entries;
    FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_GET_ENTRIES, nullptr, &entries);
    EXPECT_EQ(entries.Count(), 2u);
}

TEST_F(GmCtlSkListGroup, ATitleGivesAHeaderThatCountsEvenCollapsed) {
    const FrameId bare = Group(nullptr);
    Send(bare, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, 1);
    Add(bare, 12);
    EXPECT_EQ(FrameGetChild(bare, GM_CTL_SKILL_LIST_GROUP_CHILD_HEADER), 0u);
    EXPECT_FLOAT_EQ(FrameGetWindowRect(List(bare)).x0, FrameGetWindowRect(bare).x0) << "no indent";

    const FrameId titled = Group(L"Fire");
    const FrameId header = FrameGetChild(titled, GM_CTL_SKILL_LIST_GROUP_CHILD_HEADER);
    ASSERT_NE(header, 0u);
    FrameSubclass(header, SkListTestHeaderRecorder, 0);
    Add(titled, 12);
    Add(titled, 13);
    EXPECT_FALSE(FrameIsShown(List(titled))) << "collapsed at first";
    EXPECT_EQ(s_skListTestHeaderName, Encode([&] {
                  const std::wstring title = TextEncodeParams(0, { { TEXT_PARAM_LITERAL_FIRST, L"Fire" } });
                  return TextEncodeParams(59833, { { TEXT_PARAM_CODED_FIRST, title.c_str() },
                                                   { TEXT_PARAM_NUMBER_FIRST, 2 } });
              }));
    Send(titled, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, 1);
    EXPECT_TRUE(FrameIsShown(List(titled)));
    uint32_t open = 0;
    FrameSendMsg(header, UI_GROUPHEADER_MSG_IS_OPEN, &open, nullptr);
    EXPECT_EQ(open, 1u);
    EXPECT_FLOAT_EQ(FrameGetWindowRect(List(titled)).x0, FrameGetWindowRect(titled).x0 + 10);
}

TEST_F(GmCtlSkListGroup, IconsMakeACentredGrid) {
    const FrameId group = Group(nullptr);
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, 1);
    uint32_t skills[4] = {};
    for (unsigned i = 0; i < 4; ++i)
        Add(group, skills[i] = SkListTestPictured(i ? skills[i - 1] : 0));
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW_MODE, GM_CTL_SKILL_LIST_VIEW_LARGE);
    const MathRect list = FrameGetWindowRect(List(group));
    std::string    cells;
    for (uint32_t skill : skills) {
        const MathRect cell = FrameGetWindowRect(CtlFrameListGetItemFrameId(List(group), skill));
        cells += Text(MathVec2{ cell.x0 - list.x0, list.y1 - cell.y1 }) + "; ";
    }
    EXPECT_EQ(cells, Text(MathVec2{ 24, 0 }) + "; " + Text(MathVec2{ 108, 0 }) + "; " + Text(MathVec2{ 192, 0 }) + "; "
                         + Text(MathVec2{ 24, 84 }) + "; ");
    EXPECT_EQ(Text(FrameMeasure(List(group), { 300, 0 })), Text(MathVec2{ 252, 168 }));
    EXPECT_EQ(Text(FrameMeasure(group, { 300, 0 })), Text(MathVec2{ 300, 168 })) << "with no height to give";
    EXPECT_EQ(Text(FrameMeasure(group, { 300, 100 })), Text(MathVec2{ 300, 168 }));
}

TEST_F(GmCtlSkListGroup, SelectionIsReportedWithTheEntry) {
    const FrameId group = Group(nullptr);
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, 1);
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_SELECT_FIRST, 0);
    EXPECT_EQ(Notes(), "") << "an empty group";

    Add(group, 12);
    Add(group, 13);
    GmCtlSkillEntry reported = {};
    onNote = [&](const FrameNotifyMsg & note) {
        if (note.notifyId == GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECTED)
            reported = *(const GmCtlSkillEntry *) note.param;
    };
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_SELECT_FIRST, 0);
    EXPECT_EQ(Notes(), "G 7, G 13");
    GmCtlSkillEntry selected = {};
    FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_GET_SELECTION, nullptr, &selected);
    EXPECT_EQ(selected.skillId, reported.skillId);
    EXPECT_NE(selected.skillId, 0u);
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_SELECT_FIRST, 0);
    EXPECT_EQ(Notes(), "") << "something is selected already";
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_CLEAR_SELECTION, 0);
    EXPECT_EQ(Notes(), "G 8");
}

// A click selects the entry; its drag questions reach the list as the
// group's own; the header's toggle request is passed on.
TEST_F(GmCtlSkListGroup, PassesItsChildrensNoticesOn) {
    const FrameId group = Group(L"Fire");
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, 1);
    const uint32_t skill = SkListTestPictured(0);
    Add(group, skill);
    Send(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW_MODE, GM_CTL_SKILL_LIST_VIEW_LARGE);
    Notes();
    const MathRect cell = FrameGetWindowRect(CtlFrameListGetItemFrameId(List(group), skill));
    const MathVec2 at   = { (cell.x0 + cell.x1) / 2, (cell.y0 + cell.y1) / 2 };
    onNote = [](const FrameNotifyMsg & note) {
        if (note.notifyId == GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_QUERY)
            *(uint32_t *) note.param = 1;
    };
    Down(0, at);
    EXPECT_EQ(Notes(), "G 7, G 13, G 10, G 9");
    EXPECT_TRUE(FrameIsDragging());
    FrameDragCancel();
    Up(0, at);

    const FrameId expand = FrameGetChild(FrameGetChild(group, GM_CTL_SKILL_LIST_GROUP_CHILD_HEADER),
                                         UI_GROUPHEADER_CHILD_EXPAND);
    const MathRect button = FrameGetWindowRect(expand);
    Click({ (button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2 });
    EXPECT_EQ(Notes(), "G 11");
}

} // namespace
