#pragma once
// Helpers of the font library's tests.

#include "engine/gr/fnt/fnt.h"
#include "base/rtl/log.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace fnttest {

using Bytes = std::vector<uint8_t>;

// Glyph bytes from nibbles, the low nibble of each byte first.
inline Bytes Pack (std::initializer_list<unsigned> nibbles) {
    Bytes    bytes;
    unsigned index = 0;
    for (unsigned n : nibbles) {
        if (index++ % 2)
            bytes.back() |= uint8_t(n << 4);
        else
            bytes.push_back(uint8_t(n));
    }
    return bytes;
}

// A ramp whose entry i is i: converters then write the index they chose.
inline std::vector<uint32_t> IdentityRamp () {
    std::vector<uint32_t> ramp(FONT_RAMP_LEVELS * 256);
    for (unsigned i = 0; i < ramp.size(); ++i)
        ramp[i] = i;
    return ramp;
}

// The lines logged while it lives.
class LogCapture {
public:
    LogCapture () : m_reader(LogQueueCreate(0)) { LogThrottleReset(); }
    ~LogCapture () { LogQueueDestroy(m_reader); }
    LogCapture (const LogCapture &) = delete;
    LogCapture & operator= (const LogCapture &) = delete;

    std::vector<std::wstring> Lines () {
        std::vector<std::wstring> lines;
        unsigned severity;
        while (const wchar_t * text = LogQueueRead(m_reader, &severity))
            lines.push_back(std::to_wstring(severity) + L" " + text);
        return lines;
    }

private:
    LogQueueReader * m_reader;
};

} // namespace fnttest
