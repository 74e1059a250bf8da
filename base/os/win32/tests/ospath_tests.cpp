#include "testing/qvtest.h"
#include "base/os/ospath.h"
#include "base/rtl/array.h"

#include <windows.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::wstring DataDir () {
    return std::filesystem::path(TestDataDir()).wstring();
}

// A fresh folder under the data folder, with a file that keeps it from being
// removed as an emptied parent.
std::wstring FreshFolder (const wchar_t name[]) {
    std::filesystem::path folder = std::filesystem::path(DataDir()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / L"keep.txt") << "keep";
    return folder.wstring();
}

bool IsDir (const std::wstring & path) {
    return std::filesystem::is_directory(std::filesystem::path(path));
}

} // namespace

TEST(PathMakeRelative, BetweenPaths) {
    struct Case { unsigned fromFlags; const wchar_t * from; const wchar_t * to; const wchar_t * result; };
    const Case cases[] = {
        { PATH_IS_DIRECTORY, L"C:\\Game\\Sub\\", L"C:\\Game\\Tub\\y", L"..\\Tub\\y" },
        { PATH_IS_DIRECTORY, L"C:\\Game\\Sub\\", L"C:\\Game\\Sub\\", L"." },
        { PATH_IS_DIRECTORY, L"C:\\Game\\", L"C:\\Game\\Data\\x.dat", L".\\Data\\x.dat" },
        { PATH_IS_DIRECTORY, L"c:\\GAME\\sub\\", L"C:\\game\\Sub\\x", L".\\x" },
        { PATH_IS_DIRECTORY, L"C:\\a\\b\\c\\", L"C:\\a\\x", L"..\\..\\x" },
        { 0, L"C:\\Game\\Sub\\a.txt", L"C:\\Game\\b.txt", L"..\\b.txt" },
        { 0, L"C:\\Game\\a.txt", L"C:\\Game\\b.txt", L".\\b.txt" },
    };
    for (const Case & c : cases) {
        wchar_t dst[OS_MAX_PATH] = L"junk";
        EXPECT_TRUE(PathMakeRelative(dst, c.fromFlags, c.from, 0, c.to, OS_MAX_PATH)) << c.from << " " << c.to;
        EXPECT_STREQ(c.result, dst) << c.from << " " << c.to;
    }

    wchar_t dst[OS_MAX_PATH] = L"junk";
    EXPECT_FALSE(PathMakeRelative(dst, PATH_IS_DIRECTORY, L"C:\\Game\\", 0, L"D:\\Game\\x", OS_MAX_PATH));
    EXPECT_STREQ(L"", dst);

    wchar_t small[5];
    EXPECT_TRUE(PathMakeRelative(small, PATH_IS_DIRECTORY, L"C:\\Game\\Sub\\", 0, L"C:\\Game\\Tub\\y", 5));
    EXPECT_STREQ(L"..\\T", small) << "cut to the capacity";
}

TEST(Path, NamesExtensionsAndRelativePaths) {
    struct Case { const wchar_t * path; const wchar_t * name; const wchar_t * ext; bool relative; };
    const Case cases[] = {
        { L"C:\\dir\\file.tar.gz", L"file.tar.gz", L".gz", false },
        { L"C:file.txt", L"file.txt", L".txt", false },
        { L"dir/sub/name", L"name", L"", true },
        { L"\\\\server\\share", L"", L"", false },
        { L"\\\\server\\share\\f.x", L"f.x", L".x", false },
        { L"/rooted.ini", L"rooted.ini", L".ini", false },
        { L"a.dir\\noext", L"noext", L"", true },
        { L"", L"", L"", true },
    };
    for (const Case & c : cases) {
        EXPECT_STREQ(c.name, PathFindFileName(c.path)) << c.path;
        EXPECT_STREQ(c.ext, PathGetExtension(c.path)) << c.path;
        EXPECT_EQ(c.relative, PathIsRelative(c.path)) << c.path;
    }
}

TEST(Path, FullPaths) {
    std::wstring dir = DataDir();
    wchar_t full[OS_MAX_PATH];
    ASSERT_TRUE(PathFromStringInDir(full, L"sub\\..\\x.dat", OS_MAX_PATH, dir.c_str()));
    EXPECT_EQ(dir + L"\\x.dat", full);

    wchar_t same[OS_MAX_PATH] = L"C:\\a\\.\\b";
    EXPECT_TRUE(PathFromString(same, same, OS_MAX_PATH));
    EXPECT_STREQ(L"C:\\a\\b", same);

    wchar_t tiny[4] = L"xyz";
    EXPECT_FALSE(PathFromString(tiny, L"C:\\longer", 4));
    EXPECT_STREQ(L"", tiny);

    wchar_t module[OS_MAX_PATH];
    PathGetModuleName(nullptr, module, OS_MAX_PATH);
    EXPECT_FALSE(PathIsRelative(module));
    EXPECT_TRUE(OsFileExists(module));
    EXPECT_FALSE(OsFileExists(dir.c_str())) << "a directory is not a file";
}

TEST(PathCreateDirectory, ResultsAndParents) {
    std::wstring base = FreshFolder(L"create");
    std::wstring deep = base + L"\\a\\b\\c";
    EXPECT_EQ(PATH_CREATE_FAILED, PathCreateDirectory(deep.c_str(), 0)) << "parents missing";
    EXPECT_EQ(PATH_CREATE_OK, PathCreateDirectory(deep.c_str(), PATH_CREATE_PARENTS));
    EXPECT_TRUE(IsDir(base + L"\\a\\b\\c"));

    EXPECT_EQ(PATH_CREATE_OK, PathCreateDirectory(deep.c_str(), 0));
    EXPECT_EQ(PATH_CREATE_ALREADY_EXISTS, PathCreateDirectory(deep.c_str(), PATH_CREATE_EXISTING_FAIL));
    EXPECT_EQ(PATH_CREATE_OK, PathCreateDirectory(deep.c_str(), PATH_CREATE_OS_ERRORS));
    EXPECT_EQ((unsigned) ERROR_ALREADY_EXISTS,
              PathCreateDirectory(deep.c_str(), PATH_CREATE_OS_ERRORS | PATH_CREATE_EXISTING_FAIL));

    std::wstring file = base + L"\\keep.txt";
    EXPECT_EQ(PATH_CREATE_IS_FILE, PathCreateDirectory(file.c_str(), 0));
    EXPECT_EQ((unsigned) ERROR_ALREADY_EXISTS, PathCreateDirectory(file.c_str(), PATH_CREATE_OS_ERRORS));

    std::wstring named = base + L"\\d\\e\\file.dat";
    EXPECT_EQ(PATH_CREATE_OK, PathCreateDirectory(named.c_str(), PATH_CREATE_PARENTS | PATH_NAMES_FILE));
    EXPECT_TRUE(IsDir(base + L"\\d\\e"));
    EXPECT_FALSE(IsDir(named));

    PathRemoveDirectory(named.c_str(), PATH_REMOVE_PARENTS | PATH_NAMES_FILE);
    EXPECT_FALSE(IsDir(base + L"\\d"));
    PathRemoveDirectory(deep.c_str(), 0);
    EXPECT_FALSE(IsDir(deep));
    EXPECT_TRUE(IsDir(base + L"\\a\\b")) << "without the flag only one level goes";
    PathRemoveDirectory((base + L"\\a\\b").c_str(), PATH_REMOVE_PARENTS);
    EXPECT_FALSE(IsDir(base + L"\\a"));
    EXPECT_TRUE(IsDir(base)) << "a folder that is not empty stays";
}

TEST(PathFindFiles, KindsHiddenFilesAndRecursion) {
    std::wstring base = FreshFolder(L"find");
    std::filesystem::path folder(base);
    std::ofstream(folder / L"a.txt") << "12345";
    std::ofstream(folder / L"h.txt") << "h";
    SetFileAttributesW((base + L"\\h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    std::filesystem::create_directories(folder / L"sub");
    std::ofstream(folder / L"sub" / L"c.txt") << "c";

    auto find = [&](const std::wstring & pattern, unsigned flags) {
        TArray<PathFindEntry> entries;
        PathFindFiles(&entries, pattern.c_str(), flags);
        std::vector<std::pair<std::wstring, unsigned>> found;
        for (const PathFindEntry & entry : entries)
            found.emplace_back(entry.path, entry.kind);
        std::sort(found.begin(), found.end());
        return found;
    };
    using Found = std::vector<std::pair<std::wstring, unsigned>>;
    EXPECT_EQ((Found{ { base + L"\\a.txt", 1 }, { base + L"\\keep.txt", 1 }, { base + L"\\sub", 2 } }),
              find(base + L"\\*", PATH_FIND_FILES | PATH_FIND_DIRS));
    EXPECT_EQ((Found{ { base + L"\\a.txt", 1 }, { base + L"\\h.txt", 5 } }),
              find(base + L"\\?.txt", PATH_FIND_FILES | PATH_FIND_DIRS | PATH_FIND_HIDDEN));
    EXPECT_EQ((Found{ { base + L"\\a.txt", 1 }, { base + L"\\keep.txt", 1 }, { base + L"\\sub\\c.txt", 1 } }),
              find(base + L"\\*.txt", PATH_FIND_FILES | PATH_FIND_RECURSE));
    EXPECT_TRUE(find(base + L"\\none\\*", PATH_FIND_FILES).empty());

    TArray<PathFindEntry> entries;
    PathFindFiles(&entries, (base + L"\\a.txt").c_str(), PATH_FIND_FILES);
    ASSERT_EQ(1u, entries.Count());
    EXPECT_EQ(5u, entries[0].size);
    EXPECT_NE(0u, entries[0].lastWriteTime);
}
