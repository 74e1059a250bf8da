#include "base/services/url.h"

#include "base/os/install.h"
#include "base/os/ospath.h"
#include "base/os/osshell.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

// Configuration: the web sites the pages live on (reserved example domains
// until the operators give theirs).
#define URL_PRODUCT_SITE   "https://www.quenmark.example"
#define URL_ACCOUNT_SITE   "https://account.quenmark.example"
#define URL_SUPPORT_SITE   "https://support.kellomar.example"
#define URL_HELP_SITE      "https://help.quenmark.example"
#define URL_WIKI_SITE      "https://wiki.quenmark.example"
#define URL_STORE_SITE     "https://store.quenmark.example"
#define URL_MAKER_SITE     "https://www.kellomar.example"
#define URL_PUBLISHER_SITE "https://www.publisher.example"

enum UrlType : unsigned {
    URL_TYPE_PRODUCT       = 0,
    URL_TYPE_ACCOUNT       = 1,
    URL_TYPE_NEWS          = 2,
    URL_TYPE_FULL          = 3,
    URL_TYPE_SUPPORT       = 4,
    URL_TYPE_WIKI          = 5,
    URL_TYPE_PASSWORD_HELP = 6,
    URL_TYPE_NEWS_ITEM     = 7,
};

struct UrlData {
    unsigned     type;
    const char * text;
};

const char * const s_languageAbbrev[] = {
    "en", "kr", "fr", "de", "it", "es", "cht", "chs", "jpn", "pl", "ru",
};

// Indexed by language; null selects the default page.
const char * const s_passwordHelp[] = {
    nullptr, nullptr,
    URL_PUBLISHER_SITE "/fr/password",
    URL_PUBLISHER_SITE "/de/password",
    URL_PUBLISHER_SITE "/it/password",
    URL_PUBLISHER_SITE "/es/password",
    nullptr, nullptr,
    URL_PUBLISHER_SITE "/jp/password",
    nullptr, nullptr,
};
constexpr char URL_PASSWORD_HELP_DEFAULT[] = URL_PUBLISHER_SITE "/password";
STATIC_ASSERT(arrsize(s_passwordHelp) == arrsize(s_languageAbbrev));

const UrlData s_urls[] = {
    /*  0 */ {URL_TYPE_FULL, ""},
    /*  1 */ {URL_TYPE_SUPPORT, "3d-init-failure"},
    /*  2 */ {URL_TYPE_SUPPORT, "unsupported-hardware"},
    /*  3 */ {URL_TYPE_WIKI, "List_of_fansites"},
    /*  4 */ {URL_TYPE_PRODUCT, ""},
    /*  5 */ {URL_TYPE_WIKI, "Category:Guides"},
    /*  6 */ {URL_TYPE_SUPPORT, "graphics-driver-failure"},
    /*  7 */ {URL_TYPE_SUPPORT, "hardware-failure"},
    /*  8 */ {URL_TYPE_SUPPORT, "networknews"},
    /*  9 */ {URL_TYPE_SUPPORT, "new-player-faq"},
    /* 10 */ {URL_TYPE_FULL, URL_ACCOUNT_SITE "/"},
    /* 11 */ {URL_TYPE_ACCOUNT, "password-reset"},
    /* 12 */ {URL_TYPE_FULL, URL_ACCOUNT_SITE "/modals/change-pw"},
    /* 13 */ {URL_TYPE_SUPPORT, "blocked-region"},
    /* 14 */ {URL_TYPE_SUPPORT, "gold-buying"},
    /* 15 */ {URL_TYPE_FULL, URL_HELP_SITE "/hc/en-us/articles/360001804087"},
    /* 16 */ {URL_TYPE_SUPPORT, "open-proxy"},
    /* 17 */ {URL_TYPE_FULL, URL_HELP_SITE "/hc"},
    /* 18 */ {URL_TYPE_PASSWORD_HELP, ""},
    /* 19 */ {URL_TYPE_WIKI, "Game_updates"},
    /* 20 */ {URL_TYPE_WIKI, ""},
    /* 21 */ {URL_TYPE_NEWS, "2"},
    /* 22 */ {URL_TYPE_NEWS, "4"},
    /* 23 */ {URL_TYPE_NEWS, "5"},
    /* 24 */ {URL_TYPE_NEWS, "1"},
    /* 25 */ {URL_TYPE_NEWS, "3"},
    /* 26 */ {URL_TYPE_FULL, URL_PRODUCT_SITE "/support/account_create-chs.html"},
    /* 27 */ {URL_TYPE_FULL, URL_PRODUCT_SITE "/support/account_create-jpn.html"},
    /* 28 */ {URL_TYPE_FULL, URL_PRODUCT_SITE "/support/account_create-kr.html"},
    /* 29 */ {URL_TYPE_FULL, URL_STORE_SITE "/"},
    /* 30 */ {URL_TYPE_FULL, URL_PRODUCT_SITE "/support/account_create-cht.html"},
    /* 31 */ {URL_TYPE_FULL, URL_PRODUCT_SITE "/support/account_edit-chs.html"},
    /* 32 */ {URL_TYPE_FULL, URL_PRODUCT_SITE "/support/account_edit-jpn.html"},
    /* 33 */ {URL_TYPE_FULL, URL_PUBLISHER_SITE "/account"},
    /* 34 */ {URL_TYPE_FULL, URL_PRODUCT_SITE "/support/portal_account_edit.html"},
    /* 35 */ {URL_TYPE_FULL, URL_PRODUCT_SITE "/support/account_edit-cht.html"},
    /* 36 */ {URL_TYPE_FULL, URL_PRODUCT_SITE "/support/account_edit_password-cht.html"},
    /* 37 */ {URL_TYPE_FULL, URL_PUBLISHER_SITE "/login"},
    /* 38 */ {URL_TYPE_FULL, URL_MAKER_SITE "/"},
    /* 39 */ {URL_TYPE_SUPPORT, "articles/115015910888-Error-Code-45"},
    /* 40 */ {URL_TYPE_NEWS_ITEM, "11"},
    /* 41 */ {URL_TYPE_NEWS_ITEM, "12"},
    /* 42 */ {URL_TYPE_NEWS_ITEM, "13"},
    /* 43 */ {URL_TYPE_NEWS_ITEM, "14"},
    /* 44 */ {URL_TYPE_NEWS_ITEM, "15"},
    /* 45 */ {URL_TYPE_NEWS_ITEM, "16"},
    /* 46 */ {URL_TYPE_NEWS_ITEM, "17"},
    /* 47 */ {URL_TYPE_NEWS_ITEM, "18"},
    /* 48 */ {URL_TYPE_FULL, URL_STORE_SITE "/"},
    /* 49 */ {URL_TYPE_NEWS_ITEM, "20"},
    /* 50 */ {URL_TYPE_NEWS_ITEM, "21"},
    /* 51 */ {URL_TYPE_NEWS_ITEM, "23"},
};
STATIC_ASSERT(arrsize(s_urls) == URL_IDS);

int s_language = LANGUAGE_INVALID;

unsigned LanguageGet () {
    int language = s_language;
    ASSERT(LANGUAGE_INVALID != language);
    ASSERT((unsigned)language < arrsize(s_languageAbbrev));
    return (unsigned)language;
}

const char * LanguageAbbrev () {
    return s_languageAbbrev[LanguageGet()];
}

// The shell would start whatever program a scheme or a file name selects, so
// only web addresses without blanks, quotes or control characters go to it.
bool IsWebAddress (const wchar_t url[]) {
    unsigned hostStart;
    if (!StrCmpI(url, L"http://", 7))
        hostStart = 7;
    else if (!StrCmpI(url, L"https://", 8))
        hostStart = 8;
    else
        return false;
    if (!url[hostStart] || url[hostStart] == L'/')
        return false;
    for (const wchar_t * ch = url; *ch; ++ch)
        if (*ch <= L' ' || *ch == L'"' || *ch == 0x7F)
            return false;
    return true;
}

} // namespace

void UrlSetLanguage (int language) {
    s_language = (unsigned)language < arrsize(s_languageAbbrev) ? language : 0;
}

void UrlBuild (unsigned urlId, const char pageName[], unsigned chars, char buffer[]) {
    ASSERT(urlId != URL_ID_NONE);
    ASSERT(urlId < arrsize(s_urls));
    ASSERT(pageName);
    ASSERT(chars > 0);
    ASSERT(buffer);

    const UrlData & urlData = s_urls[urlId];
    switch (urlData.type) {
        case URL_TYPE_PRODUCT:
            if (urlData.text[0])
                StrPrintfA(buffer, chars, "%s/%s/%s", URL_PRODUCT_SITE, urlData.text, LanguageAbbrev());
            else
                StrPrintfA(buffer, chars, "%s/%s", URL_PRODUCT_SITE, LanguageAbbrev());
            break;

        case URL_TYPE_ACCOUNT:
            StrPrintfA(buffer, chars, "%s/%s", URL_ACCOUNT_SITE, urlData.text);
            break;

        case URL_TYPE_NEWS:
        case URL_TYPE_NEWS_ITEM:
            if (urlData.type == URL_TYPE_NEWS)
                ASSERT(!pageName[0]);
            StrPrintfA(buffer, chars, "%s/herald/default.php?id=%s&lang=%s", URL_PRODUCT_SITE, urlData.text, LanguageAbbrev());
            break;

        case URL_TYPE_FULL:
            ASSERT(!pageName[0]);
            StrPrintfA(buffer, chars, "%s", urlData.text);
            break;

        case URL_TYPE_SUPPORT: {
            ASSERT(!pageName[0]);
            unsigned     index    = LanguageGet();
            const char * language = index ? s_languageAbbrev[index] : "en-us";
            StrPrintfA(buffer, chars, "%s/hc/%s/%s", URL_SUPPORT_SITE, language, urlData.text);
            break;
        }

        case URL_TYPE_WIKI: {
            const char * page = pageName[0] ? pageName : urlData.text[0] ? urlData.text : "Main_Page";
            StrPrintfA(buffer, chars, "%s/wiki/%s", URL_WIKI_SITE, page);
            break;
        }

        case URL_TYPE_PASSWORD_HELP: {
            const char * page = s_passwordHelp[LanguageGet()];
            StrPrintfA(buffer, chars, "%s", page ? page : URL_PASSWORD_HELP_DEFAULT);
            break;
        }

        default:
            ASSERT_SWITCH(urlData.type);
    }
}

void UrlBuildNoPage (unsigned urlId, unsigned chars, char buffer[]) {
    UrlBuild(urlId, "", chars, buffer);
}

void UrlBuildSearch (const wchar_t searchText[], unsigned chars, char buffer[]) {
    ASSERT(searchText[0]);
    TArray<char> utf8(64);
    utf8.SetCount(StrUtf8Bytes(searchText));
    StrToUtf8(utf8.Ptr(), searchText, utf8.Count());

    TArray<char> escaped(64);
    escaped.SetCount(UrlEscapedBytes(utf8.Ptr()));
    UrlEscape(escaped.Ptr(), utf8.Ptr(), escaped.Count());

    char pageName[256];
    StrPrintfA(pageName, arrsize(pageName), "?search=%s", escaped.Ptr());
    UrlBuild(URL_ID_WIKI_SEARCH, pageName, chars, buffer);
}

void UrlEscape (char buffer[], const char text[], unsigned chars) {
    ASSERT(chars);
    unsigned used = 0;
    for (const unsigned char * ch = (const unsigned char *) text; *ch; ++ch) {
        char     piece[3];
        unsigned length;
        if ((*ch >= '0' && *ch <= '9') || (*ch >= 'A' && *ch <= 'Z') || (*ch >= 'a' && *ch <= 'z') || *ch == '_') {
            piece[0] = (char) *ch;
            length   = 1;
        } else if (*ch == ' ') {
            piece[0] = '+';
            length   = 1;
        } else {
            piece[0] = '%';
            piece[1] = HexDigitChar(*ch >> 4);
            piece[2] = HexDigitChar(*ch & 15);
            length   = 3;
        }
        if (used + length >= chars)
            break;
        for (unsigned i = 0; i < length; ++i)
            buffer[used++] = piece[i];
    }
    buffer[used] = 0;
}

unsigned UrlEscapedBytes (const char text[]) {
    return 3 * StrLenA(text) + 1;
}

intptr_t UrlOpenId (unsigned urlId) {
    // Ids come from data too: one that names no address opens nothing.
    if (urlId == URL_ID_NONE || urlId >= arrsize(s_urls)) {
        LogPrintf(LOG_ERROR, "Url: refused to open page id %u, which has no address", urlId);
        return 0;
    }
    char url[256];
    UrlBuildNoPage(urlId, arrsize(url), url);
    return UrlOpen(url);
}

intptr_t UrlOpen (const char url[]) {
    if (!url[0]) {
        LogPrintf(LOG_ERROR, "Url: refused to open an empty address");
        return 0;
    }
    TArray<wchar_t> wide(64);
    wide.SetCount(StrLenA(url) + 1);
    StrFromUtf8(wide.Ptr(), url, wide.Count());
    return UrlOpenW(wide.Ptr());
}

intptr_t UrlOpenW (const wchar_t url[]) {
    if (!url[0]) {
        LogPrintf(LOG_ERROR, "Url: refused to open an empty address");
        return 0;
    }
    if (!IsWebAddress(url)) {
        LogPrintfW(LOG_ERROR, L"Url: refused to open '%.200s'", url);
        return 0;
    }
    return OsShellOpen(url);
}

bool UrlIsUserFile (const wchar_t path[]) {
    // The full form of the path must be the one given: no "..", no relative
    // part, no second name for the same file.
    wchar_t full[OS_MAX_PATH], folder[OS_MAX_PATH];
    if (!path[0] || !PathFromString(full, path, arrsize(full)) || StrCmpI(full, path))
        return false;
    InstallGetUserDataPath(folder, arrsize(folder));
    unsigned folderChars = StrLen(folder);
    while (folderChars && (folder[folderChars - 1] == L'\\' || folder[folderChars - 1] == L'/'))
        folder[--folderChars] = 0;
    const wchar_t * name = PathFindFileName(full);
    return folderChars && (unsigned) (name - full) == folderChars + 1 && !StrCmpI(full, folder, folderChars)
        && !StrCmpI(PathGetExtension(name), L".log") && OsFileExists(full);
}

intptr_t UrlOpenUserFileW (const wchar_t path[]) {
    if (!UrlIsUserFile(path)) {
        LogPrintfW(LOG_ERROR, L"Url: refused to open '%.200s'", path);
        return 0;
    }
    return OsShellOpen(path);
}
