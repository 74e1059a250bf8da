#include "client/ui/game/quest/tests/questtest.h"

#include "base/rtl/log.h"
#include "engine/controls/ctltext.h"

#include <tuple>

namespace {

class QuestPageTest : public QuestFixture {
protected:
    FrameId PageTasks () const { return FrameGetChild(Page(), QUEST_CHALLENGE_PAGE_CHILD_TASKS); }
    FrameId Location () const { return FrameGetChild(Page(), QUEST_CHALLENGE_PAGE_CHILD_LOCATION); }
    FrameId MissionTasks () const { return CtlViewGetPage(FrameGetChild(Page(), 0)); }
    static std::wstring CodedOf (FrameId text) {
        TArray<wchar_t> coded{ 16 };
        CtlTextGetCodedText(text, &coded);
        coded.Add(0);
        return coded.Ptr();
    }
    // Shows the challenge's page, as a click on its entry does.
    void Show (uint32_t id, unsigned category) {
        Click(Entry(CategoryCode(category), EntryCode(id)));
        ASSERT_EQ((QuestTag{ QUEST_TYPE_CHALLENGE, id }), PageTag());
    }
};

// What the text of each line and its marker make of it.
TEST_F(QuestPageTest, ObjectivesSplitIntoTaskLines) {
    const struct {
        const wchar_t *   objectives;
        std::vector<Task> tasks;
    } cases[] = {
        { L"{s}A{sc}B", { { Line(L"A"), 0 }, { Line(L"B"), 1 } } },
        { L"{sc}A{s}B", { { Line(L"A"), 1 }, { Line(L"B"), 0 } } },
        { L"Pre{s}A", { { Line(L"Pre"), 0 }, { Line(L"A"), 0 } } },
        { L"{s}A {x} b{S}c", { { Line(L"A "), 0 }, { Line(L"{x} b"), 0 }, { Line(L"c"), 0 } } },
        { L"{SC}Shouted", { { Line(L"Shouted"), 1 } } },
        { L"Just walk", { { Line(L"Just walk"), 0 } } },
        { L"{s}", {} },
        { L"", {} },
    };
    const FrameId list = FrameCreate(m_root, 0, 0, CtlFrameListProc, nullptr, nullptr);
    QuestTaskSplit(list, L"{s}left over");
    for (const auto & c : cases) {
        QuestTaskSplit(list, c.objectives);
        EXPECT_EQ(c.tasks, Tasks(list)) << std::wstring(c.objectives).c_str();
    }
}

uint32_t s_recorded[2];

int RecordLook (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == CTL_TEXTML_MSG_SET_TEXT_COLOR)
        s_recorded[0] = *(const Argb *) msg;
    else if (hdr.msgId == CTL_TEXTML_MSG_SET_EFFECT)
        s_recorded[1] = (uint32_t) FrameMsgValue(msg);
    return FrameDefProc(hdr, msg, reply);
}

TEST_F(QuestPageTest, ADoneLineIsGreyAndStruck) {
    const QuestTaskParam param = { TextEncode(S_AAA), 0 };
    const FrameId        task  = FrameCreate(m_root, 0, 0, QuestTaskProc, (void *) &param, nullptr);
    FrameSubclass(FrameGetChild(task, QUEST_TASK_CHILD_TEXT), RecordLook, 0);
    for (const auto & [done, color, flags] : { std::tuple{ 1u, 0xFFA0A0A0u, 128u }, std::tuple{ 0u, 0xFFF0F0F0u, 0u } }) {
        FrameSendMsg(task, QUEST_TASK_MSG_SET_DONE, FrameMsgFromValue(done), nullptr);
        EXPECT_EQ(color, s_recorded[0]);
        EXPECT_EQ(flags, s_recorded[1]);
        uint32_t index = 9;
        FrameSendMsg(FrameGetChild(task, QUEST_TASK_CHILD_BULLET), CTL_IMAGELIST_MSG_GET_INDEX, nullptr, &index);
        EXPECT_EQ(done ? 0u : 1u, index) << "the bullet shows the done image";
    }
    const QuestTaskParam bare  = { TextEncode(S_AAA), 1 };
    const FrameId        plain = FrameCreate(m_root, QUEST_TASK_STYLE_NO_BULLET, 1, QuestTaskProc, (void *) &bare, nullptr);
    EXPECT_FALSE(FrameGetChild(plain, QUEST_TASK_CHILD_BULLET));
    EXPECT_ASSERT(FrameSendMsg(plain, QUEST_TASK_MSG_SET_TEXT, (void *) L"", nullptr), "codedText && codedText[0]");
}

TEST_F(QuestPageTest, DetailsAreAskedForAndFilledWhenTheyArrive) {
    const unsigned category = S_CAT_FIRST;
    Challenge(10, 0, category, S_AAA, S_ORIGIN, OUTPOST_MISSION);
    Open();
    TakeRequests(true);
    Show(10, category);
    const std::vector<std::vector<uint32_t>> asked = { { 16, 10 }, { 18, 10, 1 } };
    EXPECT_EQ(asked, TakeRequests(true));
    EXPECT_TRUE(Tasks(PageTasks()).empty());

    Details(10, S_DESC, S_OBJ_MARKED);
    ASSERT_TRUE(Pump([&] { return !Tasks(PageTasks()).empty(); }));
    const std::vector<Task> tasks = { { Line(L"Find the key"), 0 }, { Line(L"Open the door"), 1 } };
    EXPECT_EQ(tasks, Tasks(PageTasks()));
    TArray<wchar_t> description{ 16 };
    CtlTextMlGetText(FrameGetChild(Page(), QUEST_CHALLENGE_PAGE_CHILD_DESCRIPTION), &description);
    description.Add(0);
    EXPECT_EQ(std::wstring(TextEncode(S_DESC)), description.Ptr());

    // A new text scale lays the lines out again from the objectives.
    CtlFrameListRemoveAll(PageTasks());
    FrameSetTextScale(0, 1);
    ASSERT_TRUE(Pump([&] { return !Tasks(PageTasks()).empty(); }));
    EXPECT_EQ(tasks, Tasks(PageTasks()));

    // The objectives replaced by an empty text: no lines.
    ASSERT_TRUE(Receive({ 83, 10, (uintptr_t) L"" }));
    EXPECT_TRUE(Tasks(PageTasks()).empty());
}

TEST_F(QuestPageTest, LocationLineNamesOriginAndMap) {
    const unsigned category = S_CAT_FIRST + 1;
    const CodedText origin = TextEncode(S_ORIGIN);
    const CodedText map    = TextEncode(ConstMissionGetClientData(OUTPOST_MISSION).nameTextId);
    const struct {
        uint32_t     id;
        unsigned     origin;
        uint32_t     map;
        std::wstring line;  // empty: hidden
    } cases[] = {
        { 20, S_ORIGIN, OUTPOST_MISSION, TextEncodeParams(1127, { { 10, origin }, { 11, map } }) },
        { 21, 0, OUTPOST_MISSION, TextEncodeParams(1126, { { 10, map } }) },
        { 22, S_ORIGIN, NO_MAP, TextEncodeParams(1126, { { 10, origin } }) },
        { 23, 0, NO_MAP, L"" },
    };
    for (const auto & c : cases) {
        Challenge(c.id, 0, category, S_AAA, c.origin, c.map);
        Details(c.id, S_DESC, S_OBJ_PLAIN);
    }
    Open();
    for (const auto & c : cases) {
        Show(c.id, category);
        EXPECT_EQ(!c.line.empty(), FrameIsShown(Location())) << c.id;
        if (!c.line.empty())
            EXPECT_EQ(c.line, CodedOf(Location())) << c.id;
    }
}

TEST_F(QuestPageTest, AnEmptyDescriptionShowsTextOneAndIsLogged) {
    LogQueueReader * reader   = LogQueueCreate(0);
    const unsigned   category = S_CAT_FIRST + 2;
    Challenge(30, 0, category, S_AAA);
    Details(30, 0, 0);
    Open();
    Show(30, category);
    TArray<wchar_t> description{ 16 };
    CtlTextMlGetText(FrameGetChild(Page(), QUEST_CHALLENGE_PAGE_CHILD_DESCRIPTION), &description);
    description.Add(0);
    EXPECT_EQ(std::wstring(TextEncode(1)), description.Ptr());
    EXPECT_TRUE(Tasks(PageTasks()).empty());
    const std::vector<std::vector<uint32_t>> sent = { { 18, 30, 1 } };
    EXPECT_EQ(sent, TakeRequests(true)) << "the details are there: not asked for";
    unsigned severity = 0;
    bool     logged   = false;
    while (const wchar_t * text = LogQueueRead(reader, &severity))
        logged = logged || std::wstring(text) == L"No description text found for challenge 30";
    EXPECT_TRUE(logged);
    LogQueueDestroy(reader);
}

TEST_F(QuestPageTest, MissionObjectivesAreLinesUpdatedInPlace) {
    Objective(1, 1, S_AAA);  // bullet
    Objective(2, 0, S_BETA);  // no bullet
    Objective(3, 3, S_ZZZ);  // bullet, done
    Open();
    ASSERT_EQ(QUEST_TAG_MISSION, PageTag());
    const std::wstring aaa = TextEncode(S_AAA), beta = TextEncode(S_BETA), zzz = TextEncode(S_ZZZ);
    EXPECT_EQ((std::vector<Task>{ { aaa, 0 }, { beta, -1 }, { zzz, 1 } }), Tasks(MissionTasks()));

    ASSERT_TRUE(Receive({ 187, 1 }));
    ASSERT_TRUE(Receive({ 188, 2, Coded(S_ALPHA) }));
    Objective(4, 1, S_ZED);
    ASSERT_TRUE(Receive({ 187, 9 }));
    const std::wstring alpha = TextEncode(S_ALPHA), zed = TextEncode(S_ZED);
    EXPECT_EQ((std::vector<Task>{ { aaa, 1 }, { alpha, -1 }, { zzz, 1 }, { zed, 0 } }), Tasks(MissionTasks()));
}

} // namespace
