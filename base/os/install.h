#pragma once
// The client installs and uninstalls itself. An installation writes the
// executable into a folder, records it in the registry, adds shortcuts and an
// uninstall entry, in machine scope when the user may, else per-user. The
// module also keeps the product's registry values, decides whether the
// process may install (scheduling an elevated relaunch when it may not yet),
// gives the user data folder, and lets the user choose the install folder.

#include "base/os/ospath.h"

#include <cstdint>

// The 15 installer texts, in the user's language.
enum : unsigned {
    INSTR_GAME_NAME,          // caption of the installer's message boxes; folder and shortcut names
    INSTR_LOCATION_LABEL,
    INSTR_FOLDERS_LABEL,
    INSTR_DIALOG_CAPTION,
    INSTR_INVALID_FOLDER,     // also the folder check's caption
    INSTR_CREATE_FAILED,      // also the rights error
    INSTR_OK,
    INSTR_CANCEL,
    INSTR_PROGRAM_FILES,
    INSTR_WEB_SITE_NAME,
    INSTR_SUPPORT_SITE_NAME,
    INSTR_WEB_SITE_URL,
    INSTR_SUPPORT_SITE_URL,
    INSTR_NO_SPACE,           // format with the required and the available megabytes
    INSTR_UNINSTALLED,
    INSTR_COUNT,
};

// Called once at start-up, before anything else of the module. The texts
// must live for the whole process; guid is the game's Games Explorer id.
void InstallSetStrings (const char * const strings[INSTR_COUNT], const uint8_t guid[16]);

const char * InStrGet (unsigned index);
// dest receives the text widened from the system code page.
const wchar_t * InStrGetWide (unsigned index, unsigned chars, wchar_t dest[]);
// Sets the texts of a dialog's controls (control id 0: the dialog itself).
void InStrSetDialogTexts (void * dialog, unsigned count, const unsigned controlIds[], const unsigned textIds[]);
// The game name (text 0), widened; empty before InstallSetStrings.
const wchar_t * IInStrGetLocalizedGameName ();

// Installs image as target (the full path of the executable to create) and,
// on success, hands over to the written image (see OsPatchWriteAndRun);
// false, with every applied step undone, when the installation failed.
bool InstallPatchApply (const void * image, unsigned bytes, const wchar_t target[], bool imageFlag);
// Removes the installation the registry names and tells the user.
void InstallUninstall ();

// True when the process may install. Otherwise false, after scheduling the
// elevated relaunch or telling the user that the rights are missing.
bool InstallCheckAdmin ();
// Called at shut-down: starts the program again with administrator rights
// when InstallCheckAdmin scheduled it.
void InstallRelaunchElevated ();

// The installed executable ("Path"), or empty when none or not a valid path.
void InstallRegGetPath (unsigned chars, wchar_t dest[]);
// "CD" of the current user, else of the machine; empty when neither has it.
void InstallRegGetCd (wchar_t dest[], unsigned chars);
// "Territory" of the current user, else of the machine; -1 when neither has it.
int  InstallRegGetTerritory ();
// Write into every root that holds "Path"; nothing without an installation.
void InstallRegSetTerritory (int territory);
void InstallRegSetChapter (unsigned chapter);

// Before Vista the executable's folder; later the documents folder joined
// with the game name, or empty when the documents folder is unknown.
void InstallGetUserDataPath (wchar_t dest[], unsigned chars);
// A folder that takes the user data folder's place (tests keep their files
// out of the player's documents); null or empty restores the usual one.
void InstallSetUserDataPath (const wchar_t path[]);
// A special folder by its CSIDL (creation flags pass through); false when
// none results.
bool InstallGetFolderPath (int csidl, unsigned chars, wchar_t dest[]);

// The folder dialog, starting from path; true, with the chosen folder in
// path, when the user confirmed one that passed InstallCheckFolder.
bool InstallFolderDialog (unsigned chars, wchar_t path[]);
// A folder to propose: the installed one, the executable's own, or a
// writable standard folder joined with the game name.
void InstallGetDefaultFolder (unsigned chars, wchar_t dest[]);
// True when path can be created and written and its drive has room; path
// becomes the full path. Otherwise tells the user (a message box owned by
// owner, or by the current OS window) and returns false.
bool InstallCheckFolder (void * owner, unsigned chars, wchar_t path[]);
// Creates path with its missing parents and a file in it: 0, with path made
// full, or the system's error code. created (OS_MAX_PATH) receives the full
// path whenever folders may have been made, so that the caller can remove
// them again (with their emptied parents).
unsigned InstallTestFolder (unsigned chars, wchar_t path[], wchar_t created[]);
