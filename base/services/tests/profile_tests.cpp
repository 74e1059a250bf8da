#include "testing/qvtest.h"

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/services/profile.h"
#include "base/services/profile_local.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A profile parsed from text (the mark is added in front).
class ProfileTest : public ::testing::Test {
protected:
    void SetUp () override {
        m_log     = LogQueueCreate(0);
        m_profile = ProfileCreate();
    }
    void TearDown () override {
        HandleClose(m_profile);
        LogQueueDestroy(m_log);
    }

    void Parse (const std::wstring & text) {
        std::wstring marked = L"\xFEFF" + text;
        ProfileParseText(ProfileGetObject(m_profile), marked.c_str(), (unsigned) marked.size());
    }

    std::wstring Get (const wchar_t section[], const wchar_t key[], unsigned index = 0) {
        const wchar_t * value = ProfileGetString(m_profile, section, key, L"<default>", index);
        return value;
    }

    std::vector<std::wstring> Values (const wchar_t section[], const wchar_t key[]) {
        std::vector<std::wstring> values;
        ProfileKey * record = nullptr;
        if (ProfileSection * found = ProfileGetObject(m_profile)->FindSection(section))
            record = found->keys.Find(THashKeyStrI(key));
        if (record)
            for (const wchar_t * value : record->values)
                values.push_back(value ? value : L"<null>");
        return values;
    }

    std::vector<std::pair<unsigned, std::wstring>> LogLines () {
        std::vector<std::pair<unsigned, std::wstring>> lines;
        unsigned severity;
        while (const wchar_t * text = LogQueueRead(m_log, &severity))
            lines.emplace_back(severity, text);
        return lines;
    }

    std::wstring Text () {
        TArray<wchar_t> text(64);
        ProfileBuildText(ProfileGetObject(m_profile), &text);
        return std::wstring(text.Ptr(), text.Count());
    }

    LogQueueReader * m_log;
    HProfile         m_profile;
};

} // namespace

TEST_F(ProfileTest, KeysBeforeAnySectionLandInTheEmptySection) {
    Parse(L"top = 1\r\n[Video]\r\nwidth = 800\r\n");
    EXPECT_EQ(Get(L"", L"top"), L"1");
    EXPECT_EQ(Get(L"video", L"WIDTH"), L"800");
    EXPECT_EQ(Text(), L"\xFEFF[]\r\ntop=1\r\n\r\n[Video]\r\nwidth=800\r\n\r\n");
}

TEST_F(ProfileTest, ValueListsSplitAtUnquotedCommas) {
    Parse(L"[s]\n"
          L"two = 1, 2\n"
          L"three = 1,,2\n"
          L"quoted = \"x, y\"\n"
          L"tail = 1,\n"
          L"spaced =   a b  ,\tc \n"
          L"bare\n"
          L"multi = \"line\r\none;x\"\n");
    EXPECT_EQ(Values(L"s", L"two"), (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_EQ(Values(L"s", L"three"), (std::vector<std::wstring>{L"1", L"", L"2"}));
    EXPECT_EQ(Values(L"s", L"quoted"), (std::vector<std::wstring>{L"x, y"}));
    EXPECT_EQ(Values(L"s", L"tail"), (std::vector<std::wstring>{L"1"}));
    EXPECT_EQ(Values(L"s", L"spaced"), (std::vector<std::wstring>{L"a b", L"c"}));
    EXPECT_EQ(Values(L"s", L"multi"), (std::vector<std::wstring>{L"line\none;x"}));
    EXPECT_TRUE(Values(L"s", L"bare").empty());
    EXPECT_EQ(Get(L"s", L"bare"), L"<default>");
    EXPECT_EQ(Get(L"s", L"three", 1), L"<default>");
    EXPECT_EQ(Get(L"s", L"three", 2), L"2");
    EXPECT_EQ(Get(L"s", L"three", 3), L"<default>");
}

TEST_F(ProfileTest, SemicolonStartsACommentOnlyAfterWhiteSpace) {
    Parse(L"; first line comment\r\n"
          L"[s] ; after the section\r\n"
          L"a = x;y\r\n"
          L"b = x ;comment, 2\r\n"
          L"  ;indented comment = 5\r\n"
          L"c ; the key ends here = 3\r\n");
    EXPECT_EQ(Values(L"s", L"a"), (std::vector<std::wstring>{L"x;y"}));
    EXPECT_EQ(Values(L"s", L"b"), (std::vector<std::wstring>{L"x"}));
    EXPECT_EQ(Get(L"s", L"c"), L"<default>");
    EXPECT_TRUE(Values(L"s", L";indented comment").empty());

    HProfKeyEnum keys = ProfileKeyEnumCreate(m_profile, L"S");
    std::vector<std::wstring> names;
    while (const wchar_t * name = ProfileKeyEnumNext(keys))
        names.push_back(name);
    HandleClose(keys);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST_F(ProfileTest, RepeatedSectionsAndKeysMerge) {
    Parse(L"[A]\nk = 1, 2, 3\n[b]\nx = 0\n[a]\nK = 9\n");
    EXPECT_EQ(Values(L"a", L"k"), (std::vector<std::wstring>{L"9", L"2", L"3"}));

    HProfSectionEnum sections = ProfileSectionEnumCreate(m_profile);
    std::vector<std::wstring> names;
    while (const wchar_t * name = ProfileSectionEnumNext(sections))
        names.push_back(name);
    HandleClose(sections);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"b"}));
}

TEST_F(ProfileTest, TextWithoutTheMarkIsIgnored) {
    std::wstring text = L"[s]\na = 1\n";
    ProfileParseText(ProfileGetObject(m_profile), text.c_str(), (unsigned) text.size());
    EXPECT_EQ(Get(L"s", L"a"), L"<default>");
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::make_pair(2u, std::wstring(L"Profile: Invalid unicode file")));
}

TEST_F(ProfileTest, NumbersReportTheirTrailingText) {
    Parse(L"[n]\nhex = 0x10\nmixed = 12abc\nword = abc\nspace = 7 \t\nf = 2.5\nu = 4000000000\n");
    LogLines();

    EXPECT_EQ(ProfileGetInt(m_profile, L"n", L"hex", -1, 0), 16);
    EXPECT_EQ(ProfileGetInt(m_profile, L"n", L"space", -1, 0), 7);
    EXPECT_EQ(ProfileGetInt(m_profile, L"n", L"missing", -1, 0), -1);
    EXPECT_TRUE(LogLines().empty());

    EXPECT_EQ(ProfileGetInt(m_profile, L"n", L"mixed", -1, 0), 12);
    auto note = LogLines();
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0], std::make_pair(1u, std::wstring(L"The profile string [n]:mixed:'12abc' contains trailing non-whitespace characters.")));

    EXPECT_EQ(ProfileGetInt(m_profile, L"n", L"word", -1, 0), -1);
    auto error = LogLines();
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(error[0], std::make_pair(2u, std::wstring(L"The profile string [n]:word:'abc' is not a valid integer.")));

    EXPECT_EQ(ProfileGetUnsigned(m_profile, L"n", L"u", 0, 0), 4000000000u);
    EXPECT_FLOAT_EQ(ProfileGetFloat(m_profile, L"n", L"f", 0.0f, 0), 2.5f);
    EXPECT_EQ(ProfileGetUnsigned(m_profile, L"n", L"word", 5, 0), 5u);
    auto unsignedError = LogLines();
    ASSERT_EQ(unsignedError.size(), 1u);
    EXPECT_NE(unsignedError[0].second.find(L"not a valid unsigned integer."), std::wstring::npos);
}

TEST_F(ProfileTest, SettersGrowTheListWithEmptySlots) {
    ProfileSetString(m_profile, L"New", L"list", L"c", 2);
    ProfileSetUnsigned(m_profile, L"new", L"LIST", 42, 0);
    EXPECT_EQ(Values(L"new", L"list"), (std::vector<std::wstring>{L"42", L"<null>", L"c"}));
    EXPECT_EQ(Text(), L"\xFEFF[New]\r\nlist=42,,c\r\n\r\n");
}

// A key read from "[s];x=..." would be saved on a line of its own, where it
// is a comment: a quoted value of it that spans lines then lost its opening
// quote, and the closing one swallowed the rest of the file at the next save.
TEST_F(ProfileTest, SemicolonRightAfterASectionStartsAComment) {
    Parse(L"[s];note = \"a\r\n"
          L"b\"\r\n"
          L"[t]\r\n"
          L"kept = 2\r\n");
    HProfKeyEnum keys = ProfileKeyEnumCreate(m_profile, L"s");
    std::vector<std::wstring> names;
    while (const wchar_t * name = ProfileKeyEnumNext(keys))
        names.push_back(name);
    HandleClose(keys);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"b\""}));
    EXPECT_EQ(Get(L"t", L"kept"), L"2");

    std::wstring saved = Text();
    HProfile reloaded = ProfileCreate();
    ProfileParseText(ProfileGetObject(reloaded), saved.c_str(), (unsigned) saved.size());
    EXPECT_EQ(std::wstring(ProfileGetString(reloaded, L"t", L"kept", L"<default>", 0)), L"2");
    TArray<wchar_t> again(64);
    ProfileBuildText(ProfileGetObject(reloaded), &again);
    EXPECT_EQ(std::wstring(again.Ptr(), again.Count()), saved);
    HandleClose(reloaded);
}

TEST_F(ProfileTest, AwkwardValuesReadBackUnchanged) {
    const std::wstring values[] = {
        L"\"quoted\"", L"a \"b\" c", L"\"", L"\"\"", L"end\"", L"x ; y", L";lead", L"x;y",
        L"  outer  ", L"\ttab", L"trail ", L"[section]", L"key = value", L"\u00e9t\u00e9",
        std::wstring(PROFILE_MAX_VALUE_CHARS / 2, L'"') + std::wstring(PROFILE_MAX_VALUE_CHARS / 2, L' '),
    };
    unsigned index = 0;
    for (const std::wstring & value : values)
        ProfileSetString(m_profile, L"s", L"k", value.c_str(), index++);
    ProfileSetString(m_profile, L"s", L"plain", L"1", 0);
    std::wstring text = Text();
    EXPECT_NE(text.find(L"plain=1\r\n"), std::wstring::npos) << "plain values stay unquoted";

    HProfile reloaded = ProfileCreate();
    ProfileParseText(ProfileGetObject(reloaded), text.c_str(), (unsigned) text.size());
    index = 0;
    for (const std::wstring & value : values)
        EXPECT_EQ(std::wstring(ProfileGetString(reloaded, L"s", L"k", L"<default>", index++)), value)
            << "value " << index - 1;
    HProfSectionEnum sections = ProfileSectionEnumCreate(reloaded);
    ASSERT_NE(ProfileSectionEnumNext(sections), nullptr);
    EXPECT_EQ(ProfileSectionEnumNext(sections), nullptr) << "no section injected";
    HandleClose(sections);
    HandleClose(reloaded);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ProfileTest, ValuesALineCannotHoldAreRefusedWhenSet) {
    ProfileSetString(m_profile, L"s", L"k", L"kept", 0);
    const std::wstring refused[] = {
        L"x\r\n[evil]\r\nk=1", L"two\nlines", L"cr\r", std::wstring(PROFILE_MAX_VALUE_CHARS + 1, L'v'),
    };
    for (const std::wstring & value : refused) {
        ProfileSetString(m_profile, L"s", L"k", value.c_str(), 0);
        EXPECT_EQ(Get(L"s", L"k"), L"kept");
        EXPECT_EQ(LogLines().size(), 1u);
    }
    std::wstring longest(PROFILE_MAX_VALUE_CHARS, L'v');
    ProfileSetString(m_profile, L"s", L"k", longest.c_str(), 0);
    EXPECT_EQ(Text(), L"\xFEFF[s]\r\nk=" + longest + L"\r\n\r\n");
}

TEST_F(ProfileTest, DoubledQuoteInsideQuotesIsAQuote) {
    Parse(L"[s]\na = \"say \"\"hi\"\"\"\nb = \"\"\nc = x\"\"y\n");
    EXPECT_EQ(Values(L"s", L"a"), (std::vector<std::wstring>{L"say \"hi\""}));
    EXPECT_EQ(Values(L"s", L"b"), (std::vector<std::wstring>{}));
    EXPECT_EQ(Values(L"s", L"c"), (std::vector<std::wstring>{L"xy"})) << "outside quotes a quote still toggles";
}

TEST_F(ProfileTest, EnumeratorKeepsItsProfileAlive) {
    HProfile profile = ProfileCreate();
    ProfileSetString(profile, L"only", L"k", L"v", 0);
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    HandleClose(profile);
    const wchar_t * name = ProfileSectionEnumNext(sections);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::wstring(name), L"only");
    EXPECT_EQ(ProfileSectionEnumNext(sections), nullptr);
    HandleClose(sections);

    HProfKeyEnum none = ProfileKeyEnumCreate(m_profile, L"missing");
    EXPECT_EQ(ProfileKeyEnumNext(none), nullptr);
    HandleClose(none);
}

TEST(ProfileFile, SavedProfileLoadsBackFromUtf16WithMark) {
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / "round.ini";
    HProfile profile = ProfileCreate();
    ProfileSetString(profile, L"Prefs", L"Name", L"\u00e9t\u00e9", 0);
    ProfileSetString(profile, L"Prefs", L"List", L"a", 0);
    ProfileSetString(profile, L"Prefs", L"List", L"b, c", 1);
    ProfileSetString(profile, L"", L"Top", L"1", 0);
    ASSERT_TRUE(ProfileSave(profile, path.wstring().c_str()));
    HandleClose(profile);

    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes[2], '[');
    EXPECT_EQ(bytes[3], 0);

    HProfile loaded = ProfileCreate();
    ASSERT_TRUE(ProfileLoad(loaded, path.wstring().c_str()));
    EXPECT_STREQ(ProfileGetString(loaded, L"prefs", L"name", L"", 0), L"\u00e9t\u00e9");
    EXPECT_STREQ(ProfileGetString(loaded, L"", L"top", L"", 0), L"1");
    // A value holding a comma comes back split.
    EXPECT_STREQ(ProfileGetString(loaded, L"Prefs", L"List", L"", 1), L"b");
    EXPECT_STREQ(ProfileGetString(loaded, L"Prefs", L"List", L"", 2), L"c");
    HandleClose(loaded);
}

TEST(ProfileFile, BigEndianAndEightBitFilesAreRead) {
    std::filesystem::path big = std::filesystem::path(TestDataDir()) / "big.ini";
    {
        std::ofstream file(big, std::ios::binary);
        const char bytes[] = "\xFE\xFF\0[\0s\0]\0\n\0k\0=\x01\x00";
        file.write(bytes, sizeof(bytes) - 1);
    }
    std::filesystem::path narrow = std::filesystem::path(TestDataDir()) / "narrow.ini";
    {
        std::ofstream file(narrow, std::ios::binary);
        file << "[s]\r\nk = plain\r\n";
    }

    HProfile profile = ProfileCreate();
    ASSERT_TRUE(ProfileLoad(profile, big.wstring().c_str()));
    EXPECT_STREQ(ProfileGetString(profile, L"s", L"k", L"", 0), L"\u0100");
    ASSERT_TRUE(ProfileLoad(profile, narrow.wstring().c_str()));
    EXPECT_STREQ(ProfileGetString(profile, L"s", L"k", L"", 0), L"plain");
    EXPECT_FALSE(ProfileLoad(profile, (std::filesystem::path(TestDataDir()) / "absent.ini").wstring().c_str()));
    HandleClose(profile);
}

TEST(ProfileFile, FileIdPathsNameFilesOfTheDefaultArchive) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 3);
    HProfile profile = ProfileCreate();
    ProfileSetUnsigned(profile, L"Prefs", L"Volume", 7, 0);
    // Without an archive there is nothing to write to or read from.
    EXPECT_FALSE(ProfileSave(profile, path));
    EXPECT_FALSE(ProfileLoad(profile, path));

    std::filesystem::path archivePath = std::filesystem::path(TestDataDir()) / "profiles.dat";
    std::error_code       ignored;
    std::filesystem::remove(archivePath, ignored);
    HArchive archive = ArchiveOpen(archivePath.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(archive);
    ArchiveSetDefault(archive);
    ASSERT_TRUE(ProfileSave(profile, path));
    EXPECT_TRUE(ArchiveFileExists(nullptr, 3, 0));
    // No disk file named by the path's characters.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(TestDataDir()) / path));
    HProfile loaded = ProfileCreate();
    ASSERT_TRUE(ProfileLoad(loaded, path));
    EXPECT_EQ(7u, ProfileGetUnsigned(loaded, L"prefs", L"volume", 0, 0));
    HandleClose(loaded);
    HandleClose(archive);

    // A read-only archive is read but takes no save.
    archive = ArchiveOpen(archivePath.wstring().c_str(), 0, nullptr, nullptr);
    ASSERT_TRUE(archive);
    ArchiveSetDefault(archive);
    EXPECT_FALSE(ProfileSave(profile, path));
    loaded = ProfileCreate();
    ASSERT_TRUE(ProfileLoad(loaded, path));
    EXPECT_EQ(7u, ProfileGetUnsigned(loaded, L"Prefs", L"Volume", 0, 0));
    HandleClose(loaded);
    HandleClose(archive);
    HandleClose(profile);
}
