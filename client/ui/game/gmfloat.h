#pragma once
// The game view's floating dialogs: one row per dialog, the dialog of row d
// being the game view's child d + GM_FLOAT_CHILD_BASE, framed by the game's
// dialog base with the row's dialog style and title. A row's procedure is
// null until its window is built: its dialog opens empty.

#include "engine/frame/frame.h"

#include <cstdint>

constexpr FrameChildCode GM_FLOAT_CHILD_BASE = 18;
constexpr unsigned       GM_FLOAT_ROWS       = 57;
constexpr unsigned       GM_FLOAT_NONE       = ~0u;  // no title, key, start-menu item or preference window

constexpr uint32_t GM_FLOAT_FLAG_PERSIST       = 0x1;   // saves the open flag, re-opens at map load
constexpr uint32_t GM_FLOAT_STYLE_RESTORE_SIZE = 0x8;   // dialog style bits: the placement comes back
constexpr uint32_t GM_FLOAT_STYLE_RESTORE_POS  = 0x10;  // from the preference window

struct GmFloatingDialog {
    FrameProc       proc;
    const wchar_t * name;  // null: no dialog in this row
    uint32_t        dialogStyle;
    uint32_t        createStyle;
    uint32_t        flags;
    unsigned        titleTextId;
    unsigned        keyCommand;
    unsigned        startMenuItem;
    unsigned        prefWindow;
};

// Null for a row out of range or without a dialog.
const GmFloatingDialog * GmFloatingDialogGet (unsigned row);
FrameChildCode           GmFloatingDialogChild (unsigned row);
// The row the key command toggles; GM_FLOAT_NONE when none does.
unsigned GmFloatingDialogFindKey (unsigned keyCommand);

// Opens the row's dialog in the game view, destroying an open one first;
// the create parameter goes to the row's procedure. A persisting row marks
// its preference window open. 0 when the dialog destroyed itself.
FrameId GmFloatingDialogOpen (FrameId view, unsigned row, void * createParam = nullptr);
FrameId GmFloatingDialogFind (FrameId view, unsigned row);
// Destroys an open dialog; a persisting row forgets that it was open.
void    GmFloatingDialogClose (FrameId view, unsigned row);
void    GmFloatingDialogToggle (FrameId view, unsigned row);

// The game view's side: at map load the persisting rows whose preference
// window was left open come back and the rows' key commands are taken;
// a key command toggles its row; a dialog the player closes is forgotten;
// a dialog the player moved keeps its placement in its preference window.
void GmFloatingDialogsOnViewCreate (FrameId view);
bool GmFloatingDialogsOnKey (FrameId view, uint32_t key);
void GmFloatingDialogsOnChildClose (FrameChildCode childCode);
void GmFloatingDialogsOnMoved (FrameId view, FrameId dialog);
