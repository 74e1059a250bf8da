#include "testing/qvtest.h"

#include "base/rtl/cmd.h"
#include "base/rtl/file.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum : unsigned {
    ID_WINDOWED,
    ID_NOSOUND,
    ID_NOUI,
    ID_NOSHADERS,
    ID_PORT,
    ID_NAME,
    ID_SCALE,
    ID_OFFSET,
    ID_SHOW,
    ID_CASE,
    ID_INPUT,
    ID_OUTPUT,
    ID_FAR = 1000,
};

const CmdArgDef s_rows[] = {
    {CMD_TYPE_BOOL, L"windowed", ID_WINDOWED},
    {CMD_TYPE_BOOL, L"nosound", ID_NOSOUND},
    {CMD_TYPE_BOOL, L"noui", ID_NOUI},
    {CMD_TYPE_BOOL, L"noshaders", ID_NOSHADERS},
    {CMD_TYPE_UNSIGNED, L"port", ID_PORT},
    {CMD_TYPE_STRING, L"name", ID_NAME},
    {CMD_TYPE_FLOAT, L"scale", ID_SCALE},
    {CMD_TYPE_INT, L"offset", ID_OFFSET},
    {CMD_TYPE_BOOL | CMD_FLAG_INVERTED, L"show", ID_SHOW},
    {CMD_TYPE_BOOL | CMD_FLAG_CASE_SENSITIVE, L"Case", ID_CASE},
    {CMD_KIND_OPTIONAL | CMD_TYPE_STRING, nullptr, ID_OUTPUT},
    {CMD_KIND_REQUIRED | CMD_TYPE_STRING, nullptr, ID_INPUT},
    {CMD_TYPE_UNSIGNED, L"far", ID_FAR},
};

struct Error {
    unsigned     code;
    std::wstring message;
    bool operator== (const Error & other) const { return code == other.code && message == other.message; }
};

void PrintTo (const Error & error, std::ostream * out) {
    *out << error.code << " '" << std::string(error.message.begin(), error.message.end()) << "'";
}

class CmdTest : public ::testing::Test {
protected:
    void SetUp () override { m_parser = CmdParserCreate(s_rows, arrsize(s_rows)); }
    void TearDown () override { HandleClose(m_parser); }

    bool Parse (const std::wstring & text) {
        return CmdParserParse(m_parser, m_acceptExtra ? AcceptExtra : nullptr, OnError, text.c_str(), this);
    }
    unsigned U (unsigned id) { return CmdParserGetValue(m_parser, id).u; }
    std::wstring S (unsigned id) { return CmdParserGetValue(m_parser, id).str; }

    static void OnError (const wchar_t message[], unsigned code, const wchar_t[], const wchar_t[], void * param) {
        ((CmdTest *) param)->m_errors.push_back({code, message});
    }
    static bool AcceptExtra (const wchar_t word[], void * param) {
        ((CmdTest *) param)->m_extra.push_back(word);
        return true;
    }

    HCmdParser                m_parser;
    bool                      m_acceptExtra = false;
    std::vector<Error>        m_errors;
    std::vector<std::wstring> m_extra;
};

std::wstring WriteFile (const char name[], const std::string & bytes) {
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / name;
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), (std::streamsize) bytes.size());
    return path.wstring();
}

} // namespace

TEST_F(CmdTest, SwitchesSetAndClear) {
    struct Case {
        const wchar_t * text;
        unsigned        windowed;
    };
    const Case cases[] = {
        {L"in -windowed", 1},
        {L"in /WINDOWED", 1},
        {L"in -windowed-", 0},
        {L"in -windowed+", 1},
        {L"in -windowed=-", 0},
        {L"in -windowed:+", 1},
    };
    for (const Case & c : cases) {
        HandleClose(m_parser);
        m_parser = CmdParserCreate(s_rows, arrsize(s_rows));
        EXPECT_TRUE(Parse(c.text)) << (const void *) c.text;
        EXPECT_EQ(U(ID_WINDOWED), c.windowed) << (const void *) c.text;
    }
    EXPECT_TRUE(m_errors.empty());

    EXPECT_TRUE(Parse(L"in -windowed=yes"));
    EXPECT_EQ(m_errors, (std::vector<Error>{{2, L"Argument windowed invalid value: yes"}}));
}

TEST_F(CmdTest, InvertedAndCaseSensitiveSwitches) {
    EXPECT_EQ(U(ID_SHOW), 1u);
    EXPECT_TRUE(Parse(L"in -show -Case"));
    EXPECT_EQ(U(ID_SHOW), 0u);
    EXPECT_EQ(U(ID_CASE), 1u);

    EXPECT_FALSE(Parse(L"in out -case"));
    EXPECT_EQ(m_errors, (std::vector<Error>{{0, L"Invalid argument: case"}, {4, L"Too many arguments: -case"}}));
}

TEST_F(CmdTest, ValuesComeAfterEqualsColonOrAsTheNextWord) {
    for (const wchar_t * text : {L"in -port=6112", L"in -port:6112", L"in -port 6112", L"in /PORT6112", L"in -port 0x17E0"}) {
        HandleClose(m_parser);
        m_parser = CmdParserCreate(s_rows, arrsize(s_rows));
        EXPECT_TRUE(Parse(text));
        EXPECT_EQ(U(ID_PORT), 6112u) << (const void *) text;
    }
    EXPECT_TRUE(m_errors.empty());

    EXPECT_TRUE(Parse(L"in -scale=1.5 -offset -12 -name first -name \"second one\" -far 7"));
    EXPECT_FLOAT_EQ(CmdParserGetValue(m_parser, ID_SCALE).f, 1.5f);
    EXPECT_EQ(CmdParserGetValue(m_parser, ID_OFFSET).i, -12);
    EXPECT_EQ(S(ID_NAME), L"second one");
    EXPECT_EQ(U(ID_FAR), 7u);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(CmdTest, TrailingTextInANumberIsReportedAndTheNumberKept) {
    EXPECT_TRUE(Parse(L"in -port 61x -windowed"));
    EXPECT_EQ(m_errors, (std::vector<Error>{{2, L"Argument port invalid value: 61x"}}));
    EXPECT_EQ(U(ID_PORT), 61u);
    EXPECT_EQ(U(ID_WINDOWED), 1u);
}

TEST_F(CmdTest, RunTogetherSwitches) {
    EXPECT_TRUE(Parse(L"in -nosoundnoui"));
    EXPECT_EQ(U(ID_NOSOUND), 1u);
    EXPECT_EQ(U(ID_NOUI), 1u);
    EXPECT_EQ(U(ID_NOSHADERS), 0u);

    HandleClose(m_parser);
    m_parser = CmdParserCreate(s_rows, arrsize(s_rows));
    EXPECT_TRUE(Parse(L"in -nosoundui"));
    EXPECT_EQ(U(ID_NOSOUND), 1u);
    EXPECT_EQ(U(ID_NOUI), 1u);
    EXPECT_EQ(U(ID_NOSHADERS), 0u);

    HandleClose(m_parser);
    m_parser = CmdParserCreate(s_rows, arrsize(s_rows));
    EXPECT_TRUE(Parse(L"in -windowedport80"));
    EXPECT_EQ(U(ID_WINDOWED), 1u);
    EXPECT_EQ(U(ID_PORT), 80u);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(CmdTest, StrayWordsGoToPositionalsThenTheHandler) {
    EXPECT_FALSE(Parse(L"in out more"));
    EXPECT_EQ(S(ID_INPUT), L"in");
    EXPECT_EQ(S(ID_OUTPUT), L"out");
    EXPECT_EQ(m_errors, (std::vector<Error>{{4, L"Too many arguments: more"}}));

    m_errors.clear();
    m_acceptExtra = true;
    EXPECT_TRUE(Parse(L"in out extra1 \"extra 2\""));
    EXPECT_EQ(m_extra, (std::vector<std::wstring>{L"extra1", L"extra 2"}));
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(CmdTest, UnknownOptionIsReportedThenHandledAsAStrayWord) {
    m_acceptExtra = true;
    EXPECT_TRUE(Parse(L"in out -bogus"));
    EXPECT_EQ(m_errors, (std::vector<Error>{{0, L"Invalid argument: bogus"}}));
    EXPECT_EQ(m_extra, (std::vector<std::wstring>{L"-bogus"}));
}

TEST_F(CmdTest, MissingRequiredPositionalFails) {
    EXPECT_FALSE(Parse(L"-windowed"));
    EXPECT_EQ(m_errors, (std::vector<Error>{{3, L"Too few arguments"}}));
}

TEST_F(CmdTest, ValuedOptionWithoutItsValueKeepsThePreviousValue) {
    EXPECT_TRUE(Parse(L"in -port=5 -port"));
    EXPECT_EQ(U(ID_PORT), 5u);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(CmdTest, ResponseFilesAreParsedInPlace) {
    std::string utf16("\xFF\xFE", 2);
    for (char ch : std::string("-port 7 \"-name=two words\"\r\nout"))
        utf16 += std::string(1, ch) + std::string(1, '\0');
    std::wstring wide   = WriteFile("args16.rsp", utf16);
    std::wstring narrow = WriteFile("args8.rsp", "-windowed @" + std::filesystem::path(wide).string());

    EXPECT_TRUE(Parse(L"in \"@" + narrow + L"\" -nosound"));
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(U(ID_WINDOWED), 1u);
    EXPECT_EQ(U(ID_PORT), 7u);
    EXPECT_EQ(S(ID_NAME), L"two words");
    EXPECT_EQ(S(ID_OUTPUT), L"out");
    EXPECT_EQ(U(ID_NOSOUND), 1u);
}

TEST_F(CmdTest, ResponseFilesMayBeArchiveFiles) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 0x2345);
    EXPECT_FALSE(Parse(L"in @" + std::wstring(path)));

    std::filesystem::path archivePath = std::filesystem::path(TestDataDir()) / "responses.dat";
    std::error_code       ignored;
    std::filesystem::remove(archivePath, ignored);
    HArchive archive = ArchiveOpen(archivePath.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(archive);
    ArchiveSetDefault(archive);
    HFile file = FileOpen(path, FILE_OPEN_WRITE, nullptr);
    ASSERT_TRUE(file);
    FileWrite(file, "-port 9 -windowed", 17);
    HandleClose(file);
    m_errors.clear();
    EXPECT_TRUE(Parse(L"in @" + std::wstring(path)));
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(U(ID_PORT), 9u);
    EXPECT_EQ(U(ID_WINDOWED), 1u);
    HandleClose(archive);
}

TEST_F(CmdTest, ResponseFileThatCannotBeReadStopsTheParse) {
    std::wstring missing = (std::filesystem::path(TestDataDir()) / "missing.rsp").wstring();
    EXPECT_FALSE(Parse(L"in @" + missing + L" -windowed"));
    EXPECT_EQ(m_errors, (std::vector<Error>{{1, L"Invalid file: " + missing}}));
    EXPECT_EQ(U(ID_WINDOWED), 0u);
}

TEST_F(CmdTest, ResponseFileNamingItselfEndsWithAnError) {
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / "loop.rsp";
    WriteFile("loop.rsp", "-windowed @" + path.string());
    EXPECT_FALSE(Parse(L"in @" + path.wstring()));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].code, 1u);
    EXPECT_EQ(U(ID_WINDOWED), 1u);
}
