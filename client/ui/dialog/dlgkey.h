#pragma once
// The key-binding page of the options window, in the game screen only: the
// player picks a command, sees its keys, captures a key in a field to see
// what it does now, and assigns or removes it. Every change is stored in the
// key-binding preference at once. One page may exist at a time. Its
// procedure is DlgOptKeysProc (dlgoptions.h).

#include "engine/frame/frame.h"

enum : FrameChildCode {
    DLG_KEY_CHILD_HEADER        = 0,
    DLG_KEY_CHILD_COMMAND_LABEL = 1,
    DLG_KEY_CHILD_COMMANDS      = 2,   // scroll view over the selectable command list
    DLG_KEY_CHILD_DESCRIPTION   = 3,
    DLG_KEY_CHILD_KEYS_LABEL    = 4,
    DLG_KEY_CHILD_KEYS          = 5,   // list: one row per key bound, row param = key code
    DLG_KEY_CHILD_CAPTURE_LABEL = 6,
    DLG_KEY_CHILD_BINDING       = 7,   // what the captured key does now
    DLG_KEY_CHILD_CAPTURE       = 8,
    DLG_KEY_CHILD_ASSIGN        = 9,
    DLG_KEY_CHILD_REMOVE        = 10,
    DLG_KEY_CHILD_DEFAULTS      = 11,
    DLG_KEY_CHILD_REVERT        = 12,
};

// The capture field tells the page of a captured key (value: the key code)
// or of a cleared field (value: -1).
constexpr unsigned DLG_KEY_NOTIFY_CAPTURED = 12;
