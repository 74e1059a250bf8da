#pragma once
// Frames of the portal service's wire (see portal.h), built and read field
// by field. Shared by the library and the loopback service of the tests;
// header-only so that the library links nothing of the runtime.

#include "net/portal/portal.h"

#include <cstring>
#include <string>
#include <vector>

// Text as UTF-16LE bytes, as the credential digest takes it.
inline std::vector<uint8_t> PortalUtf16Le (const std::wstring & text) {
    std::vector<uint8_t> bytes;
    for (wchar_t unit : text) {
        bytes.push_back((uint8_t) unit);
        bytes.push_back((uint8_t) (unit >> 8));
    }
    return bytes;
}

class CPortalFrameWriter {
public:
    explicit CPortalFrameWriter (uint16_t type) : m_bytes(4) { Put16(type); }

    void Put16 (uint16_t value) { PutBytes(&value, 2, true); }
    void Put32 (uint32_t value) { PutBytes(&value, 4, true); }
    void PutBytes (const void * data, size_t bytes, bool swapToLittle = false) {
        const uint8_t * p = (const uint8_t *) data;
        if (!swapToLittle) {
            m_bytes.insert(m_bytes.end(), p, p + bytes);
            return;
        }
        uint64_t value = 0;
        memcpy(&value, p, bytes);
        for (size_t b = 0; b < bytes; ++b)
            m_bytes.push_back((uint8_t) (value >> (8 * b)));
    }
    // Cut to PORTAL_TEXT_MAX_CHARS units.
    void PutText (const wchar_t text[]) {
        size_t units = text ? wcslen(text) : 0;
        if (units > PORTAL_TEXT_MAX_CHARS)
            units = PORTAL_TEXT_MAX_CHARS;
        Put16((uint16_t) units);
        for (size_t i = 0; i < units; ++i)
            Put16((uint16_t) text[i]);
    }
    // The finished frame.
    const std::vector<uint8_t> & Bytes () {
        uint32_t body = (uint32_t) (m_bytes.size() - 4);
        for (unsigned b = 0; b < 4; ++b)
            m_bytes[b] = (uint8_t) (body >> (8 * b));
        return m_bytes;
    }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads a frame's body; every read past its end fails and leaves the reader
// failed.
class CPortalFrameReader {
public:
    CPortalFrameReader (const uint8_t * body, size_t bytes) : m_p(body), m_end(body + bytes) {}

    bool Ok () const { return m_ok; }
    bool AtEnd () const { return m_ok && m_p == m_end; }

    uint16_t Get16 () { return (uint16_t) Get(2); }
    uint32_t Get32 () { return (uint32_t) Get(4); }
    bool GetBytes (void * dest, size_t bytes) {
        if (!Need(bytes))
            return false;
        memcpy(dest, m_p, bytes);
        m_p += bytes;
        return true;
    }
    bool GetText (std::wstring * text) {
        uint16_t units = Get16();
        if (units > PORTAL_TEXT_MAX_CHARS)
            m_ok = false;
        if (!Need(2 * (size_t) units))
            return false;
        text->clear();
        for (unsigned i = 0; i < units; ++i)
            text->push_back((wchar_t) Get16());
        return m_ok;
    }

private:
    bool Need (size_t bytes) {
        if (m_ok && (size_t) (m_end - m_p) < bytes)
            m_ok = false;
        return m_ok;
    }
    uint64_t Get (unsigned bytes) {
        if (!Need(bytes))
            return 0;
        uint64_t value = 0;
        for (unsigned b = 0; b < bytes; ++b)
            value |= (uint64_t) m_p[b] << (8 * b);
        m_p += bytes;
        return value;
    }

    const uint8_t * m_p;
    const uint8_t * m_end;
    bool            m_ok = true;
};
