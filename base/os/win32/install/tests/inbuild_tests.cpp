#include "base/os/win32/install/tests/intest.h"

#include <shlobj.h>
#include <vector>

namespace {

unsigned s_osMajor;
bool     s_mediaCenter;
bool     s_win9x;

void TestOsVersion (unsigned * major, unsigned * minor) {
    *major = s_osMajor;
    *minor = 0;
}

bool TestMediaCenter () {
    return s_mediaCenter;
}

bool TestWin9x () {
    return s_win9x;
}

const wchar_t EXE[] = L"C:\\Games\\Qv\\Game.exe";

class InstallBuildTest : public InstallTest {
protected:
    void SetUp () override {
        InstallTest::SetUp();
        s_osMajor = 6, s_mediaCenter = false, s_win9x = false;
        System()->getOsVersion  = TestOsVersion;
        System()->isMediaCenter = TestMediaCenter;
        System()->isWin9x       = TestWin9x;
    }
    void TearDown () override {
        InstallDestroyActions(&m_list);
        InstallTest::TearDown();
    }

    void Build (bool withImage) {
        InstallDestroyActions(&m_list);
        static const char image[] = "MZ";
        InstallBuildActions(&m_list, EXE, EXE, withImage ? image : nullptr, withImage ? 2 : 0);
    }
    std::vector<InstallAction *> Find (InstallActionKind kind, const std::wstring & pathPart = L"") {
        std::vector<InstallAction *> found;
        for (InstallAction * action = m_list.Head(); action; action = m_list.Next(action))
            if (action->Kind() == kind && std::wstring(action->Path()).find(pathPart) != std::wstring::npos)
                found.push_back(action);
        return found;
    }
    std::wstring Shell (int csidl) { return TestShellFolder(csidl).wstring(); }

    InstallActionList m_list{&InstallAction::m_link};
};

} // namespace

TEST_F(InstallBuildTest, InstallationListStartsWithFolderImageAndRegistry) {
    Build(true);
    InstallAction * first = m_list.Head();
    ASSERT_TRUE(first);
    EXPECT_EQ(INSTALL_KIND_FOLDER, first->Kind());
    EXPECT_STREQ(L"C:\\Games\\Qv\\", first->Path());
    EXPECT_EQ(0u, first->Flags());
    InstallAction * image = m_list.Next(first);
    EXPECT_EQ(INSTALL_KIND_IMAGE, image->Kind());
    EXPECT_EQ(0u, image->Flags());

    // Every registry value machine first, then per-user.
    auto registry = Find(INSTALL_KIND_REG_STRING);
    ASSERT_EQ(12u, registry.size());
    for (unsigned index = 0; index < registry.size(); index += 2) {
        EXPECT_EQ(INSTALL_ACTION_MACHINE, registry[index]->Flags());
        EXPECT_EQ(INSTALL_ACTION_USER, registry[index + 1]->Flags());
        EXPECT_STREQ(registry[index]->Path(), registry[index + 1]->Path());
    }
    EXPECT_STREQ(L"Software\\Kellomar\\", registry[0]->Path());
    auto path = (InstallRegistryAction *) registry[2];
    EXPECT_STREQ(L"Path", path->ValueName());
    EXPECT_STREQ(EXE, path->String());

    EXPECT_TRUE(Find(INSTALL_KIND_GAME_EXPLORER).empty());
    EXPECT_TRUE(Find(INSTALL_KIND_DELETE_FILES).empty());
    EXPECT_TRUE(Find(INSTALL_KIND_SHORTCUT, L"GameExplorer").empty());

    // The four shortcut folders: programs with web links, desktops without.
    auto links = Find(INSTALL_KIND_SHORTCUT);
    ASSERT_EQ(4u, links.size());
    EXPECT_EQ(Shell(CSIDL_COMMON_PROGRAMS) + L"\\Qv Test Game\\Qv Test Game.lnk", links[0]->Path());
    EXPECT_EQ(INSTALL_ACTION_MACHINE | INSTALL_ACTION_OPTIONAL, links[0]->Flags());
    EXPECT_EQ(INSTALL_ACTION_USER | INSTALL_ACTION_OPTIONAL | INSTALL_ACTION_NOTIFY, links[3]->Flags());
    auto urls = Find(INSTALL_KIND_URL_SHORTCUT);
    ASSERT_EQ(4u, urls.size());
    EXPECT_STREQ("http://www.example.com/support/support.html", ((InstallShortcutAction *) urls[1])->Url());
    auto folders = Find(INSTALL_KIND_FOLDER, (m_root / L"shell").wstring());
    EXPECT_EQ(4u, folders.size());
    for (InstallAction * folder : folders)
        EXPECT_FALSE(((InstallFolderAction *) folder)->Reverts()) << "shared shortcut folders stay";
}

TEST_F(InstallBuildTest, OldSystemsGetTheirOwnShortcutFolders) {
    s_win9x = true;
    Build(true);
    auto links = Find(INSTALL_KIND_SHORTCUT);
    ASSERT_EQ(2u, links.size());
    EXPECT_EQ(Shell(CSIDL_PROGRAMS) + L"\\Qv Test Game\\Qv Test Game.lnk", links[0]->Path());
    EXPECT_EQ(Shell(CSIDL_DESKTOPDIRECTORY) + L"\\Qv Test Game.lnk", links[1]->Path());
    EXPECT_EQ(INSTALL_ACTION_MACHINE | INSTALL_ACTION_OPTIONAL | INSTALL_ACTION_NOTIFY, links[1]->Flags());
}

TEST_F(InstallBuildTest, UninstallListCarriesGamesExplorerAndCleanUp) {
    Build(false);
    auto entries = Find(INSTALL_KIND_GAME_EXPLORER);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(INSTALL_ACTION_MACHINE | INSTALL_ACTION_OPTIONAL | INSTALL_ACTION_NOTIFY, entries[0]->Flags());
    EXPECT_EQ(INSTALL_ACTION_USER | INSTALL_ACTION_OPTIONAL | INSTALL_ACTION_NOTIFY, entries[1]->Flags());
    const std::wstring base =
        Shell(CSIDL_COMMON_APPDATA) + L"\\Microsoft\\Windows\\GameExplorer\\{44332211-6655-8877-99AA-BBCCDDEEF001}";
    auto play = Find(INSTALL_KIND_SHORTCUT, L"PlayTasks");
    ASSERT_EQ(2u, play.size());
    EXPECT_EQ(base + L"\\PlayTasks\\0\\Play.lnk", play[0]->Path());
    EXPECT_EQ(base + L"\\SupportTasks\\1\\Qv Test Game Support Web Site.url",
              Find(INSTALL_KIND_URL_SHORTCUT, L"SupportTasks\\1")[0]->Path());
    EXPECT_TRUE(Find(INSTALL_KIND_REG_STRING, L"GameUX").empty());
    EXPECT_TRUE(Find(INSTALL_KIND_WRITE_FILE).empty()) << "no Media Center here";

    auto cleanUp = Find(INSTALL_KIND_DELETE_FILES);
    ASSERT_EQ(3u, cleanUp.size());
    EXPECT_STREQ(L"C:\\Games\\Qv\\Game.dat", cleanUp[0]->Path());
    EXPECT_STREQ(L"C:\\Games\\Qv\\Game.tmp", cleanUp[1]->Path());
    EXPECT_STREQ(L"C:\\Games\\Qv\\*.log", cleanUp[2]->Path());
    EXPECT_EQ(cleanUp[2], m_list.Tail());
}

TEST_F(InstallBuildTest, LegacyUninstallNamesTheGameForTheUpgrade) {
    s_osMajor = 5;
    Build(false);
    EXPECT_TRUE(Find(INSTALL_KIND_GAME_EXPLORER).empty());
    EXPECT_EQ(2u, Find(INSTALL_KIND_SHORTCUT, L"PlayTasks").size()) << "the task folders stay";
    auto upgrade = Find(INSTALL_KIND_REG_STRING, L"GamesToFindOnWindowsUpgrade");
    ASSERT_EQ(4u, upgrade.size());
    auto binary = (InstallRegistryAction *) upgrade[0];
    EXPECT_EQ(HKEY_LOCAL_MACHINE, binary->Root());
    EXPECT_STREQ(L"Software\\Microsoft\\Windows\\CurrentVersion\\GameUX\\GamesToFindOnWindowsUpgrade\\"
                 L"{44332211-6655-8877-99AA-BBCCDDEEF001}",
                 binary->Path());
    EXPECT_STREQ(L"GDFBinaryPath", binary->ValueName());
    EXPECT_STREQ(EXE, binary->String());
    EXPECT_STREQ(L"C:\\Games\\Qv\\", ((InstallRegistryAction *) upgrade[1])->String());
    auto user = (InstallRegistryAction *) upgrade[2];
    EXPECT_EQ(HKEY_CURRENT_USER, user->Root());
    EXPECT_EQ(INSTALL_ACTION_USER, user->Flags());
    EXPECT_EQ(0u, std::wstring(user->Path()).find(L"Software\\Classes\\Software\\Microsoft\\"));
}

TEST_F(InstallBuildTest, MediaCenterGetsItsProgramDescription) {
    struct Case {
        unsigned     osMajor;
        std::wstring folder;
    };
    const Case cases[] = {
        {6, Shell(CSIDL_COMMON_APPDATA) + L"\\Media Center Programs"},
        {5, Shell(CSIDL_COMMON_STARTMENU) + L"\\Programs\\Accessories\\Media Center\\Media Center Programs"},
    };
    s_mediaCenter = true;
    for (const Case & test : cases) {
        s_osMajor = test.osMajor;
        Build(false);
        auto link = (InstallShortcutAction *) Find(INSTALL_KIND_SHORTCUT, L"C:\\Games\\Qv\\")[0];
        EXPECT_STREQ(L"C:\\Games\\Qv\\Qv Test Game.lnk", link->Path());
        EXPECT_STREQ(L"-mce", link->Arguments());
        EXPECT_EQ(INSTALL_ACTION_MACHINE | INSTALL_ACTION_OPTIONAL, link->Flags());

        auto files = Find(INSTALL_KIND_WRITE_FILE);
        ASSERT_EQ(2u, files.size());
        auto description = (InstallWriteFileAction *) files[0];
        EXPECT_EQ(test.folder + L"\\Qv Test Game.mcl", description->Path());
        const std::string expected =
            "<application\r\n\tTitle = \"Qv Test Game\"\r\n\tID = \"\"\r\n\tRun = \"C:\\Games\\Qv\\Qv Test Game.lnk\"\r\n"
            "\tBGColor = \"RGB(0,0,0)\" \r\n\tName = \"Qv Test Game\"\r\n\tCompanyName = \"Kellomar\"\r\n"
            "\tStartImage = \"Qv Test Game.jpg\" \r\n\tThumbnailImage = \"Qv Test Game.jpg\" \r\n"
            "\tSharedViewport = \"\"\r\n\tNowPlayingDirective = \"\"\r\n>\r\n    <capabilitiesRequired\r\n"
            "        directX=\"True\"\r\n        audio=\"False\"\r\n        video=\"False\"\r\n"
            "        intensiveRendering=\"True\"\r\n        console=\"False\"\r\n    />\r\n</application>\r\n";
        EXPECT_EQ(expected, std::string((const char *) description->Data(), description->Bytes()));

        auto thumbnail = (InstallWriteFileAction *) files[1];
        EXPECT_EQ(test.folder + L"\\Qv Test Game.jpg", thumbnail->Path());
        unsigned bytes = 0;
        const uint8_t * data = InstallGetThumbnail(&bytes);
        ASSERT_EQ(bytes, thumbnail->Bytes());
        EXPECT_EQ(0, memcmp(data, thumbnail->Data(), bytes));
    }
}
