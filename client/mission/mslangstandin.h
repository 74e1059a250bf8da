#pragma once
// Stand-in for the mission core's language checks until they land.

// Every language id but 7 is a text language.
bool LangIsTextLanguage (unsigned language);
