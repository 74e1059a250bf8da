#pragma once
// What the input method's windows share: reading the terminated strings
// behind a record's header. The strings come from the input method or a
// replayed recording, so every read stays within the bytes the header gives.

#include "engine/controls/ctllocal.h"

class CCtlImeStrings {
public:
    CCtlImeStrings (const void * data, uint32_t bytes)
        : m_data((const uint8_t *) data), m_units(data ? bytes / 2 : 0) {}

    // The next string into text (emptied first), false when none is left whole.
    bool Next (TArray<wchar_t> * text) {
        text->ShrinkCount(0);
        for (unsigned i = m_pos; i < m_units; ++i) {
            if (Unit(i))
                continue;
            text->SetCount(i - m_pos + 1);
            MemCopy(text->Ptr(), m_data + m_pos * 2, (i - m_pos + 1) * 2);
            m_pos = i + 1;
            return true;
        }
        CtlAppendText(text, L"");
        m_pos = m_units;
        return false;
    }

private:
    wchar_t Unit (unsigned index) const {
        uint16_t unit;
        MemCopy(&unit, m_data + index * 2, 2);
        return (wchar_t) unit;
    }

    const uint8_t * m_data;
    unsigned        m_units;
    unsigned        m_pos = 0;
};
