#include "testing/qvtest.h"
#include "base/os/osstr.h"
#include "base/rtl/path.h"

#include <string>

namespace {

std::wstring Wide (const wchar_t text[]) {
    return text;
}

TEST(Path, CombineIntoTheDirectoryBuffer) {
    wchar_t buffer[64] = L"C:\\Game";
    PathCombine(buffer, buffer, L"Data\\x.dat", 64);
    EXPECT_EQ(Wide(buffer), L"C:\\Game\\Data\\x.dat");

    wchar_t file[64] = L"\\y.txt";
    PathCombine(file, L"D:/dir/", file, 64);
    EXPECT_EQ(Wide(file), L"D:\\dir\\y.txt");

    PathCombine(buffer, L"", L"name", 64);
    EXPECT_EQ(Wide(buffer), L"name");
}

TEST(Path, PartsOfAPath) {
    struct Case {
        const wchar_t * path;
        const wchar_t * withoutName;
        const wchar_t * withoutExtension;
        const wchar_t * name;
    };
    const Case cases[] = {
        { L"C:\\Game\\Data\\x.dat", L"C:\\Game\\Data\\", L"C:\\Game\\Data\\x", L"x.dat" },
        { L"C:x.y.z", L"C:", L"C:x.y", L"x.y.z" },
        { L"dir/file", L"dir\\", L"dir\\file", L"file" },
        { L"\\\\server\\share\\f.txt", L"\\\\server\\share\\", L"\\\\server\\share\\f", L"f.txt" },
        { L"C:\\dir.d\\file", L"C:\\dir.d\\", L"C:\\dir.d\\file", L"file" },
    };
    for (const Case & c : cases) {
        wchar_t out[64];
        PathRemoveFileName(out, c.path, 64);
        EXPECT_EQ(Wide(out), c.withoutName) << Wide(c.path);
        PathRemoveExtension(out, c.path, 64);
        EXPECT_EQ(Wide(out), c.withoutExtension) << Wide(c.path);
        PathGetFileName(out, c.path, 64);
        EXPECT_EQ(Wide(out), c.name) << Wide(c.path);
    }
}

TEST(Path, ReplaceAndDefaultExtensions) {
    wchar_t out[64];
    PathReplaceExtension(out, L"C:\\a\\b.txt", L"log", 64);
    EXPECT_EQ(Wide(out), L"C:\\a\\b.log");
    PathReplaceExtension(out, L"C:\\a\\b", L".log", 64);
    EXPECT_EQ(Wide(out), L"C:\\a\\b.log");
    PathAddDefaultExtension(out, L"C:\\a\\b.txt", L".log", 64);
    EXPECT_EQ(Wide(out), L"C:\\a\\b.txt");
    PathAddDefaultExtension(out, L"C:\\a\\b", L".log", 64);
    EXPECT_EQ(Wide(out), L"C:\\a\\b.log");

    // Results are cut to the capacity.
    PathReplaceExtension(out, L"C:\\a\\b.txt", L"log", 6);
    EXPECT_EQ(Wide(out), L"C:\\a\\");
}

TEST(Path, ProgramDirHoldsTheExecutable) {
    wchar_t dir[260];
    PathGetProgramDir(dir, 260);
    std::wstring text = dir;
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[1], L':');
    EXPECT_EQ(text.back(), L'\\');
}

TEST(Path, ContainedPathsStayBelowTheirFolder) {
    for (const wchar_t * path : { L"a.dds", L"sub\\b.wav", L"x/..y/z", L"..a" })
        EXPECT_TRUE(PathIsContained(path)) << std::string(path, path + wcslen(path));
    for (const wchar_t * path : { L"..", L"a\\..\\b", L"a/../b", L"\\root", L"/root", L"C:a", L"C:\\a" })
        EXPECT_FALSE(PathIsContained(path)) << std::string(path, path + wcslen(path));
}

TEST(OsStr, ConversionsCutAndTerminate) {
    char narrow[4];
    EXPECT_EQ(StrWideToAnsi(narrow, L"0123456789", 4), 3u);
    EXPECT_STREQ(narrow, "012");
    EXPECT_EQ(StrWideToAnsi(narrow, L"ab", 4), 2u);
    EXPECT_STREQ(narrow, "ab");

    wchar_t wide[4];
    EXPECT_EQ(StrAnsiToWide(wide, "0123456789", 4), 3u);
    EXPECT_EQ(Wide(wide), L"012");
    EXPECT_EQ(StrAnsiToWide(wide, "", 4), 0u);
    EXPECT_EQ(Wide(wide), L"");
    EXPECT_EQ(StrAnsiToWide(wide, "abc", 0), 0u);
}

} // namespace
