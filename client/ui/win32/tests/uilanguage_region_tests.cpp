// Before a login (no game frame answers the state query) the installation's
// territory, from the registry, decides: the restricted region reads no text
// language and hears only audio 0 and 7.

#include "client/ui/uilanguage.h"
#include "base/os/install.h"
#include "base/os/win32/install/inlocal.h"
#include "base/rtl/prop.h"
#include "testing/qvtest.h"

#include <windows.h>

#include <string>

namespace {

// A product folder of this process: the installation's values are read by
// tests of other executables running beside this one.
const char * const TEST_TEXTS[INSTR_COUNT] = {
    "Ui Test", "&Location", "&Folders", "Select", "Invalid", "Error", "OK", "Cancel", "C:\\Program Files",
    "Site", "Support", "http://www.example.com/", "http://www.example.com/support/", "%u %u", "Done",
};
const uint8_t TEST_GUID[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

class UiLanguageRegion : public ::testing::Test {
protected:
    static void SetUpTestSuite () {
        static const std::wstring s_product = L"QvUiTest-" + std::to_wstring(GetCurrentProcessId());
        InstallSetProductStrings(s_product.c_str(), TEST_TEXTS, TEST_GUID);
    }
    static void TearDownTestSuite () {
        RegDeleteKeyW(HKEY_CURRENT_USER, InstallGetRegistryFolder());
        InstallResetStrings();
    }
    void SetUp () override {
        m_prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_prop);
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, InstallGetRegistryFolder(), 0, nullptr, 0,
                                                 KEY_READ | KEY_WRITE, nullptr, &m_key, nullptr));
    }
    void TearDown () override {
        if (m_key) {
            RegDeleteValueW(m_key, L"Territory");
            RegCloseKey(m_key);
        }
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
    }
    void SetTerritory (DWORD territory) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(m_key, L"Territory", 0, REG_DWORD, (const BYTE *) &territory,
                                                sizeof(territory)));
        ASSERT_EQ((int) territory, InstallRegGetTerritory());
    }

    PropContext * m_prop = nullptr;
    HKEY          m_key  = nullptr;
};

TEST_F(UiLanguageRegion, TheInstallationsTerritoryRulesBeforeALogin) {
    const struct {
        DWORD    territory;
        unsigned language, use;
        bool     allowed;
    } cases[] = {
        { 0, 3, LANGUAGE_USE_TEXT, true },  { 0, 17, LANGUAGE_USE_TEXT, true },
        { 5, 0, LANGUAGE_USE_TEXT, false }, { 5, 2, LANGUAGE_USE_TEXT, false },
        { 6, 6, LANGUAGE_USE_TEXT, false }, { 5, 0, LANGUAGE_USE_AUDIO, true },
        { 6, 7, LANGUAGE_USE_AUDIO, true }, { 5, 1, LANGUAGE_USE_AUDIO, false },
    };
    for (const auto & c : cases) {
        SetTerritory(c.territory);
        unsigned reason = 99;
        EXPECT_EQ(UiLanguageIsAllowed(c.language, c.use, &reason), c.allowed)
            << c.territory << " " << c.language << " " << c.use;
        EXPECT_EQ(reason, (unsigned) UI_LANGUAGE_REFUSED_NONE) << c.territory << " " << c.language << " " << c.use;
    }
    // Language 7 is no text language anywhere.
    unsigned reason = 99;
    EXPECT_FALSE(UiLanguageIsAllowed(7, LANGUAGE_USE_TEXT, &reason));
    EXPECT_EQ(reason, (unsigned) UI_LANGUAGE_REFUSED_KIND);
}

} // namespace
