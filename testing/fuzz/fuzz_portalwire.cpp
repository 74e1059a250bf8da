// The portal service's frame reader: u8 read count, that many read codes
// (16-bit word, 32-bit word, byte run, text), then the frame body. Every read
// gives the body's bytes at its position or fails; a failed read leaves the
// reader failed, no read passes the body's end, and a text read back from
// the writer is the text written, cut to the wire's limit.

#include "net/portal/portalwire.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

uint64_t Little (const uint8_t * p, unsigned bytes) {
    uint64_t value = 0;
    for (unsigned b = 0; b < bytes; ++b)
        value |= (uint64_t) p[b] << (8 * b);
    return value;
}

void RoundTrip (const std::wstring & text) {
    CPortalFrameWriter writer(PORTAL_WIRE_NOTIFY);
    writer.PutText(text.c_str());
    writer.Put32(0x01020304);
    const std::vector<uint8_t> & frame = writer.Bytes();
    FUZZ_CHECK(frame.size() >= 6 && Little(frame.data(), 4) == frame.size() - 4);
    FUZZ_CHECK(Little(frame.data() + 4, 2) == PORTAL_WIRE_NOTIFY);
    CPortalFrameReader reader(frame.data() + 6, frame.size() - 6);
    std::wstring back;
    FUZZ_CHECK(reader.GetText(&back) && reader.Get32() == 0x01020304 && reader.AtEnd());
    size_t kept = text.find(L'\0');
    kept = kept == std::wstring::npos ? text.size() : kept;
    FUZZ_CHECK(back == text.substr(0, kept < PORTAL_TEXT_MAX_CHARS ? kept : PORTAL_TEXT_MAX_CHARS));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput in(data, size);
    unsigned  count = in.U8() % 64;
    std::vector<uint8_t> codes;
    for (unsigned i = 0; i < count; ++i)
        codes.push_back((uint8_t) in.U8());
    size_t          bytes;
    const uint8_t * rest = in.Rest(&bytes);
    FuzzCopy        body(rest, bytes);

    CPortalFrameReader reader(body.data, body.bytes);
    size_t pos = 0;
    bool   ok  = true;
    std::wstring last;
    for (uint8_t code : codes) {
        size_t left = body.bytes - pos;
        switch (code & 3) {
            case 0:
            case 1: {
                unsigned width = (code & 1) ? 4 : 2;
                uint64_t value = width == 4 ? reader.Get32() : reader.Get16();
                ok = ok && left >= width;
                FUZZ_CHECK(value == (ok ? Little(body.data + pos, width) : 0));
                pos += ok ? width : 0;
                break;
            }
            case 2: {
                size_t  want = code >> 2;
                uint8_t dest[64];
                bool    got = reader.GetBytes(dest, want);
                ok = ok && left >= want;
                FUZZ_CHECK(got == ok && (!ok || !memcmp(dest, body.data + pos, want)));
                pos += ok ? want : 0;
                break;
            }
            default: {
                std::wstring text;
                bool     got   = reader.GetText(&text);
                unsigned units = left >= 2 ? (unsigned) Little(body.data + pos, 2) : 0;
                ok = ok && left >= 2 && units <= PORTAL_TEXT_MAX_CHARS && left - 2 >= 2 * (size_t) units;
                FUZZ_CHECK(got == ok);
                if (ok) {
                    FUZZ_CHECK(text.size() == units);
                    for (unsigned i = 0; i < units; ++i)
                        FUZZ_CHECK((unsigned) text[i] == Little(body.data + pos + 2 + 2 * i, 2));
                    pos += 2 + 2 * (size_t) units;
                    last = text;
                }
                break;
            }
        }
        FUZZ_CHECK(reader.Ok() == ok);
    }
    FUZZ_CHECK(reader.AtEnd() == (ok && pos == body.bytes));
    RoundTrip(last);
    return 0;
}
