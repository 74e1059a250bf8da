#pragma once
// The character module's receive handlers: each unpacks its message's record
// and calls the character client's handler (client/char/chclirecv.h).

#include "base/rtl/math.h"
#include "engine/map/map.h"

#include <cstdint>
#include <cstring>

// Reads an unpacked record: the message id, then each field in its slot.
class CharMsgReader {
public:
    explicit CharMsgReader (const void * record) : m_at((const uint8_t *) record + sizeof(uint32_t)) {}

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
    // The elements of a list whose count was just read; the slot holds room
    // for maxCount of them.
    template <class T>
    const T * List (unsigned maxCount) {
        const T * elements = (const T *) m_at;
        m_at += maxCount * sizeof(T);
        return elements;
    }

private:
    const uint8_t * m_at;
};

int CharMsgRecv48 (const void * record, void * param);
int CharMsgRecv49 (const void * record, void * param);
int CharMsgRecv50 (const void * record, void * param);
int CharMsgRecv51 (const void * record, void * param);
int CharMsgRecv52 (const void * record, void * param);
int CharMsgRecv53 (const void * record, void * param);
int CharMsgRecv54 (const void * record, void * param);
int CharMsgRecv55 (const void * record, void * param);
int CharMsgRecv56 (const void * record, void * param);
int CharMsgRecv57 (const void * record, void * param);
int CharMsgRecv58 (const void * record, void * param);
int CharMsgRecv59 (const void * record, void * param);
int CharMsgRecv60 (const void * record, void * param);
int CharMsgRecv61 (const void * record, void * param);
int CharMsgRecv62 (const void * record, void * param);
int CharMsgRecv63 (const void * record, void * param);
int CharMsgRecv64 (const void * record, void * param);
int CharMsgRecv65 (const void * record, void * param);
int CharMsgRecv66 (const void * record, void * param);
int CharMsgRecv67 (const void * record, void * param);
int CharMsgRecv68 (const void * record, void * param);
int CharMsgRecv69 (const void * record, void * param);
int CharMsgRecv70 (const void * record, void * param);
int CharMsgRecv71 (const void * record, void * param);
int CharMsgRecv72 (const void * record, void * param);
int CharMsgRecv73 (const void * record, void * param);
int CharMsgRecv74 (const void * record, void * param);
int CharMsgRecv75 (const void * record, void * param);
int CharMsgRecv76 (const void * record, void * param);
int CharMsgRecv77 (const void * record, void * param);
int CharMsgRecv79 (const void * record, void * param);
int CharMsgRecv80 (const void * record, void * param);
int CharMsgRecv81 (const void * record, void * param);
int CharMsgRecv82 (const void * record, void * param);
int CharMsgRecv83 (const void * record, void * param);
int CharMsgRecv85 (const void * record, void * param);
int CharMsgRecv86 (const void * record, void * param);
int CharMsgRecv87 (const void * record, void * param);
int CharMsgRecv88 (const void * record, void * param);
int CharMsgRecv89 (const void * record, void * param);
int CharMsgRecv90 (const void * record, void * param);
int CharMsgRecv91 (const void * record, void * param);
int CharMsgRecv92 (const void * record, void * param);
int CharMsgRecv93 (const void * record, void * param);
int CharMsgRecv94 (const void * record, void * param);
int CharMsgRecv95 (const void * record, void * param);
int CharMsgRecv96 (const void * record, void * param);
int CharMsgRecv97 (const void * record, void * param);
int CharMsgRecv98 (const void * record, void * param);
int CharMsgRecv99 (const void * record, void * param);
int CharMsgRecv100 (const void * record, void * param);
int CharMsgRecv101 (const void * record, void * param);
int CharMsgRecv102 (const void * record, void * param);
int CharMsgRecv103 (const void * record, void * param);
int CharMsgRecv104 (const void * record, void * param);
int CharMsgRecv105 (const void * record, void * param);
int CharMsgRecv106 (const void * record, void * param);
int CharMsgRecv107 (const void * record, void * param);
int CharMsgRecv108 (const void * record, void * param);
int CharMsgRecv109 (const void * record, void * param);
int CharMsgRecv110 (const void * record, void * param);
int CharMsgRecv111 (const void * record, void * param);
int CharMsgRecv112 (const void * record, void * param);
int CharMsgRecv113 (const void * record, void * param);
int CharMsgRecv114 (const void * record, void * param);
int CharMsgRecv115 (const void * record, void * param);
int CharMsgRecv116 (const void * record, void * param);
int CharMsgRecv117 (const void * record, void * param);
int CharMsgRecv118 (const void * record, void * param);
int CharMsgRecv119 (const void * record, void * param);
int CharMsgRecv120 (const void * record, void * param);
int CharMsgRecv121 (const void * record, void * param);
int CharMsgRecv122 (const void * record, void * param);
int CharMsgRecv123 (const void * record, void * param);
int CharMsgRecv124 (const void * record, void * param);
int CharMsgRecv125 (const void * record, void * param);
int CharMsgRecv127 (const void * record, void * param);
int CharMsgRecv128 (const void * record, void * param);
int CharMsgRecv129 (const void * record, void * param);
int CharMsgRecv130 (const void * record, void * param);
int CharMsgRecvWordList131 (const void * record, void * param);
int CharMsgRecv132 (const void * record, void * param);
int CharMsgRecv133 (const void * record, void * param);
int CharMsgRecv134 (const void * record, void * param);
int CharMsgRecv135 (const void * record, void * param);
int CharMsgRecv136 (const void * record, void * param);
int CharMsgRecv137 (const void * record, void * param);
int CharMsgRecv138 (const void * record, void * param);
int CharMsgRecv139 (const void * record, void * param);
int CharMsgRecv140 (const void * record, void * param);
int CharMsgRecv141 (const void * record, void * param);
int CharMsgRecv142 (const void * record, void * param);
int CharMsgRecv143 (const void * record, void * param);
int CharMsgRecv144 (const void * record, void * param);
int CharMsgRecv145 (const void * record, void * param);
int CharMsgRecv146 (const void * record, void * param);
int CharMsgRecv147 (const void * record, void * param);
int CharMsgRecv148 (const void * record, void * param);
int CharMsgRecv149 (const void * record, void * param);
int CharMsgRecv150 (const void * record, void * param);
int CharMsgRecv151 (const void * record, void * param);
int CharMsgRecv152 (const void * record, void * param);
int CharMsgRecv153 (const void * record, void * param);
int CharMsgRecv154 (const void * record, void * param);
int CharMsgRecv155 (const void * record, void * param);
int CharMsgRecv156 (const void * record, void * param);
int CharMsgRecv157 (const void * record, void * param);
int CharMsgRecv158 (const void * record, void * param);
int CharMsgRecv159 (const void * record, void * param);
int CharMsgRecv160 (const void * record, void * param);
int CharMsgRecv161 (const void * record, void * param);
int CharMsgRecv162 (const void * record, void * param);
int CharMsgRecv163 (const void * record, void * param);
int CharMsgRecv164 (const void * record, void * param);
int CharMsgRecv165 (const void * record, void * param);
int CharMsgRecv166 (const void * record, void * param);
int CharMsgRecv167 (const void * record, void * param);
int CharMsgRecv168 (const void * record, void * param);
int CharMsgRecv169 (const void * record, void * param);
int CharMsgRecv170 (const void * record, void * param);
int CharMsgRecv171 (const void * record, void * param);
int CharMsgRecv172 (const void * record, void * param);
int CharMsgRecv173 (const void * record, void * param);
int CharMsgRecv174 (const void * record, void * param);
int CharMsgRecv175 (const void * record, void * param);
int CharMsgRecv176 (const void * record, void * param);
int CharMsgRecv177 (const void * record, void * param);
int CharMsgRecv178 (const void * record, void * param);
int CharMsgRecv179 (const void * record, void * param);
int CharMsgRecv180 (const void * record, void * param);
int CharMsgRecv181 (const void * record, void * param);
int CharMsgRecv182 (const void * record, void * param);
int CharMsgRecv183 (const void * record, void * param);
int CharMsgRecv184 (const void * record, void * param);
int CharMsgRecv185 (const void * record, void * param);
int CharMsgRecv186 (const void * record, void * param);
int CharMsgRecv187 (const void * record, void * param);
int CharMsgRecv188 (const void * record, void * param);
int CharMsgRecv189 (const void * record, void * param);
int CharMsgRecv190 (const void * record, void * param);
int CharMsgRecv191 (const void * record, void * param);
int CharMsgRecv192 (const void * record, void * param);
int CharMsgRecv193 (const void * record, void * param);
int CharMsgRecv194 (const void * record, void * param);
int CharMsgRecv195 (const void * record, void * param);
int CharMsgRecv196 (const void * record, void * param);
int CharMsgRecv197 (const void * record, void * param);
int CharMsgRecv198 (const void * record, void * param);
int CharMsgRecv199 (const void * record, void * param);
int CharMsgRecv200 (const void * record, void * param);
int CharMsgRecv201 (const void * record, void * param);
int CharMsgRecv202 (const void * record, void * param);
int CharMsgRecv203 (const void * record, void * param);
int CharMsgRecv204 (const void * record, void * param);
int CharMsgRecv205 (const void * record, void * param);
int CharMsgRecv206 (const void * record, void * param);
int CharMsgRecv207 (const void * record, void * param);
int CharMsgRecv208 (const void * record, void * param);
int CharMsgRecv209 (const void * record, void * param);
int CharMsgRecv210 (const void * record, void * param);
int CharMsgRecv211 (const void * record, void * param);
int CharMsgRecv212 (const void * record, void * param);
int CharMsgRecv213 (const void * record, void * param);
int CharMsgRecvWordList215 (const void * record, void * param);
int CharMsgRecv216 (const void * record, void * param);
int CharMsgRecv217 (const void * record, void * param);
int CharMsgRecv218 (const void * record, void * param);
int CharMsgRecv219 (const void * record, void * param);
int CharMsgRecv220 (const void * record, void * param);
int CharMsgRecv221 (const void * record, void * param);
int CharMsgRecv222 (const void * record, void * param);
int CharMsgRecv223 (const void * record, void * param);
int CharMsgRecv224 (const void * record, void * param);
int CharMsgRecvSkillPending225 (const void * record, void * param);
int CharMsgRecv227 (const void * record, void * param);
int CharMsgRecv228 (const void * record, void * param);
int CharMsgRecv229 (const void * record, void * param);
int CharMsgRecv230 (const void * record, void * param);
int CharMsgRecv231 (const void * record, void * param);
int CharMsgRecv232 (const void * record, void * param);
int CharMsgRecv233 (const void * record, void * param);
int CharMsgRecv234 (const void * record, void * param);
int CharMsgRecv235 (const void * record, void * param);
int CharMsgRecv236 (const void * record, void * param);
int CharMsgRecv237 (const void * record, void * param);
int CharMsgRecv238 (const void * record, void * param);
int CharMsgRecv239 (const void * record, void * param);
int CharMsgRecv240 (const void * record, void * param);
int CharMsgRecv241 (const void * record, void * param);
int CharMsgRecv242 (const void * record, void * param);
int CharMsgRecv243 (const void * record, void * param);
int CharMsgRecv244 (const void * record, void * param);
int CharMsgRecv245 (const void * record, void * param);
int CharMsgRecv246 (const void * record, void * param);
int CharMsgRecv247 (const void * record, void * param);
int CharMsgRecv249 (const void * record, void * param);
int CharMsgRecv250 (const void * record, void * param);
int CharMsgRecv251 (const void * record, void * param);
int CharMsgRecv252 (const void * record, void * param);
