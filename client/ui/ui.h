#pragma once
// The game UI's start-up and shut-down. A placeholder until the UI
// foundation is built: it does nothing, reports success and records each
// call in the stand-in call log.

struct LogQueueReader;

// On the application context's thread, from its create handler. startupInfo
// is the 1140-byte StartupInfo of the create event. False stops the start-up
// without quitting.
bool UiInitialize (LogQueueReader ** logReader, const void * startupInfo);
// Creates the root frame and selects the screen layout.
void UiCreateRoot ();
void UiDestroy ();
// The start-up record's texts, kept from UiInitialize for the UI's life;
// empty texts before it and after UiDestroy.
const wchar_t * UiStartupGetEmail ();
const wchar_t * UiStartupGetPassword ();
const wchar_t * UiStartupGetCharacter ();
// Wipes the kept password: once the automatic login passed it on, nothing
// may log in with it again.
void UiStartupWipePassword ();
// fps 0 asks for as fast as the other limits allow.
void UiSetFrameRateLimit (unsigned fps);
