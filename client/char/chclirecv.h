#pragma once
// The character client's handler of each game server message of the character
// channel: the message's fields in wire order (scalars by value; texts,
// positions and blocks by pointer; lists as count and pointer). Each returns 1,
// or 0 for data that breaks the client's tables, which ends the connection as
// a protocol error. Where a handler serves two messages, the note says so.

#include "base/rtl/math.h"
#include "client/char/charcli.h"
#include "client/present/av.h"
#include "engine/map/map.h"

#include <cstdint>

struct CharCliRecord125 {
    uint32_t        value;
    const wchar_t * text;
    uint32_t        a;
    uint32_t        b;
};

struct CharCliRecord130 {
    uint32_t agent;
    uint32_t value;
    uint32_t word;
};

int CharCliRecv48 (const wchar_t text[], unsigned value, unsigned value2, unsigned value3, unsigned value4,
                   unsigned value5, unsigned value6);
int CharCliRecv49 (const wchar_t text[]);
int CharCliRecv50 (unsigned value, unsigned value2, unsigned value3, unsigned value4, unsigned value5, unsigned value6);
int CharCliRecv51 (const wchar_t text[]);
// Party member's agent.
int CharCliRecv52 (uint32_t playerId, unsigned agent);
int CharCliRecv53 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv54 (unsigned agent, unsigned value);
int CharCliRecv55 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv56 (unsigned agent, unsigned value);
int CharCliRecv57 (unsigned agent, unsigned value);
// All attributes: three lists of count words.
int CharCliRecv58 (unsigned agent, unsigned count, const uint32_t ids[], const uint32_t ranks[],
                   const uint32_t values[]);
int CharCliRecv59 (unsigned agent, unsigned value, unsigned value2, unsigned value3);
int CharCliRecv60 (const wchar_t text[], const wchar_t text2[], unsigned value, unsigned value2);
int CharCliRecv61 (unsigned agent);
int CharCliRecv62 (unsigned agent, unsigned agent2, unsigned value, unsigned value2, unsigned value3);
int CharCliRecv63 (unsigned agent, unsigned value);
int CharCliRecv64 (unsigned agent, unsigned agent2, unsigned value, unsigned value2, unsigned value3);
int CharCliRecv65 (unsigned agent, unsigned value, unsigned value2, unsigned value3, unsigned value4);
int CharCliRecv66 (unsigned agent, unsigned value, unsigned value2, unsigned value3);
int CharCliRecv67 (unsigned agent, unsigned value);
int CharCliRecv68 (unsigned value, unsigned value2);
int CharCliRecv69 (unsigned value, unsigned value2, unsigned agent);
int CharCliRecv70 (unsigned value, unsigned value2, const MapPoint & point);
int CharCliRecv71 (unsigned agent, unsigned value);
int CharCliRecv72 (unsigned value, const MapPoint & point, unsigned value2, unsigned value3, const wchar_t text[],
                   const wchar_t text2[], const wchar_t text3[], unsigned value4);
int CharCliRecv73 (unsigned value);
int CharCliRecv74 (unsigned count, const uint32_t words[]);
int CharCliRecv75 (unsigned value, const wchar_t text[], const wchar_t text2[]);
int CharCliRecv76 (unsigned value, const MapPoint & point, unsigned value2);
int CharCliRecv77 (unsigned value, unsigned value2, unsigned value3);
int CharCliRecv79 (unsigned value, unsigned value2, const wchar_t text[], const wchar_t text2[], const wchar_t text3[],
                   unsigned value3);
int CharCliRecv80 (unsigned value, const MapPoint & point, unsigned value2);
int CharCliRecv81 (unsigned value);
int CharCliRecv82 (unsigned value, const MapPoint & point, unsigned value2);
int CharCliRecv83 (unsigned value, const wchar_t text[]);
// Monster class: data words 0-4 and the two bytes as words 5 and 7, its name.
int CharCliRecv85 (uint32_t classIndex, const CharCliClassData & data, const wchar_t name[]);
// Monster class composite ids.
int CharCliRecv86 (uint32_t classIndex, unsigned count, const uint32_t compositeIds[]);
// Player without an agent.
int CharCliRecv87 (uint32_t playerId, const wchar_t name[]);
// Player with its agent; primary is appearance slot 3.
int CharCliRecv88 (uint32_t playerId, unsigned agent, uint32_t appearance, unsigned primary, unsigned secondary,
                   uint32_t flags, uint32_t unused, const wchar_t name[]);
// Player removed (names kept).
int CharCliRecv89 (uint32_t playerId);
// Client flags.
int CharCliRecv90 (uint32_t flags);
int CharCliRecv91 (unsigned agent, unsigned agent2, unsigned value);
int CharCliRecv92 (const wchar_t text[]);
int CharCliRecv93 (unsigned value, unsigned value2);
int CharCliRecv94 (unsigned agent, unsigned value, const wchar_t text[]);
int CharCliRecv95 (unsigned value, const wchar_t text[], const wchar_t text2[]);
int CharCliRecv96 (unsigned value, unsigned value2);
int CharCliRecv97 (unsigned agent, unsigned value);
int CharCliRecv98 (unsigned agent, unsigned agent2);
int CharCliRecv99 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv100 (unsigned agent, unsigned value);
int CharCliRecv101 (unsigned agent, const MapPoint & point);
int CharCliRecv102 (const MapPoint & point);
int CharCliRecv103 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv104 (unsigned agent);
// An archive file to fetch.
int CharCliRecv105 (uint32_t fileId);
// Timed value.
int CharCliRecv106 (unsigned raw, uint32_t value);
int CharCliRecv107 (unsigned value, unsigned value2, unsigned value3);
int CharCliRecv108 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv109 (unsigned agent, unsigned value, unsigned value2, unsigned value3, unsigned value4, unsigned value5,
                    unsigned value6, unsigned value7, unsigned value8, unsigned value9);
int CharCliRecv110 (unsigned agent, unsigned value, unsigned value2);
// Party value.
int CharCliRecv111 (unsigned value);
int CharCliRecv112 (unsigned agent);
int CharCliRecv113 (unsigned value, unsigned agent, unsigned value2, unsigned value3);
// Hero data; message 114 passes eleven zero look words and no name.
int CharCliRecv115 (unsigned hero, unsigned level, unsigned primary, unsigned secondary, uint32_t value1,
                    uint32_t state, unsigned value2, unsigned disabled, const uint32_t look[11], const wchar_t name[]);
int CharCliRecv116 (unsigned agent);
int CharCliRecv117 (unsigned value);
int CharCliRecv118 (unsigned value);
// Vendor list of 30-word records.
int CharCliRecv119 (unsigned kind, unsigned count, const uint32_t records[][30]);
int CharCliRecv120 (unsigned value, unsigned value2);
int CharCliRecv121 (unsigned value, const wchar_t text[], unsigned value2, unsigned value3, unsigned value4);
int CharCliRecv122 (unsigned value);
// Map value.
int CharCliRecv123 (uint32_t value);
// Accepted, no effect.
int CharCliRecv124 (uint32_t value);
// {byte, text, two words}.
int CharCliRecv125 (const CharCliRecord125 & record);
int CharCliRecv127 (const wchar_t text[]);
int CharCliRecv128 (unsigned agent);
int CharCliRecv129 (unsigned agent, unsigned skill);
// {agent, byte, word}.
int CharCliRecv130 (const CharCliRecord130 & record);
// Messages 131 and 214.
int CharCliRecv131 (unsigned count, const uint32_t words[]);
int CharCliRecv132 (unsigned value);
int CharCliRecv133 (unsigned value);
// Mannequins by slot: made of an appearance and up to five items, gone, and
// moved (the words are the position's floats, the point its facing). A slot
// past the views' 64 is logged and dropped.
int CharCliRecv134 (unsigned slot, uint32_t appearance, uint32_t count, const AvMannequinData & items);
int CharCliRecv135 (unsigned slot);
int CharCliRecv136 (unsigned slot, const uint32_t words[3], const MathVec2 & facing);
int CharCliRecv137 (unsigned count, const uint32_t words[]);
int CharCliRecv138 (unsigned value, unsigned value2, unsigned value3);
int CharCliRecv139 (unsigned value, unsigned value2);
int CharCliRecv140 (unsigned value, const MapPoint & point, unsigned value2, unsigned value3, unsigned value4,
                    const wchar_t text[]);
int CharCliRecv141 (unsigned value);
int CharCliRecv142 (unsigned value, unsigned value2);
int CharCliRecv143 (unsigned value, unsigned value2);
// Minimap drawing: knots as signed (x, y).
int CharCliRecv144 (unsigned value, uint32_t value2, unsigned count, const int32_t knots[][2]);
int CharCliRecv145 (unsigned value, unsigned value2);
int CharCliRecv146 (unsigned agent, unsigned value);
// Five mission bit arrays as byte counts.
int CharCliRecv147 (unsigned bytes1, const uint32_t words1[], unsigned bytes2, const uint32_t words2[], unsigned bytes3,
                    const uint32_t words3[], unsigned bytes4, const uint32_t words4[], unsigned bytes5,
                    const uint32_t words5[]);
int CharCliRecv148 (unsigned value, unsigned value2);
int CharCliRecv149 (unsigned value, unsigned value2, unsigned value3, unsigned value4, unsigned value5);
int CharCliRecv150 (unsigned value, const wchar_t text[]);
int CharCliRecv151 (unsigned value, unsigned value2, unsigned value3, unsigned value4);
int CharCliRecv152 (unsigned value, unsigned value2);
int CharCliRecv153 (unsigned agent, unsigned value);
int CharCliRecv154 (unsigned agent, const wchar_t text[]);
int CharCliRecv155 (unsigned agent, unsigned value);
int CharCliRecv156 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv157 (unsigned agent, const wchar_t text[], unsigned value, const wchar_t text2[]);
// Messages 158 (agent2 0) and 159.
int CharCliRecv159 (uint32_t value, unsigned agent, unsigned agent2, uint32_t value2);
int CharCliRecv160 (const MapPoint & point, unsigned agent, unsigned value, unsigned value2, unsigned value3);
// Messages 161 (agent2 0) and 162.
int CharCliRecv162 (uint32_t value, unsigned agent, unsigned agent2, uint32_t value2);
int CharCliRecv163 (unsigned agent, const MapPoint & point, unsigned value, unsigned value2, unsigned value3,
                    unsigned value4);
int CharCliRecv164 (unsigned agent, const wchar_t text[]);
int CharCliRecv165 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv166 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv167 (const MapPoint & point, unsigned value);
int CharCliRecv168 (unsigned agent, unsigned value);
int CharCliRecv169 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv170 ();
// Observed agent.
int CharCliRecv171 (unsigned agent, unsigned select);
// Observer value.
int CharCliRecv172 (uint32_t value, unsigned unused);
int CharCliRecv173 (unsigned agent, unsigned value);
// Own name override.
int CharCliRecv174 (const wchar_t name[]);
// Player group.
int CharCliRecv175 (uint32_t playerId, uint32_t value);
// Player leader.
int CharCliRecv176 (uint32_t playerId, uint32_t leader);
int CharCliRecv177 (unsigned agent, unsigned agent2, const wchar_t text[], unsigned value, unsigned value2,
                    unsigned value3);
int CharCliRecv178 (unsigned agent);
int CharCliRecv179 (unsigned agent, const wchar_t text[]);
// Character preference data.
int CharCliRecv180 (unsigned count, const uint8_t data[]);
int CharCliRecv181 (unsigned agent, unsigned value);
int CharCliRecv182 (unsigned agent, unsigned value, unsigned value2, unsigned value3);
int CharCliRecv183 ();
int CharCliRecv184 (const wchar_t text[], unsigned value);
int CharCliRecv185 ();
int CharCliRecv186 (unsigned value, unsigned value2, const wchar_t text[]);
int CharCliRecv187 (unsigned value);
int CharCliRecv188 (unsigned value, const wchar_t text[]);
int CharCliRecv189 (unsigned agent);
// Score points to collect.
int CharCliRecv190 (unsigned count, const uint32_t words[]);
// Score summary.
int CharCliRecv191 (uint32_t a, uint32_t b, uint32_t c, const wchar_t text1[], const wchar_t text2[]);
// Score history from the collected points.
int CharCliRecv192 (uint32_t sliceCount, uint32_t teamMask);
// Score slice from the collected points.
int CharCliRecv193 (uint32_t timeSlice, uint32_t teamMask);
int CharCliRecv194 (unsigned value, unsigned value2);
int CharCliRecv195 (unsigned agent);
int CharCliRecv196 (unsigned value, const wchar_t text[]);
int CharCliRecv197 (unsigned value, unsigned value2);
int CharCliRecv198 (unsigned value, unsigned value2, unsigned count, const uint32_t words[]);
int CharCliRecv199 (unsigned value, unsigned value2, unsigned value3);
int CharCliRecv200 (unsigned value, unsigned value2);
int CharCliRecv201 (unsigned value, unsigned value2);
int CharCliRecv202 (unsigned value);
int CharCliRecv203 (unsigned value);
int CharCliRecv204 (unsigned value, unsigned value2, unsigned value3, unsigned value4);
int CharCliRecv205 (unsigned value, unsigned value2);
int CharCliRecv206 (unsigned agent, unsigned value);
int CharCliRecv207 (unsigned agent);
int CharCliRecv208 (unsigned agent, unsigned value, unsigned value2, unsigned value3);
int CharCliRecv209 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv210 (unsigned count, const uint32_t words[]);
int CharCliRecv211 ();
int CharCliRecv212 ();
int CharCliRecv213 (unsigned value, unsigned value2, unsigned value3);
// Messages 215 and 248.
int CharCliRecv215 (unsigned count, const uint32_t words[]);
int CharCliRecv216 (unsigned agent, unsigned value, unsigned value2, unsigned value3);
int CharCliRecv217 (unsigned agent, unsigned count, const uint32_t words[], unsigned count2, const uint32_t words2[],
                    unsigned value);
int CharCliRecv218 (unsigned count, const uint32_t words[]);
int CharCliRecv219 (unsigned value, unsigned value2);
int CharCliRecv220 (unsigned value, unsigned value2);
int CharCliRecv221 (unsigned value);
// Skill bar loaded.
int CharCliRecv222 (unsigned agent, uint32_t value);
int CharCliRecv223 (unsigned value, unsigned count, const uint32_t words[]);
int CharCliRecv224 (unsigned value);
// Messages 225 and 226: pending skill removed.
int CharCliRecv225 (unsigned agent, unsigned skill, uint32_t copy);
int CharCliRecv227 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv228 (unsigned agent, unsigned value, unsigned value2, unsigned value3);
int CharCliRecv229 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv230 (unsigned agent, unsigned value, unsigned value2);
int CharCliRecv231 (unsigned agent, unsigned value, unsigned value2, unsigned value3, unsigned value4);
int CharCliRecv232 (unsigned value, unsigned value2, unsigned value3, unsigned value4, unsigned value5, unsigned value6,
                    unsigned value7, unsigned value8, unsigned value9, unsigned value10, unsigned value11,
                    unsigned value12, unsigned value13, unsigned value14, unsigned value15);
int CharCliRecv233 (unsigned value);
int CharCliRecv234 (unsigned value);
int CharCliRecv235 (unsigned value);
int CharCliRecv236 (unsigned value);
int CharCliRecv237 (unsigned value, unsigned value2);
int CharCliRecv238 (unsigned value, unsigned value2);
int CharCliRecv239 (unsigned agent, unsigned value);
int CharCliRecv240 (unsigned agent, unsigned value);
// Own team token.
int CharCliRecv241 (uint32_t token);
int CharCliRecv242 (unsigned value, unsigned value2, unsigned value3, const wchar_t text[]);
// Title rank.
int CharCliRecv243 (uint32_t playerId, uint32_t rank);
int CharCliRecv244 (unsigned value, unsigned value2);
// The first number, eight as one record, two texts.
int CharCliRecv245 (uint32_t value, const uint32_t record[8], const wchar_t text1[], const wchar_t text2[]);
// Trader quote.
int CharCliRecv246 (uint32_t item, uint32_t price);
int CharCliRecv247 (unsigned agent);
int CharCliRecv249 (unsigned count, const uint32_t words[]);
int CharCliRecv250 (unsigned value, unsigned value2, unsigned value3);
int CharCliRecv251 (unsigned value, unsigned value2);
int CharCliRecv252 (const wchar_t text[], unsigned value);
