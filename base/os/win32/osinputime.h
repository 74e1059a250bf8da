#pragma once
// Where an input method (IMM32 or text services) joins the input layer. Every
// entry is optional; a missing one leaves the plain behaviour: messages are
// queued unfiltered, the pump uses PeekMessageA and GetMessageA, and IME
// messages yield no record.

#include <windows.h>

#include "base/os/osinput.h"

struct InputMethod {
    // Sees each posted message before it is queued and may attach a payload.
    // Non-zero: the message is consumed and must not reach DefWindowProc.
    int  (*filter) (OsQueuedMsg * record);
    // Looks at the next message without removing it; false when none waits.
    bool (*peek) (MSG * msg);
    // Removes the next message (GetMessageA's result); *swallowed when the
    // method ate it and it must not be dispatched.
    BOOL (*get) (MSG * msg, bool * swallowed);
    // WM_INPUTLANGCHANGE, the WM_IME_* messages and INPUT_MSG_IME_READING.
    bool (*translate) (const OsQueuedMsg & queued, OsMsg * osMsg);
    void (*focusGained) (HWND window);
    void (*focusLost) (HWND window);
    void (*setText) (const wchar_t text[], unsigned chars);
    void (*setRect) (int left, int top, int right, int bottom);
    void (*setSelection) (unsigned caret, unsigned start, unsigned end);
};

// The method must outlive its use; null removes it.
void InputSetMethod (const InputMethod * method);
