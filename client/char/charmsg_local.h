#pragma once
// The character module's receive handlers: each unpacks its message's record
// and calls the character client's handler (client/char/chclirecv.h).

#include "base/rtl/math.h"
#include "engine/map/map.h"
#include "engine/text/text.h"

#include <cstdint>
#include <cstring>
#include <utility>

// Reads an unpacked record: the message id, then each field in its slot.
class CharMsgReader {
public:
    explicit CharMsgReader (const void * record)
        : m_msgId(*(const uint32_t *) record), m_at((const uint8_t *) record + sizeof(uint32_t)) {}

    uint32_t Word () {
        uint32_t value;
        memcpy(&value, m_at, sizeof(value));
        m_at += sizeof(value);
        return value;
    }
    MathVec2 Vec2 () {
        MathVec2 value;
        memcpy(&value, m_at, sizeof(value));
        m_at += sizeof(value);
        return value;
    }
    // A position and the 16-bit plane after it.
    MapPoint Point () {
        MathVec2 pos   = Vec2();
        uint32_t plane = Word();
        return { pos.x, pos.y, plane, 0 };
    }
    const wchar_t * Text (unsigned chars) {
        const wchar_t * text = (const wchar_t *) m_at;
        m_at += chars * sizeof(wchar_t);
        return text;
    }
    // A name or other literal of the server's, as a literal parameter takes
    // it: screened here, where the connection hands it over.
    const wchar_t * Literal (unsigned chars, const char what[]) {
        return TextScreenLiteral(Text(chars), what, m_msgId);
    }
    // Whether a coded text of the server's decodes; one that does not is
    // logged, and its message refused.
    bool Coded (const wchar_t text[], const char what[]) const { return TextCheckCoded(text, what, m_msgId); }
    // The same for a text that may be empty.
    bool CodedOrEmpty (const wchar_t text[], const char what[]) const { return !*text || Coded(text, what); }
    // The elements of a list whose count was just read; the slot holds room
    // for maxCount of them.
    template <class T>
    const T * List (unsigned maxCount) {
        const T * elements = (const T *) m_at;
        m_at += maxCount * sizeof(T);
        return elements;
    }

private:
    uint32_t        m_msgId;
    const uint8_t * m_at;
};

// The glue of a row whose fields are all 32-bit words: the words are read in
// order and handed to the handler as its arguments.
template <class... Args, size_t... I>
int CharMsgApplyWords (int (*handler)(Args...), const uint32_t words[], std::index_sequence<I...>) {
    return handler(static_cast<Args>(words[I])...);
}

template <auto Handler>
int CharMsgWords (const void * record, void *) {
    return [record] <class... Args> (int (*handler)(Args...)) {
        CharMsgReader reader(record);
        // A braced list reads the words in order; the extra slot serves rows
        // without fields.
        const uint32_t words[sizeof...(Args) + 1] = { ((void) sizeof(Args), reader.Word())... };
        return CharMsgApplyWords(handler, words, std::index_sequence_for<Args...>{});
    }(Handler);
}

int CharMsgRecv48 (const void * record, void * param);
int CharMsgRecv49 (const void * record, void * param);
int CharMsgRecv51 (const void * record, void * param);
int CharMsgRecv58 (const void * record, void * param);
int CharMsgRecv60 (const void * record, void * param);
int CharMsgRecv70 (const void * record, void * param);
int CharMsgRecv72 (const void * record, void * param);
int CharMsgRecv74 (const void * record, void * param);
int CharMsgRecv75 (const void * record, void * param);
int CharMsgRecv76 (const void * record, void * param);
int CharMsgRecv79 (const void * record, void * param);
int CharMsgRecv80 (const void * record, void * param);
int CharMsgRecv82 (const void * record, void * param);
int CharMsgRecv83 (const void * record, void * param);
int CharMsgRecv85 (const void * record, void * param);
int CharMsgRecv86 (const void * record, void * param);
int CharMsgRecv87 (const void * record, void * param);
int CharMsgRecv88 (const void * record, void * param);
int CharMsgRecv92 (const void * record, void * param);
int CharMsgRecv94 (const void * record, void * param);
int CharMsgRecv95 (const void * record, void * param);
int CharMsgRecv101 (const void * record, void * param);
int CharMsgRecv102 (const void * record, void * param);
int CharMsgRecv114 (const void * record, void * param);
int CharMsgRecv115 (const void * record, void * param);
int CharMsgRecv119 (const void * record, void * param);
int CharMsgRecv121 (const void * record, void * param);
int CharMsgRecv125 (const void * record, void * param);
int CharMsgRecv127 (const void * record, void * param);
int CharMsgRecv130 (const void * record, void * param);
int CharMsgRecvWordList131 (const void * record, void * param);
int CharMsgRecv134 (const void * record, void * param);
int CharMsgRecv136 (const void * record, void * param);
int CharMsgRecv137 (const void * record, void * param);
int CharMsgRecv140 (const void * record, void * param);
int CharMsgRecv144 (const void * record, void * param);
int CharMsgRecv147 (const void * record, void * param);
int CharMsgRecv150 (const void * record, void * param);
int CharMsgRecv154 (const void * record, void * param);
int CharMsgRecv157 (const void * record, void * param);
int CharMsgRecv158 (const void * record, void * param);
int CharMsgRecv159 (const void * record, void * param);
int CharMsgRecv160 (const void * record, void * param);
int CharMsgRecv161 (const void * record, void * param);
int CharMsgRecv162 (const void * record, void * param);
int CharMsgRecv163 (const void * record, void * param);
int CharMsgRecv164 (const void * record, void * param);
int CharMsgRecv167 (const void * record, void * param);
int CharMsgRecv170 (const void * record, void * param);
int CharMsgRecv174 (const void * record, void * param);
int CharMsgRecv177 (const void * record, void * param);
int CharMsgRecv179 (const void * record, void * param);
int CharMsgRecv180 (const void * record, void * param);
int CharMsgRecv183 (const void * record, void * param);
int CharMsgRecv184 (const void * record, void * param);
int CharMsgRecv185 (const void * record, void * param);
int CharMsgRecv186 (const void * record, void * param);
int CharMsgRecv188 (const void * record, void * param);
int CharMsgRecv190 (const void * record, void * param);
int CharMsgRecv191 (const void * record, void * param);
int CharMsgRecv196 (const void * record, void * param);
int CharMsgRecv198 (const void * record, void * param);
int CharMsgRecv210 (const void * record, void * param);
int CharMsgRecv211 (const void * record, void * param);
int CharMsgRecv212 (const void * record, void * param);
int CharMsgRecvWordList215 (const void * record, void * param);
int CharMsgRecv217 (const void * record, void * param);
int CharMsgRecv218 (const void * record, void * param);
int CharMsgRecv223 (const void * record, void * param);
int CharMsgRecvSkillPending225 (const void * record, void * param);
int CharMsgRecv232 (const void * record, void * param);
int CharMsgRecv242 (const void * record, void * param);
int CharMsgRecv245 (const void * record, void * param);
int CharMsgRecv249 (const void * record, void * param);
int CharMsgRecv252 (const void * record, void * param);
