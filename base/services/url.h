#pragma once
// Web pages opened in the user's browser: addresses built by page id for the
// interface language, escaped search text, and the hand-over to the shell.

#include <cstdint>

constexpr int LANGUAGE_INVALID = -1;  // until UrlSetLanguage; 0 to 10 otherwise

enum : unsigned {
    URL_ID_NONE                 = 0,
    URL_ID_3D_INIT_FAILURE      = 1,
    URL_ID_UNSUPPORTED_HARDWARE = 2,
    URL_ID_FANSITES             = 3,
    URL_ID_HOME                 = 4,
    URL_ID_GUIDES               = 5,
    URL_ID_DRIVER_FAILURE       = 6,
    URL_ID_HARDWARE_FAILURE     = 7,
    URL_ID_NETWORK_NEWS         = 8,
    URL_ID_NEW_PLAYER_FAQ       = 9,
    URL_ID_ACCOUNT              = 10,
    URL_ID_PASSWORD_RESET       = 11,
    URL_ID_CHANGE_PASSWORD      = 12,
    URL_ID_BLOCKED_REGION       = 13,
    URL_ID_GOLD_BUYING          = 14,
    URL_ID_HELP_ARTICLE         = 15,
    URL_ID_OPEN_PROXY           = 16,
    URL_ID_HELP                 = 17,
    URL_ID_PASSWORD_HELP        = 18,
    URL_ID_GAME_UPDATES         = 19,
    URL_ID_WIKI_SEARCH          = 20,
    URL_ID_ERROR_CODE_45        = 39,
    URL_ID_STORE                = 48,
    URL_IDS                     = 52,
};

// A value outside 0 to 10 selects English (0).
void UrlSetLanguage (int language);

// Builds the page's address into a narrow buffer of chars characters (cut to
// fit, always terminated). Only wiki pages take a page name; others need "".
void UrlBuild (unsigned urlId, const char pageName[], unsigned chars, char buffer[]);
void UrlBuildNoPage (unsigned urlId, unsigned chars, char buffer[]);
// The wiki search page for the text (UTF-8, escaped).
void UrlBuildSearch (const wchar_t searchText[], unsigned chars, char buffer[]);

// Escapes text into buffer of chars characters: letters, digits and '_' are
// kept, a blank becomes '+', every other byte %XX. A piece that does not fit
// ends the output; the output is always terminated.
void     UrlEscape (char buffer[], const char text[], unsigned chars);
// The buffer size an escape of text can need.
unsigned UrlEscapedBytes (const char text[]);

// Open an address in the browser through the shell and return the shell's
// result (above 32 on success). Only http and https addresses are handed
// over; anything else, an empty address too, is refused with a log line and
// the result 0.
intptr_t UrlOpenId (unsigned urlId);
intptr_t UrlOpen (const char url[]);
intptr_t UrlOpenW (const wchar_t url[]);
// The one document besides web pages: a ".log" file that the program wrote
// directly in the user data folder, opened with the program the user chose
// for it. Any other path is refused with a log line and the result 0.
intptr_t UrlOpenUserFileW (const wchar_t path[]);
// The check UrlOpenUserFileW makes before it hands the path over.
bool     UrlIsUserFile (const wchar_t path[]);
