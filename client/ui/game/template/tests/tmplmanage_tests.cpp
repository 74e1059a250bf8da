// The manage templates dialog over the game view and a store of the
// test's own: deleting, renaming (and so moving) templates, and closing.

#include "client/ui/game/template/tests/tmpldialogtest.h"

#include "engine/controls/ctlpage.h"

namespace {

enum : FrameChildCode {
    PAGE_CLOSE  = 0,
    PAGE_DELETE = 1,
    PAGE_FOLDER = 2,
    PAGE_RENAME = 4,
    PAGE_LIST   = 5,
    PAGE_DIALOG = 6,
};
enum : FrameChildCode { RENAME_RENAME = 1, RENAME_EDIT = 2 };

class TemplateManage : public TemplateDialogFixture {
protected:
    void SetUp () override {
        TemplateDialogFixture::SetUp();
        SaveSkills(L"a", Skills(4, 0, {}));
        SaveSkills(L"b", Skills(4, 0, {}));
        SaveSkills(L"Fold\\inner", Skills(4, 0, {}));
    }
    FrameId OpenManage (unsigned type = ACCOUNT_TEMPLATE_TYPES) {
        return Open(UI_MSG_OPEN_TEMPLATE_MANAGE, TemplateManageOpenMsg{ type }, ROW_MANAGE);
    }
    // The page of a type: 0 skills, 1 equipment.
    static FrameId Page (FrameId dialog, FrameChildCode page) {
        return CtlPageGetPageFrame(FrameGetChild(dialog, 0), page);
    }
    static FrameId Child (FrameId page, FrameChildCode code) { return FrameGetChild(page, code); }
    static void    SelectTemplate (FrameId page, const wchar_t name[]) {
        Select(Child(page, PAGE_LIST), FindTemplate(name), true);
    }
    // The rename dialog of the selected template, given a name.
    static void Rename (FrameId page, const wchar_t name[]) {
        Click(Child(page, PAGE_RENAME));
        const FrameId rename = Child(page, PAGE_DIALOG);
        ASSERT_TRUE(rename);
        EXPECT_FALSE(FrameIsEnabled(Child(rename, RENAME_RENAME))) << "no name yet";
        Type(Child(rename, RENAME_EDIT), name);
        ASSERT_TRUE(FrameIsEnabled(Child(rename, RENAME_RENAME)));
        Click(Child(rename, RENAME_RENAME));
        EXPECT_FALSE(Child(page, PAGE_DIALOG)) << "the rename dialog closes";
    }
};

TEST_F(TemplateManage, DeleteRemovesTheFileOrSaysItStays) {
    const FrameId dialog = OpenManage();
    ASSERT_TRUE(dialog);
    const FrameId page = Page(dialog, 0);
    EXPECT_FALSE(FrameIsEnabled(Child(page, PAGE_DELETE)));
    Select(Child(page, PAGE_LIST), 0, true);

    // A folder selected: the folder button stands in for delete.
    for (unsigned dir = 0; AccountCliTemplateDirNext(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", &dir);)
        Select(Child(page, PAGE_LIST), dir, false);
    EXPECT_FALSE(FrameIsShown(Child(page, PAGE_DELETE)));
    EXPECT_TRUE(FrameIsShown(Child(page, PAGE_FOLDER)));
    EXPECT_FALSE(FrameIsEnabled(Child(page, PAGE_RENAME)));

    SelectTemplate(page, L"a");
    ASSERT_TRUE(FrameIsEnabled(Child(page, PAGE_DELETE)));
    TakeChat();
    Click(Child(page, PAGE_DELETE));
    EXPECT_EQ(Chat({ Line(54102, { { 10, SkillKind() }, { 8, L"a" } }) }), TakeChat());
    EXPECT_FALSE(std::filesystem::exists(SkillFile(L"a")));
    EXPECT_FALSE(FindTemplate(L"a"));

    // A file that cannot be removed: a folder now stands in its place.
    SelectTemplate(page, L"b");
    std::filesystem::remove(SkillFile(L"b"));
    std::filesystem::create_directories(SkillFile(L"b") / "kept");
    Click(Child(page, PAGE_DELETE));
    EXPECT_EQ(Chat({ Line(54100, { { 10, SkillKind() }, { 8, L"b" } }) }), TakeChat());
}

TEST_F(TemplateManage, RenameRefusesAnExistingNameAndMovesIntoTheShownFolder) {
    const FrameId dialog = OpenManage(ACCOUNT_TEMPLATE_TYPE_SKILL);
    ASSERT_TRUE(dialog);
    const FrameId page = Page(dialog, 0);
    TakeChat();

    SelectTemplate(page, L"a");
    Rename(page, L"B.");  // b once its dot is dropped
    EXPECT_EQ(Chat({ Line(63270, { { 10, SkillKind() }, { 8, L"a" } }) }), TakeChat());
    EXPECT_TRUE(std::filesystem::exists(SkillFile(L"a")));

    SelectTemplate(page, L"a");
    Rename(page, L"c");
    EXPECT_EQ(Chat({ Line(63269, { { 10, SkillKind() }, { 8, L"a" }, { 9, L"\\c" } }) }), TakeChat());
    EXPECT_FALSE(std::filesystem::exists(SkillFile(L"a")));
    EXPECT_TRUE(std::filesystem::exists(SkillFile(L"c")));

    // The rename dialog stays while the player walks into a folder.
    SelectTemplate(page, L"c");
    Click(Child(page, PAGE_RENAME));
    for (unsigned dir = 0; AccountCliTemplateDirNext(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", &dir);)
        Select(Child(page, PAGE_LIST), dir, false);
    Click(Child(page, PAGE_FOLDER));
    const FrameId rename = Child(page, PAGE_DIALOG);
    ASSERT_TRUE(rename);
    Type(Child(rename, RENAME_EDIT), L"moved");
    Click(Child(rename, RENAME_RENAME));
    EXPECT_EQ(Chat({ Line(63269, { { 10, SkillKind() }, { 8, L"c" }, { 9, L"\\Fold\\moved" } }) }), TakeChat());
    EXPECT_TRUE(std::filesystem::exists(SkillFile(L"Fold\\moved")));
    EXPECT_FALSE(std::filesystem::exists(SkillFile(L"c")));
}

TEST_F(TemplateManage, ClosingEitherPageClosesTheDialog) {
    for (FrameChildCode page : { 0, 1 }) {
        const FrameId dialog = OpenManage(page ? ACCOUNT_TEMPLATE_TYPE_EQUIP : ACCOUNT_TEMPLATE_TYPE_SKILL);
        ASSERT_TRUE(dialog);
        Click(Child(Page(dialog, page), PAGE_CLOSE));
        EXPECT_FALSE(Dialog(ROW_MANAGE)) << page;
    }
}

} // namespace
