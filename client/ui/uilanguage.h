#pragma once
// The text and audio languages of the client. Each use keeps a primary,
// stored in the preferences, and an alternate that overrides it while set
// (the hold key, the store). Whether a language may be chosen depends on the
// UI state, the installation or home territory and game-master rights.
// Interactive thread only; invalid ids and uses are assertion failures.

#include "engine/frame/frame.h"

enum : unsigned {
    LANGUAGE_USE_TEXT  = 0,
    LANGUAGE_USE_AUDIO = 1,
    LANGUAGE_USES      = 2,
};

// Out values of UiLanguageIsAllowed.
enum : unsigned {
    UI_LANGUAGE_REFUSED_NONE       = 0,
    UI_LANGUAGE_REFUSED_REGION     = 1,  // language 7 outside the restricted region
    UI_LANGUAGE_REFUSED_KIND       = 2,  // not a language of that use
    UI_LANGUAGE_REFUSED_STORE      = 3,
    UI_LANGUAGE_REFUSED_RESTRICTED = 4,  // outside what the restricted region allows
};

// Ids 0 to 17.
bool ValidateLanguage (int language);

// -1 until start-up sets the primary.
int  UiLanguageGetCurrent (unsigned use);
int  UiLanguageGetPrimary (unsigned use);
// outReason may be null.
bool UiLanguageIsAllowed (unsigned language, unsigned use, unsigned * outReason);
// Sets the primary when allowed; a refusal changes nothing.
bool UiLanguageSet (unsigned language, unsigned use, unsigned * outReason);
// Unchecked; clears the alternate and tells the text system, the servers and
// the preferences.
void UiLanguageSetPrimary (unsigned language, unsigned use);
unsigned UiLanguageGetDefault ();
// The default as the text primary; audio follows it.
void UiLanguageApplyDefault ();
// The hold key down and up.
void UiLanguageApplyDefaultAlternate ();
void UiLanguageDropAlternates ();
// The alternate of the use: primaryLanguage unless that is current already,
// else alternateLanguage.
void UiLanguageSetAlternate (unsigned primaryLanguage, unsigned alternateLanguage, unsigned use);
void UiLanguageResetAlternate ();
// After a login: a text primary the account may no longer use gives way to
// the default; a refusal by region opens a message box as root child
// UI_LANGUAGE_BOX_CHILD naming the language.
constexpr unsigned UI_LANGUAGE_BOX_CHILD = 7;
void UiLanguageCheckAfterLogin (FrameId rootFrame);
// Registers every text language's string files with the text system.
void UiLanguageInit ();
