// Web page requests: what the root frame is asked to open, and which
// addresses count as wiki pages.

#include "client/ui/uiurl.h"
#include "base/services/url.h"
#include "testing/frametest.h"

#include <string>
#include <vector>

namespace {

class UiUrlTest : public FrameTestFixture {
protected:
    void SetUp () override {
        FrameTestFixture::SetUp();
        UrlSetLanguage(0);
        const FrameId listener = Make("L");
        FrameRegisterMsg(listener, UI_MSG_OPEN_URL);
        log.handler = [this](const FrameMsgHdr & hdr, void * msg, void *, int *) {
            if (hdr.msgId == UI_MSG_OPEN_URL)
                opened.push_back(((const UiMsgOpenUrl *) msg)->url);
            return false;
        };
    }
    std::vector<std::string> opened;
};

TEST_F(UiUrlTest, RequestsReachTheRootAsOneBroadcastEach) {
    char home[256];
    UrlBuildNoPage(URL_ID_HOME, sizeof(home), home);
    UiOpenUrlId(URL_ID_HOME);
    UiOpenUrl("https://a.example/x");
    UiOpenUrlW(L"https://a.example/\u00e9");
    EXPECT_EQ(opened, (std::vector<std::string>{ home, "https://a.example/x", "https://a.example/\xc3\xa9" }));
}

TEST_F(UiUrlTest, EmptyAddressesAndIdsOutsideTheTableAssert) {
    EXPECT_ASSERT(UiOpenUrlId(URL_ID_NONE), "urlId != URL_ID_NONE");
    EXPECT_ASSERT(UiOpenUrlId(URL_IDS), "urlId < URL_IDS");
    EXPECT_ASSERT(UiOpenUrl(""), "url[0]");
    EXPECT_ASSERT(UiOpenUrlW(L""), "url[0]");
}

TEST(UiUrlIsWiki, OnlyTheHostNameDecides) {
    struct Case {
        const char * url;
        bool         wiki;
    } const cases[] = {
        { "https://wiki.quenmark.example/wiki/Guild:Red_Dragon", true },
        { "http://WIKI.example:8080/x", true },
        { "http://en.wiki.example/", true },
        { "wiki.example", true },
        { "http://a.example/wiki.x", false },
        { "http://a.example/?page=wiki.x", false },
        { "http://a.example#wiki.x", false },
        { "http://wiki.example@evil.example/", false },
        { "http://evil.example:1@wiki.x/", true },
        { "http://newwiki.example/", false },
        { "http://wiki/", false },
        { "http://wiki./", false },
        { "", false },
    };
    for (const Case & c : cases)
        EXPECT_EQ(UiUrlIsWiki(c.url), c.wiki) << c.url;
}

} // namespace
