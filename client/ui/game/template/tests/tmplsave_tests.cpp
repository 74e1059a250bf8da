// The save template dialog over the game view and the account client's
// store in a folder of the test's own: the name typed picks the template or
// folder, the name is cleaned and kept inside the store, and an agent's
// equipment waits for the server's list of it.

#include "client/ui/game/template/tests/tmpldialogtest.h"

namespace {

enum : FrameChildCode { SAVE_FOLDER = 1, SAVE_SAVE = 2, SAVE_NAME = 4, SAVE_LIST = 5, SAVE_WARNING = 7 };

class TemplateSave : public TemplateDialogFixture {
protected:
    FrameId OpenSkills (uint32_t agent = OWN_AGENT) {
        return Open(UI_MSG_OPEN_TEMPLATE_SAVE, TemplateSaveOpenMsg{ ACCOUNT_TEMPLATE_TYPE_SKILL, agent }, ROW_SAVE_SKILL);
    }
    // The build handed over by another window.
    FrameId OpenSkillData (const AccountTemplateDataSkill & data) {
        TemplateSaveOpenData open = { { ACCOUNT_TEMPLATE_TYPE_SKILL, 0 }, {}, data };
        return Open(UI_MSG_OPEN_TEMPLATE_SAVE, open, ROW_SAVE_SKILL);
    }
    FrameId OpenHeroEquip () {
        Inventory(HERO_INVENTORY);
        return Open(UI_MSG_OPEN_TEMPLATE_SAVE, TemplateSaveOpenMsg{ ACCOUNT_TEMPLATE_TYPE_EQUIP, HERO_AGENT },
                    ROW_SAVE_EQUIP);
    }
    static FrameId Child (FrameId dialog, FrameChildCode code) { return FrameGetChild(dialog, code); }
    // Every file below the user data folder, by its path there.
    std::vector<std::string> Files () const {
        std::vector<std::string> files;
        for (const auto & entry : std::filesystem::recursive_directory_iterator(m_data))
            if (entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), m_data).generic_string());
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(TemplateSave, ANameTypedSelectsItsTemplateAndSavingOverwritesIt) {
    SaveSkills(L"Alpha", Skills(4, 0, {}));
    SaveSkills(L"Fold\\inner", Skills(4, 0, {}));
    Watch(UI_MSG_TEMPLATE_OVERWRITTEN, { GsField::VALUE });
    const FrameId dialog = OpenSkills();
    ASSERT_TRUE(dialog);
    const uint32_t alpha = FindTemplate(L"Alpha");  // the list read the store again
    const FrameId list = Child(dialog, SAVE_LIST);
    WatchLabel(Child(dialog, SAVE_FOLDER));

    Type(Child(dialog, SAVE_NAME), L"Fold\\");
    EXPECT_EQ(0u, Selection(list).isTemplate);
    EXPECT_NE(0u, Selection(list).id);
    EXPECT_EQ(L"", EditText(Child(dialog, SAVE_NAME)));
    EXPECT_FALSE(FrameIsShown(Child(dialog, SAVE_SAVE)));
    EXPECT_TRUE(FrameIsShown(Child(dialog, SAVE_FOLDER)));
    EXPECT_EQ(TextEncode(59775), Label(Child(dialog, SAVE_FOLDER)));

    Click(Child(dialog, SAVE_FOLDER));
    Type(Child(dialog, SAVE_NAME), L"..\\");
    EXPECT_EQ(0u, Selection(list).id);
    EXPECT_EQ(0u, Selection(list).isTemplate) << "\"..\" is selected";
    EXPECT_EQ(L"", EditText(Child(dialog, SAVE_NAME)));
    EXPECT_EQ(TextEncode(27), Label(Child(dialog, SAVE_FOLDER)));
    Click(Child(dialog, SAVE_FOLDER));

    Type(Child(dialog, SAVE_NAME), L"aLPHA");
    EXPECT_EQ(alpha, Selection(list).id);
    EXPECT_EQ(1u, Selection(list).isTemplate);
    EXPECT_EQ(L"Alpha", EditText(Child(dialog, SAVE_NAME))) << "the selection names it as stored";
    ASSERT_TRUE(FrameIsEnabled(Child(dialog, SAVE_SAVE)));
    TakeBroadcasts();
    Click(Child(dialog, SAVE_SAVE));
    EXPECT_FALSE(Dialog(ROW_SAVE_SKILL)) << "a save closes the dialog";
    EXPECT_EQ(alpha, FindTemplate(L"Alpha")) << "the template keeps its id";
    bool overwritten = false;
    Chat chat;
    for (const GameStateBroadcast & broadcast : TakeBroadcasts()) {
        if (broadcast.msgId == UI_MSG_TEMPLATE_OVERWRITTEN)
            overwritten = broadcast.words[0] == alpha;
        else if (broadcast.msgId == UI_MSG_CHAT_MESSAGE)
            chat.push_back(broadcast.texts[1]);
    }
    EXPECT_TRUE(overwritten);
    EXPECT_EQ(Chat({ Line(50529, { { 10, SkillKind() }, { 8, L"\\Alpha" } }) }), chat);
}

// The name is cleaned by the store and never leaves it; each result is one
// chat line and the dialog closes in every case.
TEST_F(TemplateSave, NamesAreCleanedAndKeptInsideTheStore) {
    std::filesystem::create_directories(SkillFile(L"blocked"));  // a folder where the file would go
    const struct {
        const wchar_t * typed;
        unsigned        textId;
    } cases[] = {
        { L"a.b*c:d/e<f>g|h?i\"j", 50529 },
        { L". .. .", 54104 },
        { L"CON", 54104 },
        { L"nul.x", 50529 },  // no device once its dot is gone
        { L"LPT1\\a", 54104 },
        { L"blocked", 54103 },
        { L"..\\..\\x", 50529 },
    };
    for (const auto & c : cases) {
        const FrameId dialog = OpenSkillData(Skills(4, 0, {}));
        ASSERT_TRUE(dialog);
        Type(Child(dialog, SAVE_NAME), c.typed);
        Click(Child(dialog, SAVE_SAVE));
        EXPECT_FALSE(Dialog(ROW_SAVE_SKILL)) << c.typed;
        const std::wstring full = std::wstring(L"\\") + c.typed;
        EXPECT_EQ(Chat({ Line(c.textId, { { 10, SkillKind() }, { 8, full.c_str() } }) }), TakeChat()) << c.typed;
    }
    EXPECT_EQ(std::vector<std::string>(
                  { "Templates/Skills/abcdefghij.txt", "Templates/Skills/nulx.txt", "Templates/Skills/x.txt" }), Files());
}

TEST_F(TemplateSave, AnAgentsEquipmentWaitsForItsSpecWithoutSlots7And8) {
    const FrameId dialog = OpenHeroEquip();
    ASSERT_TRUE(dialog);
    const FrameId save = Child(dialog, SAVE_SAVE);
    Type(Child(dialog, SAVE_NAME), L"gear");
    EXPECT_FALSE(FrameIsEnabled(save)) << "no equipment list yet";
    // Slot, PvP item, upgrade count, three upgrades, colour.
    ASSERT_TRUE(Receive({ 347, HERO_INVENTORY, 4, 1, PVP_ITEM_ANY, 1, UNLOCK_ANY, 0, 0, 0, 7, 5, 0, 0, 0, 0, 0, 8, 6, 0,
                          0, 0, 0, 0, 2, PVP_ITEM_PROF5, 0, 0, 0, 0, 3 }));
    ASSERT_TRUE(FrameIsEnabled(save));
    Type(Child(dialog, SAVE_NAME), L"");
    EXPECT_FALSE(FrameIsEnabled(save)) << "no name";
    Type(Child(dialog, SAVE_NAME), L"gear");
    Click(save);

    unsigned id = 0;
    ASSERT_TRUE(AccountCliTemplateNextInDir(ACCOUNT_TEMPLATE_TYPE_EQUIP, L"", &id));
    AccountTemplateDataEquip saved;
    unsigned                 error = 0;
    ASSERT_TRUE(AccountCliTemplateGetEquip(id, &saved, &error)) << error;
    ASSERT_EQ(2u, saved.itemCount);
    EXPECT_EQ(1u, saved.item[0].slot);
    EXPECT_EQ(UNLOCK_ANY, saved.item[0].upgrade[0]);
    EXPECT_EQ(2u, saved.item[1].slot);
    EXPECT_EQ(3u, saved.item[1].color);
}

TEST_F(TemplateSave, AHeroLeavingBeforeItsSpecLeavesAWarningAndNothingToSave) {
    const FrameId dialog = OpenHeroEquip();
    ASSERT_TRUE(dialog);
    HeroLeaves(OWN_AGENT);
    EXPECT_EQ(L"(none)", Warning(dialog, SAVE_WARNING)) << "another agent";
    HeroLeaves(HERO_AGENT);
    EXPECT_EQ(Line(55528, { { 10, CharCliAgentGetName(HERO_AGENT) } }), Warning(dialog, SAVE_WARNING));
    ASSERT_TRUE(Receive({ 347, HERO_INVENTORY, 1, 1, PVP_ITEM_ANY, 0, 0, 0, 0, 0 }));
    Type(Child(dialog, SAVE_NAME), L"gear");
    EXPECT_FALSE(FrameIsEnabled(Child(dialog, SAVE_SAVE)));
}

} // namespace
