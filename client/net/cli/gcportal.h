#pragma once
// The login portal library as the network client holds it: loaded from
// archive file 376457 only when its signature verifies, written beside the
// executable as "QvLoginClient.dll" (or a temporary copy), and its twelve
// exports. On the application context's thread.

#include "net/portal/portal.h"

constexpr uint32_t GC_FILE_ID_PORTAL     = 376457;
constexpr unsigned GC_PORTAL_PORT        = 6600;
constexpr wchar_t  GC_PORTAL_FILE_NAME[] = L"QvLoginClient.dll";

struct GcPortalFunctions {
    FPortalInitialize           initialize;
    FPortalInitializeWithParams initializeWithParams;
    FPortalStartCleanup         startCleanup;
    FPortalDestroy              destroy;
    FPortalRegisterNotify       registerNotify;
    FPortalLogin                login;
    FPortalLoginSecondaryAuth   loginSecondaryAuth;
    FPortalGetUserId            getUserId;
    FPortalListGameAccounts     listGameAccounts;
    FPortalRequestGameToken     requestGameToken;
    FPortalCancelLogin          cancelLogin;
    FPortalGetGameAccountList   getGameAccountList;
};

// Writes, loads and initializes the library with the portal option's text
// (an address with an optional port; empty for the library's own setting).
// needsElevation is set when the file could not be written without rights
// that the process may gain by installing.
bool GcApiPortalLoad (const wchar_t portalOption[], bool * needsElevation);
void GcApiPortalUnload ();
// Null while no library is loaded.
const GcPortalFunctions * GcPortalGet ();
// The language tag that PortalLogin takes for the chosen language; null
// for any other value.
const wchar_t * GcPortalLanguageTag (unsigned language);
