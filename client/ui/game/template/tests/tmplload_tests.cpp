// The load template dialog over the game view and a store of the test's
// own: the folder button, when Load is enabled, what a load reports, and a
// hero that leaves.

#include "client/ui/game/template/tests/tmpldialogtest.h"

#include "client/party/pycli_local.h"
#include "engine/frame/frinput.h"

namespace {

enum : FrameChildCode { LOAD_LOAD = 1, LOAD_FOLDER = 2, LOAD_LIST = 4, LOAD_WARNING = 6 };

class TemplateLoad : public TemplateDialogFixture {
protected:
    void SetUp () override {
        TemplateDialogFixture::SetUp();
        SaveSkills(L"fits", Skills(4, 0, { SKILL_PROF4 }, { { ATTRIB_PROF4, 3 } }));
        SaveSkills(L"other", Skills(7, 0, {}));
        SaveSkills(L"Fold\\inner", Skills(4, 0, {}));
    }
    FrameId OpenSkills (uint32_t agent = OWN_AGENT) {
        return Open(UI_MSG_OPEN_TEMPLATE_LOAD, TemplateDialogOpenMsg{ ACCOUNT_TEMPLATE_TYPE_SKILL, agent }, ROW_LOAD_SKILL);
    }
    static FrameId Child (FrameId dialog, FrameChildCode code) { return FrameGetChild(dialog, code); }
    static void    SelectTemplate (FrameId dialog, const wchar_t name[]) {
        Select(Child(dialog, LOAD_LIST), FindTemplate(name), true);
    }
    static uint32_t FindFolder (const wchar_t name[]) {
        for (unsigned dir = 0; AccountCliTemplateDirNext(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", &dir);)
            if (std::wstring(name) == AccountCliTemplateDirGetName(dir))
                return dir;
        return 0;
    }
    static void LockMembership (bool locked) {
        PartyCliGetContext()->m_membershipLockRefCount = locked;
        uint32_t word = locked;
        FrameBroadcastMsg(UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, &word, nullptr);
    }
};

TEST_F(TemplateLoad, AFolderSelectedShowsTheFolderButtonInsteadOfLoad) {
    const FrameId dialog = OpenSkills();
    ASSERT_TRUE(dialog);
    const FrameId folder = Child(dialog, LOAD_FOLDER);
    WatchLabel(folder);
    EXPECT_TRUE(FrameIsShown(Child(dialog, LOAD_LOAD)));
    EXPECT_FALSE(FrameIsShown(folder));
    EXPECT_FALSE(FrameIsEnabled(Child(dialog, LOAD_LOAD))) << "nothing selected";

    Select(Child(dialog, LOAD_LIST), FindFolder(L"Fold"), false);
    EXPECT_FALSE(FrameIsShown(Child(dialog, LOAD_LOAD)));
    EXPECT_TRUE(FrameIsShown(folder));
    EXPECT_EQ(TextEncode(59775), Label(folder));
    Click(folder);
    Select(Child(dialog, LOAD_LIST), 0, false);
    EXPECT_EQ(TextEncode(27), Label(folder));
    Click(folder);
    SelectTemplate(dialog, L"fits");
    EXPECT_TRUE(FrameIsShown(Child(dialog, LOAD_LOAD)));
    EXPECT_FALSE(FrameIsShown(folder));
    EXPECT_TRUE(FrameIsEnabled(Child(dialog, LOAD_LOAD)));
}

// A template of another profession says why; a locked party says nothing.
TEST_F(TemplateLoad, LoadIsEnabledOnlyForATemplateThatApplies) {
    const FrameId dialog = OpenSkills();
    ASSERT_TRUE(dialog);
    const FrameId load = Child(dialog, LOAD_LOAD);
    SelectTemplate(dialog, L"other");
    EXPECT_FALSE(FrameIsEnabled(load));
    EXPECT_TRUE(FrameHasTooltip(load));
    SelectTemplate(dialog, L"fits");
    EXPECT_TRUE(FrameIsEnabled(load));
    EXPECT_FALSE(FrameHasTooltip(load));
    LockMembership(true);
    EXPECT_FALSE(FrameIsEnabled(load));
    EXPECT_FALSE(FrameHasTooltip(load));
    FrameNotify(Child(dialog, LOAD_LIST), TEMPLATES_LIST_NOTIFY_ACTIVATED, 0, nullptr);
    EXPECT_TRUE(Dialog(ROW_LOAD_SKILL)) << "a double click does nothing while Load is disabled";
    EXPECT_EQ(Chat(), TakeChat());
    LockMembership(false);
    EXPECT_TRUE(FrameIsEnabled(load));
}

// The file is read again when Load is pressed (a template without pieces
// is never kept in memory): what it holds by then decides the line.
TEST_F(TemplateLoad, ALoadReportsTheTemplateOrWhyTheFileNoLongerServes) {
    OwnFlag800(true);
    const std::wstring           name  = CharCliAgentGetName(OWN_AGENT);
    const std::filesystem::path  file  = m_data / "Templates" / "Equipment" / "bare.txt";
    const std::filesystem::path  other = m_data / "Templates" / "Equipment" / "other.txt";
    unsigned                     error = 0;
    ASSERT_TRUE(AccountCliTemplateSaveEquip(ACCOUNT_TEMPLATE_STORE_LOCAL, L"other",
                                            Equip({ Piece(5, PVP_ITEM_PROF5) }), &error));
    const struct {
        const char * rewrite;  // the file by the time Load is pressed; null: gone
        unsigned     textId;
    } cases[] = {
        { "", 50524 },
        { "garbage", 54096 },
        { nullptr, 54097 },
        { "other", 54098 },  // no longer applies
    };
    for (const auto & c : cases) {
        ASSERT_TRUE(AccountCliTemplateSaveEquip(ACCOUNT_TEMPLATE_STORE_LOCAL, L"bare", Equip({}), &error));
        const FrameId dialog =
            Open(UI_MSG_OPEN_TEMPLATE_LOAD, TemplateDialogOpenMsg{ ACCOUNT_TEMPLATE_TYPE_EQUIP, OWN_AGENT }, ROW_LOAD_EQUIP);
        ASSERT_TRUE(dialog);
        for (unsigned id = 0; AccountCliTemplateNextInDir(ACCOUNT_TEMPLATE_TYPE_EQUIP, L"", &id);)
            if (std::wstring(L"bare") == AccountCliTemplateGetName(id))
                Select(Child(dialog, LOAD_LIST), id, true);
        ASSERT_TRUE(FrameIsEnabled(Child(dialog, LOAD_LOAD)));
        if (!c.rewrite)
            std::filesystem::remove(file);
        else if (std::string(c.rewrite) == "other")
            std::ofstream(file, std::ios::binary) << std::ifstream(other, std::ios::binary).rdbuf();
        else if (c.rewrite[0])
            std::ofstream(file, std::ios::binary) << c.rewrite;
        TakeChat();
        Click(Child(dialog, LOAD_LOAD));
        EXPECT_FALSE(Dialog(ROW_LOAD_EQUIP));
        EXPECT_EQ(Chat({ Line(c.textId, { { 10, name.c_str() }, { 11, EquipKind() }, { 9, L"bare" } }) }), TakeChat())
            << c.textId;
    }
}

TEST_F(TemplateLoad, AHeroLeavingLeavesAWarningAndNothingToLoad) {
    Professions(HERO_AGENT, 4);
    const FrameId dialog = OpenSkills(HERO_AGENT);
    ASSERT_TRUE(dialog);
    SelectTemplate(dialog, L"fits");
    ASSERT_TRUE(FrameIsEnabled(Child(dialog, LOAD_LOAD)));
    HeroLeaves(HERO_AGENT);
    EXPECT_EQ(Line(54099, { { 10, CharCliAgentGetName(HERO_AGENT) } }), Warning(dialog, LOAD_WARNING));
    EXPECT_FALSE(FrameIsEnabled(Child(dialog, LOAD_LOAD)));
    Select(Child(dialog, LOAD_LIST), 0, true);
    SelectTemplate(dialog, L"fits");
    EXPECT_FALSE(FrameIsEnabled(Child(dialog, LOAD_LOAD)));
}

} // namespace
