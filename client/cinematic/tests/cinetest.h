#pragma once
// Cinematic scripts for tests, built byte by byte.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A script built byte by byte; operands little-endian.
class ScriptBytes {
public:
    explicit ScriptBytes (uint8_t tagFlag = 0) { m_bytes.push_back(tagFlag); }
    // Statement number, tag (written only with the tag flag), scene and time.
    ScriptBytes & Head (uint8_t statement, uint8_t scene, uint32_t ms, uint8_t tag = 0) {
        Byte(statement);
        if (m_bytes[0])
            Byte(tag);
        Byte(scene);
        return Dword(ms);
    }
    ScriptBytes & Byte (uint8_t value) { return Put(value, 1); }
    ScriptBytes & Word (uint16_t value) { return Put(value, 2); }
    ScriptBytes & Dword (uint32_t value) { return Put(value, 4); }
    ScriptBytes & Float (float value) {
        uint32_t bits;
        memcpy(&bits, &value, 4);
        return Dword(bits);
    }
    ScriptBytes & Text (const std::wstring & text) {
        for (wchar_t unit : text)
            Word((uint16_t) unit);
        return Word(0);
    }
    std::vector<uint8_t> & Bytes () { return m_bytes; }

private:
    ScriptBytes & Put (uint32_t value, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i)
            m_bytes.push_back((uint8_t) (value >> (8 * i)));
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};
