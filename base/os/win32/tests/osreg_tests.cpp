#include "testing/qvtest.h"
#include "base/os/win32/osreg.h"
#include "base/os/win32/osreglocal.h"

#include <string>

namespace {

// A scratch key of this process under HKEY_CURRENT_USER\Software, removed
// with everything in it afterwards. Runs in wide and in narrow mode.
class RegTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp () override {
        m_wasNarrow = RegSetNarrowMode(GetParam());
        m_name = L"QvTestReg-" + std::to_wstring(GetCurrentProcessId());
        m_path = L"Software\\" + m_name;
        m_key  = RegKeyCreate(HKEY_CURRENT_USER, m_path.c_str(), KEY_ALL_ACCESS);
        ASSERT_TRUE(m_key);
    }
    void TearDown () override {
        RegKeyClose(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, m_path.c_str());
        RegSetNarrowMode(m_wasNarrow);
    }

    bool         m_wasNarrow = false;
    std::wstring m_name;
    std::wstring m_path;
    HKEY         m_key = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Modes, RegTest, ::testing::Values(false, true),
                         [](const auto & info) { return info.param ? "Narrow" : "Wide"; });

} // namespace

TEST_P(RegTest, ValuesReadBackAcrossModes) {
    RegValueWriteString(m_key, L"Text", L"C:\\Games\\Caf\u00e9");
    RegValueWriteNumber(m_key, L"Number", 0xDEADBEEF);

    wchar_t text[64] = L"x";
    RegValueReadString(m_key, L"Text", 64, text);
    EXPECT_STREQ(L"C:\\Games\\Caf\u00e9", text);
    uint32_t number = 0;
    EXPECT_TRUE(RegValueReadNumber(m_key, L"Number", &number));
    EXPECT_EQ(0xDEADBEEFu, number);

    // What one mode wrote, the other reads the same.
    RegSetNarrowMode(!GetParam());
    RegValueReadString(m_key, L"Text", 64, text);
    EXPECT_STREQ(L"C:\\Games\\Caf\u00e9", text);
    RegSetNarrowMode(GetParam());

    RegValueDelete(m_key, L"Number");
    number = 5;
    EXPECT_FALSE(RegValueReadNumber(m_key, L"Number", &number));
    EXPECT_EQ(0u, number);
}

TEST_P(RegTest, WrongTypesAndShortBuffersReadAsNothing) {
    RegValueWriteString(m_key, L"Text", L"12345");
    RegValueWriteNumber(m_key, L"Number", 7);

    uint32_t number = 99;
    EXPECT_FALSE(RegValueReadNumber(m_key, L"Text", &number));
    EXPECT_EQ(0u, number);

    wchar_t text[8];
    wcscpy(text, L"stale");
    RegValueReadString(m_key, L"Number", 8, text);
    EXPECT_STREQ(L"", text);
    wcscpy(text, L"stale");
    RegValueReadString(m_key, L"Text", 5, text);
    EXPECT_STREQ(L"", text) << "no room for the terminator";
    RegValueReadString(m_key, L"Text", 6, text);
    EXPECT_STREQ(L"12345", text);
    wcscpy(text, L"stale");
    RegValueReadString(m_key, L"Missing", 8, text);
    EXPECT_STREQ(L"", text);
}

TEST_P(RegTest, NullKeyDoesNothing) {
    uint32_t number = 42;
    EXPECT_FALSE(RegValueReadNumber(nullptr, L"Number", &number));
    EXPECT_EQ(42u, number) << "left untouched";
    wchar_t text[8] = L"stale";
    RegValueReadString(nullptr, L"Text", 8, text);
    EXPECT_STREQ(L"", text);
    RegValueWriteString(nullptr, L"Text", L"x");
    RegValueWriteNumber(nullptr, L"Number", 1);
    RegValueDelete(nullptr, L"Text");
    RegKeyDelete(nullptr, L"Sub");
    RegKeyClose(nullptr);
}

TEST_P(RegTest, KeysAreCreatedUnderTheirParent) {
    HKEY parent = RegKeyCreate(m_key, L"Parent", KEY_ALL_ACCESS);
    ASSERT_TRUE(parent);
    HKEY child = RegKeyCreate(parent, L"Child", KEY_ALL_ACCESS);
    ASSERT_TRUE(child);
    RegValueWriteNumber(child, L"Number", 3);
    RegKeyClose(child);

    HKEY nested = RegKeyOpen(m_key, L"Parent\\Child", KEY_READ);
    uint32_t number = 0;
    EXPECT_TRUE(RegValueReadNumber(nested, L"Number", &number));
    EXPECT_EQ(3u, number);
    RegKeyClose(nested);
    EXPECT_FALSE(RegKeyOpen(m_key, L"Child", KEY_READ)) << "not beside its parent";
    EXPECT_FALSE(RegKeyOpen(m_key, L"Missing", KEY_READ));

    RegKeyDelete(parent, L"Child");
    EXPECT_FALSE(RegKeyOpen(parent, L"Child", KEY_READ));
    RegKeyClose(parent);
}

TEST_P(RegTest, ProgramValueFoundUnderTheCurrentUser) {
    RegValueWriteString(m_key, L"Folder", L"D:\\Music");
    wchar_t dest[32] = L"stale";
    RegReadProgramValue(m_name.c_str(), L"Folder", dest, 32);
    EXPECT_STREQ(L"D:\\Music", dest);
    RegReadProgramValue(m_name.c_str(), L"Missing", dest, 32);
    EXPECT_STREQ(L"", dest);
    wcscpy(dest, L"stale");
    RegReadProgramValue(L"QvTestNoSuchProgram", L"Folder", dest, 32);
    EXPECT_STREQ(L"", dest);
}

TEST(Reg, ContractViolationsAssert) {
    wchar_t text[4];
    EXPECT_ASSERT(RegKeyOpen(nullptr, L"Software", KEY_READ), "key");
    EXPECT_ASSERT(RegValueReadNumber(HKEY_CURRENT_USER, L"v", nullptr), "result");
    EXPECT_ASSERT(RegValueReadString(HKEY_CURRENT_USER, L"v", 0, text), "chars");
}
