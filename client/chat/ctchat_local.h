#pragma once
// What the chat files share.

#include "base/rtl/array.h"

bool                      CtIsActive ();
const TArray<wchar_t *> & CtWhisperNames ();

// The name set follows the posted events from start to stop.
void CtNamesStart ();
void CtNamesStop ();

// ChatLogMakeFilePath results.
enum : unsigned {
    CHAT_LOG_PATH_OK        = 0,
    CHAT_LOG_PATH_NO_FOLDER = 1,
    CHAT_LOG_PATH_NO_NUMBER = 2,  // path names the folder
};
constexpr unsigned CHAT_LOG_NUMBERS = 1000;  // qv001.txt to qv999.txt

// The next free chat file of the user data folder's "ChatDumps" folder,
// which is created when missing.
unsigned ChatLogMakeFilePath (unsigned capacity, wchar_t path[]);
// Saves the decoded text with CR LF line ends and a final 0 unit.
void     ChatLogWriteFile (void * param, const wchar_t string[]);

// Whispers and notices follow the posted events while the log exists.
bool CtLogExists ();
void CtWhispersStart ();
void CtWhispersStop ();
void CtWhispersRelease ();
