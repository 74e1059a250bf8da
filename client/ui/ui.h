#pragma once
// The game UI's start-up and shut-down, and the start-up record the UI keeps
// for its life. All on the application context's thread.

#include <cstdint>

struct LogQueueReader;

// From the application's create handler. startupInfo is the 1140-byte
// StartupInfo of the create event; the UI keeps a copy. Opens the graphics
// device in the display mode the preferences ask for and brings up the frame
// system, languages, fonts and forms. False after it has asked the context
// to shut down (no display mode works, or the player declined to go on with
// unsuitable hardware).
bool UiInitialize (LogQueueReader ** logReader, const void * startupInfo);
// Creates the root frame and selects the screen layout.
void UiCreateRoot ();
// Shuts the frame system down and forgets the start-up record.
void UiDestroy ();
// fps 0 asks for as fast as the other limits allow; see the player's
// FpsLimit and the command line's fps.
void UiSetFrameRateLimit (unsigned fps);

// The start-up record's texts, terminated; empty without a record.
const wchar_t * UiStartupGetEmail ();
const wchar_t * UiStartupGetPassword ();
const wchar_t * UiStartupGetCharacter ();
// Wipes the password once the automatic login has passed it on, so that it
// lives no longer than needed and a later log-out does not log in again.
void UiStartupWipePassword ();
