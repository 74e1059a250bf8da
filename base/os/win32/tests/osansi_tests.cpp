#include "testing/qvtest.h"
#include "base/os/oscmd.h"
#include "base/os/ospath.h"
#include "base/os/win32/osansi.h"

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

TEST(OsWrappers, FilesAndDirectories) {
    std::wstring dir = (std::filesystem::path(TestDataDir()) / L"wrapped").wstring();
    std::filesystem::remove_all(std::filesystem::path(dir));
    ASSERT_TRUE(OsCreateDirectory(dir.c_str()));
    EXPECT_FALSE(OsCreateDirectory(dir.c_str()));
    EXPECT_NE(0u, OsGetFileAttributes(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    std::wstring from = dir + L"\\from.txt", to = dir + L"\\to.txt";
    std::ofstream(std::filesystem::path(from)) << "x";
    EXPECT_TRUE(OsMoveFile(from.c_str(), to.c_str()));
    EXPECT_FALSE(OsFileExists(from.c_str()));
    EXPECT_TRUE(OsFileExists(to.c_str()));
    EXPECT_FALSE(OsRemoveDirectory(dir.c_str())) << "not empty";
    EXPECT_TRUE(OsFileDelete(to.c_str()));
    EXPECT_FALSE(OsFileDelete(to.c_str()));
    EXPECT_TRUE(OsRemoveDirectory(dir.c_str()));
    EXPECT_EQ(OS_INVALID_FILE_ATTRIBUTES, OsGetFileAttributes(dir.c_str()));
}

TEST(OsWrappers, SystemTextsFoldersAndSpace) {
    wchar_t text[256];
    OsFormatSystemMessage(ERROR_FILE_NOT_FOUND, text, 256);
    EXPECT_NE(0u, wcslen(text));
    EXPECT_FALSE(wcschr(text, L'\r') || wcschr(text, L'\n'));

    wchar_t temp[OS_MAX_PATH];
    PathGetTempDir(temp, OS_MAX_PATH);
    ASSERT_NE(0u, wcslen(temp));
    EXPECT_EQ(L'\\', temp[wcslen(temp) - 1]);
    EXPECT_GT(OsGetDiskFreeBytes(temp), 0u);

    wchar_t documents[OS_MAX_PATH];
    GetPersonalDir(documents, OS_MAX_PATH);
    EXPECT_FALSE(PathIsRelative(documents));

    wchar_t exe[OS_MAX_PATH];
    PathGetModuleName(nullptr, exe, OS_MAX_PATH);
    EXPECT_NE(nullptr, wcsstr(CmdLineGet(), PathFindFileName(exe)));
}
