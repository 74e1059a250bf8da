#pragma once
// The game view's floating dialogs: one row per dialog, the dialog of row d
// being the game view's child d + GM_FLOAT_CHILD_BASE. A row's procedure is
// null until its window is built.

#include "engine/frame/frame.h"

#include <cstdint>

constexpr FrameChildCode GM_FLOAT_CHILD_BASE = 18;
constexpr unsigned       GM_FLOAT_ROWS       = 57;
constexpr unsigned       GM_FLOAT_NONE       = ~0u;  // no title, key, start-menu item or preference window

constexpr uint32_t GM_FLOAT_FLAG_PERSIST       = 0x1;   // saves the open flag, re-opens at map load
constexpr uint32_t GM_FLOAT_STYLE_RESTORE_SIZE = 0x8;   // dialog style bits read by the dialog base
constexpr uint32_t GM_FLOAT_STYLE_RESTORE_POS  = 0x10;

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
