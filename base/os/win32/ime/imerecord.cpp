// The payload records of both input-method paths, written field by field.

#include "base/os/win32/ime/imeinputlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

class CRecordWriter {
public:
    explicit CRecordWriter (size_t bytes) : m_base((uint8_t *) MEM_ALLOC_ZERO(bytes)), m_at(m_base), m_end(m_base + bytes) {}

    void U32 (uint32_t value) {
        ASSERT(m_at + 4 <= m_end);
        for (unsigned i = 0; i < 4; ++i)
            *m_at++ = (uint8_t) (value >> (8 * i));
    }

    void Unit (unsigned value) {
        ASSERT(m_at + 2 <= m_end);
        *m_at++ = (uint8_t) value;
        *m_at++ = (uint8_t) (value >> 8);
    }

    void * Take () { return m_base; }

private:
    uint8_t * m_base;
    uint8_t * m_at;
    uint8_t * m_end;
};

} // namespace

void * ImeBuildComposition (const ImeCompositionHead & head, const wchar_t text[], unsigned chars,
                            const ImeRun runs[], unsigned runCount) {
    ASSERT(chars && !text[chars - 1]);
    ASSERT(runCount <= IME_RUNS_MAX);
    unsigned      textBytes = chars * 2;
    unsigned      runBytes  = runCount * IME_RUN_BYTES;
    CRecordWriter writer(IME_COMPOSITION_HEADER_BYTES + (size_t) textBytes + runBytes);
    writer.U32(head.start);
    writer.U32(head.end);
    writer.U32(head.caret);
    writer.U32(head.composing);
    writer.U32(head.blockCaret);
    writer.U32(runCount);
    writer.U32(textBytes);
    writer.U32(runBytes);
    for (unsigned i = 0; i < chars; ++i)
        writer.Unit(text[i]);
    for (unsigned i = 0; i < runCount; ++i) {
        writer.U32(runs[i].start);
        writer.U32(runs[i].end);
        writer.U32(runs[i].attribute);
    }
    return writer.Take();
}

unsigned ImeCandidateChars (const wchar_t text[], unsigned length) {
    unsigned chars = 0;
    while (chars < length && chars < IME_CANDIDATE_CHARS_MAX && text[chars] > 32)
        ++chars;
    return chars;
}

void * ImeBuildCandidateList (const ImeCandidateHead & head, const wchar_t * const strings[],
                              const unsigned lengths[], unsigned count) {
    ASSERT(count <= IME_CANDIDATE_PAGE_MAX);
    unsigned stringBytes = 0;
    for (unsigned i = 0; i < count; ++i)
        stringBytes += (ImeCandidateChars(strings[i], lengths[i]) + 1) * 2;
    CRecordWriter writer(IME_CANDIDATE_RECORD_BYTES);
    writer.U32(head.vertical);
    writer.U32(head.total);
    writer.U32(head.layoutFlag);
    writer.U32((uint32_t) head.selected);
    writer.U32(head.pageStart);
    writer.U32(head.pageSize);
    writer.U32(count);
    writer.U32(stringBytes);
    for (unsigned i = 0; i < count; ++i) {
        unsigned chars = ImeCandidateChars(strings[i], lengths[i]);
        for (unsigned c = 0; c < chars; ++c)
            writer.Unit(strings[i][c]);
        writer.Unit(0);
    }
    return writer.Take();
}

void * ImeBuildReading (unsigned horizontal, const wchar_t text[], unsigned chars, int cursor) {
    CRecordWriter writer(IME_READING_HEADER_BYTES + (size_t) chars * 4);
    writer.U32(horizontal);
    writer.U32(chars);
    writer.U32((uint32_t) cursor);
    writer.U32(chars * 4);
    for (unsigned i = 0; i < chars; ++i) {
        writer.Unit(text[i]);
        writer.Unit(0);
    }
    return writer.Take();
}

void ImePostPrivate (HWND window, unsigned message, void * payload) {
    OsQueuedMsg record = { window, message, 0, 0, payload };
    InputQueuePush(record);
}
