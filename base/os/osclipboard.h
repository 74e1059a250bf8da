#pragma once
// Unicode text on the system clipboard.

template <class T> class TArray;

// Appends at most maxChars - 1 units of the clipboard's text to the empty
// array, and always a terminating 0 (alone when the clipboard holds no text
// or cannot be opened).
void ClipboardGetText (unsigned maxChars, TArray<wchar_t> * text);
// Replaces the clipboard's contents by the text; nothing when the clipboard
// cannot be opened.
void ClipboardSetText (const wchar_t text[]);
