// The messages of the character client's sub-modules that are not built yet:
// each is read and dropped until its sub-module lands. The rows whose glue
// reshapes its fields log what they were given.

#include "client/char/chcli_local.h"
#include "client/char/chclirecv.h"

#include "engine/standin/standin.h"

int CharCliRecv48 (const wchar_t [], unsigned, unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv49 (const wchar_t []) {
    return 1;
}

int CharCliRecv50 (unsigned, unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv51 (const wchar_t []) {
    return 1;
}

int CharCliRecv53 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv60 (const wchar_t [], const wchar_t [], unsigned, unsigned) {
    return 1;
}

int CharCliRecv61 (unsigned) {
    return 1;
}

int CharCliRecv62 (unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv63 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv64 (unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv65 (unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv66 (unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv67 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv68 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv69 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv70 (unsigned, unsigned, const MapPoint &) {
    return 1;
}

int CharCliRecv71 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv72 (unsigned, const MapPoint &, unsigned, unsigned, const wchar_t [], const wchar_t [], const wchar_t [],
                   unsigned) {
    return 1;
}

int CharCliRecv73 (unsigned) {
    return 1;
}

int CharCliRecv74 (unsigned, const uint32_t []) {
    return 1;
}

int CharCliRecv75 (unsigned, const wchar_t [], const wchar_t []) {
    return 1;
}

int CharCliRecv76 (unsigned, const MapPoint &, unsigned) {
    return 1;
}

int CharCliRecv77 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv79 (unsigned, unsigned, const wchar_t [], const wchar_t [], const wchar_t [], unsigned) {
    return 1;
}

int CharCliRecv80 (unsigned, const MapPoint &, unsigned) {
    return 1;
}

int CharCliRecv81 (unsigned) {
    return 1;
}

int CharCliRecv82 (unsigned, const MapPoint &, unsigned) {
    return 1;
}

int CharCliRecv83 (unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv91 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv92 (const wchar_t []) {
    return 1;
}

int CharCliRecv93 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv94 (unsigned, unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv95 (unsigned, const wchar_t [], const wchar_t []) {
    return 1;
}

int CharCliRecv96 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv97 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv98 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv101 (unsigned, const MapPoint &) {
    return 1;
}

int CharCliRecv102 (const MapPoint &) {
    return 1;
}

int CharCliRecv107 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv108 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv109 (unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned,
                    unsigned) {
    return 1;
}

int CharCliRecv110 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv112 (unsigned) {
    return 1;
}

int CharCliRecv113 (unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv115 (unsigned hero, unsigned level, unsigned primary, unsigned secondary, uint32_t value1,
                    uint32_t state, unsigned value2, unsigned disabled, const uint32_t look[11], const wchar_t name[]) {
    uint32_t lookSum = 0;
    for (unsigned i = 0; i < 11; ++i)
        lookSum |= look[i];
    StandInLog("CharCliRecv115(%u, %u, %u, %u, %u, %u, %u, %u, look %s, %ls)", hero, level, primary, secondary, value1,
               state, value2, disabled, lookSum ? "set" : "zero", name ? name : L"<null>");
    return 1;
}

int CharCliRecv116 (unsigned) {
    return 1;
}

int CharCliRecv117 (unsigned) {
    return 1;
}

int CharCliRecv118 (unsigned) {
    return 1;
}

int CharCliRecv119 (unsigned, unsigned, const uint32_t (*)[30]) {
    return 1;
}

int CharCliRecv120 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv121 (unsigned, const wchar_t [], unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv122 (unsigned) {
    return 1;
}

int CharCliRecv125 (const CharCliRecord125 &) {
    return 1;
}

int CharCliRecv127 (const wchar_t []) {
    return 1;
}

int CharCliRecv128 (unsigned) {
    return 1;
}

int CharCliRecv129 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv130 (const CharCliRecord130 &) {
    return 1;
}

int CharCliRecv131 (unsigned, const uint32_t []) {
    return 1;
}

int CharCliRecv132 (unsigned) {
    return 1;
}

int CharCliRecv133 (unsigned) {
    return 1;
}

int CharCliRecv137 (unsigned, const uint32_t []) {
    return 1;
}

int CharCliRecv138 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv139 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv140 (unsigned, const MapPoint &, unsigned, unsigned, unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv141 (unsigned) {
    return 1;
}

int CharCliRecv142 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv143 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv144 (unsigned value, uint32_t value2, unsigned count, const int32_t knots[][2]) {
    for (unsigned i = 0; i < count; ++i)
        StandInLog("CharCliRecv144(%u, %u, knot %d %d)", value, value2, knots[i][0], knots[i][1]);
    return 1;
}

int CharCliRecv145 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv146 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv147 (unsigned, const uint32_t [], unsigned, const uint32_t [], unsigned, const uint32_t [], unsigned,
                    const uint32_t [], unsigned, const uint32_t []) {
    return 1;
}

int CharCliRecv148 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv149 (unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv150 (unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv151 (unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv152 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv153 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv154 (unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv155 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv156 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv157 (unsigned, const wchar_t [], unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv159 (uint32_t value, unsigned agent, unsigned agent2, uint32_t value2) {
    StandInLog("CharCliRecv159(%u, %u, %u, %u)", value, agent, agent2, value2);
    return 1;
}

int CharCliRecv160 (const MapPoint &, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv162 (uint32_t value, unsigned agent, unsigned agent2, uint32_t value2) {
    StandInLog("CharCliRecv162(%u, %u, %u, %u)", value, agent, agent2, value2);
    return 1;
}

int CharCliRecv163 (unsigned, const MapPoint &, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv164 (unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv165 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv166 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv167 (const MapPoint &, unsigned) {
    return 1;
}

int CharCliRecv168 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv169 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv170 () {
    return 1;
}

int CharCliRecv173 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv177 (unsigned, unsigned, const wchar_t [], unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv178 (unsigned) {
    return 1;
}

int CharCliRecv179 (unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv183 () {
    return 1;
}

int CharCliRecv184 (const wchar_t [], unsigned) {
    return 1;
}

int CharCliRecv185 () {
    return 1;
}

int CharCliRecv186 (unsigned, unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv187 (unsigned) {
    return 1;
}

int CharCliRecv188 (unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv189 (unsigned) {
    return 1;
}

int CharCliRecv194 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv195 (unsigned) {
    return 1;
}

int CharCliRecv196 (unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv197 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv198 (unsigned, unsigned, unsigned, const uint32_t []) {
    return 1;
}

int CharCliRecv199 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv200 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv201 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv202 (unsigned) {
    return 1;
}

int CharCliRecv203 (unsigned) {
    return 1;
}

int CharCliRecv204 (unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv205 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv211 () {
    return 1;
}

int CharCliRecv212 () {
    return 1;
}

int CharCliRecv215 (unsigned, const uint32_t []) {
    return 1;
}

int CharCliRecv223 (unsigned, unsigned, const uint32_t []) {
    return 1;
}

int CharCliRecv224 (unsigned) {
    return 1;
}

int CharCliRecv232 (unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned,
                    unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv233 (unsigned) {
    return 1;
}

int CharCliRecv234 (unsigned) {
    return 1;
}

int CharCliRecv235 (unsigned) {
    return 1;
}

int CharCliRecv236 (unsigned) {
    return 1;
}

int CharCliRecv237 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv238 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv239 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv240 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv242 (unsigned, unsigned, unsigned, const wchar_t []) {
    return 1;
}

int CharCliRecv244 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv245 (uint32_t, const uint32_t [8], const wchar_t [], const wchar_t []) {
    return 1;
}

int CharCliRecv247 (unsigned agent) {
    CharCliSkillForget(agent);
    CharCliAttribForget(agent);
    CharCliProfessionForget(agent);
    return 1;
}

int CharCliRecv249 (unsigned, const uint32_t []) {
    return 1;
}

int CharCliRecv250 (unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv251 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv252 (const wchar_t [], unsigned) {
    return 1;
}
