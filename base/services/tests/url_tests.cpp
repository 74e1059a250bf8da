#include "testing/qvtest.h"

#include "base/os/install.h"
#include "base/rtl/log.h"
#include "base/services/dnsname.h"
#include "base/services/url.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Build (unsigned urlId, const char pageName[] = "") {
    char buffer[256];
    UrlBuild(urlId, pageName, sizeof(buffer), buffer);
    return buffer;
}

std::string Search (const wchar_t text[]) {
    char buffer[256];
    UrlBuildSearch(text, sizeof(buffer), buffer);
    return buffer;
}

bool EndsWith (const std::string & text, const std::string & end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(Url, PagesFollowTheLanguage) {
    UrlSetLanguage(2);
    EXPECT_TRUE(EndsWith(Build(URL_ID_HOME), ".example/fr")) << Build(URL_ID_HOME);
    EXPECT_TRUE(EndsWith(Build(URL_ID_NEW_PLAYER_FAQ), "/hc/fr/new-player-faq")) << Build(URL_ID_NEW_PLAYER_FAQ);
    EXPECT_TRUE(EndsWith(Build(21), "/herald/default.php?id=2&lang=fr")) << Build(21);

    UrlSetLanguage(0);
    EXPECT_TRUE(EndsWith(Build(URL_ID_NEW_PLAYER_FAQ), "/hc/en-us/new-player-faq")) << Build(URL_ID_NEW_PLAYER_FAQ);
    EXPECT_TRUE(EndsWith(Build(URL_ID_HOME), ".example/en"));
}

TEST(Url, LanguageOutOfRangeSelectsEnglish) {
    for (int language : {11, -1}) {
        UrlSetLanguage(8);
        UrlSetLanguage(language);
        EXPECT_TRUE(EndsWith(Build(URL_ID_HOME), "/en")) << language;
    }
}

TEST(Url, WikiPagesTakeThePageName) {
    UrlSetLanguage(0);
    EXPECT_TRUE(EndsWith(Build(URL_ID_FANSITES), "/wiki/List_of_fansites"));
    EXPECT_TRUE(EndsWith(Build(URL_ID_FANSITES, "Other"), "/wiki/Other"));
    EXPECT_TRUE(EndsWith(Build(URL_ID_WIKI_SEARCH), "/wiki/Main_Page"));
}

TEST(Url, SearchTextIsEscapedUtf8) {
    UrlSetLanguage(0);
    char expected[256];
    UrlBuild(URL_ID_WIKI_SEARCH, "?search=a+b%2Fc", sizeof(expected), expected);
    EXPECT_EQ(Search(L"a b/c"), expected);
    EXPECT_TRUE(EndsWith(Search(L"caf\u00e9"), "?search=caf%C3%A9")) << Search(L"caf\u00e9");
}

TEST(Url, EscapeKeepsWordCharactersAndStopsAtWholePieces) {
    char buffer[64];
    UrlEscape(buffer, "Az09_ -.", sizeof(buffer));
    EXPECT_STREQ(buffer, "Az09_+%2D%2E");
    EXPECT_EQ(UrlEscapedBytes("abc"), 10u);

    // "%2F" needs three characters and a terminator: it does not fit in 4 after "a".
    UrlEscape(buffer, "a/b", 4);
    EXPECT_STREQ(buffer, "a");
    UrlEscape(buffer, "a/b", 5);
    EXPECT_STREQ(buffer, "a%2F");
}

TEST(Url, OutputIsCutToTheBuffer) {
    UrlSetLanguage(0);
    char buffer[8];
    UrlBuildNoPage(URL_ID_HOME, sizeof(buffer), buffer);
    EXPECT_EQ(std::string(buffer), Build(URL_ID_HOME).substr(0, 7));
}

TEST(Url, OnlyWebAddressesReachTheShell) {
    const wchar_t * refused[] = {
        L"file:///C:/Windows/System32/calc.exe",
        L"C:\\Windows\\notepad.exe",
        L"javascript:alert(1)",
        L"http://",
        L"https:///path",
        L"http://host/a b",
        L"http://host/\"x\"",
        L"httpx://host",
    };
    for (const wchar_t * url : refused)
        EXPECT_EQ(UrlOpenW(url), 0) << (const void *) url;
    EXPECT_EQ(UrlOpen("mailto:someone@example.com"), 0);
}

TEST(Url, OnlyLogFilesWrittenInTheUserDataFolderCountAsUserFiles) {
    wchar_t folderText[260];
    InstallGetUserDataPath(folderText, 260);
    ASSERT_TRUE(folderText[0]);
    std::filesystem::path folder(folderText);
    std::filesystem::create_directories(folder / "sub");
    std::wstring dir = folder.wstring();
    while (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/'))
        dir.pop_back();
    for (const char * name : { "qv-url-test.log", "qv-url-test.txt", "sub\\qv-url-test.log" })
        std::ofstream(folder / name) << "text";

    EXPECT_TRUE(UrlIsUserFile((dir + L"\\qv-url-test.log").c_str()));
    const std::wstring refused[] = {
        dir + L"\\qv-url-test.txt",
        dir + L"\\sub\\qv-url-test.log",
        dir + L"\\sub\\..\\qv-url-test.log",
        dir + L"\\missing.log",
        L"qv-url-test.log",
        L"",
    };
    for (const std::wstring & path : refused) {
        EXPECT_FALSE(UrlIsUserFile(path.c_str())) << std::string(path.begin(), path.end());
        EXPECT_EQ(UrlOpenUserFileW(path.c_str()), 0);
    }
    std::filesystem::remove_all(folder / "sub");
    std::filesystem::remove(folder / "qv-url-test.log");
    std::filesystem::remove(folder / "qv-url-test.txt");
}

TEST(Url, EmptyAddressesAreRefusedWithALogLine) {
    LogQueueReader * log = LogQueueCreate(0);
    auto lines = [log] {
        unsigned count = 0, severity;
        while (LogQueueRead(log, &severity))
            ++count;
        return count;
    };
    EXPECT_EQ(UrlOpen(""), 0);
    EXPECT_EQ(lines(), 1u);
    EXPECT_EQ(UrlOpenW(L""), 0);
    EXPECT_EQ(lines(), 1u);
    EXPECT_EQ(UrlOpenId(URL_ID_NONE), 0);
    EXPECT_EQ(lines(), 1u);
    EXPECT_EQ(UrlOpenId(URL_IDS), 0);
    EXPECT_EQ(lines(), 1u);
    LogQueueDestroy(log);
}

TEST(Url, IdOutsideTheTableAsserts) {
    char buffer[16];
    EXPECT_ASSERT(UrlBuild(URL_IDS, "", sizeof(buffer), buffer), "urlId < arrsize(s_urls)");
}

TEST(DnsName, BuildsServerNames) {
    wchar_t name[128];
    DnsNameBuild(DNS_BASE_MAKER, L"Auth", 1, 1, 128, name, 0);
    std::wstring plain(name);
    ASSERT_EQ(plain.substr(0, 6), L"Auth1.");
    std::wstring base = plain.substr(6);
    EXPECT_FALSE(base.empty());
    EXPECT_NE(base.back(), L'.');

    DnsNameBuild(DNS_BASE_MAKER, L"Auth", 1, 1, 128, name, DNS_NAME_FLAG_FQDN);
    EXPECT_EQ(std::wstring(name), L"Auth1." + base + L".");
    DnsNameBuild(DNS_BASE_MAKER, L"Auth", 1, 1, 128, name, DNS_NAME_FLAG_PROGRAM_ID);
    EXPECT_EQ(std::wstring(name), L"Auth1.1." + base);
    DnsNameBuild(DNS_BASE_MAKER, L"File", 2, 3, 128, name, 0);
    EXPECT_EQ(std::wstring(name), L"File2.3." + base);

    DnsNameBuild(DNS_BASE_MAKER, L"File", 12, 1, 6, name, 0);
    EXPECT_EQ(std::wstring(name), L"File1");
}
