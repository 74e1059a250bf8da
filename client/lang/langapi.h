#pragma once
// The languages the game offers in its selection lists, their names and which
// of them have spoken audio. Ids are text language ids.

constexpr unsigned LANG_COUNT          = 12;
constexpr unsigned LANG_NAME_NONE      = 100298;  // the string count: no text

// Puts userLanguage first and the other offered languages after it in table
// order; a language that is not offered leaves the table order. Runs once at
// start-up with the user's locale language; the lists use that language
// until it runs again.
void LangBuildList (unsigned userLanguage);

unsigned LangGetCount ();
unsigned LangGetEnumByIndex (unsigned index);
unsigned LangGetNameTextId (unsigned language);
unsigned LangGetNameTextIdAlt (unsigned language);
// Every language id but 7 has texts.
bool     LangIsTextLanguage (unsigned language);
bool     LangIsAudioLanguage (unsigned language);
unsigned LangGetAudioLanguage (unsigned language);
