#pragma once
// What the request builders share.

#include "base/rtl/str.h"

#include <cstdint>

// Sends msg (the id, then the fields' arguments as the message layer packs
// them) on the game connection; nothing without one.
void CharMsgSendArgs (const uintptr_t msg[], unsigned count);

// A text cut to Units units with its terminator; null sends an empty text.
template <unsigned Units>
class CharMsgText {
public:
    explicit CharMsgText (const wchar_t text[]) {
        m_text[0] = 0;
        if (text)
            StrCopy(m_text, text, Units);
    }
    const wchar_t * Ptr () const { return m_text; }

private:
    wchar_t m_text[Units];
};
