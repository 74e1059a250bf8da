#include "client/ui/uiurl.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "base/services/url.h"
#include "engine/frame/frame.h"

namespace {

constexpr unsigned UI_URL_CHARS = 256;

void UiUrlBroadcast (const char url[]) {
    UiMsgOpenUrl msg = { url };
    FrameBroadcastMsg(UI_MSG_OPEN_URL, &msg, nullptr);
}

char UiUrlLower (char ch) {
    return ch >= 'A' && ch <= 'Z' ? (char) (ch - 'A' + 'a') : ch;
}

} // namespace

void UiOpenUrlId (unsigned urlId) {
    ASSERT(urlId != URL_ID_NONE);
    ASSERT(urlId < URL_IDS);
    char url[UI_URL_CHARS];
    UrlBuildNoPage(urlId, UI_URL_CHARS, url);
    ASSERT(url[0]);
    UiUrlBroadcast(url);
}

void UiOpenUrl (const char url[]) {
    ASSERT(url);
    ASSERT(url[0]);
    UiUrlBroadcast(url);
}

void UiOpenUrlW (const wchar_t url[]) {
    ASSERT(url);
    ASSERT(url[0]);
    TArray<char> utf8;
    utf8.SetCount(StrUtf8Bytes(url));
    StrToUtf8(utf8.Ptr(), url, utf8.Count());
    UiUrlBroadcast(utf8.Ptr());
}

// Only the host decides: "wiki." in a path or a query would otherwise let any
// address pass as a wiki page, which opens without a warning once the player
// silenced the wiki warnings.
bool UiUrlIsWiki (const char url[]) {
    ASSERT(url);
    const char * host   = StrStrA(url, "://");
    host                = host ? host + 3 : url;
    unsigned     length = 0;
    while (host[length] && !StrChrA("/?#\\", host[length]))
        ++length;
    // A user name before '@' is not part of the host.
    for (unsigned i = length; i > 0; --i) {
        if (host[i - 1] == '@') {
            host   += i;
            length -= i;
            break;
        }
    }
    if (const char * port = StrChrA(host, ':', length))
        length = (unsigned) (port - host);

    static const char WIKI_LABEL[] = "wiki.";
    constexpr unsigned WIKI_CHARS = sizeof(WIKI_LABEL) - 1;
    for (unsigned start = 0; start + WIKI_CHARS < length; ) {
        unsigned i = 0;
        while (i < WIKI_CHARS && UiUrlLower(host[start + i]) == WIKI_LABEL[i])
            ++i;
        if (i == WIKI_CHARS)
            return true;
        const char * dot = StrChrA(host + start, '.', length - start);
        if (!dot)
            break;
        start = (unsigned) (dot - host) + 1;
    }
    return false;
}
