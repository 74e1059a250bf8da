// The template code dialog over the game view: codes that do not decode,
// the chat link it makes, the own build it shows, and which dialog a new
// code replaces.

#include "client/ui/game/template/tests/tmpldialogtest.h"

#include "client/chat/ctchat.h"

namespace {

enum : FrameChildCode { CODE_APPLY = 1, CODE_SAVE = 2, CODE_LINK = 3, CODE_CODE = 4, CODE_NAME = 5 };

class TemplateCode : public TemplateDialogFixture {
protected:
    FrameId OpenCode (unsigned type, const std::wstring & code, const wchar_t name[], uint32_t agent = 0) {
        TArray<wchar_t> text;
        text.SetCount((unsigned) code.size() + 1);
        std::copy(code.c_str(), code.c_str() + code.size() + 1, text.Ptr());
        return Open(UI_MSG_OPEN_TEMPLATE_CODE, TemplateCodeOpenMsg{ agent, type, &text, name },
                    type == ACCOUNT_TEMPLATE_TYPE_SKILL ? ROW_CODE_SKILL : ROW_CODE_EQUIP);
    }
    static std::wstring Code (const AccountTemplateDataSkill & data) {
        TArray<wchar_t> code;
        AccountCliTemplateEncodeSkill(data, &code);
        return code.Ptr();
    }
    static FrameId Child (FrameId dialog, FrameChildCode code) { return FrameGetChild(dialog, code); }
    // Apply, save and chat link, enabled or not.
    static std::vector<bool> Buttons (FrameId dialog) {
        return { FrameIsEnabled(Child(dialog, CODE_APPLY)), FrameIsEnabled(Child(dialog, CODE_SAVE)),
                 FrameIsEnabled(Child(dialog, CODE_LINK)) };
    }
    static std::wstring ChatInput () {
        TArray<wchar_t> text;
        uint32_t        focus = 0;
        ChatEditGetFragmentMessage(&text, &focus);
        return text.Ptr();
    }
};

TEST_F(TemplateCode, OnlyADecodedCodeEnablesItsButtons) {
    const std::wstring good = Code(Skills(4, 0, { SKILL_PROF4 }, { { ATTRIB_PROF4, 3 } }));
    const std::wstring foreign = Code(Skills(7, 0, {}));
    const struct {
        std::wstring      code;
        const wchar_t *   name;
        std::vector<bool> buttons;  // apply, save, link
    } cases[] = {
        { good, L"mine", { true, true, true } },
        { good, L"", { true, true, false } },
        { foreign, L"theirs", { false, true, true } },
        { L"garbage", L"x", { false, false, false } },
        { good.substr(0, good.size() / 2), L"x", { false, false, false } },
        { L"", nullptr, { false, false, false } },
    };
    for (const auto & c : cases) {
        const FrameId dialog = OpenCode(ACCOUNT_TEMPLATE_TYPE_SKILL, c.code, c.name);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(c.buttons, Buttons(dialog)) << c.code;
    }
    // Typing re-decodes on every change.
    const FrameId dialog = Dialog(ROW_CODE_SKILL);
    Type(Child(dialog, CODE_NAME), L"n");
    Type(Child(dialog, CODE_CODE), good.c_str());
    EXPECT_EQ(std::vector<bool>({ true, true, true }), Buttons(dialog));
    Type(Child(dialog, CODE_CODE), L"garbage");
    EXPECT_EQ(std::vector<bool>({ false, false, false }), Buttons(dialog));
}

// The link names bar skills as templates store them: 3068 as 411.
TEST_F(TemplateCode, TheChatLinkGoesIntoTheChatInput) {
    ChatEditSetFragmentMessage(L"look ", 5);
    const FrameId dialog = OpenCode(ACCOUNT_TEMPLATE_TYPE_SKILL, Code(Skills(2, 0, { 3068 })), L"Deck");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(FrameIsEnabled(Child(dialog, CODE_LINK)));
    Click(Child(dialog, CODE_LINK));
    const std::wstring link = L"[Deck;" + Code(Skills(2, 0, { 411 })) + L"]";
    EXPECT_EQ(L"look " + link, ChatInput());
    EXPECT_EQ(Chat(), TakeChat()) << "nothing is sent";
}

TEST_F(TemplateCode, TheOwnSkillsShowTheirCode) {
    AccountTemplateDataSkill own;
    TemplatesSkillDataFromAgent(OWN_AGENT, &own);
    const FrameId dialog = OpenCode(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", nullptr, OWN_AGENT);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Code(own), EditText(Child(dialog, CODE_CODE)));
    EXPECT_TRUE(FrameIsEnabled(Child(dialog, CODE_SAVE)));
    EXPECT_FALSE(FrameIsEnabled(Child(dialog, CODE_LINK))) << "the default name is still on its way";
}

TEST_F(TemplateCode, ACodeOfTheOtherTypeOpensBeside) {
    const FrameId skills = OpenCode(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", nullptr);
    const FrameId equip  = OpenCode(ACCOUNT_TEMPLATE_TYPE_EQUIP, L"", nullptr);
    EXPECT_TRUE(FrameIsValid(skills));
    EXPECT_TRUE(equip);
    const FrameId again = OpenCode(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", nullptr);
    EXPECT_FALSE(FrameIsValid(skills));
    EXPECT_EQ(again, Dialog(ROW_CODE_SKILL));
    EXPECT_EQ(equip, Dialog(ROW_CODE_EQUIP));
}

// Save hands the shown build to the save dialog.
TEST_F(TemplateCode, SaveOpensTheSaveDialogWithTheBuild) {
    const FrameId dialog = OpenCode(ACCOUNT_TEMPLATE_TYPE_SKILL, Code(Skills(4, 0, { SKILL_PROF4 })), L"x");
    Click(Child(dialog, CODE_SAVE));
    const FrameId save = Dialog(ROW_SAVE_SKILL);
    ASSERT_TRUE(save);
    Type(FrameGetChild(save, 4), L"kept");
    Click(FrameGetChild(save, 2));
    AccountTemplateDataSkill saved;
    unsigned                 error = 0;
    ASSERT_TRUE(AccountCliTemplateGetSkill(FindTemplate(L"kept"), &saved, &error)) << error;
    EXPECT_EQ(Code(Skills(4, 0, { SKILL_PROF4 })), Code(saved));
}

} // namespace
