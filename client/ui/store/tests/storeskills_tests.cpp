// The skill list's display: names arriving in any order, each group sorted
// when its last name arrives, rows of two with the elite colour, and the
// headers of professions without skills.

#include "client/ui/store/storeui.h"
#include "client/ui/store/tests/storetest.h"

#include "client/const/constskill.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

#include <string>
#include <vector>

namespace {

class StoreSkillListTest : public StoreFixture {
protected:
    void SetUp () override {
        StoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        list = Control("L", StoreSkillListProc, 0, { 0, 0 }, { 500, 400 }, nullptr);
    }
    void Fill (unsigned entry) {
        FrameSendMsg(list, STORE_SKILLS_MSG_FILL, FrameMsgFromValue(entry), nullptr);
    }
    void Name (unsigned chapter, unsigned profession, unsigned skillId) {
        const std::wstring name = TextOf(skillId);
        Arrive(((uintptr_t) (profession | chapter << 8) << 16) | skillId, name.c_str());
    }
    void Arrive (uintptr_t param, const wchar_t text[]) {
        FrameMsgTextDecoded decoded = { param, text };
        FrameMsgSend(FrameLookup(list), FRAME_MSG_TEXT_DECODED, &decoded, nullptr);
    }
    // A synthetic name of the skill: its local world name is not decoded here.
    static std::wstring TextOf (unsigned skillId) {
        static const wchar_t * const s_names[] = { L"Ward", L"Strike", L"Mend" };
        return s_names[(skillId - 447) % 3] + std::to_wstring(skillId);
    }
    FrameId Items () const { return CtlViewGetPage(FrameGetChild(list, 0)); }
    // The names of a row's two cells, and their colours.
    std::vector<std::wstring> Row (FrameChildCode code) {
        std::vector<std::wstring> names;
        const FrameId row = CtlFrameListGetItemFrameId(Items(), code);
        for (FrameChildCode cell = 0; cell < 2; ++cell) {
            TArray<wchar_t> text;
            CtlTextGetDecodedText(FrameGetChild(row, cell), &text);
            names.emplace_back(text.Ptr());
        }
        return names;
    }
    Argb Color (FrameChildCode code, FrameChildCode cell) {
        Argb color = 0;
        FrameSendMsg(FrameGetChild(CtlFrameListGetItemFrameId(Items(), code), cell), CTLTEXT_MSG_GET_COLOR, nullptr,
                     &color);
        return color;
    }
    // The listed skills of a group, in id order.
    static std::vector<unsigned> Listed (unsigned chapter, unsigned profession) {
        std::vector<unsigned> ids;
        for (unsigned id = 1; id < SKILLS; ++id) {
            const ConstSkillData & skill = *ConstSkillGetData(id);
            if (skill.usable && skill.chapter == chapter && skill.profession == profession
                && !(skill.flags & (0x80000 | 0x2000000)))
                ids.push_back(id);
        }
        return ids;
    }

    FrameId list = 0;
};

// Entry 50: chapter 1, professions 0 to 6, three skills each, named so that
// sorting reverses their id order. Profession 0 also has two unlisted skills.
TEST_F(StoreSkillListTest, EachGroupIsSortedWhenItsLastNameArrives) {
    const std::vector<unsigned> first = Listed(1, 0), second = Listed(1, 1);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    Fill(50);
    // Header 0, rows 1 and 2; header 3, rows 4 and 5: the unlisted ones got no row.
    EXPECT_TRUE(CtlFrameListGetItemFrameId(Items(), 2));
    EXPECT_TRUE(CtlFrameListGetItemFrameId(Items(), 3));
    EXPECT_EQ(Row(1), (std::vector<std::wstring>{ L"", L"" }));

    // Profession 0 has two of its names; profession 1 gets all three, last first.
    Name(1, 0, first[1]);
    Name(1, 0, first[0]);
    for (auto it = second.rbegin(); it != second.rend(); ++it)
        Name(1, 1, *it);
    EXPECT_EQ(Row(4), (std::vector<std::wstring>{ TextOf(second[2]), TextOf(second[1]) }));
    EXPECT_EQ(Row(5), (std::vector<std::wstring>{ TextOf(second[0]), L"" }));
    // The unfinished group shows its rows in id order, its missing name empty.
    EXPECT_EQ(Row(1), (std::vector<std::wstring>{ TextOf(first[0]), TextOf(first[1]) }));
    EXPECT_EQ(Row(2), (std::vector<std::wstring>{ L"", L"" }));

    // Arguments naming no group or no record of it change nothing.
    Arrive((uintptr_t) (0 | 7 << 8) << 16 | first[2], L"Aaa");
    Arrive((uintptr_t) (12 | 1 << 8) << 16 | first[2], L"Aaa");
    Arrive((uintptr_t) (1 | 1 << 8) << 16 | first[2], L"Aaa");
    EXPECT_EQ(Row(2), (std::vector<std::wstring>{ L"", L"" }));
    EXPECT_EQ(Row(5), (std::vector<std::wstring>{ TextOf(second[0]), L"" }));

    // The last name sorts profession 0; profession 1 keeps its order.
    Name(1, 0, first[2]);
    EXPECT_EQ(Row(1), (std::vector<std::wstring>{ TextOf(first[2]), TextOf(first[1]) }));
    EXPECT_EQ(Row(2), (std::vector<std::wstring>{ TextOf(first[0]), L"" }));
    EXPECT_EQ(Row(4), (std::vector<std::wstring>{ TextOf(second[2]), TextOf(second[1]) }));
    // The middle skill of each group is elite.
    ASSERT_TRUE(ConstSkillGetData(first[1])->flags & SKILLFLAG_ELITE);
    EXPECT_EQ(Color(1, 1), 0xFFE6B932u);
    EXPECT_EQ(Color(1, 0), 0xFFF0F0F0u);
}

TEST_F(StoreSkillListTest, EmptyProfessionsHideTheirHeaderOnlyWithoutCoreSkills) {
    // Entry 53 (chapter 4, no core skills): profession 3 has only an unlisted skill.
    ASSERT_TRUE(Listed(4, 3).empty());
    Fill(53);
    FrameChildCode code = 0;
    for (unsigned p = 0; p <= 10; ++p) {
        EXPECT_EQ(CtlFrameListIsItemShown(Items(), code), p != 3) << p;
        code += 1 + (FrameChildCode) (Listed(4, p).size() + 1) / 2;
    }
    EXPECT_FALSE(CtlFrameListGetItemFrameId(Items(), code));

    // Entry 29 (chapter 3 with core skills): profession 7 has neither, and
    // still its header.
    ASSERT_TRUE(Listed(0, 7).empty() && Listed(3, 7).empty());
    Fill(29);
    code = 0;
    for (unsigned p = 0; p < 7; ++p)
        code += 1 + (FrameChildCode) (Listed(0, p).size() + Listed(3, p).size() + 1) / 2;
    EXPECT_TRUE(CtlFrameListIsItemShown(Items(), code));
}

} // namespace
