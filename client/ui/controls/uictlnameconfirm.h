#pragma once
// The name confirmation's rules, shared by the dialogs that ask the player to
// type a name before a step that cannot be undone: OK is enabled only while
// the typed text, its white-space runs collapsed, is exactly the expected
// name (letter case included). Such a dialog has the children below.

#include "engine/frame/frame.h"

enum : FrameChildCode {
    NAME_CONFIRM_CHILD_TEXT   = 0,
    NAME_CONFIRM_CHILD_EDIT   = 1,
    NAME_CONFIRM_CHILD_OK     = 2,
    NAME_CONFIRM_CHILD_CANCEL = 3,
};

// To the dialog's parent.
enum : unsigned {
    NAME_CONFIRM_NOTIFY_CONFIRMED = FRAME_NOTIFY_EX,      // param: the expected name
    NAME_CONFIRM_NOTIFY_CANCEL    = FRAME_NOTIFY_EX + 1,
};

// The edit box's changes enable OK; OK and Cancel tell the parent and then
// destroy the dialog unless the parent already did.
void NameConfirmOnChildNotify (FrameId dialog, const wchar_t name[], const FrameNotifyMsg & note);
// The widest of the text and the edit box in 300 and 240; the children's
// heights with a text line after the text and after the edit box.
void NameConfirmMeasure (FrameId dialog, const FrameMsgMeasure & measure);
