#pragma once
// Web pages asked for by the game's windows. Nothing here opens a browser:
// the request is broadcast as UI_MSG_OPEN_URL, and the root frame confirms
// and launches it. Interactive thread only.

enum : unsigned {
    UI_MSG_OPEN_URL = 0x1000017b,  // const UiMsgOpenUrl *
};

struct UiMsgOpenUrl {
    const char * url;  // UTF-8, valid during the broadcast
};

// urlId from 1 to URL_IDS - 1 (url.h); the page for the UI language.
void UiOpenUrlId (unsigned urlId);
// A non-empty address.
void UiOpenUrl (const char url[]);
void UiOpenUrlW (const wchar_t url[]);

// Whether the address lies on a wiki host: a host name (the part between the
// scheme and the first '/', '?', '#' or port, without any user name) with a
// label "wiki" followed by a further label. The path and query never count.
bool UiUrlIsWiki (const char url[]);
