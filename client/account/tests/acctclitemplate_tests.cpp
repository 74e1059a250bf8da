#include "testing/gamestatetest.h"
#include "client/account/acctcli.h"

#include "base/os/install.h"
#include "base/services/bitio.h"
#include "client/const/constskill.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using W = std::vector<uint32_t>;

// A skill a player may put into a template of that profession, or one that
// no template may hold.
unsigned StoreFindSkill (unsigned profession, bool usable) {
    for (unsigned id = 1; id < SKILLS; ++id) {
        const ConstSkillData * data = ConstSkillGetData(id);
        if ((data->usable == 1) == usable && (!usable || data->profession == profession))
            return id;
    }
    return 0;
}

AccountTemplateDataSkill StoreSkillData (unsigned profPrimary) {
    AccountTemplateDataSkill data = {};
    data.profPrimary              = profPrimary;
    data.skill[0]                 = StoreFindSkill(profPrimary, true);
    return data;
}

std::string StoreCode (const AccountTemplateDataSkill & data) {
    TArray<wchar_t> code;
    AccountTemplateEncodeSkill(data, &code);
    return std::string(code.begin(), code.end() - 1);
}

// Every test keeps its files in a folder of its own in place of the player's
// documents.
class TemplateStore : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        m_root = fs::path(TestDataDir()) / ("acct_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        fs::create_directories(m_root);
        InstallSetUserDataPath(m_root.wstring().c_str());
        for (unsigned id : { UI_MSG_TEMPLATE_STORE_CHANGED, UI_MSG_TEMPLATE_CHANGED, UI_MSG_TEMPLATES_LOADED,
                             UI_MSG_TEMPLATE_OVERWRITTEN })
            Watch(id, { GsField::VALUE });
    }
    void TearDown () override {
        InstallSetUserDataPath(nullptr);
        GameStateTest::TearDown();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    fs::path Skills () const { return m_root / "Templates" / "Skills"; }
    std::vector<W> Taken () {
        std::vector<W> all;
        for (const GameStateBroadcast & broadcast : TakeBroadcasts())
            all.push_back({ broadcast.msgId, broadcast.words[0] });
        return all;
    }
    void WriteFile (const fs::path & path, const std::string & text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile (const fs::path & path) {
        std::ifstream     file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Saves and returns the new template's id (0 on failure).
    unsigned Save (const wchar_t name[], const AccountTemplateDataSkill & data, unsigned * error = nullptr) {
        if (!AccountCliTemplateSaveSkill(ACCOUNT_TEMPLATE_STORE_LOCAL, name, data, error))
            return 0;
        std::vector<GameStateBroadcast> taken = TakeBroadcasts();
        return taken.empty() ? 0 : taken.back().words[0];
    }
    // The local skill templates below the folder, by id.
    static std::vector<std::wstring> Listed (const wchar_t folder[]) {
        std::vector<std::wstring> names;
        for (unsigned id = 0; AccountCliTemplateNextInDir(ACCOUNT_TEMPLATE_TYPE_SKILL, folder, &id);)
            names.push_back(AccountCliTemplateGetName(id));
        return names;
    }
    // Every file below the test's folder, relative to it.
    std::vector<std::wstring> AllFiles () const {
        std::vector<std::wstring> files;
        for (const fs::directory_entry & entry : fs::recursive_directory_iterator(m_root))
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), m_root).wstring());
        return files;
    }

    fs::path m_root;
};

TEST_F(TemplateStore, NamesAreCleanedAndStayInsideTheirFolder) {
    const struct {
        const wchar_t * name;
        const wchar_t * file;  // below Templates\Skills, without ".txt"; null: rejected
    } cases[] = {
        { L"  ..name: more?  ", L"name more" },
        { L"\t*<a>|\"b\"/", L"ab" },
        { L"\\x", L"x" },
        { L"\\\\host\\share\\x", L"host\\share\\x" },
        { L"C:\\Windows\\y", L"C\\Windows\\y" },
        { L"..\\..\\up", L"up" },
        { L"one\\\\two\\ ", L"one\\two" },
        { L" . .. .", nullptr },
        { L"\\\\", nullptr },
        { L"CON", nullptr },
        { L"nul.x", L"nulx" },
        { L"a\\aux\\b", nullptr },
        { L"com7 \\b", nullptr },
        { L"..\\..\\Lpt1", nullptr },
        { L"COM0", L"COM0" },
        { L"CONSOLE\\PRNX", L"CONSOLE\\PRNX" },
    };
    AccountTemplateDataSkill data = StoreSkillData(1);
    for (const auto & c : cases) {
        unsigned error = 99;
        bool     saved = AccountCliTemplateSaveSkill(ACCOUNT_TEMPLATE_STORE_LOCAL, c.name, data, &error);
        EXPECT_EQ(saved, c.file != nullptr) << c.name;
        EXPECT_EQ(error, c.file ? ACCOUNT_TEMPLATE_ERR_NONE : ACCOUNT_TEMPLATE_ERR_NAME) << c.name;
        if (c.file) {
            EXPECT_TRUE(fs::is_regular_file(Skills() / (std::wstring(c.file) + L".txt"))) << c.name;
        }
    }
    for (const std::wstring & file : AllFiles())
        EXPECT_EQ(file.rfind(L"Templates\\Skills\\", 0), 0u) << file;
}

TEST_F(TemplateStore, NestedNameMakesFoldersThatALoadLists) {
    unsigned id = Save(L"One\\Two\\Three", StoreSkillData(2));
    ASSERT_NE(id, 0u);
    EXPECT_STREQ(AccountCliTemplateGetName(id), L"Three");
    EXPECT_TRUE(fs::is_directory(Skills() / "One" / "Two"));
    ASSERT_NE(Save(L"Top", StoreSkillData(2)), 0u);

    AccountCliTemplateClear(ACCOUNT_TEMPLATE_TYPE_SKILL);
    EXPECT_EQ(Taken(), (std::vector<W>{ { UI_MSG_TEMPLATE_CHANGED, 1 }, { UI_MSG_TEMPLATE_CHANGED, 2 } }));
    EXPECT_FALSE(AccountCliTemplateIsReady(ACCOUNT_TEMPLATE_TYPE_SKILL));
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    EXPECT_EQ(Taken(), (std::vector<W>{ { UI_MSG_TEMPLATES_LOADED, ACCOUNT_TEMPLATE_TYPE_SKILL } }));
    EXPECT_TRUE(AccountCliTemplateIsReady(ACCOUNT_TEMPLATE_TYPE_SKILL));

    std::vector<std::wstring> dirs;
    for (const wchar_t * filter : { L"", L"One\\" })
        for (unsigned dir = 0; AccountCliTemplateDirNext(ACCOUNT_TEMPLATE_TYPE_SKILL, filter, &dir);)
            dirs.push_back(AccountCliTemplateDirGetName(dir));
    EXPECT_EQ(dirs, (std::vector<std::wstring>{ L"One", L"One\\Two" }));
    EXPECT_EQ(Listed(L""), std::vector<std::wstring>{ L"Top" });
    EXPECT_EQ(Listed(L"One\\Two\\"), std::vector<std::wstring>{ L"Three" });
    EXPECT_TRUE(AccountCliTemplateNextInDir(ACCOUNT_TEMPLATE_TYPE_EQUIP, L"", &id) == false && id == 0);
}

TEST_F(TemplateStore, PublicSaveOverwritesTheTemplateOfThatName) {
    unsigned id = Save(L"Build", StoreSkillData(1));
    ASSERT_NE(id, 0u);
    AccountTemplateDataSkill other = StoreSkillData(3);
    ASSERT_TRUE(AccountCliTemplateSaveSkill(ACCOUNT_TEMPLATE_STORE_LOCAL, L"build", other, nullptr));
    EXPECT_EQ(Taken(), (std::vector<W>{ { UI_MSG_TEMPLATE_OVERWRITTEN, id } }));
    EXPECT_EQ(ReadFile(Skills() / "Build.txt"), StoreCode(other));
    AccountTemplateDataSkill read;
    ASSERT_TRUE(AccountCliTemplateGetSkill(id, &read, nullptr));
    EXPECT_EQ(read.profPrimary, 3u);
}

TEST_F(TemplateStore, RenameOntoAnExistingFileKeepsTheTemplate) {
    unsigned first = Save(L"First", StoreSkillData(1));
    ASSERT_NE(Save(L"Second", StoreSkillData(2)), 0u);
    unsigned error = 99;
    EXPECT_FALSE(AccountCliTemplateRename(first, L"second", &error));
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERR_FILE);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(ReadFile(Skills() / "First.txt"), StoreCode(StoreSkillData(1)));
    EXPECT_EQ(ReadFile(Skills() / "Second.txt"), StoreCode(StoreSkillData(2)));

    EXPECT_TRUE(AccountCliTemplateRename(first, L"Third", &error));
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERR_NONE);
    EXPECT_EQ(Taken(), (std::vector<W>{ { UI_MSG_TEMPLATE_STORE_CHANGED, 3 }, { UI_MSG_TEMPLATE_CHANGED, first } }));
    EXPECT_FALSE(fs::exists(Skills() / "First.txt"));
    EXPECT_EQ(ReadFile(Skills() / "Third.txt"), StoreCode(StoreSkillData(1)));
}

TEST_F(TemplateStore, RenameReadsATemplateNotReadYet) {
    WriteFile(Skills() / "Old.txt", StoreCode(StoreSkillData(4)) + "\r\n");
    WriteFile(Skills() / "Junk.txt", "not a code");
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    unsigned ids[2] = {};
    for (unsigned id = 0; AccountCliTemplateNextInDir(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", &id);)
        ids[std::wstring(AccountCliTemplateGetName(id)) == L"Junk"] = id;
    ASSERT_TRUE(ids[0] && ids[1]);

    unsigned error = 99;
    ASSERT_TRUE(AccountCliTemplateRename(ids[0], L"New", &error));
    EXPECT_EQ(ReadFile(Skills() / "New.txt"), StoreCode(StoreSkillData(4)));
    EXPECT_FALSE(fs::exists(Skills() / "Old.txt"));

    EXPECT_FALSE(AccountCliTemplateRename(ids[1], L"Junk2", &error));
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERR_CODE);
    EXPECT_TRUE(fs::exists(Skills() / "Junk.txt"));
    EXPECT_FALSE(fs::exists(Skills() / "Junk2.txt"));
}

TEST_F(TemplateStore, FileThatIsNoCodeIsReadAgainNextTime) {
    WriteFile(Skills() / "Later.txt", "!!");
    const unsigned unusable = StoreFindSkill(0, false);
    ASSERT_NE(unusable, 0u);
    AccountTemplateDataSkill banned = StoreSkillData(5);
    banned.skill[1]                 = unusable;
    TArray<uint8_t> bytes;
    BitWriter       writer;
    BitWriterInit(&writer, &bytes);
    AccountTemplateWriteSkillData(&writer, banned);
    BitWriterFlush(&writer);
    TArray<char> digits;
    TemplateCodeToBase64(&digits, bytes);
    WriteFile(Skills() / "Banned.txt", std::string(digits.begin(), digits.end()));
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);

    for (unsigned id = 0; AccountCliTemplateNextInDir(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", &id);) {
        // The codec refuses a template holding a skill players cannot use.
        AccountTemplateDataSkill read;
        unsigned                 error = 99;
        EXPECT_FALSE(AccountCliTemplateGetSkill(id, &read, &error));
        EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERR_CODE);
        EXPECT_EQ(read.profPrimary, 0u);
    }
    WriteFile(Skills() / "Later.txt", StoreCode(StoreSkillData(6)));
    unsigned id = 0;
    while (AccountCliTemplateNextInDir(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", &id) &&
           std::wstring(AccountCliTemplateGetName(id)) != L"Later") {}
    AccountTemplateDataSkill read;
    unsigned                 error = 99;
    ASSERT_TRUE(AccountCliTemplateGetSkill(id, &read, &error));
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERR_NONE);
    EXPECT_EQ(read.profPrimary, 6u);
    EXPECT_EQ(read.skill[0], StoreSkillData(6).skill[0]);
}

TEST_F(TemplateStore, ReleasedIdIsTheNextNewId) {
    unsigned first = Save(L"A", StoreSkillData(1));
    ASSERT_NE(Save(L"B", StoreSkillData(1)), 0u);
    unsigned error = 99;
    ASSERT_TRUE(AccountCliTemplateDelete(first, &error));
    EXPECT_EQ(Taken(), (std::vector<W>{ { UI_MSG_TEMPLATE_CHANGED, first } }));
    EXPECT_FALSE(fs::exists(Skills() / "A.txt"));
    EXPECT_EQ(Save(L"C", StoreSkillData(1)), first);
}

TEST_F(TemplateStore, UnwritableFileIsAnErrorAndNoTemplate) {
    fs::create_directories(Skills() / "Blocked.txt");
    unsigned error = 99;
    EXPECT_EQ(Save(L"Blocked", StoreSkillData(1), &error), 0u);
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERR_FILE);
    EXPECT_TRUE(Taken().empty());
    unsigned id = 0;
    EXPECT_FALSE(AccountCliTemplateNextInDir(ACCOUNT_TEMPLATE_TYPE_SKILL, L"", &id));
}

TEST_F(TemplateStore, CodeTypeOfPastedText) {
    std::string skill = StoreCode(StoreSkillData(1));
    TArray<wchar_t> equip;
    AccountTemplateDataEquip empty = {};
    AccountCliTemplateEncodeEquip(empty, &equip);
    EXPECT_EQ(AccountCliTemplateGetCodeType(std::wstring(skill.begin(), skill.end()).c_str()), TEMPLATE_CODE_SKILL);
    EXPECT_EQ(AccountCliTemplateGetCodeType(equip.Ptr()), TEMPLATE_CODE_EQUIP);
    EXPECT_EQ(AccountCliTemplateGetCodeType(L"!"), TEMPLATE_CODE_INVALID);
}

TEST_F(TemplateStore, UnknownIdsAreFaults) {
    EXPECT_ASSERT(AccountCliTemplateGetName(77), "m_templateIdManager.Validate(templateId)");
    EXPECT_ASSERT(AccountCliTemplateDirGetName(0), "m_templateDirIdManager.Validate(dirId)");
}

} // namespace
