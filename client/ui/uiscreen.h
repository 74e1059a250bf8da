#pragma once
// Screenshots: key 174 takes the next presented frame as a numbered JPEG,
// "qv001.jpg" to "qv999.jpg" in the folder "Screens" of the user's data
// folder, or as a 24-bit bitmap of the same name with ".bmp" when the JPEG
// cannot be written or the command-line flag bmp is given. The detail
// settings are raised for that one frame and restored after it, whatever
// happened. Interactive thread only.

constexpr unsigned UI_SCREENSHOT_PATH_CHARS = 260;

// Nothing while a shot is pending. keepInterface false hides the interface
// and the agents for the shot.
void UiScreenshotBegin (bool keepInterface);
// After the next presented frame; asserts that a shot is pending. Reports the
// file, or that no file could be made, in the chat.
void UiScreenshotTake ();
// The next free file name, never one in use; false when the folder cannot be
// made or every number is taken.
bool UiScreenshotMakePath (unsigned capacity, wchar_t outPath[]);
// Saves the back buffer to path, which may be rewritten to ".bmp".
bool UiScreenshotSave (unsigned capacity, wchar_t path[]);
