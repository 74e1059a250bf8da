#pragma once
// The system's code page and the user's language, which decide fonts and
// text wrapping.

// 1 for code page 1252, 2 for 949, 3 for 950, 4 for 936, 5 for 932, 6 for
// 1250, 7 for 1251, 0 for any other.
unsigned OsGetCodePageClass ();

// From the user's default locale: 0 English (and every unlisted language),
// 1 Korean, 2 French, 3 German, 4 Italian, 5 Spanish (also Catalan, Basque
// and Galician), 6 traditional Chinese, 7 simplified Chinese, 8 Japanese,
// 9 Polish, 10 Russian.
unsigned OsGetUserLanguage ();
